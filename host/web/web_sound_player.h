#pragma once
// The sound of the game through the page's Web Audio: each file of the
// program's folder fetched and decoded once, started at once, and cut off by
// the next. A file outside the program's folder, missing or not a sound
// plays nothing.

#include <filesystem>

#include "host/sound_player.h"

namespace wubrik::host::web {

class WebSoundPlayer final : public SoundPlayer {
public:
    explicit WebSoundPlayer(std::filesystem::path programFolder);

    // Fetches and decodes a file before its first play.
    void prepare(const std::filesystem::path& wavFile);
    void play(const std::filesystem::path& wavFile) override;

private:
    std::filesystem::path programFolder_;
};

}  // namespace wubrik::host::web
