#include <cstdint>
#include <limits>

#include "game/form1.h"
#include "game/form1_description.h"
#include "host/conversions.h"

namespace wubrik::game {

using namespace form1;

namespace {

constexpr std::int16_t kLevel1SpeedMs = 300;
constexpr std::int16_t kLevel2SpeedMs = kStartSpeedMs;
constexpr std::int16_t kLevel3SpeedMs = 50;
constexpr std::int64_t kSecondsPerMinute = 60;

constexpr std::string_view kInstructions =
    " Telvisk ver 1.0\r\n"
    "\r\n"
    "  a 键--开始\r\n"
    "\r\n"
    "  回车--暂停\r\n"
    "\r\n"
    "  esc --退出\r\n"
    "\r\n";

}  // namespace

void Form1::mouseDown(int buttons) {
    if (buttons & host::kRightButton) forms_.popupMenu(mnuHelp);
}

void Form1::menuClick(host::MenuId entry) {
    if (entry == mnuabout) {
        showInstructions();
    } else if (entry == mnutime) {
        setTimeLimit();
    } else if (entry == mnuLevel1) {
        speed = kLevel1SpeedMs;
    } else if (entry == mnuLevel2) {
        speed = kLevel2SpeedMs;
    } else if (entry == mnuLevel3) {
        speed = kLevel3SpeedMs;
    } else if (entry == mnuQuit) {
        services_.end();
    }
}

void Form1::showInstructions() {
    forms_.messageBox(kInstructions, host::MessageStyle::Information, "关于");
}

// Each step that cannot be done is skipped whole: a bad answer keeps the
// previous minutes, a product past 32 bits keeps the previous seconds, and
// either way the limit in force is shown again. The countdown is not touched.
void Form1::setTimeLimit() {
    if (const auto answer = host::textToInt32(forms_.inputBox("输入练习时间(分钟):"))) {
        minutes = *answer;
    }
    const std::int64_t product = minutes * kSecondsPerMinute;
    if (product >= std::numeric_limits<std::int32_t>::min() &&
        product <= std::numeric_limits<std::int32_t>::max()) {
        seconds = static_cast<std::int32_t>(product);
    }
    forms_.setText(Label11, host::numberToText(seconds));
}

}  // namespace wubrik::game
