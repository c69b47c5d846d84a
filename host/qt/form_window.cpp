#include "host/qt/form_window.h"

#include <QCloseEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <optional>

#include "host/qt/fonts.h"
#include "host/qt/keyboard_handover.h"
#include "host/qt/pictures.h"
#include "host/qt/text.h"
#include "host/tab_order.h"
#include "host/twips.h"

namespace wubrik::host::qt {
namespace {

constexpr QSize kSmallIconSize{16, 16};
constexpr QSize kLargeIconSize{32, 32};
// Qt's raster engine hands a drawing of more than about a hundred rows (spans)
// through a clip to a pool of threads, which then idles for half a minute; the
// picture is drawn in bands well below that, even at four pixels to the point.
constexpr int kPictureRowsPerDraw = 16;

// The character a key types, as the first UTF-16 unit of its text. Keys
// without text (arrows, Shift) type none, and neither do Tab, which moves
// the focus, and Delete, which is an editing key and not a character on the
// desktops the game comes from.
std::optional<std::uint16_t> typedCharacter(const QKeyEvent& key) {
    if (key.text().isEmpty()) return std::nullopt;
    switch (key.key()) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Delete:
            return std::nullopt;
        default:
            return key.text().front().unicode();
    }
}

std::optional<int> buttonCode(Qt::MouseButton button) {
    switch (button) {
        case Qt::LeftButton:
            return host::kLeftButton;
        case Qt::RightButton:
            return host::kRightButton;
        case Qt::MiddleButton:
            return host::kMiddleButton;
        default:
            return std::nullopt;
    }
}

QIcon formIcon(const host::FormDescription& form) {
    QIcon icon;
    // With their sizes given, the files are read only when the icon is drawn.
    if (!form.smallIcon.empty()) icon.addFile(picturePath(form.smallIcon), kSmallIconSize);
    if (!form.largeIcon.empty()) icon.addFile(picturePath(form.largeIcon), kLargeIconSize);
    return icon;
}

}  // namespace

FormWindow::FormWindow(const host::FormDescription& form, host::BackendInput& input)
    : form_(form),
      input_(input),
      background_(form.background.red, form.background.green, form.background.blue) {
    setObjectName(toQString(form.name));
    setWindowTitle(toQString(form.caption));
    setWindowFlags(Qt::Window | (form.borderless ? Qt::FramelessWindowHint : Qt::WindowFlags{}));
    setWindowIcon(formIcon(form));
    // Every exposed pixel is painted here: Qt need not clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFont(qtFont(form.font));
    setGeometry(twipsToPixels(form.clientBounds.left), twipsToPixels(form.clientBounds.top),
                twipsToPixels(form.clientBounds.width), twipsToPixels(form.clientBounds.height));

    elements_.reserve(form.elements.size());
    for (const auto& description : form.elements) {
        elements_.emplace_back(description, form.keyPreview);
    }
}

FormWindow::~FormWindow() = default;

void FormWindow::open() {
    realizeElements();
    if (picture_.isNull() && !form_.picture.empty()) {
        picture_ = readOpaquePicture(form_.picture);
    }
    winId();
    if (form_.keyPreview) windowHandle()->installEventFilter(this);
    if (form_.maximized) {
        // Without a window manager a full-screen request alone leaves the window
        // at its own size; with one, the request keeps it over every panel, as
        // a borderless maximized window is on the desktops the game comes from.
        setGeometry(screen()->geometry());
        showFullScreen();
    } else {
        show();
    }
    raise();
    activateWindow();
    focusFirst();
}

// Keys typed for the game that is over are not meant for what comes next.
void FormWindow::shut() {
    shut_ = true;
    handOverKeyboard(*this, host::kKeysAtAShutWindow);
}

// The window manager may hand the keyboard to another program's window when
// a box closes; the game asks for it back at once, before the player's next
// key. Qt gives it to the element that had it.
void FormWindow::takeBackFocus() {
    activateWindow();
}

void FormWindow::realizeElements() {
    if (elements_.empty() || elements_.front().realized()) return;
    const QPalette desktop = palette();
    for (auto& element : elements_) element.realize(*this, desktop);
    // Later siblings lie on top: lift everything but the labels over them.
    for (auto& element : elements_) {
        if (element.kind() != host::ElementKind::Label) element.widget().raise();
    }
    arrangeTabOrder();
}

// Qt's own Tab then skips the elements hidden or disabled at the time.
void FormWindow::arrangeTabOrder() {
    const std::vector<host::ElementId> order = host::tabOrder(form_.elements);
    for (std::size_t i = 1; i < order.size(); ++i) {
        QWidget::setTabOrder(&formElement(order[i - 1]).widget(), &formElement(order[i]).widget());
    }
}

void FormWindow::focusFirst() {
    const auto first = host::firstInTabOrder(form_.elements, *this);
    if (first) formElement(*first).widget().setFocus(Qt::ActiveWindowFocusReason);
}

bool FormWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == windowHandle() && event->type() == QEvent::KeyPress) {
        if (const auto code = typedCharacter(*static_cast<QKeyEvent*>(event))) {
            input_.characterTyped(*code);
        }
    }
    return false;
}

void FormWindow::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QRect pictureArea(QPoint(0, 0), picture_.deviceIndependentSize().toSize());
    // Rectangle by rectangle rather than through QRegion's arithmetic, which
    // allocates at every paint: the falling letter's twenty a second. The
    // picture lies in the top-left corner, so what of a rectangle it leaves
    // is a strip on the right and one below. The picture's pixels are
    // device-independent pixels: a source rectangle in the picture is the
    // same rectangle on the window.
    for (const QRect& part : event->region()) {
        const QRect onPicture = part & pictureArea;
        for (int top = onPicture.top(); top <= onPicture.bottom(); top += kPictureRowsPerDraw) {
            const QRect band(onPicture.left(), top, onPicture.width(),
                             std::min(kPictureRowsPerDraw, onPicture.bottom() + 1 - top));
            painter.drawImage(band, picture_, band);
        }
        if (part.right() > pictureArea.right()) {
            painter.fillRect(
                QRect(QPoint(std::max(part.left(), pictureArea.right() + 1), part.top()),
                      part.bottomRight()),
                background_);
        }
        if (part.bottom() > pictureArea.bottom()) {
            const int right = std::min(part.right(), pictureArea.right());
            if (right >= part.left()) {
                painter.fillRect(
                    QRect(QPoint(part.left(), std::max(part.top(), pictureArea.bottom() + 1)),
                          QPoint(right, part.bottom())),
                    background_);
            }
        }
    }
}

void FormWindow::mousePressEvent(QMouseEvent* event) {
    event->accept();
    if (const auto code = buttonCode(event->button())) input_.surfacePressed(*code);
}

void FormWindow::closeEvent(QCloseEvent* event) {
    event->ignore();
    input_.closeRequested();
}

}  // namespace wubrik::host::qt
