// The game window as built from its description: where the window and its
// elements are, how they look, how they stack and what screen readers see.

#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPaintEvent>
#include <QScreen>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <iterator>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "tests/qt/form_test.h"

namespace wubrik::testing {
namespace {

using game::kForm1;
using game::kForm1Elements;
using host::ElementId;
using host::ElementKind;
using host::qt::FormWindow;
using namespace game::form1;

constexpr QColor kFormBackground{0x80, 0x80, 0xFF};
constexpr QColor kGrey{0x80, 0x80, 0x80};

int pixels(int twips) {
    EXPECT_EQ(twips % host::kTwipsPerPixel, 0) << "the table holds whole pixels";
    return twips / host::kTwipsPerPixel;
}

QRect tablePlace(const host::ElementDescription& element) {
    return {pixels(element.bounds.left), pixels(element.bounds.top), pixels(element.bounds.width),
            pixels(element.bounds.height)};
}

// The device pixel of an image under a device-independent point.
QColor colourAt(const QImage& image, QPoint point) {
    return image.pixelColor(point * image.devicePixelRatio());
}

// The brightest grey inside a widget's picture, clear of its frame.
int brightestInside(const QImage& image) {
    const int frame = static_cast<int>(2 * image.devicePixelRatio());
    int most = 0;
    for (int y = frame; y < image.height() - frame; ++y) {
        for (int x = frame; x < image.width() - frame; ++x) {
            most = std::max(most, qGray(image.pixel(x, y)));
        }
    }
    return most;
}

// Columns of an image that hold anything but its background colour.
std::pair<int, int> inkColumns(const QImage& image, QColor background) {
    int first = image.width();
    int last = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y) != background) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
        }
    }
    return {first, last};
}

// Run twice by ctest: as it is, and with QT_SCALE_FACTOR=2 on a screen of
// twice the pixels, where every figure in device-independent pixels must stay.
class WindowGeometry : public FormTest {};
class WindowLook : public FormTest {};

