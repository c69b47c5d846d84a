#pragma once
// Inside replace_file: replace_file.cpp holds what every platform shares, and
// each platform's half (replace_file_posix.cpp, replace_file_win.cpp) writes,
// flushes and renames through that platform's own calls.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace wubrik::record::detail {

// "failedStep path: what the system said".
std::string describe(std::string_view failedStep, const std::filesystem::path& path,
                     const std::error_code& error);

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

// Each platform's half: replaceFileContents, which may throw.
std::optional<std::string> replaceFileContentsOrFail(const std::filesystem::path& file,
                                                     std::string_view bytes);

// Each platform's half: one folder whose parent exists; an existing folder is
// fine. May throw.
std::optional<std::string> makeOneFolder(const std::filesystem::path& folder);

}  // namespace wubrik::record::detail
