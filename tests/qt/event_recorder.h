#pragma once

#include <QElapsedTimer>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/form_events.h"

namespace wubrik::testing {

// Stands in for the game: writes down each event it is given, in order, and
// lets a test act inside a handler.
class EventRecorder final : public host::FormEvents {
public:
    struct Tick {
        host::TimerId timer;
        qint64 atMs;  // since the recorder was made
    };

    EventRecorder() { clock_.start(); }

    // "load", "key 97", "mouse 2", "menu 4". Ticks come by the dozen and are
    // kept apart.
    std::vector<std::string> log;
    std::vector<Tick> ticks;

    std::function<void()> onLoad;
    std::function<void(std::uint16_t)> onKey;
    std::function<void(int)> onMouse;
    std::function<void(host::TimerId)> onTick;
    std::function<void(host::MenuId)> onMenu;

    qint64 elapsedMs() const { return clock_.elapsed(); }
    std::size_t tickCount(host::TimerId timer) const;
    std::vector<qint64> tickTimes(host::TimerId timer) const;

    void load() override;
    void keyPress(std::uint16_t code) override;
    void mouseDown(int buttons) override;
    void timerTick(host::TimerId timer) override;
    void menuClick(host::MenuId entry) override;

private:
    QElapsedTimer clock_;
};

}  // namespace wubrik::testing
