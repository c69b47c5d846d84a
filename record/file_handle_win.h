#pragma once
// A Windows file handle that closes with its owner.

#include <windows.h>

#include <system_error>

namespace wubrik::record::detail {

class FileHandle {
public:
    explicit FileHandle(HANDLE handle) : handle_(handle) {}
    ~FileHandle() { close(); }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    bool isOpen() const { return handle_ != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return handle_; }
    // Hands the handle over: it is no longer closed here.
    HANDLE release() {
        const HANDLE handle = handle_;
        handle_ = INVALID_HANDLE_VALUE;
        return handle;
    }
    // Closing can be where a deferred write error shows, so it is checked.
    bool close() {
        if (!isOpen()) return true;
        const bool closed = CloseHandle(handle_) != 0;
        handle_ = INVALID_HANDLE_VALUE;
        return closed;
    }

private:
    HANDLE handle_;
};

inline std::error_code lastError() {
    return std::error_code(static_cast<int>(GetLastError()), std::system_category());
}

}  // namespace wubrik::record::detail
