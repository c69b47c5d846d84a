#include "host/pulse_sound/wave_conversion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

namespace wubrik::host::pulse_sound {
namespace {

using SampleType = WaveFormat::SampleType;

WaveFormat formatOf(int rate, int channels, SampleType sampleType) {
    return WaveFormat{rate, channels, sampleType};
}

template <typename Sample>
std::vector<Sample> samplesOf(const QByteArray& bytes) {
    std::vector<Sample> samples(static_cast<std::size_t>(bytes.size()) / sizeof(Sample));
    std::memcpy(samples.data(), bytes.constData(), samples.size() * sizeof(Sample));
    return samples;
}

WaveSound soundOf(int rate, int channels, std::vector<float> samples) {
    return WaveSound{rate, channels, false, std::move(samples)};
}

// Each sample type gets full scale right at both ends, clamps what lies beyond
// it and turns a NaN into silence instead of a full-scale click.
TEST(WaveConversionTest, EncodesEachSampleType) {
    const WaveSound sound = soundOf(
        44100, 1, {-1.0F, -0.5F, 0.0F, 0.5F, 1.0F, 1.5F, std::numeric_limits<float>::quiet_NaN()});

    EXPECT_EQ(
        samplesOf<std::uint8_t>(renderForOutput(sound, formatOf(44100, 1, SampleType::UInt8))),
        (std::vector<std::uint8_t>{0, 64, 128, 192, 255, 255, 128}));
    EXPECT_EQ(
        samplesOf<std::int16_t>(renderForOutput(sound, formatOf(44100, 1, SampleType::Int16))),
        (std::vector<std::int16_t>{-32768, -16384, 0, 16384, 32767, 32767, 0}));
    constexpr std::int32_t kLowest = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t kHighest = std::numeric_limits<std::int32_t>::max();
    EXPECT_EQ(
        samplesOf<std::int32_t>(renderForOutput(sound, formatOf(44100, 1, SampleType::Int32))),
        (std::vector<std::int32_t>{kLowest, -(1 << 30), 0, 1 << 30, kHighest, kHighest, 0}));
    EXPECT_EQ(samplesOf<float>(renderForOutput(sound, formatOf(44100, 1, SampleType::Float))),
              (std::vector<float>{-1.0F, -0.5F, 0.0F, 0.5F, 1.0F, 1.0F, 0.0F}));
}

// 16-bit files go through the float stage bit for bit: the reader divides by
// 32768, and the way back must multiply by the same.
TEST(WaveConversionTest, KeepsSixteenBitSamplesExact) {
    std::vector<float> samples;
    for (int value = -32768; value <= 32767; value += 7)
        samples.push_back(static_cast<float>(value) / 32768.0F);
    const auto out = samplesOf<std::int16_t>(
        renderForOutput(soundOf(22050, 1, samples), formatOf(22050, 1, SampleType::Int16)));

    ASSERT_EQ(out.size(), samples.size());
    for (std::size_t i = 0; i < out.size(); ++i) {
        ASSERT_EQ(out[i], static_cast<int>(std::lround(samples[i] * 32768.0F))) << i;
    }
}

struct ChannelCase {
    const char* name;
    int inputChannels;
    std::vector<float> input;  // two frames
    int outputChannels;
    std::vector<float> expected;
};

void PrintTo(const ChannelCase& c, std::ostream* out) {
    *out << c.name;
}

class ChannelMappingTest : public ::testing::TestWithParam<ChannelCase> {};

// When the device will not take the file's channels, none is lost or doubled in loudness.
TEST_P(ChannelMappingTest, SpreadsOrMixesChannels) {
    const ChannelCase& c = GetParam();
    const auto out =
        samplesOf<float>(renderForOutput(soundOf(8000, c.inputChannels, c.input),
                                         formatOf(8000, c.outputChannels, SampleType::Float)));
    EXPECT_EQ(out, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, ChannelMappingTest,
    ::testing::Values(
        ChannelCase{"mono_to_stereo", 1, {0.5F, -0.25F}, 2, {0.5F, 0.5F, -0.25F, -0.25F}},
        ChannelCase{"stereo_to_mono", 2, {0.5F, 0.25F, -1.0F, 0.0F}, 1, {0.375F, -0.5F}},
        ChannelCase{"stereo_to_quad",
                    2,
                    {0.5F, 0.25F, -1.0F, 0.0F},
                    4,
                    {0.5F, 0.25F, 0.0F, 0.0F, -1.0F, 0.0F, 0.0F, 0.0F}},
        ChannelCase{"three_to_stereo",
                    3,
                    {0.5F, 0.25F, 0.125F, -1.0F, 0.0F, 1.0F},
                    2,
                    {0.5F, 0.25F, -1.0F, 0.0F}}),
    [](const auto& info) { return std::string(info.param.name); });

// Doubling the rate keeps every original sample and puts the midpoint between
// neighbours; the length rounds up so the end of the sound is not lost.
TEST(WaveConversionTest, UpsamplesByInterpolating) {
    const auto out = samplesOf<float>(renderForOutput(soundOf(22050, 1, {0.0F, 0.5F, -0.5F}),
                                                      formatOf(44100, 1, SampleType::Float)));
    EXPECT_EQ(out, (std::vector<float>{0.0F, 0.25F, 0.5F, 0.0F, -0.5F, -0.5F}));
}

// A tone resampled from 48 kHz keeps its pitch and length at 44.1 kHz.
TEST(WaveConversionTest, DownsamplesKeepingPitchAndLength) {
    constexpr double kHertz = 440.0;
    std::vector<float> samples(4800);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] =
            static_cast<float>(0.5 * std::sin(2.0 * std::numbers::pi * kHertz * i / 48000.0));
    }
    const auto out = samplesOf<float>(
        renderForOutput(soundOf(48000, 1, samples), formatOf(44100, 1, SampleType::Float)));

