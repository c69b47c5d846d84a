#include <cmath>
#include <optional>
#include <string>

#include "game/form1.h"
#include "game/form1_description.h"
#include "host/conversions.h"
#include "record/record_file.h"

namespace wubrik::game {

using namespace form1;

namespace {

constexpr std::string_view kTitle = "打字";
constexpr std::string_view kGoOnQuestion = "时间到,是否继续?";
constexpr std::string_view kNotSaved = "最高分未能保存：";

}  // namespace

void Form1::clockTick() {
    forms_.setText(Label10, services_.timeOfDay());
}

// The countdown's state is the number on display: it ends the game on the tick
// that finds 1 there, and counts on below 0 when no limit was set.
void Form1::countdownTick() {
    if (host::textToNumber(forms_.text(Label11)) == 1.0) endTimedGame();
    // After a restart this reads the new window's "0".
    if (const auto shown = host::textToNumber(forms_.text(Label11))) {
        forms_.setText(Label11, host::numberToText(static_cast<std::int64_t>(*shown) - 1));
    }
}

void Form1::endTimedGame() {
    forms_.setTimerEnabled(Timer2, false);
    forms_.setTimerEnabled(Timer3, false);
    forms_.setTimerEnabled(Timer4, false);
    forms_.setEnabled(Label11, false);
    saveRecordIfBeaten();
    const auto answer = forms_.messageBox(kGoOnQuestion, host::MessageStyle::YesNo, kTitle);
    if (answer == host::MessageAnswer::Yes) {
        restart();
    } else {
        services_.end();
    }
}

// Compares what the displays show, as the player sees them. A display that
// holds no number (no hit yet, or typed over) decides nothing: the stored
// record is never overwritten on a guess. Nor is a better one saved since,
// by another copy of the game: the save compares with the disk too, and then
// writes nothing and tells nothing.
void Form1::saveRecordIfBeaten() {
    const auto thisGame = host::textToNumber(forms_.text(Text4));
    const auto highScore = host::textToNumber(forms_.text(Text1));
    if (!thisGame || !highScore || !(std::floor(*highScore) < std::floor(*thisGame))) return;
    const std::filesystem::path file = recordFile();
    // Only when the player has no home folder at all to keep the record in.
    const auto failure =
        file.empty() ? record::SaveFailure{record::SaveStep::kFindFolder, record::kRecordFileName}
                     : record::saveRecordIfBetter(file, score, player);
    if (failure) {
        forms_.messageBox(std::string(kNotSaved) + record::describe(*failure),
                          host::MessageStyle::Warning, kTitle);
    }
}

}  // namespace wubrik::game
