// Names the real things: the Qt runtime, its sound player, and the game window.

#include <QApplication>
#include <QTimer>

#include "game/form1.h"
#include "host/qt/qt_runtime.h"
#ifdef _WIN32
#include "host/win/winmm_sound_player.h"
#else
#include "host/qt/sound/wave_player.h"
#endif

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
#ifdef _WIN32
    // On Windows the shot goes through winmm, with no Qt Multimedia behind it.
    wubrik::host::win::WinmmSoundPlayer sound;
#else
    wubrik::host::qt::WavePlayer sound;
#endif
    wubrik::host::qt::QtRuntime runtime(sound);
    wubrik::game::Form1 form(runtime);
    form.show();
#ifndef _WIN32
    // Opening the sound device takes a few milliseconds: pay them now, while the
    // player reads the window, not on the first hit.
    QTimer::singleShot(
        0, [&] { sound.prepare(runtime.programFolder() / wubrik::game::kHitSoundFile); });
#endif
    return QApplication::exec();
}
