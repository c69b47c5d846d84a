#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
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

// Reads any file libsndfile understands. Without a sound (missing, not audio,
// empty, absurdly long) it returns nothing and says why in whyNot.
std::optional<WaveSound> readWaveFile(const std::filesystem::path& file, std::string& whyNot);

}  // namespace wubrik::host::pulse_sound
