#pragma once
// A save as the tests drive it: the temporary names it tries, a pause once its
// temporary file is made, and how long it waits for the lock. The game saves
// with the defaults through record_file.h.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "record/save_failure.h"

namespace wubrik::record {

// Another save holds the lock for a read, a compare and one small file made,
// flushed and renamed: milliseconds. One held for longer than this is stuck
// (a hung network drive, another program), and the player is told.
inline constexpr std::chrono::milliseconds kLockWait{5000};

struct SaveHooks {
    // The part of each temporary file's name between "game.dat." and ".tmp",
    // one call per name tried; the game's own is the process id and a random
    // number.
    std::function<std::string()> temporaryName;
    // Runs once the temporary file is made, before anything is written to it.
    std::function<void()> beforeWrite;
    std::chrono::milliseconds lockWait = kLockWait;
};

std::optional<SaveFailure> saveRecordIfBetter(const std::filesystem::path& file, std::int16_t score,
                                              std::string_view player, const SaveHooks& hooks);

}  // namespace wubrik::record
