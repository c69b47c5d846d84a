// Synthesises Wubrik's "fire" sound: the short shot played when a typed letter hits.
//
// Usage: make_fire_wav <output.wav>
// A burst of filtered noise with a fast decay, over a low thump whose pitch drops, written as
// 16-bit mono PCM. The noise comes from a fixed seed, so every run writes the same bytes.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kSampleRate = 44100;
constexpr double kDuration = 0.30;  // seconds
constexpr double kFadeOut = 0.02;   // closing fade so the tail ends at exactly zero
constexpr double kPeakDbfs = -1.0;  // loudest sample after normalising
constexpr std::uint32_t kNoiseSeed = 4242;

// Noise: the crack of the shot.
constexpr double kNoiseLevel = 1.0;
constexpr double kNoiseDecay = 0.030;     // seconds for the burst to fall to 1/e
constexpr double kNoiseTailLevel = 0.12;  // a quieter, longer rattle after the crack
constexpr double kNoiseTailDecay = 0.090;
constexpr double kNoiseLowpassHz = 5200.0;  // takes the harsh fizz off the top

// Thump: a sine that starts high and drops, giving body to the shot.
constexpr double kThumpLevel = 0.75;
constexpr double kThumpStartHz = 190.0;
constexpr double kThumpEndHz = 48.0;
constexpr double kThumpSweep = 0.045;  // seconds for the pitch drop
constexpr double kThumpDecay = 0.070;

constexpr double kDcBlockHz = 25.0;

// Seeded white noise in [-1, 1); hand-made so every standard library gives the same values.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : engine_(seed) {}
    double next() { return static_cast<double>(engine_()) / 2147483648.0 - 1.0; }

private:
    std::mt19937 engine_;
};

// One-pole low-pass filter.
class LowPass {
public:
    explicit LowPass(double cutoffHz)
        : alpha_(1.0 - std::exp(-2.0 * std::numbers::pi * cutoffHz / kSampleRate)) {}
    double operator()(double in) { return state_ += alpha_ * (in - state_); }
    void prime(double value) { state_ = value; }

private:
    double alpha_;
    double state_ = 0.0;
};

// One-pole high-pass filter, used to keep the thump's sweep from leaving a DC offset.
class HighPass {
public:
    explicit HighPass(double cutoffHz)
        : r_(std::exp(-2.0 * std::numbers::pi * cutoffHz / kSampleRate)) {}
    double operator()(double in) {
        const double out = in - previousIn_ + r_ * previousOut_;
        previousIn_ = in;
        previousOut_ = out;
        return out;
    }

private:
    double r_;
    double previousIn_ = 0.0;
    double previousOut_ = 0.0;
};

std::vector<double> synthesise() {
    const int count = static_cast<int>(kDuration * kSampleRate);
    std::vector<double> out(count);
    Noise noise(kNoiseSeed);
    LowPass smooth(kNoiseLowpassHz);
    HighPass dcBlock(kDcBlockHz);
    // Start the filter on the first noise value so the very first sample is already loud.
    const double first = noise.next();
    smooth.prime(first);
    double phase = std::numbers::pi / 2.0;  // start the sine at its peak: an instant attack
    for (int i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        const double n = smooth(i == 0 ? first : noise.next());
        const double crack = n * (kNoiseLevel * std::exp(-t / kNoiseDecay) +
                                  kNoiseTailLevel * std::exp(-t / kNoiseTailDecay));

        const double hz = kThumpEndHz + (kThumpStartHz - kThumpEndHz) * std::exp(-t / kThumpSweep);
        const double thump = kThumpLevel * std::exp(-t / kThumpDecay) * std::sin(phase);
        phase += 2.0 * std::numbers::pi * hz / kSampleRate;

        double s = dcBlock(crack + thump);

        // Raised-cosine fade over the last few milliseconds, reaching zero on the final sample.
        const double remaining = static_cast<double>(count - 1 - i) / kSampleRate;
        if (remaining < kFadeOut)
            s *= 0.5 - 0.5 * std::cos(std::numbers::pi * remaining / kFadeOut);
        out[i] = s;
    }
    return out;
}

std::vector<std::int16_t> toPcm16(const std::vector<double>& samples) {
    double peak = 0.0;
    for (const double s : samples) peak = std::max(peak, std::abs(s));
    const double target = std::pow(10.0, kPeakDbfs / 20.0) * 32767.0;
    const double gain = peak > 0.0 ? target / peak : 0.0;
    std::vector<std::int16_t> pcm;
    pcm.reserve(samples.size());
    for (const double s : samples) {
        const long v = std::lround(s * gain);
        pcm.push_back(static_cast<std::int16_t>(std::clamp(v, -32768L, 32767L)));
    }
    return pcm;
}

void putLe(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

bool writeWav(const std::string& path, const std::vector<std::int16_t>& pcm) {
    constexpr int kChannels = 1;
    constexpr int kBitsPerSample = 16;
    constexpr int kBlockAlign = kChannels * kBitsPerSample / 8;
    const auto dataBytes = static_cast<std::uint32_t>(pcm.size() * kBlockAlign);

    std::string file = "RIFF";
    putLe(file, 36 + dataBytes, 4);
    file += "WAVEfmt ";
    putLe(file, 16, 4);  // fmt chunk size
    putLe(file, 1, 2);   // PCM
    putLe(file, kChannels, 2);
    putLe(file, kSampleRate, 4);
    putLe(file, kSampleRate * kBlockAlign, 4);  // bytes per second
    putLe(file, kBlockAlign, 2);
    putLe(file, kBitsPerSample, 2);
    file += "data";
    putLe(file, dataBytes, 4);
    for (const std::int16_t s : pcm) putLe(file, static_cast<std::uint16_t>(s), 2);

    std::ofstream out(path, std::ios::binary);
    out.write(file.data(), static_cast<std::streamsize>(file.size()));
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output.wav>\n", argv[0]);
        return 2;
    }
    if (!writeWav(argv[1], toPcm16(synthesise()))) {
        std::fprintf(stderr, "could not write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
