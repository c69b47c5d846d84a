// Names the real things on Windows: the Win32 runtime, winmm's sound and the
// game window.

#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

#include "game/form1.h"
#include "host/win/win_runtime.h"
#include "host/win/winmm_sound_player.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    // The version 6 controls the manifest asks for.
    const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);

    wubrik::host::win::WinmmSoundPlayer sound;
    wubrik::host::win::WinRuntime runtime(instance, sound);
    wubrik::game::Form1 form(runtime);
    form.show();
    runtime.run();
}
