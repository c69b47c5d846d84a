#include "host/pulse_sound/wave_sound.h"

#ifdef _WIN32
#define ENABLE_SNDFILE_WINDOWS_PROTOTYPES 1
#endif
#include <sndfile.h>

#include <memory>

namespace wubrik::host::pulse_sound {
namespace {

// A sound effect, not an album: also stops a corrupt header from claiming gigabytes.
constexpr std::size_t kMostSamples = std::size_t{1} << 25;
constexpr sf_count_t kFramesPerRead = 4096;

struct SndfileCloser {
    void operator()(SNDFILE* file) const { sf_close(file); }
};
using SndfileHandle = std::unique_ptr<SNDFILE, SndfileCloser>;

SndfileHandle openForReading(const std::filesystem::path& file, SF_INFO& info) {
#ifdef _WIN32
    return SndfileHandle(sf_wchar_open(file.c_str(), SFM_READ, &info));
#else
    return SndfileHandle(sf_open(file.c_str(), SFM_READ, &info));
#endif
}

bool holdsMoreThan16Bits(int format) {
    switch (format & SF_FORMAT_SUBMASK) {
        case SF_FORMAT_PCM_24:
        case SF_FORMAT_PCM_32:
        case SF_FORMAT_FLOAT:
        case SF_FORMAT_DOUBLE:
        case SF_FORMAT_DWVW_24:
        case SF_FORMAT_DWVW_N:
        case SF_FORMAT_ALAC_20:
        case SF_FORMAT_ALAC_24:
        case SF_FORMAT_ALAC_32:
            return true;
        default:
            return false;
    }
}

}  // namespace

std::optional<WaveSound> readWaveFile(const std::filesystem::path& file, std::string& whyNot) {
    SF_INFO info{};
    const SndfileHandle handle = openForReading(file, info);
    if (!handle) {
        whyNot = sf_strerror(nullptr);
        return std::nullopt;
    }
    if (info.channels <= 0 || info.samplerate <= 0) {
        whyNot = "it has no channels or no sample rate";
        return std::nullopt;
    }

    WaveSound sound;
    sound.sampleRate = info.samplerate;
    sound.channels = info.channels;
    sound.wide = holdsMoreThan16Bits(info.format);
    // The header's frame count is only a hint: read until the data really ends.
    const auto chunk = static_cast<std::size_t>(kFramesPerRead) * sound.channels;
    for (;;) {
        const std::size_t have = sound.samples.size();
        if (have > kMostSamples) {
            whyNot = "it is too long for a sound effect";
            return std::nullopt;
        }
        sound.samples.resize(have + chunk);
        const sf_count_t got =
            sf_readf_float(handle.get(), sound.samples.data() + have, kFramesPerRead);
        sound.samples.resize(have + static_cast<std::size_t>(got > 0 ? got : 0) * sound.channels);
        if (got < kFramesPerRead) break;
    }
    if (sound.samples.empty()) {
        whyNot = "it holds no samples";
        return std::nullopt;
    }
    sound.samples.shrink_to_fit();
    return sound;
}

}  // namespace wubrik::host::pulse_sound
