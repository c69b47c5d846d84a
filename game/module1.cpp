#include "game/module1.h"

namespace wubrik::game {

void PlayWave(host::Runtime& runtime, const std::filesystem::path& wavFile) {
    runtime.playSound(wavFile);
}

}  // namespace wubrik::game
