#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace wubrik::testing {

// Writes interleaved samples (full scale at -1 and 1) in a libsndfile format,
// such as SF_FORMAT_WAV | SF_FORMAT_PCM_24.
void writeSoundFile(const std::filesystem::path& file, int sndfileFormat, int sampleRate,
                    int channels, const std::vector<float>& samples);

// A sine tone, one amplitude per channel, with 5 ms fades so it starts and ends without a click.
std::vector<float> tone(int sampleRate, double seconds, double hertz,
                        const std::vector<double>& amplitudes);

// A file's samples as 16-bit values, read independently of the player.
std::vector<std::int16_t> readAsInt16(const std::filesystem::path& file);

}  // namespace wubrik::testing
