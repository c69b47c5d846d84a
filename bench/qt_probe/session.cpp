#include "bench/qt_probe/session.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QInputDialog>
#include <QKeyEvent>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/qt_probe/probe_application.h"
#include "game/form1_description.h"

namespace wubrik::bench::probe {
namespace {

using namespace game::form1;

// The input box on the screen, if any. The name prompt is modal to nothing
// (there is no window of ours under it), so it is looked for among the
// top-level windows rather than as the active modal one.
QInputDialog* shownInputBox() {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<QInputDialog*>(top); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

// Answers the name prompt as soon as it is up.
void answerPromptsWith(const QString& name) {
    auto* poll = new QTimer(QCoreApplication::instance());
    QObject::connect(poll, &QTimer::timeout, [name, poll] {
        if (auto* dialog = shownInputBox()) {
            dialog->setTextValue(name);
            dialog->accept();
            poll->deleteLater();  // it would wake the event loop for nothing from now on
        }
    });
    poll->start(5);
}

}  // namespace

void runFor(double ms) {
    QEventLoop loop;
    QTimer::singleShot(static_cast<int>(ms), Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

QWidget* child(QWidget* form, const char* name) {
    auto* found = form->findChild<QWidget*>(QString::fromLatin1(name));
    if (!found) {
        std::fprintf(stderr, "no element %s in the game window\n", name);
        std::exit(2);
    }
    return found;
}

void Session::open() {
    answerPromptsWith(QStringLiteral("bench"));
    runtime.show(game::kForm1, recorder);
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->objectName() == QLatin1String("Form1") && top->isVisible()) widget = top;
    }
    if (!widget) {
        std::fprintf(stderr, "the game window did not open\n");
        std::exit(2);
    }
    window = widget->windowHandle();
    probeApp()->gameWidget = widget;
    probeApp()->gameWindow = window;
    runFor(300);  // the first paint and whatever settles after it
}

void Session::key(char c) {
    const int code = c == '\r' ? Qt::Key_Return : Qt::Key_A + (c - 'a');
    const QString text(QChar::fromLatin1(c));
    QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, text);
    QCoreApplication::sendEvent(window, &press);
    QKeyEvent release(QEvent::KeyRelease, code, Qt::NoModifier, text);
    QCoreApplication::sendEvent(window, &release);
}

char Session::shownLetter() const {
    const std::string shown = runtime.text(Label1);
    return shown.empty() ? 'a' : shown[0];
}

char Session::missLetter() const {
    const char shown = shownLetter();
    return shown == 'z' ? 'y' : 'z';
}

bool Session::settle() {
    QElapsedTimer waited;
    waited.start();
    while (!probeApp()->flushed) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (waited.elapsed() > 1000) return false;
    }
    return true;
}

}  // namespace wubrik::bench::probe
