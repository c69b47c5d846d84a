#pragma once
// The game on the fake runtime, with its program folder in a fresh temp
// folder: one player's session, from the name prompt on.

#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "game/form1.h"
#include "game/form1_description.h"
#include "tests/support/fake_runtime.h"
#include "tests/support/temp_folder.h"

namespace wubrik::testing {

struct GameSession {
    // Opens the window the way a player does: answering the name prompt.
    void start(std::string name = "Ann") {
        runtime.answerInput(std::move(name));
        form.show();
    }

    void chooseFromMenu(host::MenuId entry) {
        runtime.pressMouse(host::kRightButton);
        runtime.chooseMenu(entry);
    }

    void setTimeLimit(std::string answer) {
        runtime.answerInput(std::move(answer));
        chooseFromMenu(game::form1::mnutime);
    }

    // Types the letter on display: a sure hit.
    void hit() { runtime.type(runtime.text(game::form1::Label1)); }

    void writeFile(std::string_view name, std::string_view bytes) const {
        std::ofstream(folder / name, std::ios::binary) << bytes;
    }

    std::string readFile(std::string_view name) const {
        std::ifstream in(folder / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    bool recordExists() const { return std::filesystem::exists(folder / "game.dat"); }

    TempFolder folder;
    FakeRuntime runtime{folder.path()};
    game::Form1 form{runtime, runtime};
};

}  // namespace wubrik::testing
