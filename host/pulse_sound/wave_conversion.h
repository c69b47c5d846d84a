#pragma once

#include <QByteArray>

#include "host/pulse_sound/wave_format.h"
#include "host/pulse_sound/wave_sound.h"

namespace wubrik::host::pulse_sound {

// The sound's own rate and channels, which the sound server takes and converts
// for its device itself; 16-bit samples unless the file holds more precision.
// A rate or a number of channels beyond what the server takes is brought
// within it here: resampled, or every channel mixed down to one.
WaveFormat chooseOutputFormat(const WaveSound& sound);

// The sound as the format's bytes: resampled, its channels spread or mixed down,
// and encoded in the format's sample type. Empty without a valid format or if
// the result would be too large.
QByteArray renderForOutput(const WaveSound& sound, const WaveFormat& format);

}  // namespace wubrik::host::pulse_sound
