#include "host/qt/modal_boxes.h"

#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

#include "host/qt/text.h"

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
        case host::MessageStyle::Exclamation:
            return QMessageBox::Warning;
        case host::MessageStyle::Information:
            return QMessageBox::Information;
        case host::MessageStyle::Ok:
        case host::MessageStyle::YesNo:
            return QMessageBox::NoIcon;
    }
    return QMessageBox::NoIcon;
}

}  // namespace

host::MessageAnswer showMessageBox(QWidget* parent, std::string_view text, host::MessageStyle style,
                                   std::string_view title) {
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
