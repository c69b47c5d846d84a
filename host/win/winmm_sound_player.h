#pragma once
// Sound on Windows: one sndPlaySound call that returns at once, with the path
// in the system's ANSI code page. No Qt, no PulseAudio and no libsndfile.

#include <filesystem>
#include <functional>

#include "host/sound_player.h"

namespace wubrik::host::win {

class WinmmSoundPlayer final : public host::SoundPlayer {
public:
    // SND_ASYNC | SND_NODEFAULT: play without waiting, and for a missing file
    // stay silent rather than ring the system's default sound.
    static constexpr unsigned kPlayFlags = 0x0001 | 0x0002;

    // What play() hands the path and flags to; sndPlaySoundA unless a test
    // wants to see the call.
    using PlayCall = std::function<void(const char* ansiPath, unsigned flags)>;

    WinmmSoundPlayer();
    explicit WinmmSoundPlayer(PlayCall playCall);

    // A path the ANSI code page cannot spell plays nothing, as a missing file.
    void play(const std::filesystem::path& wavFile) override;

private:
    PlayCall playCall_;
};

}  // namespace wubrik::host::win
