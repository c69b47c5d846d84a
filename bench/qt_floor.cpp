// What Qt Widgets alone costs here: a program with nothing but the game's two
// windows, the name prompt and then an empty full-screen window with the same
// titles, so wubrik_xwatch times and weighs it exactly as it does the game.
// The game's own start-up and memory are what it takes beyond this.

#include <QApplication>
#include <QInputDialog>
#include <QScreen>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QInputDialog prompt;
    prompt.setWindowTitle(QStringLiteral("Wubrik"));
    prompt.setLabelText(QStringLiteral("name"));
    prompt.exec();
    QWidget window;
    window.setWindowTitle(QStringLiteral("Wubrikv2.2"));
    window.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    window.setGeometry(window.screen()->geometry());
    window.show();
    return QApplication::exec();
}
