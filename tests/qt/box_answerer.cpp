/*
 * Feeds queued answers to the boxes and popup menus a test brings up. whenModal() and whenPopup()
 * append to one queue, and a timer calls poll(), which gives the front entry the widget it waits
 * for, in strict queue order. The functions at the end build such answers. The timer fires inside
 * a blocking box's own event loop, so queue the answer before the call that shows the box.
 */
#include "tests/qt/box_answerer.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QPushButton>
#include <QTest>
#include <utility>

namespace wubrik::testing {
namespace {

constexpr int kPollMs = 5;

// A failed assertion returns without a click, which leaves the box for poll() to close.
void pressDialogButton(QWidget& dialog, QDialogButtonBox::StandardButton which) {
    auto* buttons = dialog.findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    QPushButton* button = buttons->button(which);
    ASSERT_NE(button, nullptr);
    button->click();
}

}  // namespace

QWidget* openBox() {
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    QWidget* active = QApplication::activeWindow();
    return qobject_cast<QDialog*>(active) ? active : nullptr;
}

BoxAnswerer::BoxAnswerer() {
    QObject::connect(&poll_, &QTimer::timeout, [this] { poll(); });
    poll_.start(kPollMs);
}

BoxAnswerer::~BoxAnswerer() {
    EXPECT_TRUE(pending_.empty()) << pending_.size() << " box(es) expected but never shown";
}

void BoxAnswerer::whenModal(Answer answer) {
    pending_.push_back({false, std::move(answer)});
}

void BoxAnswerer::whenPopup(Answer answer) {
    pending_.push_back({true, std::move(answer)});
}

void BoxAnswerer::poll() {
    if (pending_.empty()) return;
    QWidget* shown = pending_.front().popup ? QApplication::activePopupWidget() : openBox();
    // An answered box can stay on the screen for a while; without the last test it would also take
    // the next answer.
    if (!shown || !shown->isVisible() || shown == answered_) return;
    answered_ = shown;
    // The entry leaves the queue before its answer runs, so unanswered() no longer counts it and
    // the answer may queue more.
    Answer answer = std::move(pending_.front().answer);
    pending_.pop_front();
    answer(*shown);
    // A failed answer must not leave the test waiting on the box for ever.
    if (::testing::Test::HasFailure() && answered_ && answered_->isVisible()) answered_->close();
}

BoxAnswerer::Answer pressButton(QMessageBox::StandardButton button) {
    return [button](QWidget& box) {
        auto* messageBox = qobject_cast<QMessageBox*>(&box);
        ASSERT_NE(messageBox, nullptr) << "expected a message box";
        QAbstractButton* pressed = messageBox->button(button);
        ASSERT_NE(pressed, nullptr) << "the box has no such button";
        pressed->click();
    };
}

BoxAnswerer::Answer pressEscape() {
    return [](QWidget& box) { QTest::keyClick(&box, Qt::Key_Escape); };
}

BoxAnswerer::Answer closeBox() {
    return [](QWidget& box) { box.close(); };
}

BoxAnswerer::Answer enterText(const QString& text) {
    // The text is copied because the answer runs later, when the caller's string may be gone.
    return [text](QWidget& box) {
        auto* dialog = qobject_cast<QInputDialog*>(&box);
        ASSERT_NE(dialog, nullptr) << "expected an input box";
        dialog->setTextValue(text);
        pressDialogButton(*dialog, QDialogButtonBox::Ok);
    };
}

BoxAnswerer::Answer cancelInput() {
    return [](QWidget& box) {
        ASSERT_NE(qobject_cast<QInputDialog*>(&box), nullptr) << "expected an input box";
        pressDialogButton(box, QDialogButtonBox::Cancel);
    };
}

}  // namespace wubrik::testing
