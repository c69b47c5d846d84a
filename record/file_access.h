#pragma once
// Inside record_file: reading a file that may not be what it seems, and
// finding the file a link points to, through each platform's own calls
// (file_access_posix.cpp, file_access_win.cpp).

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "record/save_failure.h"

namespace wubrik::record::detail {

struct FileStart {
    enum class Outcome { kRead, kMissing, kNotARegularFile, kFailed };
    Outcome outcome = Outcome::kMissing;
    std::string bytes;      // kRead: the file's first maxBytes at most
    std::error_code error;  // kFailed
};

// Reads the start of file, following links, and only if it is a regular file:
// a named pipe or a device there is neither read nor waited on.
FileStart readFileStart(const std::filesystem::path& file, std::size_t maxBytes);

// The file that file names once every symbolic link on its way is followed,
// whether or not it exists; file itself when it is no link. A failure when a
// link cannot be read or the links go round in a loop.
std::optional<SaveFailure> resolveLinks(const std::filesystem::path& file,
                                        std::filesystem::path& target);

}  // namespace wubrik::record::detail
