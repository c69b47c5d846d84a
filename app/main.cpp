// Names the real things on Linux: the form session on Qt, the plain services
// with the sound module, and the game window. Windows has its own start in
// win_main.cpp.

#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "game/form1.h"
#include "host/form_session.h"
#include "host/program_layout.h"
#include "host/pulse_sound/module_sound_player.h"
#include "host/qt/after_first_paint.h"
#include "host/qt/display_check.h"
#include "host/qt/qt_backend.h"
#include "host/qt/qt_services.h"
#include "host/system_services.h"

namespace {

#ifdef WUBRIK_FILES_FROM_PROGRAM
// Installed: the program's files where the build put them relative to it, the
// record in each player's own data folder.
constexpr auto kLayout = wubrik::host::ProgramLayout::system(WUBRIK_FILES_FROM_PROGRAM);
#else
// Portable: everything in the program's folder.
constexpr auto kLayout = wubrik::host::ProgramLayout::portable();
#endif

#ifdef WUBRIK_MODULES_FROM_PROGRAM
constexpr const char* kModulesFromProgram = WUBRIK_MODULES_FROM_PROGRAM;
#else
constexpr const char* kModulesFromProgram = ".";
#endif

// The name prompt and the window's set-up leave freed memory scattered through
// the heap, where the C library keeps it: its pages go back to the system
// before the sound's libraries and the game's play add theirs.
void releaseFreedHeap() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

}  // namespace

int main(int argc, char* argv[]) {
    if (const auto problem = wubrik::host::qt::unreachableDisplay()) {
        std::cerr << std::filesystem::path(argv[0]).filename().string() << ": " << *problem << '\n';
        return EXIT_FAILURE;
    }
    QApplication application(argc, argv);
    // Lets the desktop match the window to the menu entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral(WUBRIK_APP_ID));
    // libpulse comes with the sound module, loaded only once the game window
    // has its first pixels.
    wubrik::host::pulse_sound::ModuleSoundPlayer sound(
        QCoreApplication::applicationDirPath() + QLatin1Char('/') +
        QString::fromUtf8(kModulesFromProgram) + QLatin1Char('/') +
        QLatin1String(wubrik::host::pulse_sound::kSoundModuleName));
    wubrik::host::SystemServices services(wubrik::host::qt::serviceParts(sound, kLayout));
    wubrik::host::qt::QtBackend backend;
    wubrik::host::FormSession forms(backend, services);
    wubrik::game::Form1 form(forms, services);
    form.show();
    // Loading the module and opening the sound device take some milliseconds:
    // pay them once the window has its first pixels, while the player reads
    // it, and not on the first hit. The name prompt has closed by now, so the
    // first paint from here on is the game window's.
    wubrik::host::qt::afterFirstPaint([&] {
        releaseFreedHeap();
        sound.prepare(services.filesFolder() / wubrik::game::kHitSoundFile);
    });
    return QApplication::exec();
}
