#pragma once
// The game window's fields and event handlers. The fields belong to the window
// object, not to its elements, so they survive closing and reopening it.

#include <cstdint>
#include <string>
#include <string_view>

#include "host/form_events.h"
#include "host/forms.h"
#include "host/services.h"

namespace wubrik::game {

inline constexpr std::int16_t kStartSpeedMs = 100;
// The sound of a hit, in the program's folder.
inline constexpr std::string_view kHitSoundFile = "fire.wav";

class Form1 final : public host::FormEvents {
public:
    Form1(host::Forms& forms, host::Services& services);

    // Opens the window: builds its elements, runs load(), then shows it.
    void show();

    void load() override;
    void keyPress(std::uint16_t code) override;
    void mouseDown(int buttons) override;
    void timerTick(host::TimerId timer) override;
    void menuClick(host::MenuId entry) override;

    std::int16_t speed = 0;
    std::int16_t score = 0;
    std::string player;
    std::int32_t minutes = 0;
    std::int32_t seconds = 0;

private:
    void fallTick();
    void clockTick();
    void countdownTick();
    void endTimedGame();
    void saveRecordIfBeaten();
    void showInstructions();
    void setTimeLimit();
    // Closes the window and opens it again: new elements, fields kept.
    void restart();
    // One of the program's own files, such as fire.wav.
    std::filesystem::path programFile(std::string_view name) const;
    // game.dat in the folder where the runtime keeps the player's record;
    // empty when there is no such folder.
    std::filesystem::path recordFile() const;

    host::Forms& forms_;
    host::Services& services_;
};

}  // namespace wubrik::game
