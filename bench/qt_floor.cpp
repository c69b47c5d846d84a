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

#include <QApplication>
#include <QInputDialog>
#include <QScreen>
#include <QWidget>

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
    window.show();
    return QApplication::exec();
}
