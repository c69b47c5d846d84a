#pragma once
// Replacing a file's bytes so that a crash or a full disk leaves either the old
// file or the new one, never a torn one; and the folders it goes in.

#include <filesystem>
#include <optional>
#include <string_view>

#include "record/save_failure.h"
#include "record/save_hooks.h"

namespace wubrik::record {

inline constexpr std::string_view kTemporarySuffix = ".tmp";

// Writes bytes to a new temporary file beside file, forces them to disk, then
// renames it over file. The temporary file is this save's own: made new and
// exclusively, never through a link, under a name no other save uses at the
// moment (file's name, a dot, hooks.temporaryName or the process id and a
// random number, ".tmp"). Whatever already lies at a name it tries stays as it
// is, and the next name is tried. On failure file is untouched and the
// temporary file removed.
std::optional<SaveFailure> replaceFileContents(const std::filesystem::path& file,
                                               std::string_view bytes, const SaveHooks& hooks = {});

// Makes folder and every folder missing above it; on POSIX systems each new
// one is open to its owner only (0700). Nothing on success, an existing folder
// included.
std::optional<SaveFailure> makeFolders(const std::filesystem::path& folder);

// file's name, a dot, unique, ".tmp", in file's folder.
std::filesystem::path temporaryPathFor(const std::filesystem::path& file, std::string_view unique);

}  // namespace wubrik::record
