#pragma once

// The real game on the real Qt runtime, in this process: the Form1 window
// opened past its name prompt, with the recorder between them.

#include <QWidget>
#include <QWindow>
#include <filesystem>

#include "bench/qt_probe/recorder.h"
#include "game/form1.h"
#include "host/form_session.h"
#include "host/qt/qt_backend.h"
#include "host/qt/qt_services.h"
#include "host/sound_player.h"
#include "host/system_services.h"
#ifdef WUBRIK_BENCH_WAVE_PLAYER
#include "host/pulse_sound/wave_player.h"
#endif

namespace wubrik::bench::probe {

class SilentSound final : public host::SoundPlayer {
public:
    void play(const std::filesystem::path&) override {}
};

// Whether hits play through the runtime's sound player, as in the game.
constexpr bool kWithSound =
#ifdef WUBRIK_BENCH_WAVE_PLAYER
    true;
#else
    false;
#endif

struct Session {
    Session() : form(runtime, services), recorder(form) {}

    // Shows the game window, answering the name prompt, and lets it settle.
    void open();

    // A key as the platform delivers it to the game window: press, then release.
    void key(char c);

    char shownLetter() const;
    char missLetter() const;

    // Handles posted events (the repaint among them) until the paint of the
    // expected widget has been flushed; false if that never came.
    bool settle();

#ifdef WUBRIK_BENCH_WAVE_PLAYER
    host::pulse_sound::WavePlayer sound;
#else
    SilentSound sound;
#endif
    host::SystemServices services{host::qt::serviceParts(sound, host::ProgramLayout::portable())};
    host::qt::QtBackend backend;
    host::FormSession runtime{backend, services};
    game::Form1 form;
    Recorder recorder;
    QWidget* widget = nullptr;
    QWindow* window = nullptr;
};

// Runs the event loop for a while, as the program's own loop would.
void runFor(double ms);

// The game window's element of that name; ends the program if there is none.
QWidget* child(QWidget* form, const char* name);

}  // namespace wubrik::bench::probe
