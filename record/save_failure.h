#pragma once
// Why a record was not saved: the step that failed, the file it concerns and
// what the system said, and the reason worded for the player.

#include <filesystem>
#include <string>
#include <system_error>

namespace wubrik::record {

enum class SaveStep {
    kFindFolder,  // the player has no folder to keep the record in
    kMakeFolder,
    kFollowLink,
    kOpenLock,
    kLock,
    kLockBusy,  // another program held the lock for as long as a save waits
    kReadRecord,
    kNotARegularFile,  // the record or its lock file is a folder, a pipe, a link...
    kCreateTemporary,
    kWrite,
    kFlush,
    kClose,
    kReplace,
    kSave,  // anything else, such as running out of memory
};

struct SaveFailure {
    SaveStep step;
    std::filesystem::path path;
    std::error_code error;  // none for kFindFolder, kLockBusy and kNotARegularFile
    bool operator==(const SaveFailure&) const = default;
};

// The reason in one language, that of the system's own messages: Chinese
// where the system speaks Chinese to the player (the C library's messages
// under a Chinese locale; a Chinese user interface on Windows; a Chinese
// page in the browser), else English, the system's message included. Names
// the file.
std::string describe(const SaveFailure& failure);

}  // namespace wubrik::record
