// Replacing a file through the POSIX calls.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "record/file_descriptor.h"
#include "record/replace_file_platform.h"

namespace wubrik::record::detail {
namespace {

constexpr mode_t kNewFileMode = 0644;  // before the umask
// Only its owner may look inside, as XDG asks of a user's data folders.
constexpr mode_t kNewFolderMode = 0700;

SaveFailure failed(SaveStep step, const std::filesystem::path& path) {
    return {step, path, std::error_code(errno, std::generic_category())};
}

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

// Makes a rename or a new folder survive a crash. Best effort: the change is
// in place already, and some file systems cannot sync a folder at all.
void syncFolderOf(const std::filesystem::path& file) {
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
    FileDescriptor handle(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (handle.isOpen()) ::fsync(handle.get());
}

}  // namespace

NewFile writeNewFile(const std::filesystem::path& temporary, std::string_view bytes,
                     const std::function<void()>& beforeWrite) {
    // O_EXCL: a file, a folder, a named pipe or a link already at the name,
    // dangling or not, makes the open fail rather than open it.
    const int descriptor =
        ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY,
               kNewFileMode);
    if (descriptor < 0) return {errno == EEXIST, failed(SaveStep::kCreateTemporary, temporary)};
    RemoveOnFailure cleanup(temporary);
    FileDescriptor out(descriptor);
    if (beforeWrite) beforeWrite();
    if (!writeAll(out.get(), bytes)) return {false, failed(SaveStep::kWrite, temporary)};
    if (::fsync(out.get()) != 0) return {false, failed(SaveStep::kFlush, temporary)};
    if (!out.close()) return {false, failed(SaveStep::kClose, temporary)};
    cleanup.disarm();
    return {};
}

std::optional<SaveFailure> renameOver(const std::filesystem::path& temporary,
                                      const std::filesystem::path& file) {
    if (::rename(temporary.c_str(), file.c_str()) != 0) return failed(SaveStep::kReplace, file);
    syncFolderOf(file);
    return std::nullopt;
}

void removeFile(const std::filesystem::path& file) {
    ::unlink(file.c_str());
}

std::optional<SaveFailure> makeOneFolder(const std::filesystem::path& folder) {
    if (::mkdir(folder.c_str(), kNewFolderMode) == 0) {
        syncFolderOf(folder);
        return std::nullopt;
    }
    const SaveFailure failure = failed(SaveStep::kMakeFolder, folder);
    std::error_code ignored;
    if (failure.error == std::errc::file_exists && std::filesystem::is_directory(folder, ignored)) {
        return std::nullopt;
    }
    return failure;
}

unsigned long processId() {
    return static_cast<unsigned long>(::getpid());
}

}  // namespace wubrik::record::detail
