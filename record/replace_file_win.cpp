// Replacing a file through the wide Windows calls.

#include <windows.h>

#include <algorithm>
#include <limits>

#include "record/file_handle_win.h"
#include "record/replace_file_platform.h"

namespace wubrik::record::detail {
namespace {

// WriteFile counts bytes in a DWORD, so a longer text goes out in pieces: 5368709120 bytes are
// written as 4294967295 and then 1073741825, if each call takes its whole chunk. Empty bytes make
// no call and succeed. On false the caller reads the error through lastError(), so nothing may
// come between.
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

// Attributes that cannot be read, for whatever reason, count as nothing there.
bool somethingAt(const std::filesystem::path& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace

NewFile writeNewFile(const std::filesystem::path& temporary, std::string_view bytes,
                     const std::function<void()>& beforeWrite) {
    // CREATE_NEW: a file, a folder or a link already at the name makes the
    // create fail rather than open it.
    const HANDLE handle = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        // Read before somethingAt(), whose own system call can overwrite the thread's last error.
        const std::error_code error = lastError();
        // Windows says "access denied" rather than "exists" for some things
        // in the way; whatever is there, the name is taken.
        return {error.value() == ERROR_FILE_EXISTS || somethingAt(temporary),
                SaveFailure{SaveStep::kCreateTemporary, temporary, error}};
    }
    RemoveOnFailure cleanup(temporary);
    FileHandle out(handle);
    if (beforeWrite) beforeWrite();
    // The failure is built before out and cleanup are destroyed, so lastError() still tells of the
    // write and not of closing or deleting the file.
    if (!writeAll(out.get(), bytes))
        return {false, SaveFailure{SaveStep::kWrite, temporary, lastError()}};
    // The bytes must reach the disk before renameOver() runs, or a crash could leave the final
    // name on incomplete contents.
    if (!FlushFileBuffers(out.get())) {
        return {false, SaveFailure{SaveStep::kFlush, temporary, lastError()}};
    }
    // Closed here rather than in the destructor so that a failed close is reported. The file was
    // opened with no sharing, so it could not be renamed while this handle stayed open.
    if (!out.close()) return {false, SaveFailure{SaveStep::kClose, temporary, lastError()}};
    cleanup.disarm();
    return {};
}

std::optional<SaveFailure> renameOver(const std::filesystem::path& temporary,
                                      const std::filesystem::path& file) {
    // Write-through makes the call wait until the move is on disk, the part syncFolderOf() plays
    // under POSIX. Copying is not allowed for, so a move to another volume fails. On failure
    // temporary stays where it is.
    if (!MoveFileExW(temporary.c_str(), file.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return SaveFailure{SaveStep::kReplace, file, lastError()};
    }
    return std::nullopt;
}

void removeFile(const std::filesystem::path& file) {
    DeleteFileW(file.c_str());
}

std::optional<SaveFailure> makeOneFolder(const std::filesystem::path& folder) {
    if (CreateDirectoryW(folder.c_str(), nullptr)) return std::nullopt;
    const std::error_code error = lastError();
    const DWORD attributes = GetFileAttributesW(folder.c_str());
    // The same error comes back when a plain file has the name, so only the directory attribute
    // makes it a success.
    if (error.value() == ERROR_ALREADY_EXISTS && attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return std::nullopt;
    }
    return SaveFailure{SaveStep::kMakeFolder, folder, error};
}

unsigned long processId() {
    return GetCurrentProcessId();
}

}  // namespace wubrik::record::detail
