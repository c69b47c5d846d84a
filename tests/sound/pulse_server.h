#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <chrono>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "tests/support/temp_folder.h"

namespace wubrik::testing {

// The player connects to the sound server PULSE_SERVER names, which the
// process sets once: the first caller picks it; a later caller asking for
// another gets false and should skip. ctest runs every test in a process of
// its own, so there none is skipped.
bool claimSoundServer(const QString& address);

// Runs the Qt event loop, so timers and process output are handled meanwhile.
void runEventLoopFor(std::chrono::milliseconds duration);

// A PulseAudio server of the test's own, with one null sink, gone at the end.
class PulseServer {
public:
    static constexpr int kSampleRate = 44100;
    static constexpr int kChannels = 2;

    // Empty if everything needed is installed, else what is missing.
    static QString missingTools();

    // A sink that rewinds, as a sound card's does, re-renders what it has
    // already handed on when a stream changes; the recording may then lose the
    // first fraction of a millisecond of a sound, so by default it does not.
    explicit PulseServer(bool sinkRewinds = false);
    ~PulseServer();
    PulseServer(const PulseServer&) = delete;
    PulseServer& operator=(const PulseServer&) = delete;

    bool running() const { return problem_.isEmpty(); }
    const QString& problem() const { return problem_; }
    QString address() const;
    QString monitorName() const;
    QProcessEnvironment clientEnvironment() const;
    // How many playback streams the server holds corked, and how many playing.
    std::pair<int, int> corkedAndPlayingStreams() const;

private:
    bool answers() const;
    std::optional<int> sinkLatencyMicroseconds() const;
    void holdSinkAtShortLatency();

    TempFolder folder_;
    QProcess process_;
    QProcess keepAlive_;
    QString problem_;
};

// Records what the sink plays, as 16-bit stereo at the sink's own rate, noting
// when each piece reached the test.
class MonitorRecorder {
public:
    using Clock = std::chrono::steady_clock;

    // Returns once the recording stream is up; see recording().
    explicit MonitorRecorder(const PulseServer& server);
    ~MonitorRecorder();
    MonitorRecorder(const MonitorRecorder&) = delete;
    MonitorRecorder& operator=(const MonitorRecorder&) = delete;

    bool recording() const { return ready_; }
    // Ends the recording and keeps everything that arrived.
    void finish();

    std::vector<std::int16_t> channel(int index) const;
    // When the first sample beyond +-threshold arrived here.
    std::optional<Clock::time_point> arrivalOfFirstAbove(int threshold) const;

private:
    void collect();

    QProcess recorder_;
    QByteArray bytes_;
    // Bytes received so far, and when that many had arrived.
    std::vector<std::pair<qsizetype, Clock::time_point>> arrivals_;
    QByteArray messages_;
    bool ready_ = false;
};

}  // namespace wubrik::testing