// The scaled run is only worth something if the scale really applies.
TEST_F(WindowGeometry, FillsTheScreenBorderlessWithItsTitleAndIcons) {
    open();
    FormWindow& form = window();
    const qreal scale = qEnvironmentVariableIsSet("QT_SCALE_FACTOR")
                            ? qEnvironmentVariable("QT_SCALE_FACTOR").toDouble()
                            : 1.0;
    EXPECT_EQ(form.devicePixelRatio(), scale);
    EXPECT_EQ(form.screen()->geometry(), QRect(0, 0, 1280, 1024));
    EXPECT_EQ(form.geometry(), form.screen()->geometry());
    EXPECT_TRUE(form.windowState() & Qt::WindowFullScreen);
    EXPECT_TRUE(form.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Wubrikv2.2"));
    // The icons come from the pictures compiled into the program.
    const QIcon icon = form.windowIcon();
    EXPECT_TRUE(icon.availableSizes().contains(QSize(16, 16)));
    EXPECT_TRUE(icon.availableSizes().contains(QSize(32, 32)));
    EXPECT_FALSE(icon.pixmap(QSize(32, 32)).isNull());
}

// Text boxes take exactly the table's place; auto-sized labels and the picture
// keep their corner and fit their content; Label1 waits hidden at the top.
TEST_F(WindowGeometry, ElementsSitWhereTheTablePutsThem) {
    open();
    for (int i = 0; i < static_cast<int>(kForm1Elements.size()); ++i) {
        const auto& element = kForm1Elements[i];
        SCOPED_TRACE(std::string(element.name));
        const QWidget& shown = widget(ElementId{i});
        EXPECT_EQ(shown.pos(), tablePlace(element).topLeft());
        EXPECT_EQ(shown.isVisible(), element.visible);
        if (element.kind == ElementKind::TextBox) {
            EXPECT_EQ(shown.size(), tablePlace(element).size());
        } else {
            EXPECT_EQ(shown.size(), shown.sizeHint());
        }
    }
    EXPECT_EQ(widget(Picture1).size(), QSize(250, 30)) << "the banner at its natural size";
    EXPECT_EQ(widget(Label1).pos(), QPoint(7320 / 15, 0));
    EXPECT_FALSE(widget(Label1).isVisible());
}

// An auto-sized label grows and shrinks with its caption and keeps its corner.
TEST_F(WindowGeometry, AutoSizedLabelFollowsItsCaption) {
    open();
    QWidget& clock = widget(Label10);
    const QRect empty = clock.geometry();
    runtime_.setText(Label10, "15:04:05");
    EXPECT_EQ(clock.pos(), empty.topLeft());
    EXPECT_GT(clock.width(), empty.width() + 30);
    runtime_.setText(Label10, "");
    EXPECT_EQ(clock.geometry(), empty);
}

// The skyline at the top-left, one picture pixel to a device-independent
// pixel, and the form's colour beyond it.
TEST_F(WindowGeometry, PaintsTheSkylineAtNaturalSizeOnTheFormColour) {
    open();
    // Only what the window paints itself, on a colour it never uses: no
    // background Qt would fill in first hides a pixel it left out.
    const qreal ratio = window().devicePixelRatioF();
    QImage shot(window().size() * ratio, QImage::Format_RGB32);
    shot.setDevicePixelRatio(ratio);
    shot.fill(Qt::magenta);
    window().render(&shot, QPoint(), QRegion(), QWidget::DrawChildren);
    const QImage skyline(QStringLiteral(":/pictures/skyline.png"));
    ASSERT_EQ(skyline.size(), QSize(800, 600));
    for (const QPoint point :
         {QPoint(0, 0), QPoint(100, 100), QPoint(400, 300), QPoint(799, 599), QPoint(150, 560)}) {
        EXPECT_EQ(colourAt(shot, point), skyline.pixelColor(point))
            << point.x() << "," << point.y();
    }
    for (const QPoint point : {QPoint(800, 300), QPoint(800, 0), QPoint(400, 600), QPoint(0, 1023),
                               QPoint(799, 1023), QPoint(1279, 1023)}) {
        EXPECT_EQ(colourAt(shot, point), kFormBackground) << point.x() << "," << point.y();
    }
}

// Painting the whole window, skyline and all, through its backing store
// starts no thread: Qt's pool for large drawings would idle on for half a
// minute.
TEST_F(WindowGeometry, PaintingTheWholeWindowStartsNoThread) {
    const auto threads = [] {
        return std::distance(std::filesystem::directory_iterator("/proc/self/task"),
                             std::filesystem::directory_iterator{});
    };
    const auto before = threads();
    open();
    window().repaint();
    QTest::qWait(50);
    EXPECT_EQ(threads(), before);
}

// The letter moves every 50 ms: the window repaints where it was and where it
// goes, never the whole window.
TEST_F(WindowGeometry, MovingTheLetterRepaintsOnlyWhereItWasAndGoes) {
    open();
    runtime_.setVisible(Label1, true);
    QTest::qWait(50);
    QRegion painted;
    struct PaintWatcher final : QObject {
        QRegion* painted;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint)
                *painted += static_cast<QPaintEvent*>(event)->region();
            return false;
        }
    } watcher;
    watcher.painted = &painted;
    window().installEventFilter(&watcher);
    const QRect before = widget(Label1).geometry();
    runtime_.setTop(Label1, runtime_.top(Label1) + 160);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !painted.isEmpty(); }, 1000));
    const QRect after = widget(Label1).geometry();
    EXPECT_EQ(after.top(), before.top() + 11);
    EXPECT_TRUE((painted - (QRegion(before) + after)).isEmpty())
        << "painted " << painted.boundingRect().width() << "x" << painted.boundingRect().height();
    window().removeEventFilter(&watcher);
}

