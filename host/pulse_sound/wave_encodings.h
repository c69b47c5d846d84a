#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace wubrik::host::pulse_sound {

// How the data chunk of a WAV file holds its samples, as its fmt chunk says.
struct WaveEncoding {
    enum class Kind { Pcm, Float, ALaw, MuLaw, ImaAdpcm, MsAdpcm };

    Kind kind = Kind::Pcm;
    int channels = 0;
    // The bytes of one frame; for ADPCM, of one block of frames.
    int blockAlign = 0;
    // Pcm and Float: the bytes each sample takes (1 to 4, or 4 and 8).
    int bytesPerSample = 0;
    // MsAdpcm: the predictor coefficient pairs, first and second of each.
    std::vector<std::int16_t> coefficients;

    // Frames in a whole block: 1 for the plain encodings.
    int framesPerBlock() const;
    // Frames that data of that many bytes holds, a shorter last block included.
    std::size_t framesIn(std::size_t bytes) const;
};

// Decodes data as far as its whole frames go (for ADPCM, its blocks, the last
// one as far as it goes, but not a block whose header is cut or damaged) and
// appends them to samples, interleaved, full scale at -1 and 1.
void decodeSamples(const WaveEncoding& encoding, std::span<const std::byte> data,
                   std::vector<float>& samples);

}  // namespace wubrik::host::pulse_sound
