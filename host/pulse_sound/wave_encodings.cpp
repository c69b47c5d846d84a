/*
 * Turns the raw bytes of a WAV data chunk into interleaved floats, putting little-endian values
 * together byte by byte so the machine's own byte order does not matter. decodeSamples picks the
 * path by kind: plain encodings go sample by sample through small conversion functions, the two
 * ADPCM kinds block by block through one decoder object per channel. A block's header resets those
 * objects, so blocks do not depend on one another, but within a block the order of samples does
 * matter. adpcmFramesIn follows the same arithmetic as the block decoders, so framesIn can tell
 * the length before anything is decoded.
 */
#include "host/pulse_sound/wave_encodings.h"

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cmath>

namespace wubrik::host::pulse_sound {
namespace {

using Kind = WaveEncoding::Kind;

constexpr float kInt16Scale = 32768.0F;
constexpr int kImaHeaderBytes = 4;  // per channel: first sample, step index, a spare byte
constexpr int kMsHeaderBytes = 7;   // per channel: predictor, delta, two samples

std::uint32_t byteAt(const std::byte* p) {
    return std::to_integer<std::uint32_t>(*p);
}

// The cast brings the sign back: bytes FF FF make 65535, which becomes -1.
std::int16_t int16At(const std::byte* p) {
    return static_cast<std::int16_t>(byteAt(p) | byteAt(p + 1) << 8);
}

std::uint32_t uint32At(const std::byte* p) {
    return byteAt(p) | byteAt(p + 1) << 8 | byteAt(p + 2) << 16 | byteAt(p + 3) << 24;
}

// One byte is unsigned around 128, so 0 gives -1 and 255 about 0.992; wider samples are signed.
// The 32-bit values are divided as double, which holds them exactly, and rounded to float once.
float pcmSample(const std::byte* p, int bytes) {
    switch (bytes) {
        case 1:
            return (static_cast<float>(byteAt(p)) - 128.0F) / 128.0F;
        case 2:
            return static_cast<float>(int16At(p)) / kInt16Scale;
        case 3: {
            // The top byte, sign and all, shifted into place.
            const auto value = static_cast<std::int32_t>(byteAt(p) << 8 | byteAt(p + 1) << 16 |
                                                         byteAt(p + 2) << 24);
            return static_cast<float>(static_cast<double>(value) / 2147483648.0);
        }
        default:
            return static_cast<float>(static_cast<double>(static_cast<std::int32_t>(uint32At(p))) /
                                      2147483648.0);
    }
}

float floatSample(const std::byte* p, int bytes) {
    if (bytes == 4) return std::bit_cast<float>(uint32At(p));
    const std::uint64_t bits = uint32At(p) | std::uint64_t{uint32At(p + 4)} << 32;
    const double value = std::bit_cast<double>(bits);
    // Beyond what a float holds the conversion is undefined; far beyond full
    // scale it clips all the same.
    return std::isnan(value) ? 0.0F : static_cast<float>(std::clamp(value, -2.0, 2.0));
}

// G.711, as its tables define it.
std::int16_t fromALaw(std::uint32_t code) {
    // Undoes the inversion of every other bit that A-law applies. The code 0xAA becomes 0xFF: the
    // low bits give 240, plus 0x108 makes 504, and segment 7 shifts that left by 6 to 32256,
    // positive as the top bit is set.
    code ^= 0x55;
    int value = static_cast<int>(code & 0x0F) << 4;
    const int segment = static_cast<int>(code & 0x70) >> 4;
    // Segment 0 has no implied leading bit 0x100; the 8 puts the value in the middle of its step
    // of 16.
    value += segment == 0 ? 8 : 0x108;
    if (segment > 1) value <<= segment - 1;
    return static_cast<std::int16_t>(code & 0x80 ? value : -value);
}

std::int16_t fromMuLaw(std::uint32_t code) {
    // Mu-law stores its bits inverted; once they are turned back, a set top bit means negative.
    // The bias 0x84 goes in before the shift and comes off after it: 0xFF gives 132 - 132 = 0, and
    // 0x00 gives 132 - (252 << 7) = -32124.
    code = ~code & 0xFF;
    int value = ((static_cast<int>(code & 0x0F) << 3) + 0x84) << ((code & 0x70) >> 4);
    return static_cast<std::int16_t>(code & 0x80 ? 0x84 - value : value - 0x84);
}

// IMA ADPCM, as WAV files hold it: four bits a sample, the step from a table.
class ImaChannel {
public:
    // A header may name a step index past the table; capping it at 88 keeps next() within kSteps.
    void start(const std::byte* header) {
        predictor_ = int16At(header);
        index_ =
            std::min(static_cast<int>(byteAt(header + 2)), static_cast<int>(kSteps.size()) - 1);
    }
    int predictor() const { return predictor_; }

