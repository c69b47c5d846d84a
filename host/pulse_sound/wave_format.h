#pragma once

namespace wubrik::host::pulse_sound {

// How samples reach the sound server: rate, channels and the encoding of each
// sample, interleaved in the machine's own byte order.
struct WaveFormat {
    enum class SampleType { UInt8, Int16, Int32, Float };

    int sampleRate = 0;
    int channels = 0;
    SampleType sampleType = SampleType::Int16;

    int bytesPerSample() const {
        switch (sampleType) {
            case SampleType::UInt8:
                return 1;
            case SampleType::Int16:
                return 2;
            case SampleType::Int32:
            case SampleType::Float:
                return 4;
        }
        return 0;
    }
    int bytesPerFrame() const { return bytesPerSample() * channels; }
    bool isValid() const { return sampleRate > 0 && channels > 0; }

    friend bool operator==(const WaveFormat&, const WaveFormat&) = default;
};

}  // namespace wubrik::host::pulse_sound
