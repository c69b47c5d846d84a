#include "host/win/winmm_sound_player.h"

#include <windows.h>
// After windows.h, which it needs.
#include <mmsystem.h>

#include <optional>
#include <string>
#include <utility>

#include "host/win/ansi_path.h"

namespace wubrik::host::win {
namespace {

static_assert(WinmmSoundPlayer::kPlayFlags == (SND_ASYNC | SND_NODEFAULT));

// The results only say whether playing began; the game goes on either way.
void callSndPlaySoundA(const char* ansiPath, unsigned flags) {
    sndPlaySoundA(ansiPath, flags);
}

void callSndPlaySoundW(const wchar_t* path, unsigned flags) {
    sndPlaySoundW(path, flags);
}

}  // namespace

WinmmSoundPlayer::WinmmSoundPlayer()
    : WinmmSoundPlayer(Calls{callSndPlaySoundA, callSndPlaySoundW}) {}

WinmmSoundPlayer::WinmmSoundPlayer(Calls calls) : calls_(std::move(calls)) {}

void WinmmSoundPlayer::play(const std::filesystem::path& wavFile) {
    // An empty name would mean "stop the sound" to sndPlaySound, not a file.
    if (wavFile.empty()) return;
    if (const std::optional<std::string> ansiPath = toAnsiPath(wavFile)) {
        calls_.narrow(ansiPath->c_str(), kPlayFlags);
    } else {
        // Spelt in the code page, the name would lose a character and name
        // no file, or another one: the wide call takes it whole.
        calls_.wide(wavFile.c_str(), kPlayFlags);
    }
}

}  // namespace wubrik::host::win
