// Names the real things on Windows: the form session on Win32, the plain
// services with winmm's sound, and the game window.

#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

#include "game/form1.h"
#include "host/form_session.h"
#include "host/system_services.h"
#include "host/win/win_backend.h"
#include "host/win/win_services.h"
#include "host/win/winmm_sound_player.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    // The version 6 controls the manifest asks for.
    const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);

    wubrik::host::win::WinmmSoundPlayer sound;
    wubrik::host::SystemServices services(wubrik::host::win::serviceParts(sound));
    wubrik::host::win::WinBackend backend(instance);
    wubrik::host::FormSession forms(backend, services);
    wubrik::game::Form1 form(forms, services);
    form.show();
    backend.run();
}
