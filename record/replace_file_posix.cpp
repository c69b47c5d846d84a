// Replacing a file through the POSIX calls.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "record/replace_file.h"
#include "record/replace_file_platform.h"

namespace wubrik::record::detail {
namespace {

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
// Only its owner may look inside, as XDG asks of a user's data folders.
constexpr mode_t kNewFolderMode = 0700;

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

}  // namespace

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

}  // namespace wubrik::record::detail
