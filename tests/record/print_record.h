#pragma once
// Lets a failing check show records as score and name instead of raw bytes,
// and failures as the player would read them.

#include <ostream>

#include "record/record_line.h"
#include "record/save_failure.h"

namespace wubrik::record {

inline void PrintTo(const StoredRecord& record, std::ostream* out) {
    *out << "{score " << record.score << ", ";
    if (record.player) {
        *out << "player \"" << *record.player << "\"}";
    } else {
        *out << "no player}";
    }
}

// As the player would read it, with the step's number in front.
inline void PrintTo(const SaveFailure& failure, std::ostream* out) {
    *out << "{step " << static_cast<int>(failure.step) << ": " << describe(failure) << "}";
}

}  // namespace wubrik::record
