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

// Makes folder and every folder missing above it; on POSIX systems each new
// one is open to its owner only (0700). Empty on success, an existing folder
// included, else a short reason.
std::optional<std::string> makeFolders(const std::filesystem::path& folder);

// The fixed name beside file that replaceFileContents writes first.
std::filesystem::path temporaryPathFor(const std::filesystem::path& file);

}  // namespace wubrik::record
