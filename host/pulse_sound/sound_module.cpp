// The entry point of the sound module: the WAV player over libpulse.

#include "host/pulse_sound/sound_module.h"

#include <QtGlobal>

#include "host/pulse_sound/wave_player.h"

extern "C" Q_DECL_EXPORT wubrik::host::pulse_sound::PreparableSoundPlayer* wubrikMakeSoundPlayer() {
    return new wubrik::host::pulse_sound::WavePlayer;
}
