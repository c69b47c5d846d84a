#pragma once
// Lets a failing check show records as score and name instead of raw bytes.

#include <ostream>

#include "record/record_line.h"

namespace wubrik::record {

inline void PrintTo(const StoredRecord& record, std::ostream* out) {
    *out << "{score " << record.score << ", ";
    if (record.player) {
        *out << "player \"" << *record.player << "\"}";
    } else {
        *out << "no player}";
    }
}

}  // namespace wubrik::record
