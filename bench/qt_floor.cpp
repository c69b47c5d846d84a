// What Qt Widgets alone costs here: a program with nothing but the game's two
// windows, the name prompt with the game's own title and words and then an
// empty full-screen window with the game's title, so wubrik_xwatch times and
// weighs it exactly as it does the game. The game's own start-up and memory
// are what it takes beyond this.
//
// The prompt's words are Chinese, as the game's are, so this program too must
// find a font with Chinese glyphs before the prompt shows: that is the cost
// of the prompt itself. With WUBRIK_FLOOR_PROMPT=latin in its environment it
// asks in Latin letters instead, for scale.
//
// With WUBRIK_FLOOR_SHOWS naming a state of the game, the full-screen window
// then changes as the game's does in it, with plain labels on a plain
// background, so the cost of playing has a floor too:
//   waiting  the clock's label takes a new time once a second
//   paused   the clock's and the countdown's labels, each once a second, apart
//   falling  the clock, and a letter moving 160 twips down every 50 ms

#include <QApplication>
#include <QInputDialog>
#include <QLabel>
#include <QScreen>
#include <QTime>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

namespace {

// Grey, framed and sized to their text, as the game's clock and countdown are.
QLabel* display(QWidget& window, QPoint at) {
    auto* label = new QLabel(&window);
    label->setAutoFillBackground(true);
    label->setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    label->move(at);
    return label;
}

void tickEverySecond(QWidget& window, QLabel& label, std::function<QString()> text) {
    auto* timer = new QTimer(&window);
    QObject::connect(timer, &QTimer::timeout, &window, [&label, text] {
        label.setText(text());
        label.adjustSize();
    });
    label.setText(text());
    label.adjustSize();
    label.show();
    timer->start(1000);
}

void change(QWidget& window, const QString& state) {
    if (state.isEmpty()) return;
    QLabel* clock = display(window, {714, 42});
    tickEverySecond(window, *clock, [] { return QTime::currentTime().toString(); });
    if (state == QLatin1String("paused")) {
        // Its timer starts with the game, not with the clock: their ticks fall apart,
        // and each takes a repaint of its own, as in the game.
        QLabel* countdown = display(window, {714, 91});
        QTimer::singleShot(500, &window, [&window, countdown] {
            auto left = std::make_shared<int>(0);
            tickEverySecond(window, *countdown, [left] { return QString::number((*left)--); });
        });
    } else if (state == QLatin1String("falling")) {
        auto* letter = new QLabel(QStringLiteral("a"), &window);
        QFont big = letter->font();
        big.setPointSize(36);
        letter->setFont(big);
        letter->adjustSize();
        letter->move(488, 0);
        letter->show();
        auto* fall = new QTimer(&window);
        fall->setTimerType(Qt::PreciseTimer);
        QObject::connect(fall, &QTimer::timeout, letter, [letter, &window] {
            const int top = letter->y() + 11;  // 160 twips
            letter->move(letter->x(), top + letter->height() > window.height() ? 0 : top);
        });
        fall->start(50);
    }
}

}  // namespace

int main(int argc, char* argv[]) {
    const bool latin = qEnvironmentVariable("WUBRIK_FLOOR_PROMPT") == QLatin1String("latin");
    QApplication application(argc, argv);
    QInputDialog prompt;
    prompt.setWindowTitle(QStringLiteral("Wubrik"));
    prompt.setLabelText(latin ? QStringLiteral("name") : QStringLiteral(u"输入你的名字："));
    prompt.exec();
    QWidget window;
    window.setWindowTitle(QStringLiteral("Wubrikv2.2"));
    window.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    window.setGeometry(window.screen()->geometry());
    change(window, qEnvironmentVariable("WUBRIK_FLOOR_SHOWS"));
    window.show();
    return QApplication::exec();
}
