#pragma once

#include "host/sound_player.h"

namespace wubrik::testing {

// Plays nothing: the window tests need no sound server.
class NullSoundPlayer final : public host::SoundPlayer {
public:
    void play(const std::filesystem::path&) override {}
};

}  // namespace wubrik::testing
