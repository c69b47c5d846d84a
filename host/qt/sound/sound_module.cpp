// The entry point of the sound module: the WAV player over libpulse.

#include "host/qt/sound/sound_module.h"

#include <QtGlobal>

#include "host/qt/sound/wave_player.h"

extern "C" Q_DECL_EXPORT wubrik::host::qt::PreparableSoundPlayer* wubrikMakeSoundPlayer() {
    return new wubrik::host::qt::WavePlayer;
}
