#include "game/form1.h"

#include "game/form1_description.h"

namespace wubrik::game {

using namespace form1;

Form1::Form1(host::Runtime& runtime) : runtime_(runtime) {}

void Form1::show() {
    runtime_.show(kForm1, *this);
}

void Form1::restart() {
    runtime_.close();
    show();
}

void Form1::timerTick(host::TimerId timer) {
    if (timer == Timer2) {
        fallTick();
    } else if (timer == Timer3) {
        clockTick();
    } else if (timer == Timer4) {
        countdownTick();
    }
}

std::filesystem::path Form1::programFile(std::string_view name) const {
    return runtime_.programFolder() / std::filesystem::path(name);
}

}  // namespace wubrik::game
