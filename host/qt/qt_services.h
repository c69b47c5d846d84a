#pragma once
// The plain services' parts on Linux: the locale's time of day through Qt, the
// folders from where the program runs and how it was laid out, and an end
// that stops the process at once.

#include "host/program_layout.h"
#include "host/sound_player.h"
#include "host/system_services.h"

namespace wubrik::host::qt {

// Needs a QApplication, for the program's folder.
host::ServiceParts serviceParts(host::SoundPlayer& sound, host::ProgramLayout layout);

}  // namespace wubrik::host::qt