// Song-style fonts at the table's sizes; an element without a font of its own
// takes the window's 12 pt.
TEST_F(WindowLook, FontsComeFromTheTable) {
    open();
    for (int i = 0; i < static_cast<int>(kForm1Elements.size()); ++i) {
        const auto& element = kForm1Elements[i];
        SCOPED_TRACE(std::string(element.name));
        const QFont font = widget(ElementId{i}).font();
        EXPECT_EQ(font.pointSize(), element.font ? element.font->points : kForm1.font.points);
        EXPECT_EQ(font.weight(), QFont::Normal);
        EXPECT_FALSE(font.italic() || font.underline() || font.strikeOut());
    }
    const QStringList songFaces = {
        QStringLiteral(u"宋体"), QStringLiteral("SimSun"), QStringLiteral("AR PL UMing CN"),
        QStringLiteral("AR PL UMing TW"), QStringLiteral("Noto Serif CJK SC")};
    EXPECT_TRUE(songFaces.contains(QFontInfo(widget(Label6).font()).family()))
        << QFontInfo(widget(Label6).font()).family().toStdString();
}

// The desktop's colours as the table names them, looked up in its palette.
TEST_F(WindowLook, SystemColoursComeFromTheDesktopPalette) {
    open();
    const QPalette desktop = QApplication::palette();
    struct Case {
        ElementId element;
        QPalette::ColorRole role;
        QColor expected;
    };
    const Case cases[] = {
        {Label6, QPalette::WindowText, desktop.color(QPalette::HighlightedText)},
        {Text1, QPalette::Text, desktop.color(QPalette::HighlightedText)},
        {Text3, QPalette::Text, QColor(Qt::white)},
        {Text4, QPalette::Text, desktop.color(QPalette::Base)},
        {Text4, QPalette::Base, kGrey},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(kForm1Elements[c.element.index].name));
        EXPECT_EQ(widget(c.element).palette().color(QPalette::Active, c.role), c.expected);
    }
}

// Text boxes fill their grey; a transparent label shows the skyline behind
// it; a sunken label fills its grey.
TEST_F(WindowLook, BackgroundsFillOrShowThrough) {
    open();
    const QImage empty = widget(Text5).grab().toImage();
    EXPECT_EQ(colourAt(empty, widget(Text5).rect().center()), kGrey);
    EXPECT_EQ(colourAt(widget(Label11).grab().toImage(), QPoint(2, 2)), kGrey);

    runtime_.setLeft(Label1, 1500);
    runtime_.setTop(Label1, 1500);
    runtime_.setVisible(Label1, true);
    const QImage shot = window().grab().toImage();
    const QImage skyline(QStringLiteral(":/pictures/skyline.png"));
    const QPoint corner = widget(Label1).geometry().topLeft() + QPoint(1, 1);
    EXPECT_EQ(colourAt(shot, corner), skyline.pixelColor(corner));
}

// Labels keep their laid-out text between paints and measure themselves
// from it; what they paint and the size they take must stay what a plain
// QLabel with the same text, font, colours and frame paints and takes, for
// each label of the form and the texts the game gives it, enabled or not.
TEST_F(WindowLook, LabelsPaintAndSizeAsAPlainQLabelDoes) {
    open();
    runtime_.setVisible(Label1, true);
    std::vector<std::pair<ElementId, std::string>> cases;
    for (char letter = 'a'; letter <= 'z'; ++letter)
        cases.emplace_back(Label1, std::string(1, letter));
    for (const char* time : {"9:05:00", "23:59:59", "上午9:05:00", "下午12:00:00", "9:05:00 PM"}) {
        cases.emplace_back(Label10, time);
    }
    for (const char* count : {"0", "1", "60", "-12", "32767"}) cases.emplace_back(Label11, count);
    for (const ElementId heading : {Label6, Label7, Label8, Label9}) {
        cases.emplace_back(heading, runtime_.text(heading));
    }
    for (const auto& [id, text] : cases) {
        SCOPED_TRACE(std::string(kForm1Elements[id.index].name) + " \"" + text + "\"");
        runtime_.setText(id, text);
        auto& label = widget<QLabel>(id);
        for (const bool enabled : {true, false}) {
            label.setEnabled(enabled);
            QWidget holder;  // a child, as the label is: no window background behind it
            auto* reference = new QLabel(&holder);
            reference->setTextFormat(Qt::PlainText);
            reference->setText(label.text());
            reference->setFont(label.font());
            reference->setPalette(label.palette());
            reference->setAutoFillBackground(label.autoFillBackground());
            reference->setFrameStyle(label.frameStyle());
            reference->setEnabled(enabled);
            reference->resize(reference->sizeHint());
            EXPECT_EQ(label.size(), reference->size());
            EXPECT_EQ(label.grab().toImage(), reference->grab().toImage())
                << (enabled ? "enabled" : "disabled");
        }
        label.setEnabled(true);
    }
}

