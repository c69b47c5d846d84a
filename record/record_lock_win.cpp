// The record's lock through LockFileEx: it belongs to the open lock file, and
// Windows drops it when the handle closes or the process ends.

#include <windows.h>

#include <thread>

#include "record/file_handle_win.h"
#include "record/record_lock.h"

namespace wubrik::record {
namespace {

constexpr std::chrono::milliseconds kRetryEvery{10};
constexpr DWORD kNotAFile = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;

bool isNotAFile(const std::filesystem::path& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & kNotAFile) != 0;
}

}  // namespace

std::variant<RecordLock, SaveFailure> RecordLock::take(const std::filesystem::path& lockFile,
                                                       std::chrono::milliseconds wait) {
    const SaveFailure notAFile{SaveStep::kNotARegularFile, lockFile, {}};
    if (isNotAFile(lockFile)) return notAFile;
    // Read access is all a lock needs; a link there is opened as itself, to
    // be refused below, not followed.
    detail::FileHandle file(CreateFileW(
        lockFile.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!file.isOpen()) {
        const std::error_code error = detail::lastError();
        if (isNotAFile(lockFile)) return notAFile;
        return SaveFailure{SaveStep::kOpenLock, lockFile, error};
    }
    BY_HANDLE_FILE_INFORMATION information{};
    if (!GetFileInformationByHandle(file.get(), &information)) {
        return SaveFailure{SaveStep::kOpenLock, lockFile, detail::lastError()};
    }
    if ((information.dwFileAttributes & kNotAFile) != 0 ||
        GetFileType(file.get()) != FILE_TYPE_DISK) {
        return notAFile;
    }

    const auto giveUp = std::chrono::steady_clock::now() + wait;
    for (;;) {
        OVERLAPPED whole{};
        if (LockFileEx(file.get(), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0,
                       &whole)) {
            break;
        }
        const std::error_code error = detail::lastError();
        if (error.value() != ERROR_LOCK_VIOLATION) {
            return SaveFailure{SaveStep::kLock, lockFile, error};
        }
        if (std::chrono::steady_clock::now() >= giveUp) {
            return SaveFailure{SaveStep::kLockBusy, lockFile, {}};
        }
        std::this_thread::sleep_for(kRetryEvery);
    }
    return RecordLock(reinterpret_cast<std::intptr_t>(file.release()));
}

RecordLock::~RecordLock() {
    // Closing the handle lets the lock go.
    if (handle_ != kNone) CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

RecordLock::RecordLock(RecordLock&& other) noexcept : handle_(other.handle_) {
    other.handle_ = kNone;
}

}  // namespace wubrik::record
