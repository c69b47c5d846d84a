// The WAV reader on files built byte by byte: the layouts real files come in,
// the damage they come with, and what is no sound at all.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <fstream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/pulse_sound/wave_sound.h"
#include "tests/support/temp_folder.h"

namespace wubrik::host::pulse_sound {
namespace {

using wubrik::testing::TempFolder;

// Puts the low byte first whatever the host's byte order, so 0x2000 becomes 00 20. Bits above the
// sixteenth are dropped.
std::string le16(std::uint32_t value) {
    return {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8 & 0xFF)};
}

// The low half goes first: 8000, or 0x1F40, becomes 40 1F 00 00.
std::string le32(std::uint32_t value) {
    return le16(value & 0xFFFF) + le16(value >> 16);
}

// A chunk, padded to an even size; its size field says statedSize when given.
std::string chunk(std::string_view id, const std::string& body,
                  std::uint32_t statedSize = 0xFFFFFFFE) {
    std::string bytes(id);
    // The default stands for "use the real size". It is 0xFFFFFFFE because the RF64 case needs to
    // state 0xFFFFFFFF itself.
    bytes += le32(statedSize == 0xFFFFFFFE ? static_cast<std::uint32_t>(body.size()) : statedSize);
    bytes += body;
    // The size field leaves the padding out: "abc" states 3 but takes up 4 bytes, so a reader that
    // skips only 3 lands one byte before the next chunk.
    if (body.size() % 2 != 0) bytes += '\0';
    return bytes;
}

// Gives the 16 bytes common to all the fmt chunks here. The byte rate is derived, 8000 * 2 = 16000
// for 16-bit mono, and so becomes zero along with the rate or the block size.
std::string fmtBody(std::uint32_t tag, std::uint32_t channels, std::uint32_t rate,
                    std::uint32_t blockAlign, std::uint32_t bits) {
    return le16(tag) + le16(channels) + le32(rate) + le32(rate * blockAlign) + le16(blockAlign) +
           le16(bits);
}

std::string pcm16Mono(std::uint32_t rate = 8000) {
    return chunk("fmt ", fmtBody(1, 1, rate, 2, 16));
}

// The extensible form, its subformat the given tag in the standard GUID.
std::string extensibleFmt(std::uint32_t subformatTag, std::string_view guidTail) {
    // The 22 counts what follows it: 2 bytes of valid bits, 4 of channel mask and 16 of GUID, the
    // first two of which are the tag. A guidTail of any length but 14 would make that count wrong.
    return chunk("fmt ", fmtBody(0xFFFE, 1, 8000, 2, 16) + le16(22) + le16(16) + le32(4) +
                             le16(subformatTag) + std::string(guidTail));
}
// The explicit length is needed because the first byte is zero; without it the string would be
// empty.
const std::string kGuidTail("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);

// The stated size covers the four letters of WAVE and the chunks, but not the form and the size
// field themselves.
std::string wave(const std::string& chunks, std::string_view form = "RIFF") {
    return std::string(form) + le32(static_cast<std::uint32_t>(4 + chunks.size())) + "WAVE" +
           chunks;
}

// Three 16-bit samples: full scale down, a quarter up, nothing.
const std::string kThreeSamples = le16(0x8000) + le16(0x2000) + le16(0);
// The 16-bit values divided by 32768: 0x8000 is -32768, giving -1, and 0x2000 is 8192, giving
// 0.25. Floats hold these exactly, so the tests can compare with equality.
const std::vector<float> kThreeValues{-1.0F, 0.25F, 0.0F};

// The span only views the string's bytes, so file has to live until the call returns. Its length
// comes from size(), which keeps zero bytes inside the file.
std::optional<WaveSound> decode(const std::string& file, std::string& whyNot) {
    return decodeWave(std::as_bytes(std::span(file.data(), file.size())), whyNot);
}

// The name becomes part of the test's name, so it must be unique in its suite and use only
// letters, digits and underscores.
struct Layout {
    const char* name;
    std::string file;
    std::vector<float> samples;
};

// GoogleTest finds this by the argument's type, so it must stay in the namespace of Layout.
// Otherwise a failure would print the struct's raw bytes.
void PrintTo(const Layout& layout, std::ostream* out) {
    *out << layout.name;
}

class WaveLayoutTest : public ::testing::TestWithParam<Layout> {};

// Files as writers other than the usual ones leave them, and as damage leaves
// them: the samples that are there, no more and no fewer.
TEST_P(WaveLayoutTest, ReadsTheSamplesThatAreThere) {
    std::string whyNot;
    const auto sound = decode(GetParam().file, whyNot);
    // Stops here when nothing was decoded, since the next line dereferences the result.
    ASSERT_TRUE(sound) << whyNot;
    EXPECT_EQ(sound->samples, GetParam().samples);
}

// Expected values follow from the encodings. Eight-bit samples centre on 128, so 0xA0 gives (160 -
// 128) / 128 = 0.25. In 24 bits, 00 00 20 is 0x200000 / 2^23, again 0.25. With a block size of 0,
// the frame has to come from 1 channel * 16 bits = 2 bytes. The RF64 data chunk defers to the 6
// bytes given in ds64, so the LIST after it must not turn into samples. The ADPCM header stores
// its newer sample first, yet 0.5 is the older one and plays first.
INSTANTIATE_TEST_SUITE_P(
    Layouts, WaveLayoutTest,
    ::testing::Values(
        Layout{"chunks_of_odd_size_before_the_sound",
               wave(chunk("LIST", "INFOx") + pcm16Mono() + chunk("junk", "abc") +
                    chunk("data", kThreeSamples)),
               kThreeValues},
        Layout{"data_before_fmt", wave(chunk("data", kThreeSamples) + pcm16Mono()), kThreeValues},
        Layout{"data_cut_short_by_the_end_of_the_file",
               wave(pcm16Mono() + chunk("data", kThreeSamples, 1000)), kThreeValues},
        Layout{"a_half_frame_at_the_end", wave(pcm16Mono() + chunk("data", kThreeSamples + "\x01")),
               kThreeValues},
        Layout{"chunks_after_the_data_are_not_samples",
               wave(pcm16Mono() + chunk("data", kThreeSamples) + chunk("LIST", "INFO")),
               kThreeValues},
        Layout{"riff_size_wrong",
               "RIFF" + le32(0) + "WAVE" + pcm16Mono() + chunk("data", kThreeSamples),
               kThreeValues},
        Layout{"twelve_bits_in_sixteen",
               wave(chunk("fmt ", fmtBody(1, 1, 8000, 2, 12)) + chunk("data", kThreeSamples)),
               kThreeValues},
        Layout{"no_block_size",
               wave(chunk("fmt ", fmtBody(1, 1, 8000, 0, 16)) + chunk("data", kThreeSamples)),
               kThreeValues},
        Layout{
            "rf64_sizes_in_ds64",
            wave(chunk("ds64", le32(0xFFFFFFFF) + le32(0) + le32(6) + le32(0) + le32(3) + le32(0) +
                                   le32(0)) +
                     pcm16Mono() + chunk("data", kThreeSamples, 0xFFFFFFFF) + chunk("LIST", "INFO"),
                 "RF64"),
            kThreeValues},
        Layout{"extensible_pcm", wave(extensibleFmt(1, kGuidTail) + chunk("data", kThreeSamples)),
               kThreeValues},
        Layout{"eight_bit_unsigned",
               wave(chunk("fmt ", fmtBody(1, 1, 8000, 1, 8)) +
                    chunk("data", std::string("\x00\xA0\x80", 3))),
               {-1.0F, 0.25F, 0.0F}},
        Layout{"24_bit",
               wave(chunk("fmt ", fmtBody(1, 1, 8000, 3, 24)) +
                    chunk("data", std::string("\x00\x00\x80\x00\x00\x20", 6))),
               {-1.0F, 0.25F}},
        Layout{"a_law",
               wave(chunk("fmt ", fmtBody(6, 1, 8000, 1, 8)) + chunk("data", "\xD5\x55\xAA")),
               {8.0F / 32768, -8.0F / 32768, 32256.0F / 32768}},
        Layout{"mu_law",
               wave(chunk("fmt ", fmtBody(7, 1, 8000, 1, 8)) +
                    chunk("data", std::string("\xFF\x7F\x80\x00", 4))),
               {0.0F, 0.0F, 32124.0F / 32768, -32124.0F / 32768}},
        // The first block plays (its two samples in the header, then two from
        // its last byte); a second block naming a predictor the file lacks
        // ends the sound there.
        Layout{"ms_adpcm_damaged_second_block",
               wave(chunk("fmt ", fmtBody(2, 1, 8000, 8, 4)) +
                    chunk("data", std::string("\x00\x10\x00\x00\x20\x00\x40\x00", 8) +
                                      std::string("\x07\x10\x00\x00\x20\x00\x40\x00", 8))),
               {0.5F, 0.25F, 0.25F, 0.25F}}),
    [](const auto& info) { return std::string(info.param.name); });

struct NotASound {
    const char* name;
    std::string file;
};

// Serves the same purpose as the overload for Layout; each parameter type needs its own.
void PrintTo(const NotASound& file, std::ostream* out) {
    *out << file.name;
}

class NotASoundTest : public ::testing::TestWithParam<NotASound> {};

// What holds no sound the game can play gives nothing and a reason.
TEST_P(NotASoundTest, GivesNothingAndAReason) {
    // Starts empty, so a reason found afterwards can only have come from this decode.
    std::string whyNot;
    EXPECT_FALSE(decode(GetParam().file, whyNot));
    EXPECT_FALSE(whyNot.empty());
}

// The no_channels and no_rate files keep a good data chunk, so only the header can be the cause of
// refusal. The 64-bit file holds 12 bytes, enough for one whole 8-byte frame, so it is not refused
// for lack of data. Two 16-bit channels need 4 bytes, which a block of 3 cannot hold. The ADPCM
// block names predictor 9 where the format's standard set ends at 6; being the first block, it
// leaves no earlier samples to keep.
INSTANTIATE_TEST_SUITE_P(
    Files, NotASoundTest,
    ::testing::Values(
        NotASound{"empty", ""}, NotASound{"only_riff", "RIFF"},
        NotASound{"another_riff_form", "RIFF" + le32(4) + "AVI " + pcm16Mono()},
        NotASound{"no_fmt", wave(chunk("data", kThreeSamples))},
        NotASound{"fmt_cut_short", wave(chunk("fmt ", fmtBody(1, 1, 8000, 2, 16).substr(0, 12)))},
        NotASound{"no_data", wave(pcm16Mono())},
        NotASound{"empty_data", wave(pcm16Mono() + chunk("data", ""))},
        NotASound{"no_channels",
                  wave(chunk("fmt ", fmtBody(1, 0, 8000, 2, 16)) + chunk("data", kThreeSamples))},
        NotASound{"no_rate",
                  wave(chunk("fmt ", fmtBody(1, 1, 0, 2, 16)) + chunk("data", kThreeSamples))},
        NotASound{"ten_thousand_channels", wave(chunk("fmt ", fmtBody(1, 10000, 8000, 2, 16)) +
                                                chunk("data", kThreeSamples))},
        NotASound{"mp3_inside",
                  wave(chunk("fmt ", fmtBody(0x55, 1, 8000, 1, 0)) + chunk("data", kThreeSamples))},
        NotASound{"64_bit_integers", wave(chunk("fmt ", fmtBody(1, 1, 8000, 8, 64)) +
                                          chunk("data", kThreeSamples + kThreeSamples))},
        NotASound{"block_not_whole_samples",
                  wave(chunk("fmt ", fmtBody(1, 2, 8000, 3, 16)) + chunk("data", kThreeSamples))},
        NotASound{"extensible_of_another_kind",
                  wave(extensibleFmt(1, std::string(14, '\x01')) + chunk("data", kThreeSamples))},
        NotASound{"ms_adpcm_damaged_first_block",
                  wave(chunk("fmt ", fmtBody(2, 1, 8000, 8, 4)) +
                       chunk("data", std::string("\x09\x10\x00\x00\x20\x00\x40\x00", 8)))}),
    [](const auto& info) { return std::string(info.param.name); });

// What stands at the path is read only if it is a plain file: a named pipe
// would block the game's start for ever, a folder holds no sound.
TEST(WaveFileTest, ReadsOnlyAPlainFile) {
    const TempFolder folder;
    // Nobody opens the pipe for writing, so a reader that opened it in the ordinary blocking way
    // would hang this test rather than fail it. Mode 0600 lets the owner read it, so permissions
    // are not what turns it away.
    ASSERT_EQ(::mkfifo((folder / "pipe.wav").c_str(), 0600), 0);
    std::filesystem::create_directory(folder / "folder.wav");
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is read below.
    std::ofstream(folder / "plain.wav", std::ios::binary)
        << wave(pcm16Mono() + chunk("data", kThreeSamples));

    for (const char* name : {"pipe.wav", "folder.wav"}) {
        // Declared inside the loop so that the pipe's reason cannot satisfy the check for the
        // folder.
        std::string whyNot;
        EXPECT_FALSE(readWaveFile(folder / name, whyNot)) << name;
        // Pins the exact wording, so changing the reader's message means changing it here too.
        EXPECT_EQ(whyNot, "it is not a regular file") << name;
    }
    std::string whyNot;
    // Shows that a file in the same folder with the same extension is accepted, so the refusals
    // above depend on the kind of file.
    const auto sound = readWaveFile(folder / "plain.wav", whyNot);
    ASSERT_TRUE(sound) << whyNot;
    EXPECT_EQ(sound->samples, kThreeValues);
}

}  // namespace
}  // namespace wubrik::host::pulse_sound
