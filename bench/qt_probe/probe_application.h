#pragma once

#include <QApplication>
#include <QWidget>
#include <QWindow>
#include <map>
#include <string>
#include <utility>

#include "bench/qt_probe/clock.h"

namespace wubrik::bench::probe {

// Timestamps what a key sets off: the key reaching the game window, the paint
// of the widget it changes, and the end of the flush that puts it on screen.
class ProbeApplication final : public QApplication {
public:
    using QApplication::QApplication;

    QWindow* gameWindow = nullptr;
    QWidget* gameWidget = nullptr;
    QWidget* target = nullptr;  // the widget whose paint shows the key's effect

    Clock::time_point keyAt{};
    Clock::time_point targetPaintedAt{};
    Clock::time_point flushedAt{};
    bool targetPainted = false;
    bool flushed = false;

    void expect(QWidget* widget);

    // Events handled while counting, by receiver (its class, and its name when
    // it has one) and event type: how many, and the time spent in them,
    // nested events included.
    struct Handled {
        int count = 0;
        double ms = 0;
    };
    bool counting = false;
    std::map<std::pair<std::string, int>, Handled> handled;

    bool notify(QObject* receiver, QEvent* event) override;

private:
    bool observe(QObject* receiver, QEvent* event);
};

ProbeApplication* probeApp();

}  // namespace wubrik::bench::probe
