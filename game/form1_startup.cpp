#include "game/form1.h"
#include "game/form1_description.h"
#include "host/conversions.h"
#include "record/record_file.h"

namespace wubrik::game {

using namespace form1;

// Runs each time the window opens, before it shows. A record that cannot be
// read leaves score and player as they were: 0 and empty at the first start,
// the ended game's values after a restart.
void Form1::load() {
    if (auto stored = record::readRecord(recordFile())) {
        score = stored->score;
        if (stored->player) player = *stored->player;
    }
    forms_.setText(Text1, host::numberToText(score));
    forms_.setText(Text2, player);
    forms_.setVisible(Label1, false);
    speed = kStartSpeedMs;
    player = forms_.inputBox("输入你的名字：");
    forms_.setText(Text3, player);
    score = 0;
}

}  // namespace wubrik::game
