#include "record/replace_file.h"

#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <system_error>

#include "record/replace_file_platform.h"

namespace wubrik::record {
namespace {

// A random name is taken only where someone planted a file at it on purpose,
// or by a chance as good as none: a few more names settle either.
constexpr int kTemporaryNamesTried = 8;

// The process id keeps copies on one machine apart; the random number copies
// on machines that share the folder, and saves of one copy.
std::string ownTemporaryName() {
    std::uint32_t number = 0;
    try {
        std::random_device entropy;
        number = static_cast<std::uint32_t>(entropy());
    } catch (...) {
        // No source of entropy: the clock still differs from save to save.
        number =
            static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    }
    char text[32];
    std::snprintf(text, sizeof text, "%lu-%08x", detail::processId(),
                  static_cast<unsigned int>(number));
    return text;
}

}  // namespace

std::filesystem::path temporaryPathFor(const std::filesystem::path& file, std::string_view unique) {
    std::filesystem::path temporary = file;
    temporary += ".";
    temporary += std::string(unique);
    temporary += kTemporarySuffix;
    return temporary;
}

std::optional<SaveFailure> makeFolders(const std::filesystem::path& folder) {
    std::error_code ignored;
    if (folder.empty() || std::filesystem::is_directory(folder, ignored)) return std::nullopt;
    const std::filesystem::path parent = folder.parent_path();
    if (parent != folder) {
        if (auto failure = makeFolders(parent)) return failure;
    }
    return detail::makeOneFolder(folder);
}

std::optional<SaveFailure> replaceFileContents(const std::filesystem::path& file,
                                               std::string_view bytes, const SaveHooks& hooks) {
    std::optional<SaveFailure> taken;
    for (int tried = 0; tried < kTemporaryNamesTried; ++tried) {
        const std::filesystem::path temporary = temporaryPathFor(
            file, hooks.temporaryName ? hooks.temporaryName() : ownTemporaryName());
        detail::NewFile made = detail::writeNewFile(temporary, bytes, hooks.beforeWrite);
        if (made.nameTaken) {
            taken = made.failure;
            continue;
        }
        if (made.failure) return made.failure;
        if (auto failure = detail::renameOver(temporary, file)) {
            detail::removeFile(temporary);
            return failure;
        }
        return std::nullopt;
    }
    return taken;
}

}  // namespace wubrik::record
