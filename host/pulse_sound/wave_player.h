#pragma once

#include <chrono>
#include <filesystem>
#include <memory>

#include "host/pulse_sound/after_repaints.h"
#include "host/pulse_sound/sound_module.h"

namespace wubrik::host::pulse_sound {

class PulseOutput;

// Plays WAV files on the PulseAudio server without ever waiting for them.
//
// Construction touches no server, so start-up stays quick; call prepare() once
// the window shows to read the sound and connect to the server before the
// first hit. A file is read once and kept in memory until another path is
// asked for. A file that cannot be read is not remembered: each call tries it
// again (failing costs little), so a sound put in place later is picked up.
// Without a sound server it stays silent and asks again now and then.
// Use it from one thread.
class WavePlayer final : public PreparableSoundPlayer {
public:
    WavePlayer();
    ~WavePlayer() override;
    WavePlayer(const WavePlayer&) = delete;
    WavePlayer& operator=(const WavePlayer&) = delete;

    // Does the slow parts of the first play() now, playing nothing; waits for
    // the server a moment at most.
    void prepare(const std::filesystem::path& wavFile) override;
    void play(const std::filesystem::path& wavFile) override;

private:
    using Clock = std::chrono::steady_clock;
    struct Clip;

    bool load(const std::filesystem::path& wavFile);
    bool connectOutput();
    void startClip();
    void noteIfBroken();

    std::unique_ptr<Clip> clip_;
    std::unique_ptr<PulseOutput> output_;
    Clock::time_point nextOutputTry_{};
    bool toldUnreadable_ = false;
    bool toldNoServer_ = false;
    // Handing the sound over costs a hit a little, so the hit's repaint goes
    // first and the sound right after it.
    AfterRepaints starter_{[this] { startClip(); }};
};

}  // namespace wubrik::host::pulse_sound
