#pragma once

#include <QImage>
#include <QWidget>
#include <memory>
#include <vector>

#include "host/form_description.h"
#include "host/qt/form_element.h"
#include "host/qt/form_timer.h"
#include "host/qt/window_listener.h"

namespace wubrik::host::qt {

// The window of one open form, built hidden with its elements and timers in
// their initial state; the elements' widgets follow when it first shows. Labels lie beneath the
// other elements; the keyboard visits the others in tab order. It paints its background colour and
// its picture itself, only where exposed, and tells its listener of typed characters (key preview,
// before the focused element), presses on its own surface, timer ticks and close requests.
class FormWindow final : public QWidget {
public:
    FormWindow(const host::FormDescription& form, WindowListener& listener);
    ~FormWindow() override;

    // Nothing for an id the form does not have.
    FormElement* element(host::ElementId id);
    FormTimer* timer(host::TimerId id);

    // Fills the screen (or takes the described place), shows, activates and
    // gives the first element in tab order the keyboard.
    void open();
    // Hides the window and stops its timers, which must not be destroyed yet
    // when a handler of theirs is what closes the window.
    void shut();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The elements' widgets, built when the window first shows.
    void realizeElements();
    void arrangeTabOrder();
    void focusFirst();

    const host::FormDescription& form_;
    WindowListener& listener_;
    QColor background_;
    // Loaded when first shown: nothing slow before load(). Kept as three bytes
    // a pixel, not four: a quarter less of the program's largest allocation.
    QImage picture_;
    std::vector<FormElement> elements_;
    std::vector<std::unique_ptr<FormTimer>> timers_;
};

}  // namespace wubrik::host::qt