// A disabled label (the countdown when time is up) shows its text greyed,
// still readable on its grey.
TEST_F(WindowLook, DisabledLabelIsGreyed) {
    open();
    QWidget& countdown = widget(Label11);
    const int enabled = brightestInside(countdown.grab().toImage());
    runtime_.setEnabled(Label11, false);
    const int greyed = brightestInside(countdown.grab().toImage());
    EXPECT_LT(greyed, enabled - 20) << "enabled " << enabled;
    EXPECT_GT(greyed, kGrey.red() + 20);
}

// Scores stand at the right of their boxes, typing at the left.
TEST_F(WindowLook, TextBoxesAlignAsTheTableSays) {
    open();
    runtime_.setText(Text1, "0");
    widget<QLineEdit>(Text5).setText(QStringLiteral("a"));
    struct Case {
        ElementId box;
        bool atRight;
    };
    for (const Case c : {Case{Text1, true}, Case{Text5, false}}) {
        SCOPED_TRACE(std::string(kForm1Elements[c.box.index].name));
        QWidget& box = widget(c.box);
        box.clearFocus();  // no caret in the picture
        QImage inside = box.grab().toImage();
        inside = inside.copy(inside.rect().adjusted(4, 4, -4, -4));
        const auto [first, last] = inkColumns(inside, kGrey);
        ASSERT_LE(first, last) << "the text shows";
        EXPECT_EQ(first > inside.width() / 2, c.atRight);
    }
}

// Labels lie beneath the text boxes and the picture box: the falling letter
// passes behind them.
TEST_F(WindowLook, LabelsLieBeneathTheOtherElements) {
    open();
    const QObjectList stacking = window().children();
    for (int i = 0; i < static_cast<int>(kForm1Elements.size()); ++i) {
        if (kForm1Elements[i].kind != ElementKind::Label) continue;
        for (int j = 0; j < static_cast<int>(kForm1Elements.size()); ++j) {
            if (kForm1Elements[j].kind == ElementKind::Label) continue;
            EXPECT_LT(stacking.indexOf(&widget(ElementId{i})),
                      stacking.indexOf(&widget(ElementId{j})))
                << kForm1Elements[i].name << " over " << kForm1Elements[j].name;
        }
    }
    runtime_.setLeft(Label1, 7755);
    runtime_.setTop(Label1, 1400);
    runtime_.setVisible(Label1, true);
    EXPECT_EQ(window().childAt(widget(Text3).geometry().center()), &widget(Text3));
}

// Screen readers find each element: a label by its caption, a text box by its
// text, the picture by what it says, each at its place; hidden ones hidden.
TEST_F(WindowLook, ScreenReadersSeeEveryElement) {
    open();
    runtime_.setText(Text3, "张三");
    for (int i = 0; i < static_cast<int>(kForm1Elements.size()); ++i) {
        const auto& element = kForm1Elements[i];
        SCOPED_TRACE(std::string(element.name));
        QWidget& shown = widget(ElementId{i});
        QAccessibleInterface* readable = QAccessible::queryAccessibleInterface(&shown);
        ASSERT_NE(readable, nullptr);
        EXPECT_EQ(readable->state().invisible, !element.visible);
        if (element.visible) {
            EXPECT_EQ(readable->rect(), QRect(shown.mapToGlobal(QPoint(0, 0)), shown.size()));
        }
        const std::string expected = element.kind == ElementKind::PictureBox
                                         ? std::string("鼠标右键设置")
                                         : runtime_.text(ElementId{i});
        const QAccessible::Text what =
            element.kind == ElementKind::TextBox ? QAccessible::Value : QAccessible::Name;
        EXPECT_EQ(readable->text(what).toStdString(), expected);
    }
}

}  // namespace
}  // namespace wubrik::testing
