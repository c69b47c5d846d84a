/*
 * Writes small sound files with libsndfile formats and checks what readWaveFile makes of them. One
 * parameterised body covers twelve encodings, comparing rate, channels, the wide flag and the
 * samples themselves. A second test feeds it four paths that hold no sound and wants an empty
 * result with a reason. Both tests build their files in a TempFolder of their own, so neither
 * depends on files left by the other.
 */
#include "host/pulse_sound/wave_sound.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <fstream>
#include <string>

#include "tests/sound/test_waves.h"
#include "tests/support/temp_folder.h"

namespace wubrik::host::pulse_sound {
namespace {

using wubrik::testing::TempFolder;
using wubrik::testing::tone;
using wubrik::testing::writeSoundFile;

struct Flavour {
    const char* name;
    int format;
    int sampleRate;
    int channels;
    bool wide;
    // Largest absolute error allowed on any one sample. For 16-bit it is 2/32768, two steps of
    // that format; the lossy codecs get far more room.
    float tolerance;
    // Block codecs round the length up to whole blocks of silence.
    std::size_t blockPadding;
};

// googletest finds this by argument-dependent lookup and prints the name in failures; without it
// the parameter would appear as raw bytes.
void PrintTo(const Flavour& flavour, std::ostream* out) {
    *out << flavour.name;
}

class WaveFlavourTest : public ::testing::TestWithParam<Flavour> {};

// Every encoding the sound file may come in decodes to the samples written, at
// the file's own rate and channels, and says whether 16-bit output would lose detail.
TEST_P(WaveFlavourTest, DecodesToTheSamplesWritten) {
    const Flavour& flavour = GetParam();
    const TempFolder folder;
    // One amplitude per channel, all different, so swapped channels cannot pass. Six is the limit:
    // a row with more channels would read past the end.
    const std::vector<double> amplitudes{0.5, -0.25, 0.4, 0.3, 0.2, 0.1};
    const std::vector<float> written =
        tone(flavour.sampleRate, 0.1, 220.0,
             {amplitudes.begin(), amplitudes.begin() + flavour.channels});
    writeSoundFile(folder / "sound.wav", flavour.format, flavour.sampleRate, flavour.channels,
                   written);

    std::string whyNot;
    const std::optional<WaveSound> sound = readWaveFile(folder / "sound.wav", whyNot);

    ASSERT_TRUE(sound) << whyNot;
    EXPECT_EQ(sound->sampleRate, flavour.sampleRate);
    EXPECT_EQ(sound->channels, flavour.channels);
    EXPECT_EQ(sound->wide, flavour.wide);
    const std::size_t writtenFrames = written.size() / flavour.channels;
    // Must be an ASSERT, since the loop below indexes the decoded samples up to the written count.
    // Padding beyond that count is bounded here but not compared.
    ASSERT_GE(sound->frames(), writtenFrames);
    EXPECT_LE(sound->frames(), writtenFrames + flavour.blockPadding);
    float worst = 0.0F;
    for (std::size_t i = 0; i < written.size(); ++i) {
        worst = std::max(worst, std::abs(sound->samples[i] - written[i]));
    }
    EXPECT_LE(worst, flavour.tolerance);
}

constexpr int kWav = SF_FORMAT_WAV;
// The lambda turns the row's name into the test's suffix, so names must be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Encodings, WaveFlavourTest,
    ::testing::Values(
        Flavour{"unsigned_8_bit", kWav | SF_FORMAT_PCM_U8, 8000, 1, false, 1.0F / 64, 0},
        Flavour{"16_bit", kWav | SF_FORMAT_PCM_16, 44100, 1, false, 2.0F / 32768, 0},
        Flavour{"24_bit_stereo", kWav | SF_FORMAT_PCM_24, 48000, 2, true, 1e-5F, 0},
        Flavour{"32_bit", kWav | SF_FORMAT_PCM_32, 96000, 1, true, 1e-6F, 0},
        Flavour{"float_stereo", kWav | SF_FORMAT_FLOAT, 44100, 2, true, 1e-7F, 0},
        Flavour{"double", kWav | SF_FORMAT_DOUBLE, 22050, 1, true, 1e-7F, 0},
        Flavour{"mu_law", kWav | SF_FORMAT_ULAW, 8000, 1, false, 0.03F, 0},
        Flavour{"a_law", kWav | SF_FORMAT_ALAW, 8000, 1, false, 0.03F, 0},
        Flavour{"ima_adpcm", kWav | SF_FORMAT_IMA_ADPCM, 22050, 1, false, 0.1F, 1024},
        Flavour{"ms_adpcm_stereo", kWav | SF_FORMAT_MS_ADPCM, 22050, 2, false, 0.05F, 2048},
        Flavour{"extensible_6_channels", SF_FORMAT_WAVEX | SF_FORMAT_PCM_16, 48000, 6, false,
                2.0F / 32768, 0},
        Flavour{"rf64", SF_FORMAT_RF64 | SF_FORMAT_PCM_16, 44100, 1, false, 2.0F / 32768, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Whatever stands at the path instead of a sound yields nothing, with a reason
// for the one line the player prints, rather than an exception or a crash.
TEST(WaveFileTest, GivesNothingForWhatIsNotASound) {
    const TempFolder folder;
    std::ofstream(folder / "garbage.wav", std::ios::binary) << std::string(5000, '\x5a');
    std::ofstream(folder / "empty.wav", std::ios::binary);
    writeSoundFile(folder / "no_samples.wav", kWav | SF_FORMAT_PCM_16, 44100, 1, {});

    for (const char* name : {"missing.wav", "garbage.wav", "empty.wav", "no_samples.wav"}) {
        // Declared inside the loop so that a reason left by one file cannot satisfy the check for
        // the next.
        std::string whyNot;
        EXPECT_FALSE(readWaveFile(folder / name, whyNot)) << name;
        EXPECT_FALSE(whyNot.empty()) << name;
    }
}

}  // namespace
}  // namespace wubrik::host::pulse_sound
