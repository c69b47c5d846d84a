#pragma once
// Paths for the Windows calls that take only narrow text.

#include <filesystem>
#include <optional>
#include <string>

namespace wubrik::host::win {

// The path spelt in the system's ANSI code page. Nothing when the code page
// cannot spell every character of it: a best-fit look-alike could name another
// file, and a '?' in its place names none.
std::optional<std::string> toAnsiPath(const std::filesystem::path& path);

}  // namespace wubrik::host::win
