#pragma once

#include <filesystem>

namespace wubrik::host {

// Plays a WAV file without waiting. A missing or unplayable file plays
// nothing; a new sound cuts off one still playing.
class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;
    virtual void play(const std::filesystem::path& wavFile) = 0;
};

}  // namespace wubrik::host