    ASSERT_EQ(out.size(), 4410U);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double expected = 0.5 * std::sin(2.0 * std::numbers::pi * kHertz * i / 44100.0);
        ASSERT_NEAR(out[i], expected, 0.002) << i;
    }
}

// Without a usable format there is nothing to play, not a crash.
TEST(WaveConversionTest, RendersNothingWithoutAFormat) {
    EXPECT_TRUE(renderForOutput(soundOf(8000, 1, {0.5F}), WaveFormat{}).isEmpty());
    EXPECT_TRUE(
        renderForOutput(soundOf(8000, 1, {0.5F}), formatOf(8000, 0, SampleType::Int16)).isEmpty());
}

// The file's own rate and channels, so nothing is converted on the way, in 16
// bits unless the file holds more; what the server would refuse is brought
// within its bounds, every channel mixed into one rather than some dropped.
TEST(WaveConversionTest, ChoosesTheFilesOwnFormatWithinTheServersBounds) {
    struct Case {
        int rate;
        int channels;
        bool wide;
        WaveFormat expected;
    };
    for (const Case& c : {Case{44100, 1, false, formatOf(44100, 1, SampleType::Int16)},
                          Case{48000, 2, true, formatOf(48000, 2, SampleType::Float)},
                          Case{22050, 6, false, formatOf(22050, 6, SampleType::Int16)},
                          Case{8000, 32, false, formatOf(8000, 32, SampleType::Int16)},
                          Case{8000, 33, false, formatOf(8000, 1, SampleType::Int16)},
                          Case{384000, 2, true, formatOf(384000, 2, SampleType::Float)},
                          Case{768000, 2, false, formatOf(48000, 2, SampleType::Int16)}}) {
        SCOPED_TRACE(std::to_string(c.rate) + " Hz, " + std::to_string(c.channels) + " channels");
        EXPECT_EQ(chooseOutputFormat(WaveSound{c.rate, c.channels, c.wide, {0.0F}}), c.expected);
    }
}

}  // namespace
}  // namespace wubrik::host::pulse_sound
