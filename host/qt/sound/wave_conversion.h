#pragma once

#include <QAudioDevice>
#include <QAudioFormat>
#include <QByteArray>

#include "host/qt/sound/wave_sound.h"

namespace wubrik::host::qt {

// The sound's own rate and channels when the device takes them, so nothing
// needs converting; 16-bit samples unless the file holds more precision.
QAudioFormat chooseOutputFormat(const QAudioDevice& device, const WaveSound& sound);

// The sound as the device's bytes: resampled, its channels spread or mixed down,
// and encoded in the format's sample type. Empty if the result would be too large.
QByteArray renderForOutput(const WaveSound& sound, const QAudioFormat& format);

}  // namespace wubrik::host::qt
