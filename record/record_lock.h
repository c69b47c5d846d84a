#pragma once
// The lock that makes saves of one record take turns: an advisory lock on a
// lock file beside the record, held while a save reads, compares and replaces
// it. Advisory: only programs that ask for it wait, and readers never do.
// Each platform's half (record_lock_posix.cpp, record_lock_win.cpp) opens the
// lock file and locks it through that platform's own calls.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <variant>

#include "record/save_failure.h"

namespace wubrik::record {

inline constexpr std::string_view kLockFileSuffix = ".lock";

// The record's name with ".lock" after it, in the record's folder.
inline std::filesystem::path lockFileFor(const std::filesystem::path& record) {
    std::filesystem::path lockFile = record;
    lockFile += kLockFileSuffix;
    return lockFile;
}

class RecordLock {
public:
    // Opens lockFile, made empty if missing, and locks it, trying again until
    // wait has passed. A lock file that is not a regular file (a link, a
    // named pipe, a folder) is neither followed, nor waited on, nor locked.
    static std::variant<RecordLock, SaveFailure> take(const std::filesystem::path& lockFile,
                                                      std::chrono::milliseconds wait);

    ~RecordLock();
    RecordLock(RecordLock&& other) noexcept;
    RecordLock& operator=(RecordLock&&) = delete;
    RecordLock(const RecordLock&) = delete;
    RecordLock& operator=(const RecordLock&) = delete;

private:
    // A file descriptor, or a Windows HANDLE; kNone once moved from.
    static constexpr std::intptr_t kNone = -1;
    explicit RecordLock(std::intptr_t handle) : handle_(handle) {}
    std::intptr_t handle_;
};

}  // namespace wubrik::record
