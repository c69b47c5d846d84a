#include "bench/qt_probe/offscreen_screen.h"

#include <QCoreApplication>
#include <QtGlobal>
#include <fstream>
#include <string>

namespace wubrik::bench::probe {

std::filesystem::path chooseOffscreenScreen() {
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) return {};
    // One file per process: the timer probes start together, and a file that
    // one of them is rewriting reads as broken to another.
    const auto config =
        std::filesystem::temp_directory_path() /
        ("wubrik-bench-screen-" + std::to_string(QCoreApplication::applicationPid()) + ".json");
    std::ofstream(config) << R"({"screens":[{"name":"s0","x":0,"y":0,"width":1280,"height":1024,)"
                             R"("logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]})";
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config.string()).c_str());
    return config;
}

}  // namespace wubrik::bench::probe
