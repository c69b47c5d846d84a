#include "host/pulse_sound/wave_conversion.h"

#include <pulse/sample.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace wubrik::host::pulse_sound {
namespace {

// Keeps QByteArray sizes and the byte counts of a stream far from overflow.
constexpr std::int64_t kMostOutputBytes = std::int64_t{1} << 29;
// A rate the server would refuse is played at this one instead.
constexpr int kFallbackRate = 48000;

using SampleType = WaveFormat::SampleType;

// Mono feeds every output channel; several channels mixed to mono are averaged;
// otherwise each output channel takes the input channel of the same number, if any.
float channelValue(const float* frame, int inputChannels, int outputChannels, int channel) {
    if (inputChannels == 1) return frame[0];
    if (outputChannels == 1) {
        float sum = 0.0F;
        for (int c = 0; c < inputChannels; ++c) sum += frame[c];
        return sum / static_cast<float>(inputChannels);
    }
    return channel < inputChannels ? frame[channel] : 0.0F;
}

template <typename Sample>
void store(char* out, Sample value) {
    std::memcpy(out, &value, sizeof value);
}

void encode(float value, SampleType sampleType, char* out) {
    const double v = std::isnan(value) ? 0.0 : std::clamp(static_cast<double>(value), -1.0, 1.0);
    switch (sampleType) {
        case SampleType::UInt8:
            store(out,
                  static_cast<std::uint8_t>(std::clamp(std::lround(v * 128.0) + 128, 0L, 255L)));
            break;
        case SampleType::Int16:
            // The same scale the reader divides by, so 16-bit files come back bit for bit.
            store(out,
                  static_cast<std::int16_t>(std::clamp(std::lround(v * 32768.0), -32768L, 32767L)));
            break;
        case SampleType::Int32:
            store(out, static_cast<std::int32_t>(std::clamp(std::llround(v * 2147483648.0),
                                                            -2147483648LL, 2147483647LL)));
            break;
        case SampleType::Float:
            store(out, static_cast<float>(v));
            break;
    }
}

}  // namespace

WaveFormat chooseOutputFormat(const WaveSound& sound) {
    const bool rateTaken =
        sound.sampleRate > 0 && sound.sampleRate <= static_cast<int>(PA_RATE_MAX);
    const bool channelsTaken =
        sound.channels > 0 && sound.channels <= static_cast<int>(PA_CHANNELS_MAX);
    return WaveFormat{rateTaken ? sound.sampleRate : kFallbackRate,
                      channelsTaken ? sound.channels : 1,
                      sound.wide ? SampleType::Float : SampleType::Int16};
}

QByteArray renderForOutput(const WaveSound& sound, const WaveFormat& format) {
    if (!format.isValid() || sound.sampleRate <= 0 || sound.samples.empty()) return {};
    const int outChannels = format.channels;
    const int bytesPerSample = format.bytesPerSample();
    const auto inFrames = static_cast<std::int64_t>(sound.frames());
    // Rounded up so a resampled sound keeps its whole length.
    const std::int64_t outFrames =
        (inFrames * format.sampleRate + sound.sampleRate - 1) / sound.sampleRate;
    if (outFrames * format.bytesPerFrame() > kMostOutputBytes) return {};

    QByteArray bytes(static_cast<qsizetype>(outFrames * format.bytesPerFrame()), Qt::Uninitialized);
    char* out = bytes.data();
    const double step = static_cast<double>(sound.sampleRate) / format.sampleRate;
    const float* samples = sound.samples.data();
    for (std::int64_t i = 0; i < outFrames; ++i) {
        // Linear interpolation: plenty for a short effect, and exact when the rates agree.
        const double position = static_cast<double>(i) * step;
        const auto before = std::min(static_cast<std::int64_t>(position), inFrames - 1);
        const auto after = std::min(before + 1, inFrames - 1);
        const auto weight = static_cast<float>(position - static_cast<double>(before));
        const float* frameBefore = samples + before * sound.channels;
        const float* frameAfter = samples + after * sound.channels;
        for (int c = 0; c < outChannels; ++c) {
            const float a = channelValue(frameBefore, sound.channels, outChannels, c);
            const float b = channelValue(frameAfter, sound.channels, outChannels, c);
            // Exactly on a source frame, its neighbour must not leak in, not even as NaN.
            encode(weight == 0.0F ? a : a + (b - a) * weight, format.sampleType, out);
            out += bytesPerSample;
        }
    }
    return bytes;
}

}  // namespace wubrik::host::pulse_sound
