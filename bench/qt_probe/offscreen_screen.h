#pragma once

#include <filesystem>

namespace wubrik::bench::probe {

// Offscreen's own screen is 800 x 800; the game is measured on a usual one.
// Unless a platform is already chosen, points QT_QPA_PLATFORM at a file that
// describes a 1280 x 1024 screen, to be made before the application; returns
// that file, for removal once Qt has read it (empty when none was written).
std::filesystem::path chooseOffscreenScreen();

}  // namespace wubrik::bench::probe
