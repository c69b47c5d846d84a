#pragma once
// A fresh folder for one record, with the names a save may leave in it.

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "record/record_file.h"
#include "record/save_hooks.h"
#include "tests/record/print_record.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_folder.h"

namespace wubrik::record {

class RecordFolder : public ::testing::Test {
protected:
    // Everything in the folder, by name, in order.
    std::vector<std::string> names() const { return namesIn(folder_.path()); }

    static std::vector<std::string> namesIn(const std::filesystem::path& folder) {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    // Hooks whose temporary names are these, in turn, and then "unexpected":
    // a test can plant things where the save is going to look.
    static SaveHooks namedTemporaries(std::deque<std::string> names) {
        SaveHooks hooks;
        hooks.temporaryName = [names = std::move(names)]() mutable {
            if (names.empty()) return std::string("unexpected");
            std::string next = std::move(names.front());
            names.pop_front();
            return next;
        };
        return hooks;
    }

    testing::TempFolder folder_;
    const std::filesystem::path record_ = folder_ / kRecordFileName;
    const std::filesystem::path lockFile_ = folder_ / "game.dat.lock";
};

}  // namespace wubrik::record
