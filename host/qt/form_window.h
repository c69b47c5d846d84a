#pragma once

#include <QImage>
#include <QWidget>
#include <vector>

#include "host/form_backend.h"
#include "host/form_description.h"
#include "host/qt/form_element.h"

namespace wubrik::host::qt {

// The window of one open form, built hidden with its elements in their
// initial state; the elements' widgets follow when it first shows. Labels lie
// beneath the other elements; the keyboard visits the others in tab order. It
// paints its background colour and its picture itself, only where exposed,
// and reports typed characters (key preview, before the focused element),
// presses on its own surface and close requests.
class FormWindow final : public QWidget, public host::WindowBackend {
public:
    FormWindow(const host::FormDescription& form, host::BackendInput& input);
    ~FormWindow() override;

    // Fills the screen (or takes the described place), shows, activates and
    // gives the first element in tab order that can take it the keyboard.
    void open() override;
    // The window leaves the screen once the next window of the program holds
    // the keyboard (host/qt/keyboard_handover.h); it is no longer open from
    // now on.
    void shut() override;
    bool isOpen() const override { return isVisible() && !shut_; }
    void takeBackFocus() override;

    host::ElementBackend& element(host::ElementId id) override { return formElement(id); }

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
    FormElement& formElement(host::ElementId id) { return elements_.at(id.index); }

    const host::FormDescription& form_;
    host::BackendInput& input_;
    QColor background_;
    // Loaded when first shown: nothing slow before load(). Kept as three bytes
    // a pixel, not four: a quarter less of the program's largest allocation.
    QImage picture_;
    std::vector<FormElement> elements_;
    bool shut_ = false;
};

}  // namespace wubrik::host::qt
