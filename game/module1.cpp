/*
 * Passes the sound file's path on to the runtime's playSound.
 */
#include "game/module1.h"

namespace wubrik::game {

void PlayWave(host::Services& services, const std::filesystem::path& wavFile) {
    services.playSound(wavFile);
}

}  // namespace wubrik::game
