#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace wubrik::host::pulse_sound {

// A sound file read into memory, whatever its encoding was.
struct WaveSound {
    int sampleRate = 0;
    int channels = 0;
    // The file held more than 16 bits of precision, so 16-bit output would lose some.
    bool wide = false;
    // Interleaved frames, full scale at -1 and 1.
    std::vector<float> samples;

    std::size_t frames() const { return samples.size() / static_cast<std::size_t>(channels); }
};

// The sound in the bytes of a WAV file: RIFF, RF64 or BW64, in PCM of 8 to 32
// bits, 32- or 64-bit floating point, A-law, mu-law, IMA or Microsoft ADPCM,
// plain or extensible. A data chunk cut short plays as far as it goes. Without
// a sound (not WAV, another encoding, empty, absurdly long) it returns nothing
// and says why in whyNot.
std::optional<WaveSound> decodeWave(std::span<const std::byte> file, std::string& whyNot);

// The same for the file at a path; nothing either if it cannot be read.
std::optional<WaveSound> readWaveFile(const std::filesystem::path& file, std::string& whyNot);

}  // namespace wubrik::host::pulse_sound
