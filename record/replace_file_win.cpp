// Replacing a file through the wide Windows calls.

#include <windows.h>

#include <algorithm>
#include <limits>

#include "record/replace_file.h"
#include "record/replace_file_platform.h"

namespace wubrik::record::detail {
namespace {

std::error_code lastError() {
    return std::error_code(static_cast<int>(GetLastError()), std::system_category());
}

class FileHandle {
public:
    explicit FileHandle(HANDLE handle) : handle_(handle) {}
    ~FileHandle() { close(); }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    bool isOpen() const { return handle_ != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return handle_; }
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

bool writeAll(HANDLE file, std::string_view bytes) {
    while (!bytes.empty()) {
        const DWORD chunk = static_cast<DWORD>(
            std::min<std::size_t>(bytes.size(), std::numeric_limits<DWORD>::max()));
        DWORD written = 0;
        if (!WriteFile(file, bytes.data(), chunk, &written, nullptr)) return false;
        bytes.remove_prefix(written);
    }
    return true;
}

}  // namespace

std::optional<std::string> replaceFileContentsOrFail(const std::filesystem::path& file,
                                                     std::string_view bytes) {
    const std::filesystem::path temporary = temporaryPathFor(file);
    RemoveOnFailure cleanup;
    FileHandle out(CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!out.isOpen()) return describe("cannot create", temporary, lastError());
    cleanup.arm(temporary);
    if (!writeAll(out.get(), bytes)) return describe("cannot write", temporary, lastError());
    if (!FlushFileBuffers(out.get())) return describe("cannot flush", temporary, lastError());
    if (!out.close()) return describe("cannot close", temporary, lastError());
    if (!MoveFileExW(temporary.c_str(), file.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return describe("cannot replace", file, lastError());
    }
    cleanup.disarm();
    return std::nullopt;
}

std::optional<std::string> makeOneFolder(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::create_directory(folder, error);
    if (error) return describe("cannot create", folder, error);
    return std::nullopt;
}

}  // namespace wubrik::record::detail
