/*
 * Produces the sounds the playback tests feed to the player and reads files back for comparison,
 * going through libsndfile both ways. Samples travel as interleaved floats from tone() into
 * writeSoundFile(), and readAsInt16() turns the stored file into the scale a recording uses. A
 * file that cannot be opened throws, which ends the calling test.
 */
#include "tests/sound/test_waves.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>

namespace wubrik::testing {

void writeSoundFile(const std::filesystem::path& file, int sndfileFormat, int sampleRate,
                    int channels, const std::vector<float>& samples) {
    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = channels;
    info.format = sndfileFormat;
    SNDFILE* handle = sf_open(file.string().c_str(), SFM_WRITE, &info);
    if (!handle)
        throw std::runtime_error(std::string("cannot write test sound: ") + sf_strerror(nullptr));
    // The call counts frames, not samples: six stereo samples are three frames. Channels must
    // therefore not be zero.
    sf_writef_float(handle, samples.data(), static_cast<sf_count_t>(samples.size() / channels));
    sf_close(handle);
}

std::vector<float> tone(int sampleRate, double seconds, double hertz,
                        const std::vector<double>& amplitudes) {
    const auto frames = static_cast<std::size_t>(seconds * sampleRate);
    const auto channels = amplitudes.size();
    const double fadeFrames = 0.005 * sampleRate;
    std::vector<float> samples(frames * channels);
    for (std::size_t i = 0; i < frames; ++i) {
        // The smallest of the three wins: at 44100 Hz a fade lasts 220.5 frames, so frame 110 is
        // scaled by about 0.5, and a tone shorter than two fades never reaches full amplitude.
        const double fade = std::min({1.0, static_cast<double>(i) / fadeFrames,
                                      static_cast<double>(frames - 1 - i) / fadeFrames});
        const double wave =
            std::sin(2.0 * std::numbers::pi * hertz * static_cast<double>(i) / sampleRate);
        for (std::size_t c = 0; c < channels; ++c) {
            samples[i * channels + c] = static_cast<float>(amplitudes[c] * fade * wave);
        }
    }
    return samples;
}

std::vector<std::int16_t> readAsInt16(const std::filesystem::path& file) {
    SF_INFO info{};
    SNDFILE* handle = sf_open(file.string().c_str(), SFM_READ, &info);
    if (!handle) throw std::runtime_error("cannot read " + file.string());
    std::vector<std::int16_t> samples(static_cast<std::size_t>(info.frames * info.channels));
    // Fewer frames may arrive than the header promised; shrinking to the count read keeps zeros
    // from passing as sound.
    samples.resize(static_cast<std::size_t>(sf_readf_short(handle, samples.data(), info.frames) *
                                            info.channels));
    sf_close(handle);
    return samples;
}

}  // namespace wubrik::testing
