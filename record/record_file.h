#pragma once
// The high-score record in game.dat: one line `score,"name"` then CR LF, in
// code page 936. The game holds names as UTF-8.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "record/record_line.h"

namespace wubrik::record {

inline constexpr std::string_view kRecordFileName = "game.dat";

// Nothing when the file is missing, empty or damaged: the caller's fields stay.
std::optional<StoredRecord> readRecord(const std::filesystem::path& file);

// Replaces the file as a whole: either the old record or the new one is on
// disk afterwards, never a torn or empty file. A missing folder is made first,
// as on a player's first save. Empty on success, else why not.
std::optional<std::string> writeRecord(const std::filesystem::path& file, std::int16_t score,
                                       std::string_view player);

}  // namespace wubrik::record
