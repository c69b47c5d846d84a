#include "host/win/ansi_path.h"

#include <windows.h>

#include "host/win/wide_text.h"

namespace wubrik::host::win {

std::optional<std::string> toAnsiPath(const std::filesystem::path& path) {
    return narrowText(path.native(), GetACP());
}

}  // namespace wubrik::host::win
