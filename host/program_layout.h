#pragma once
// Where the program finds its own files and keeps the player's record. There
// are two layouts, and a program knows its own from how it was built, never by
// looking around:
//  - portable: one folder holds the program, fire.wav and game.dat (the
//    build's wubrik/ folder, and the program on Windows);
//  - system: installed under a prefix, the program in games/ (or bin/), its
//    read-only files in a folder found relative to it (share/wubrik/), and
//    each player's record in their own data folder, $XDG_DATA_HOME/wubrik.

#include <filesystem>
#include <string>
#include <string_view>

namespace wubrik::host {

struct ProgramLayout {
    enum class Kind { Portable, System };

    static constexpr ProgramLayout portable() { return {Kind::Portable, {}}; }
    // filesFromProgram: the program's files, relative to the program's folder.
    static constexpr ProgramLayout system(std::string_view filesFromProgram) {
        return {Kind::System, filesFromProgram};
    }

    Kind kind = Kind::Portable;
    std::string_view filesFromProgram;
};

// What the record's place depends on in the player's environment; empty when
// unset.
struct UserEnvironment {
    std::string xdgDataHome;  // $XDG_DATA_HOME
    std::string home;         // $HOME, else the home folder of the user database
};

// Read now, from the environment and the user database.
UserEnvironment currentUserEnvironment();

// The XDG rule: $XDG_DATA_HOME when it is an absolute path (a relative one is
// ignored, as freedesktop.org's base directory rules ask), else
// $HOME/.local/share. Empty when neither gives an absolute folder.
std::filesystem::path dataHome(const UserEnvironment& environment);

struct ProgramFolders {
    std::filesystem::path files;   // read-only: fire.wav
    std::filesystem::path record;  // game.dat; empty when there is nowhere to keep it
};

// programFolder: the folder that holds the running program.
ProgramFolders programFolders(const ProgramLayout& layout,
                              const std::filesystem::path& programFolder,
                              const UserEnvironment& environment);

}  // namespace wubrik::host
