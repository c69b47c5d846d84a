// Names the real things: the Qt runtime, its sound player, and the game window.

#include <QApplication>

#include "game/form1.h"
#include "host/qt/qt_runtime.h"
#include "host/qt/wave_player.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    wubrik::host::qt::WavePlayer sound;
    wubrik::host::qt::QtRuntime runtime(sound);
    wubrik::game::Form1 form(runtime);
    form.show();
    return QApplication::exec();
}
