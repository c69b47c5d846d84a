/*
 * Spells a path in the current ANSI code page by handing it to narrowText.
 */
#include "host/win/ansi_path.h"

#include <windows.h>

#include "host/wide_text/wide_text.h"

namespace wubrik::host::win {

std::optional<std::string> toAnsiPath(const std::filesystem::path& path) {
    return narrowText(path.native(), GetACP());
}

}  // namespace wubrik::host::win
