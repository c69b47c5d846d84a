#pragma once
// The plain services' parts on Windows: the user's time format, the program's
// own folder for its files and its record alike (Windows has only the portable
// layout), and an end that stops the process at once.

#include "host/sound_player.h"
#include "host/system_services.h"

namespace wubrik::host::win {

host::ServiceParts serviceParts(host::SoundPlayer& sound);

}  // namespace wubrik::host::win
