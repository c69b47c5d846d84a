// A second copy of the game's saves, for the record tests to run beside their
// own in a process of its own. It tells the test how far it got by making
// marker files, and waits on markers the test makes.
//
//   record_helper hold-lock LOCKFILE LOCKED RELEASE
//       takes the record's lock, makes LOCKED, and holds the lock until
//       RELEASE exists
//   record_helper save RECORD SCORE NAME MADE GO GO_WAIT_MS
//       saves as the game does, pausing once its temporary file is made: makes
//       MADE, then waits up to GO_WAIT_MS for GO. Exits 0 when it had nothing
//       to tell the player, else 1 with the reason on the standard error.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <variant>

#include "record/record_lock.h"
#include "record/save_hooks.h"
#include "tests/support/helper_process.h"

namespace {

namespace fs = std::filesystem;
using wubrik::record::SaveFailure;

constexpr std::chrono::seconds kLongest{60};

fs::path pathOf(const char* argument) {
    const std::string_view text(argument);
    return fs::path(std::u8string(text.begin(), text.end()));
}

void mark(const fs::path& marker) {
    std::ofstream{marker};
}

int holdLock(const fs::path& lockFile, const fs::path& locked, const fs::path& release) {
    auto lock = wubrik::record::RecordLock::take(lockFile, kLongest);
    if (const auto* failure = std::get_if<SaveFailure>(&lock)) {
        std::fprintf(stderr, "%s\n", wubrik::record::describe(*failure).c_str());
        return 2;
    }
    mark(locked);
    return wubrik::testing::waitForFile(release, kLongest) ? 0 : 3;
}

int save(const fs::path& record, int score, const char* name, const fs::path& made,
         const fs::path& go, std::chrono::milliseconds goWait) {
    wubrik::record::SaveHooks hooks;
    hooks.beforeWrite = [&] {
        mark(made);
        wubrik::testing::waitForFile(go, goWait);
    };
    const auto failure =
        wubrik::record::saveRecordIfBetter(record, static_cast<std::int16_t>(score), name, hooks);
    if (!failure) return 0;
    std::fprintf(stderr, "%s\n", wubrik::record::describe(*failure).c_str());
    return 1;
}

int usage() {
    std::fprintf(stderr,
                 "usage: record_helper hold-lock LOCKFILE LOCKED RELEASE\n"
                 "       record_helper save RECORD SCORE NAME MADE GO GO_WAIT_MS\n");
    return 2;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc < 2) return usage();
    const std::string_view command = argv[1];
    if (command == "hold-lock" && argc == 5) {
        return holdLock(pathOf(argv[2]), pathOf(argv[3]), pathOf(argv[4]));
    }
    if (command == "save" && argc == 8) {
        return save(pathOf(argv[2]), std::atoi(argv[3]), argv[4], pathOf(argv[5]), pathOf(argv[6]),
                    std::chrono::milliseconds(std::atoi(argv[7])));
    }
    return usage();
}
