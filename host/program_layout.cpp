/*
 * Turns the layout and the player's environment into two folders, one for the program's files and
 * one for the record. The environment is read first into plain strings; the path rules then work
 * on that text alone, without looking at the disk. An empty string or path means there is none,
 * and is passed along instead of raising an error.
 */
#include "host/program_layout.h"

#include <cstdlib>
#include <vector>

#ifndef _WIN32
#include <pwd.h>
#include <unistd.h>
#endif

namespace wubrik::host {
namespace {

// The program's own name for its folder among the player's data.
constexpr std::string_view kDataFolderName = "wubrik";

std::string environmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

// Where HOME is unset: a service started without a login, for one.
std::string homeFromUserDatabase() {
#ifdef _WIN32
    return {};
#else
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16'384);
    passwd entry{};
    passwd* found = nullptr;
    // A user without an entry gives a result of 0 with found still null, so both are checked.
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found ||
        !found->pw_dir) {
        return {};
    }
    // pw_dir points into buffer, so the returned string must copy it before buffer goes.
    return found->pw_dir;
#endif
}

bool isAbsoluteFolder(const std::string& text) {
    return !text.empty() && std::filesystem::path(text).is_absolute();
}

}  // namespace

UserEnvironment currentUserEnvironment() {
    UserEnvironment environment{environmentValue("XDG_DATA_HOME"), environmentValue("HOME")};
    if (environment.home.empty()) environment.home = homeFromUserDatabase();
    return environment;
}

std::filesystem::path dataHome(const UserEnvironment& environment) {
    if (isAbsoluteFolder(environment.xdgDataHome)) return environment.xdgDataHome;
    if (isAbsoluteFolder(environment.home)) {
        return std::filesystem::path(environment.home) / ".local" / "share";
    }
    return {};
}

ProgramFolders programFolders(const ProgramLayout& layout,
                              const std::filesystem::path& programFolder,
                              const UserEnvironment& environment) {
    if (layout.kind == ProgramLayout::Kind::Portable) return {programFolder, programFolder};
    // From /usr/games, "../share/wubrik" becomes /usr/share/wubrik.
    const std::filesystem::path files =
        (programFolder / std::filesystem::path(layout.filesFromProgram)).lexically_normal();
    const std::filesystem::path data = dataHome(environment);
    // Appending to an empty path would give the relative folder "wubrik", which depends on the
    // working directory.
    return {files, data.empty() ? data : data / kDataFolderName};
}

}  // namespace wubrik::host