    // The low three bits add a quarter, a half and the whole of the step to a base of an eighth;
    // bit 3 is the sign. From predictor 0 and index 0 the step is 7, so nibble 7 gives 0 + 1 + 3 +
    // 7 = 11 and moves the index to 8, where the next step is 16.
    int next(std::uint32_t nibble) {
        const int step = kSteps[static_cast<std::size_t>(index_)];
        int difference = step >> 3;
        if (nibble & 1) difference += step >> 2;
        if (nibble & 2) difference += step >> 1;
        if (nibble & 4) difference += step;
        predictor_ =
            std::clamp(predictor_ + (nibble & 8 ? -difference : difference), -32768, 32767);
        index_ =
            std::clamp(index_ + kIndexSteps[nibble & 7], 0, static_cast<int>(kSteps.size()) - 1);
        return predictor_;
    }

private:
    static constexpr std::array<int, 89> kSteps{
        7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,   21,    23,
        25,    28,    31,    34,    37,    41,    45,    50,    55,    60,    66,   73,    80,
        88,    97,    107,   118,   130,   143,   157,   173,   190,   209,   230,  253,   279,
        307,   337,   371,   408,   449,   494,   544,   598,   658,   724,   796,  876,   963,
        1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,  2272,  2499,  2749, 3024,  3327,
        3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,  9493, 10442, 11487,
        12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
    static constexpr std::array<int, 8> kIndexSteps{-1, -1, -1, -1, 2, 4, 6, 8};

    int predictor_ = 0;
    int index_ = 0;
};

// Microsoft ADPCM: four bits a sample, predicted from the two before.
class MsChannel {
public:
    // False if the block names a predictor the file does not have.
    bool start(const std::byte* block, int channel, int channels,
               const std::vector<std::int16_t>& coefficients) {
        // The header is ordered by field, not by channel: predictors, deltas, newer samples, older
        // samples. With two channels the deltas are at 2 and 4, the newer samples at 6 and 8, the
        // older ones at 10 and 12.
        const auto predictor = static_cast<std::size_t>(byteAt(block + channel));
        if (2 * predictor + 1 >= coefficients.size()) return false;
        first_ = coefficients[2 * predictor];
        second_ = coefficients[2 * predictor + 1];
        delta_ = int16At(block + channels + 2 * channel);
        latest_ = int16At(block + 3 * channels + 2 * channel);
        before_ = int16At(block + 5 * channels + 2 * channel);
        return true;
    }
    int latest() const { return latest_; }
    int before() const { return before_; }

