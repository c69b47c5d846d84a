#pragma once
// The high-score record in game.dat: one line `score,"name"` then CR LF, in
// code page 936. The game holds names as UTF-8.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "record/record_line.h"
#include "record/save_failure.h"

namespace wubrik::record {

inline constexpr std::string_view kRecordFileName = "game.dat";

// Nothing when the file is missing, empty, damaged or cannot be read: the
// caller's fields stay.
std::optional<StoredRecord> readRecord(const std::filesystem::path& file);

// Makes score and player the record in file unless the record there now is as
// good or better: another copy of the game may have saved one meanwhile. Under
// the lock file beside the record (game.dat.lock), so that copies saving at
// once take turns; the file is replaced as a whole, by a temporary file of this
// save's own renamed over it, so either the old record or the new one is on
// disk, never a torn or empty file. A missing folder is made first, as on a
// player's first save; a linked record replaces the file the link points to.
// A record that exists but cannot be read is not replaced. Nothing when saved
// or when the better record on disk stays, else why not.
std::optional<SaveFailure> saveRecordIfBetter(const std::filesystem::path& file, std::int16_t score,
                                              std::string_view player);

}  // namespace wubrik::record
