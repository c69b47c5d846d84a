#pragma once
// Where the running program is, from Windows itself: the folder that holds
// game.dat and the sounds, whatever the current folder is.

#include <cstddef>
#include <filesystem>

namespace wubrik::host::win {

// The running .exe. The name buffer starts at firstGuessChars and grows until
// the whole path fits, so folders deeper than the old 260-character limit work.
// Throws std::system_error when Windows cannot tell.
std::filesystem::path programFile(std::size_t firstGuessChars = 260);

std::filesystem::path programFolder();

}  // namespace wubrik::host::win
