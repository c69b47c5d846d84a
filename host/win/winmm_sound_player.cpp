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

// The result only says whether playing began; the game goes on either way.
void callSndPlaySound(const char* ansiPath, unsigned flags) {
    sndPlaySoundA(ansiPath, flags);
}

}  // namespace

WinmmSoundPlayer::WinmmSoundPlayer() : WinmmSoundPlayer(callSndPlaySound) {}

WinmmSoundPlayer::WinmmSoundPlayer(PlayCall playCall) : playCall_(std::move(playCall)) {}

void WinmmSoundPlayer::play(const std::filesystem::path& wavFile) {
    // An empty name would mean "stop the sound" to sndPlaySound, not a file.
    if (wavFile.empty()) return;
    const std::optional<std::string> ansiPath = toAnsiPath(wavFile);
    if (!ansiPath) return;
    playCall_(ansiPath->c_str(), kPlayFlags);
}

}  // namespace wubrik::host::win
