#pragma once

#include <gtest/gtest.h>

#include <QWidget>
#include <QWindow>

#include "game/form1_description.h"
#include "host/form_session.h"
#include "host/qt/form_window.h"
#include "host/qt/qt_backend.h"
#include "host/qt/qt_services.h"
#include "host/system_services.h"
#include "tests/qt/box_answerer.h"
#include "tests/qt/event_recorder.h"
#include "tests/qt/null_sound_player.h"

namespace wubrik::testing {

// A real window built from a description, with a recorder in the game's place.
class FormTest : public ::testing::Test {
protected:
    // Opens the form and waits until its window is active.
    void open(const host::FormDescription& form = game::kForm1);

    // The form's window open now (not one that was closed).
    host::qt::FormWindow& window() const;
    QWindow& windowHandle() const;
    // An element's widget in the window open now, found by its name.
    QWidget& widget(host::ElementId id) const;
    template <typename Widget>
    Widget& widget(host::ElementId id) const {
        auto* typed = qobject_cast<Widget*>(&widget(id));
        EXPECT_NE(typed, nullptr);
        return *typed;
    }

    NullSoundPlayer sound_;
    host::SystemServices services_{host::qt::serviceParts(sound_, host::ProgramLayout::portable())};
    host::qt::QtBackend backend_;
    // The form session on Qt, as the program has it; named for what the
    // tests ask of it.
    host::FormSession runtime_{backend_, services_};
    EventRecorder events_;
    BoxAnswerer player_;
    const host::FormDescription* form_ = nullptr;
};

// Every visible form window; a test expects exactly one.
std::vector<host::qt::FormWindow*> openFormWindows();

}  // namespace wubrik::testing
