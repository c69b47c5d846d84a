#pragma once
// Replacing a file's bytes so that a crash or a full disk leaves either the old
// file or the new one, never a torn one.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace wubrik::record {

// Writes bytes to a temporary file beside file, forces them to disk, then
// renames it over file. Empty on success, else a short reason; on failure file
// is untouched and the temporary file removed.
std::optional<std::string> replaceFileContents(const std::filesystem::path& file,
                                               std::string_view bytes);

// The fixed name beside file that replaceFileContents writes first.
std::filesystem::path temporaryPathFor(const std::filesystem::path& file);

}  // namespace wubrik::record
