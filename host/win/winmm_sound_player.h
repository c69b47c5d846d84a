#pragma once
// Sound on Windows: one sndPlaySound call that returns at once, with the path
// in the system's ANSI code page where it can be spelt there. No Qt, no
// PulseAudio and no libsndfile.

#include <filesystem>
#include <functional>

#include "host/sound_player.h"

namespace wubrik::host::win {

class WinmmSoundPlayer final : public host::SoundPlayer {
public:
    // SND_ASYNC | SND_NODEFAULT: play without waiting, and for a missing file
    // stay silent rather than ring the system's default sound.
    static constexpr unsigned kPlayFlags = 0x0001 | 0x0002;

    // The two calls play() chooses from: sndPlaySoundA with the path in the
    // ANSI code page, and sndPlaySoundW with the path as it is, for a folder
    // whose name that code page cannot spell (C:\游戏\ on an English system).
    // winmm's own unless a test wants to see them.
    struct Calls {
        std::function<void(const char* ansiPath, unsigned flags)> narrow;
        std::function<void(const wchar_t* path, unsigned flags)> wide;
    };

    WinmmSoundPlayer();
    explicit WinmmSoundPlayer(Calls calls);

    void play(const std::filesystem::path& wavFile) override;

private:
    Calls calls_;
};

}  // namespace wubrik::host::win
