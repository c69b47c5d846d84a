#pragma once
// The game on the fake runtime, with its program folder in a fresh temp folder.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "game/form1.h"
#include "game/form1_description.h"
#include "tests/support/fake_runtime.h"
#include "tests/support/temp_folder.h"

namespace wubrik::testing {

using namespace game::form1;

class GameTest : public ::testing::Test {
protected:
    // Opens the window the way a player does: answering the name prompt.
    void start(std::string name = "Ann") {
        runtime.answerInput(std::move(name));
        form.show();
        ASSERT_EQ(runtime.unansweredInputs(), 0u);
    }

    void writeFile(std::string_view name, std::string_view bytes) {
        std::ofstream(folder / name, std::ios::binary) << bytes;
    }

    std::string readFile(std::string_view name) const {
        std::ifstream in(folder / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    bool recordExists() const { return std::filesystem::exists(folder / "game.dat"); }

    // Types the letter on display: a sure hit.
    void hit() { runtime.type(runtime.text(Label1)); }

    TempFolder folder;
    FakeRuntime runtime{folder.path()};
    game::Form1 form{runtime};
};

}  // namespace wubrik::testing
