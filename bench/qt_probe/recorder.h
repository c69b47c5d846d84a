#pragma once

#include <cstdint>
#include <vector>

#include "bench/qt_probe/clock.h"
#include "game/form1.h"
#include "host/form_events.h"

namespace wubrik::bench::probe {

// Stands between the runtime and Form1: notes when each event arrives and what
// it allocated, then lets the game handle it as usual.
class Recorder final : public host::FormEvents {
public:
    explicit Recorder(game::Form1& game) : game_(game) {}

    void load() override;
    void keyPress(std::uint16_t code) override;
    void mouseDown(int buttons) override;
    void menuClick(host::MenuId entry) override;
    void timerTick(host::TimerId timer) override;

    struct Tick {
        int timer;
        Clock::time_point at;
        std::uint64_t allocationsBefore;
        std::uint64_t allocationsInHandler;
    };
    std::vector<Tick> ticks;
    std::uint64_t keyAllocations = 0;  // in the last key's handler

private:
    game::Form1& game_;
};

}  // namespace wubrik::bench::probe