    // Coefficients are in 256ths: the pair 512, -256 continues a line, so 100 after 90 predicts
    // 110. Nibble 15 counts as -1, and with a delta of 16 the sample becomes 94. The sum is 64
    // bits wide because two products of 16-bit values can exceed an int. The delta stops at
    // INT_MAX / 768 because 768 is the largest factor, so the next product still fits.
    int next(std::uint32_t nibble) {
        const std::int64_t predicted =
            (std::int64_t{latest_} * first_ + std::int64_t{before_} * second_) / 256;
        const int signedNibble =
            nibble >= 8 ? static_cast<int>(nibble) - 16 : static_cast<int>(nibble);
        const auto sample =
            static_cast<int>(std::clamp(predicted + std::int64_t{signedNibble} * delta_,
                                        std::int64_t{-32768}, std::int64_t{32767}));
        before_ = latest_;
        latest_ = sample;
        // A damaged block would grow the delta without end.
        delta_ = std::clamp(kAdaptation[nibble] * delta_ / 256, 16, INT_MAX / 768);
        return sample;
    }

private:
    static constexpr std::array<int, 16> kAdaptation{230, 230, 230, 230, 307, 409, 512, 614,
                                                     768, 614, 512, 409, 307, 230, 230, 230};
    int first_ = 0;
    int second_ = 0;
    int delta_ = 16;
    int latest_ = 0;
    int before_ = 0;
};

// Frames in a block of so many bytes, however short.
std::size_t adpcmFramesIn(Kind kind, std::size_t bytes, int channels) {
    const auto ch = static_cast<std::size_t>(channels);
    if (kind == Kind::ImaAdpcm) {
        if (bytes < kImaHeaderBytes * ch) return 0;
        // The header holds one frame, then a group of 4 bytes per channel holds 8 frames; an
        // incomplete group does not count. A mono block of 256 bytes has 1 + 252 / 4 * 8 = 505.
        return 1 + (bytes - kImaHeaderBytes * ch) / (4 * ch) * 8;
    }
    if (bytes < kMsHeaderBytes * ch) return 0;
    // Two frames come from the header, the rest from two nibbles a byte, shared among the
    // channels: 256 mono bytes give 2 + 249 * 2 = 500.
    return 2 + (bytes - kMsHeaderBytes * ch) * 2 / ch;
}

void decodeImaBlock(std::span<const std::byte> block, int channels, std::vector<ImaChannel>& state,
                    std::vector<float>& samples) {
    const auto ch = static_cast<std::size_t>(channels);
    if (block.size() < kImaHeaderBytes * ch) return;
    for (std::size_t c = 0; c < ch; ++c) {
        state[c].start(block.data() + kImaHeaderBytes * c);
        samples.push_back(static_cast<float>(state[c].predictor()) / kInt16Scale);
    }
    // Then groups of eight samples: four bytes for each channel in turn, the
    // low half of a byte first.
    const std::size_t groups = (block.size() - kImaHeaderBytes * ch) / (4 * ch);
    // Samples arrive grouped by channel but are stored by frame, so the room is made first and
    // then filled out of order. In stereo, sample 3 of channel 1 in group 0 goes to first + 7.
    const std::size_t first = samples.size();
    samples.resize(first + groups * 8 * ch);
    for (std::size_t group = 0; group < groups; ++group) {
        for (std::size_t c = 0; c < ch; ++c) {
            const std::byte* word = block.data() + kImaHeaderBytes * ch + (group * ch + c) * 4;
            for (std::size_t k = 0; k < 8; ++k) {
                const std::uint32_t nibble = (byteAt(word + k / 2) >> (k % 2 * 4)) & 0x0F;
                samples[first + (group * 8 + k) * ch + c] =
                    static_cast<float>(state[c].next(nibble)) / kInt16Scale;
            }
        }
    }
}

// Returns false before appending anything, so a refused block leaves samples as the blocks before
// it left them.
bool decodeMsBlock(std::span<const std::byte> block, const WaveEncoding& encoding,
                   std::vector<MsChannel>& state, std::vector<float>& samples) {
    const auto ch = static_cast<std::size_t>(encoding.channels);
    if (block.size() < kMsHeaderBytes * ch) return false;
    for (std::size_t c = 0; c < ch; ++c) {
        if (!state[c].start(block.data(), static_cast<int>(c), encoding.channels,
                            encoding.coefficients)) {
            return false;
        }
    }
    // The older sample is played first, though it comes last in the header.
    for (std::size_t c = 0; c < ch; ++c)
        samples.push_back(static_cast<float>(state[c].before()) / kInt16Scale);
    for (std::size_t c = 0; c < ch; ++c)
        samples.push_back(static_cast<float>(state[c].latest()) / kInt16Scale);
    // Then one sample to every four bits, the high half of a byte first, the
    // channels in turn; a frame the block ends in the middle of is left out.
    const std::size_t nibbles = (block.size() - kMsHeaderBytes * ch) * 2 / ch * ch;
    for (std::size_t i = 0; i < nibbles; ++i) {
        const std::uint32_t byte = byteAt(block.data() + kMsHeaderBytes * ch + i / 2);
        const std::uint32_t nibble = i % 2 == 0 ? byte >> 4 : byte & 0x0F;
        samples.push_back(static_cast<float>(state[i % ch].next(nibble)) / kInt16Scale);
    }
    return true;
}

}  // namespace

int WaveEncoding::framesPerBlock() const {
    if (kind != Kind::ImaAdpcm && kind != Kind::MsAdpcm) return 1;
    return static_cast<int>(adpcmFramesIn(kind, static_cast<std::size_t>(blockAlign), channels));
}

// Needs a blockAlign above 0, as it divides by it. Mono IMA ADPCM data of 600 bytes in blocks of
// 256 gives 2 * 505 + 169 = 1179 frames, the last 88 bytes making up the 169.
std::size_t WaveEncoding::framesIn(std::size_t bytes) const {
    const auto block = static_cast<std::size_t>(blockAlign);
    if (kind != Kind::ImaAdpcm && kind != Kind::MsAdpcm) return bytes / block;
    return bytes / block * static_cast<std::size_t>(framesPerBlock()) +
           adpcmFramesIn(kind, bytes % block, channels);
}

// Needs a blockAlign above 0: the plain encodings divide by it, and the ADPCM loops advance by it
// and would not end.
void decodeSamples(const WaveEncoding& encoding, std::span<const std::byte> data,
                   std::vector<float>& samples) {
    const auto ch = static_cast<std::size_t>(encoding.channels);
    const auto block = static_cast<std::size_t>(encoding.blockAlign);
    switch (encoding.kind) {
        case Kind::Pcm:
        case Kind::Float:
        case Kind::ALaw:
        case Kind::MuLaw: {
            const std::size_t frames = data.size() / block;
            const auto bytes = static_cast<std::size_t>(encoding.bytesPerSample);
            samples.reserve(samples.size() + frames * ch);
            for (std::size_t frame = 0; frame < frames; ++frame) {
                for (std::size_t c = 0; c < ch; ++c) {
                    const std::byte* p = data.data() + frame * block + c * bytes;
                    switch (encoding.kind) {
                        case Kind::Pcm:
                            samples.push_back(pcmSample(p, encoding.bytesPerSample));
                            break;
                        case Kind::Float:
                            samples.push_back(floatSample(p, encoding.bytesPerSample));
                            break;
                        case Kind::ALaw:
                            samples.push_back(static_cast<float>(fromALaw(byteAt(p))) /
                                              kInt16Scale);
                            break;
                        default:
                            samples.push_back(static_cast<float>(fromMuLaw(byteAt(p))) /
                                              kInt16Scale);
                            break;
                    }
                }
            }
            return;
        }
        case Kind::ImaAdpcm: {
            std::vector<ImaChannel> state(ch);
            samples.reserve(samples.size() + encoding.framesIn(data.size()) * ch);
            for (std::size_t at = 0; at < data.size(); at += block) {
                decodeImaBlock(data.subspan(at, std::min(block, data.size() - at)),
                               encoding.channels, state, samples);
            }
            return;
        }
        case Kind::MsAdpcm: {
            std::vector<MsChannel> state(ch);
            samples.reserve(samples.size() + encoding.framesIn(data.size()) * ch);
            for (std::size_t at = 0; at < data.size(); at += block) {
                if (!decodeMsBlock(data.subspan(at, std::min(block, data.size() - at)), encoding,
                                   state, samples)) {
                    // Decoding ends at the first refused block, even if more follow; what came
                    // before stays in samples.
                    return;
                }
            }
            return;
        }
    }
}

}  // namespace wubrik::host::pulse_sound
