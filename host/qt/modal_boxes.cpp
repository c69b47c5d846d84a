#include "host/qt/modal_boxes.h"

#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

#include "host/qt/text.h"

namespace wubrik::host::qt {
namespace {

constexpr int kButtonBits = 0x07;
constexpr int kIconBits = 0x70;
constexpr int kCriticalIcon = 16;
constexpr int kQuestionIcon = 32;

QString boxLines(std::string_view text) {
    QString lines = toQString(text);
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return lines;
}

QMessageBox::Icon boxIcon(int style) {
    switch (style & kIconBits) {
        case kCriticalIcon:
            return QMessageBox::Critical;
        case kQuestionIcon:
            return QMessageBox::Question;
        case static_cast<int>(host::MessageStyle::Exclamation):
            return QMessageBox::Warning;
        case static_cast<int>(host::MessageStyle::Information):
            return QMessageBox::Information;
        default:
            return QMessageBox::NoIcon;
    }
}

}  // namespace

host::MessageAnswer showMessageBox(QWidget* parent, std::string_view text, host::MessageStyle style,
                                   std::string_view title) {
    const int bits = static_cast<int>(style);
    QMessageBox box(parent);
    box.setWindowTitle(toQString(title));
    box.setTextFormat(Qt::PlainText);
    box.setText(boxLines(text));
    box.setIcon(boxIcon(bits));
    if ((bits & kButtonBits) == static_cast<int>(host::MessageStyle::YesNo)) {
        QPushButton* yes = box.addButton(QMessageBox::Yes);
        QPushButton* no = box.addButton(QMessageBox::No);
        box.setDefaultButton(yes);
        box.setEscapeButton(no);
        box.exec();
        return box.clickedButton() == yes ? host::MessageAnswer::Yes : host::MessageAnswer::No;
    }
    QPushButton* ok = box.addButton(QMessageBox::Ok);
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    box.exec();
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
