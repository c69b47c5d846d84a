#include "host/qt/qt_services.h"

#include <QCoreApplication>
#include <QFile>
#include <QLocale>
#include <QTime>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "host/qt/text.h"
#include "host/qt/time_of_day.h"

namespace wubrik::host::qt {
namespace {

host::ProgramFolders programFolders(host::ProgramLayout layout) {
    const QString folder = QCoreApplication::applicationDirPath();
    const std::filesystem::path program(QFile::encodeName(folder).toStdString());
    return host::programFolders(layout, program, host::currentUserEnvironment());
}

// At once, as the game asks: what was written is flushed, and no destructor
// or exit handler runs.
void endNow() {
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    std::_Exit(EXIT_SUCCESS);
}

}  // namespace

host::ServiceParts serviceParts(host::SoundPlayer& sound, host::ProgramLayout layout) {
    return {
        .sound = sound,
        .timeOfDay = [] { return toUtf8(timeOfDayText(QLocale::system(), QTime::currentTime())); },
        .folders = [layout] { return programFolders(layout); },
        .end = endNow};
}

}  // namespace wubrik::host::qt
