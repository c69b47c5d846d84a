// The WAV reader, on any bytes a file named fire.wav may hold: it gives a
// sound whose frames are whole, within the bounds of a sound effect, or else
// nothing and a reason; it never reads outside the bytes, never crashes.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "fuzz/fuzz_check.h"
#include "host/pulse_sound/wave_sound.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using wubrik::fuzz::require;
    const auto bytes = std::as_bytes(std::span(data, size));
    std::string whyNot;
    const auto sound = wubrik::host::pulse_sound::decodeWave(bytes, whyNot);
    if (!sound) {
        require(!whyNot.empty(), "no sound without a reason");
        return 0;
    }
    require(sound->channels >= 1 && sound->channels <= 1024, "channels within bounds");
    require(sound->sampleRate > 0, "a sample rate");
    require(!sound->samples.empty(), "a sound has samples");
    require(sound->samples.size() % static_cast<std::size_t>(sound->channels) == 0, "whole frames");
    require(sound->samples.size() <= std::size_t{1} << 25, "a sound effect's length at most");
    return 0;
}
