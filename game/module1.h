#pragma once

#include <string>

#include "host/services.h"

namespace wubrik::game {

// Plays a WAV file given by its full path and returns at once.
void PlayWave(host::Services& services, const std::filesystem::path& wavFile);

}  // namespace wubrik::game
