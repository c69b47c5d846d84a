#include "host/qt/modal_boxes.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QHideEvent>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <memory>

#include "host/qt/keyboard_handover.h"
#include "host/qt/text.h"
#include "host/qt/wayland_dialog.h"
#include "host/stray_key_guard.h"

namespace wubrik::host::qt {
namespace {

QString boxLines(std::string_view text) {
    QString lines = toQString(text);
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return lines;
}

QMessageBox::Icon boxIcon(host::MessageStyle style) {
    switch (style) {
        case host::MessageStyle::Warning:
            return QMessageBox::Warning;
        case host::MessageStyle::Information:
            return QMessageBox::Information;
        case host::MessageStyle::YesNo:
            return QMessageBox::NoIcon;
    }
    return QMessageBox::NoIcon;
}

// Watches every event on its way, for as long as it lives, and drops the keys
// meant for the box while the guard runs: a button's Space, the box's Enter,
// Esc and letters (Qt's boxes take a button's letter, Y or N, as its click),
// and Alt with a letter.
class StrayKeyFilter final : public QObject {
public:
    StrayKeyFilter(const QWidget& box, std::chrono::milliseconds length)
        : box_(box), guard_(host::StrayKeyGuard::Clock::now(), length) {
        QCoreApplication::instance()->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
            case QEvent::ShortcutOverride:
            case QEvent::Shortcut:
                break;
            default:
                return false;
        }
        const auto* widget = qobject_cast<const QWidget*>(watched);
        if (!widget || (widget != &box_ && !box_.isAncestorOf(widget))) return false;
        return guard_.tooEarly(host::StrayKeyGuard::Clock::now());
    }

private:
    const QWidget& box_;
    host::StrayKeyGuard guard_;
};

// Over a window of the program the input box is modal to it and closes when
// answered, and the keyboard goes back to the window under it. With no window
// of the program under it (the name prompt, before the game window shows) the
// desktop would have nothing of ours to give the keyboard to: from its answer
// on the box takes nothing more, and stays on the screen until the next
// window of the program holds the keyboard; the keys the player typed on
// meanwhile go there (host/qt/keyboard_handover.h). Such a box is modal to
// nothing: there is nothing to block, and a modal window, even one made
// modeless as it stays, leaves Qt dropping the keys of the next window.
class InputBox final : public QInputDialog {
public:
    explicit InputBox(QWidget* parent) : QInputDialog(parent), staysWhenAnswered_(!parent) {}

    // Waits for the answer in an event loop of its own, as exec() does.
    std::optional<QString> ask() {
        if (!staysWhenAnswered_) {
            if (exec() != QDialog::Accepted) return std::nullopt;
            return textValue();
        }
        show();
        // As Qt does for a modal window: it must have the keyboard without a
        // window manager too.
        activateWindow();
        answered_.exec(QEventLoop::DialogExec);
        asking_ = false;
        return answer_;
    }

    void done(int result) override {
        if (!staysWhenAnswered_) {
            QInputDialog::done(result);
            return;
        }
        if (!asking_) return;
        setResult(result);
        if (result == QDialog::Accepted) answer_ = textValue();
        // Keys that come in the same moment as the answer are held already.
        handOverKeyboard(*this, host::kKeysAtTheAnsweredNamePrompt);
        answered_.quit();
    }

    // A box that stays deletes itself once it has left the screen.
    static void putAway(std::unique_ptr<InputBox> box) {
        if (!box->staysWhenAnswered_) return;
        InputBox* staying = box.release();
        if (!staying->isVisible()) staying->deleteLater();
    }

protected:
    void hideEvent(QHideEvent* event) override {
        QInputDialog::hideEvent(event);
        if (staysWhenAnswered_ && !asking_) deleteLater();
    }

private:
    bool staysWhenAnswered_;
    bool asking_ = true;
    std::optional<QString> answer_;
    QEventLoop answered_;
};

void exec(QMessageBox& box, std::optional<std::chrono::milliseconds> strayKeyGuard) {
    std::optional<StrayKeyFilter> filter;
    if (strayKeyGuard) filter.emplace(box, *strayKeyGuard);
    box.exec();
}

}  // namespace

host::MessageAnswer showMessageBox(QWidget* parent, std::string_view text, host::MessageStyle style,
                                   std::string_view title,
                                   std::optional<std::chrono::milliseconds> strayKeyGuard) {
    QMessageBox box(parent);
    markDialogOnWayland(box);
    box.setWindowTitle(toQString(title));
    box.setTextFormat(Qt::PlainText);
    box.setText(boxLines(text));
    box.setIcon(boxIcon(style));
    if (style == host::MessageStyle::YesNo) {
        QPushButton* yes = box.addButton(QMessageBox::Yes);
        QPushButton* no = box.addButton(QMessageBox::No);
        box.setDefaultButton(yes);
        box.setEscapeButton(no);
        exec(box, strayKeyGuard);
        return box.clickedButton() == yes ? host::MessageAnswer::Yes : host::MessageAnswer::No;
    }
    QPushButton* ok = box.addButton(QMessageBox::Ok);
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    exec(box, strayKeyGuard);
    return host::MessageAnswer::Ok;
}

std::optional<QString> askForText(QWidget* parent, std::string_view prompt, const QString& title) {
    auto dialog = std::make_unique<InputBox>(parent);
    markDialogOnWayland(*dialog);
    dialog->setWindowTitle(title);
    dialog->setInputMode(QInputDialog::TextInput);
    dialog->setLabelText(toQString(prompt));
    dialog->setTextValue(QString());
    const auto answer = dialog->ask();
    InputBox::putAway(std::move(dialog));
    return answer;
}

}  // namespace wubrik::host::qt
