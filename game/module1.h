#pragma once

#include <string>

#include "host/runtime.h"

namespace wubrik::game {

// Plays a WAV file given by its full path and returns at once.
void PlayWave(host::Runtime& runtime, const std::filesystem::path& wavFile);

}  // namespace wubrik::game
