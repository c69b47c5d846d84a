#include "record/replace_file.h"

#include <system_error>

#include "record/replace_file_platform.h"

namespace wubrik::record {
namespace {

// Fixed rather than unique: a crash can leave at most this one file behind,
// and the next write reuses it.
constexpr std::string_view kTemporarySuffix = ".tmp";

std::string pathText(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

std::optional<std::string> makeFoldersOrFail(const std::filesystem::path& folder) {
    std::error_code ignored;
    if (folder.empty() || std::filesystem::is_directory(folder, ignored)) return std::nullopt;
    const std::filesystem::path parent = folder.parent_path();
    if (parent != folder) {
        if (auto failure = makeFoldersOrFail(parent)) return failure;
    }
    return detail::makeOneFolder(folder);
}

}  // namespace

std::string detail::describe(std::string_view failedStep, const std::filesystem::path& path,
                             const std::error_code& error) {
    return std::string(failedStep) + " " + pathText(path) + ": " + error.message();
}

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
        return detail::replaceFileContentsOrFail(file, bytes);
    } catch (const std::exception& error) {
        return std::string("cannot write ") + error.what();
    } catch (...) {
        return std::string("cannot write the file");
    }
}

}  // namespace wubrik::record
