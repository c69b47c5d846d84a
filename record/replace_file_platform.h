#pragma once
// Inside replace_file: replace_file.cpp holds what every platform shares (the
// names tried, the order of the steps), and each platform's half
// (replace_file_posix.cpp, replace_file_win.cpp) makes, writes, flushes and
// renames through that platform's own calls.

#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>

#include "record/save_failure.h"

namespace wubrik::record::detail {

struct NewFile {
    bool nameTaken = false;  // something already lies at the name: try another
    std::optional<SaveFailure> failure;
};

// Makes temporary as a new regular file, exclusively and without following a
// link; runs beforeWrite, if any; writes bytes, flushes them to disk and
// closes it. Removes it again on a failure after making it; never touches
// what lay at the name before.
NewFile writeNewFile(const std::filesystem::path& temporary, std::string_view bytes,
                     const std::function<void()>& beforeWrite);

// Renames temporary over file, then makes the rename itself last.
std::optional<SaveFailure> renameOver(const std::filesystem::path& temporary,
                                      const std::filesystem::path& file);

void removeFile(const std::filesystem::path& file);

// Removes the temporary file on every way out of writeNewFile but the good one;
// made only once this save has made the file. Declared before the file's
// handle, so that the handle closes first: Windows cannot remove a file that
// is still open.
class RemoveOnFailure {
public:
    explicit RemoveOnFailure(const std::filesystem::path& path) : path_(path) {}
    ~RemoveOnFailure() {
        if (armed_) removeFile(path_);
    }
    RemoveOnFailure(const RemoveOnFailure&) = delete;
    RemoveOnFailure& operator=(const RemoveOnFailure&) = delete;

    void disarm() { armed_ = false; }

private:
    const std::filesystem::path& path_;
    bool armed_ = true;
};

// One folder whose parent exists; an existing folder is fine.
std::optional<SaveFailure> makeOneFolder(const std::filesystem::path& folder);

// This process's id, for the temporary names.
unsigned long processId();

}  // namespace wubrik::record::detail
