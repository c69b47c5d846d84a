#pragma once

#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <deque>
#include <functional>

class QWidget;

namespace wubrik::testing {

// Stands in for the player at modal boxes and popup menus: watches for the
// next one to show and gives it the next answer, which must close it (or,
// for a menu, open a submenu). An answer left over when the answerer goes
// away fails the test: a box that should have shown did not.
class BoxAnswerer {
public:
    using Answer = std::function<void(QWidget&)>;

    BoxAnswerer();
    ~BoxAnswerer();
    BoxAnswerer(const BoxAnswerer&) = delete;
    BoxAnswerer& operator=(const BoxAnswerer&) = delete;

    void whenModal(Answer answer);  // a QMessageBox or QInputDialog
    void whenPopup(Answer answer);  // a QMenu
    std::size_t unanswered() const { return pending_.size(); }

private:
    struct Pending {
        bool popup;
        Answer answer;
    };
    void poll();

    std::deque<Pending> pending_;
    QPointer<QWidget> answered_;
    QTimer poll_;
};

// The box the player would answer now: a modal one, or the name prompt before
// the window shows, which is modal to nothing.
QWidget* openBox();

// Answers for whenModal.
BoxAnswerer::Answer pressButton(QMessageBox::StandardButton button);
BoxAnswerer::Answer pressEscape();
// As the window's close button does: the box is asked to close.
BoxAnswerer::Answer closeBox();
BoxAnswerer::Answer enterText(const QString& text);
BoxAnswerer::Answer cancelInput();

}  // namespace wubrik::testing
