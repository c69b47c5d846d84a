/*
 * Opens a form on the real runtime and finds its parts again on each call. open() must come first:
 * widget() reads the description it stores, and window() searches the visible top-level widgets
 * afresh, so a reopened form yields its new window.
 */
#include "tests/qt/form_test.h"

#include <QApplication>
#include <QTest>
#include <stdexcept>

#include "host/qt/text.h"

namespace wubrik::testing {

std::vector<host::qt::FormWindow*> openFormWindows() {
    std::vector<host::qt::FormWindow*> found;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* window = dynamic_cast<host::qt::FormWindow*>(widget);
        if (window && window->isVisible()) found.push_back(window);
    }
    return found;
}

void FormTest::open(const host::FormDescription& form) {
    form_ = &form;
    runtime_.show(form, events_);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
}

host::qt::FormWindow& FormTest::window() const {
    const auto windows = openFormWindows();
    EXPECT_EQ(windows.size(), 1u) << "expected one open form window";
    // The check above only records a failure, and a reference cannot be empty, so having no window
    // ends in an exception.
    if (windows.empty()) throw std::runtime_error("no form window is open");
    return *windows.front();
}

QWindow& FormTest::windowHandle() const {
    return *window().windowHandle();
}

QWidget& FormTest::widget(host::ElementId id) const {
    const QString name = host::qt::toQString(form_->elements[id.index].name);
    auto* found = window().findChild<QWidget*>(name, Qt::FindDirectChildrenOnly);
    if (!found) throw std::runtime_error("no element " + name.toStdString());
    return *found;
}

}  // namespace wubrik::testing
