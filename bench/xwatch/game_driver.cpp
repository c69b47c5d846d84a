/*
 * Takes the game from its name prompt to its window and menu by sending input through the X
 * server, then polling which windows are mapped and drawn. A wait that runs out ends the watcher
 * for the prompt or game window, but makes the menu routines return false. Fixed pauses between
 * inputs give the program time to act on each one.
 */
#include "bench/xwatch/game_driver.h"

#include <X11/keysym.h>

#include "bench/xwatch/fail.h"
#include "bench/xwatch/proc_readings.h"

namespace wubrik::bench::xwatch {
namespace {

constexpr const char* kPromptTitle = "Wubrik";
constexpr const char* kGameTitle = "Wubrikv2.2";

}  // namespace

WindowSeen& waitForPrompt(Server& x, pid_t pid, double* cpuAtMap) {
    WindowSeen* prompt = nullptr;
    const bool seen = x.waitUntil(
        [&] {
            prompt = x.mapped(kPromptTitle);
            // Stored once, in milliseconds, on the first poll that finds the window: the caller
            // must pass in a negative value, or nothing is recorded.
            if (prompt && cpuAtMap && *cpuAtMap < 0) *cpuAtMap = cpuTime(pid).ns / 1e6;
            return prompt && prompt->firstDamageAt;
        },
        10s);
    if (!seen) fail("the name prompt did not show");
    return *prompt;
}

WindowSeen& waitForGame(Server& x) {
    WindowSeen* game = nullptr;
    if (!x.waitUntil([&] { return (game = x.mapped(kGameTitle)) && game->firstDamageAt; }, 10s)) {
        fail("the game window did not show");
    }
    return *game;
}

Clock::time_point answerPrompt(Server& x, WindowSeen& prompt) {
    x.pause(300ms);  // let it take its first paint and settle
    x.focus(prompt.id);
    x.pause(100ms);
    return x.key(XK_Return);
}

WindowSeen& reachGame(Server& x) {
    answerPrompt(x, waitForPrompt(x));
    WindowSeen& game = waitForGame(x);
    x.focus(game.id);
    return game;
}

// Expects the game window alone to be mapped, since any other window is taken for the menu.
bool chooseLevel3(Server& x, WindowSeen& game) {
    x.rightClickAt(1000, 700);
    WindowSeen* menu = nullptr;
    if (!x.waitUntil([&] { return (menu = x.mappedOtherThan(game.id)) != nullptr; }, 3s))
        return false;
    x.pause(150ms);
    for (KeySym k : {XK_Down, XK_Down, XK_Down, XK_Right}) {
        x.key(k);
        x.pause(60ms);
    }
    // Game, menu and submenu make three.
    if (!x.waitUntil([&] { return x.mappedCount() >= 3; }, 2s)) return false;  // the submenu
    x.pause(100ms);
    // Right has already highlighted Level1, so two Downs reach Level3.
    for (KeySym k : {XK_Down, XK_Down, XK_Return}) {
        x.key(k);
        x.pause(60ms);
    }
    return x.waitUntil([&] { return x.mappedCount() == 1; }, 2s);
}

bool setOneMinuteLimit(Server& x, WindowSeen& game) {
    x.rightClickAt(1000, 700);
    if (!x.waitUntil([&] { return x.mappedOtherThan(game.id) != nullptr; }, 3s)) return false;
    x.pause(150ms);
    for (KeySym k : {XK_Down, XK_Down, XK_Return}) {  // 使用说明, then 时间设定
        x.key(k);
        x.pause(60ms);
    }
    WindowSeen* prompt = nullptr;
    if (!x.waitUntil([&] { return (prompt = x.mappedOtherThan(game.id)) && prompt->firstDamageAt; },
                     3s))
        return false;
    x.pause(200ms);
    x.focus(prompt->id);
    x.pause(100ms);
    for (KeySym k : {XK_1, XK_Return}) {
        x.key(k);
        x.pause(60ms);
    }
    // True means only one window is left, not that the limit was read back.
    return x.waitUntil([&] { return x.mappedCount() == 1; }, 2s);
}

}  // namespace wubrik::bench::xwatch
