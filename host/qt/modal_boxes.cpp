#include "host/qt/modal_boxes.h"

#include <QApplication>
#include <QEvent>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

#include "host/qt/text.h"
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
    QInputDialog dialog(parent);
    dialog.setWindowTitle(title);
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setLabelText(toQString(prompt));
    dialog.setTextValue(QString());
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.textValue();
}

}  // namespace wubrik::host::qt
