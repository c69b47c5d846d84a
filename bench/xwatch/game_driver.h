#pragma once

// The game played as a player would, through the X server: its name prompt,
// its game window and its popup menu.

#include <sys/types.h>

#include "bench/xwatch/clock.h"
#include "bench/xwatch/x_server.h"

namespace wubrik::bench::xwatch {

// The name prompt up and drawn, given the focus. With cpuAtMap, the run time
// of all the program's threads when the prompt was first seen mapped: on a
// busy machine a steadier measure of the work done before it than the clock.
WindowSeen& waitForPrompt(Server& x, pid_t pid = 0, double* cpuAtMap = nullptr);

WindowSeen& waitForGame(Server& x);

// Answers the prompt with Return; the time the key went out.
Clock::time_point answerPrompt(Server& x, WindowSeen& prompt);

// Answers the name prompt of a program just started and gives its game window
// the keyboard.
WindowSeen& reachGame(Server& x);

// The popup menu, by keyboard: 使用说明, 时间设定, 速度 > (Level1, Level2, Level3), 退出.
bool chooseLevel3(Server& x, WindowSeen& game);

// The popup menu's 时间设定, answered with a limit of one minute.
bool setOneMinuteLimit(Server& x, WindowSeen& game);

}  // namespace wubrik::bench::xwatch
