#pragma once

#include <QEvent>
#include <QObject>
#include <functional>

namespace wubrik::host::pulse_sound {

// Runs a call from the event loop after the events already posted at the
// usual priorities, a widget's repaint (posted at low priority) among them.
// Posting again before it ran runs it once.
class AfterRepaints final : public QObject {
public:
    explicit AfterRepaints(std::function<void()> call) : call_(std::move(call)) {}
    void post();

protected:
    bool event(QEvent* event) override;

private:
    std::function<void()> call_;
    bool posted_ = false;
};

}  // namespace wubrik::host::pulse_sound
