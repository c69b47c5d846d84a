#include "record/replace_file.h"

#include <system_error>

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <limits>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace wubrik::record {
namespace {

// Fixed rather than unique: a crash can leave at most this one file behind,
// and the next write reuses it.
constexpr std::string_view kTemporarySuffix = ".tmp";

std::string pathText(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

std::string describe(std::string_view failedStep, const std::filesystem::path& path,
                     const std::error_code& error) {
    return std::string(failedStep) + " " + pathText(path) + ": " + error.message();
}

// Removes the temporary file on every way out but the successful rename. It
// is armed only once the file is created: whatever stops the create is not
// ours to remove. Declared before the file's handle, so that the handle closes
// first: Windows cannot remove a file that is still open.
class RemoveOnFailure {
public:
    RemoveOnFailure() = default;
    ~RemoveOnFailure() {
        if (armed_) {
            std::error_code ignored;
            std::filesystem::remove(path_, ignored);
        }
    }
    RemoveOnFailure(const RemoveOnFailure&) = delete;
    RemoveOnFailure& operator=(const RemoveOnFailure&) = delete;

    void arm(const std::filesystem::path& path) {
        path_ = path;
        armed_ = true;
    }
    void disarm() { armed_ = false; }

private:
    std::filesystem::path path_;
    bool armed_ = false;
};

#ifdef _WIN32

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

// One folder whose parent exists.
std::optional<std::string> makeOneFolder(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::create_directory(folder, error);
    if (error) return describe("cannot create", folder, error);
    return std::nullopt;
}

#else

std::error_code lastError() {
    return std::error_code(errno, std::generic_category());
}

class FileDescriptor {
public:
    explicit FileDescriptor(int descriptor) : descriptor_(descriptor) {}
    ~FileDescriptor() { close(); }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    bool isOpen() const { return descriptor_ >= 0; }
    int get() const { return descriptor_; }
    // Closing can be where a deferred write error shows, so it is checked.
    bool close() {
        if (!isOpen()) return true;
        const bool closed = ::close(descriptor_) == 0;
        descriptor_ = -1;
        return closed;
    }

private:
    int descriptor_;
};

constexpr mode_t kNewFileMode = 0644;  // before the umask

bool writeAll(int descriptor, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// Makes the rename itself survive a crash. Best effort: the new record is in
// place already, and some file systems cannot sync a folder at all.
void syncFolderOf(const std::filesystem::path& file) {
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
    FileDescriptor handle(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (handle.isOpen()) ::fsync(handle.get());
}

std::optional<std::string> replaceFileContentsOrFail(const std::filesystem::path& file,
                                                     std::string_view bytes) {
    const std::filesystem::path temporary = temporaryPathFor(file);
    RemoveOnFailure cleanup;
    FileDescriptor out(
        ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, kNewFileMode));
    if (!out.isOpen()) return describe("cannot create", temporary, lastError());
    cleanup.arm(temporary);
    if (!writeAll(out.get(), bytes)) return describe("cannot write", temporary, lastError());
    if (::fsync(out.get()) != 0) return describe("cannot flush", temporary, lastError());
    if (!out.close()) return describe("cannot close", temporary, lastError());
    if (::rename(temporary.c_str(), file.c_str()) != 0) {
        return describe("cannot replace", file, lastError());
    }
    cleanup.disarm();
    syncFolderOf(file);
    return std::nullopt;
}

// Only its owner may look inside, as XDG asks of a user's data folders.
constexpr mode_t kNewFolderMode = 0700;

// One folder whose parent exists; an existing folder is fine.
std::optional<std::string> makeOneFolder(const std::filesystem::path& folder) {
    if (::mkdir(folder.c_str(), kNewFolderMode) == 0) {
        syncFolderOf(folder);
        return std::nullopt;
    }
    const std::error_code error = lastError();
    std::error_code ignored;
    if (error == std::errc::file_exists && std::filesystem::is_directory(folder, ignored)) {
        return std::nullopt;
    }
    return describe("cannot create", folder, error);
}

#endif

std::optional<std::string> makeFoldersOrFail(const std::filesystem::path& folder) {
    std::error_code ignored;
    if (folder.empty() || std::filesystem::is_directory(folder, ignored)) return std::nullopt;
    const std::filesystem::path parent = folder.parent_path();
    if (parent != folder) {
        if (auto failure = makeFoldersOrFail(parent)) return failure;
    }
    return makeOneFolder(folder);
}

}  // namespace

std::filesystem::path temporaryPathFor(const std::filesystem::path& file) {
    std::filesystem::path temporary = file;
    temporary += kTemporarySuffix;
    return temporary;
}

std::optional<std::string> makeFolders(const std::filesystem::path& folder) {
    try {
        return makeFoldersOrFail(folder);
    } catch (const std::exception& error) {
        return std::string("cannot create ") + error.what();
    } catch (...) {
        return std::string("cannot create the folder");
    }
}

std::optional<std::string> replaceFileContents(const std::filesystem::path& file,
                                               std::string_view bytes) {
    try {
        return replaceFileContentsOrFail(file, bytes);
    } catch (const std::exception& error) {
        return std::string("cannot write ") + error.what();
    } catch (...) {
        return std::string("cannot write the file");
    }
}

}  // namespace wubrik::record
