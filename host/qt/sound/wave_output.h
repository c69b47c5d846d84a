#pragma once

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QByteArray>
#include <QEvent>
#include <QIODevice>
#include <QPointer>
#include <QTimer>
#include <array>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>

namespace wubrik::host::qt {

// Plays one clip at a time on one device in one format, each from its first
// sample. Lives on the thread that runs the Qt event loop.
//
// Qt's sink cannot drop samples it has already handed to the sound server, so
// cutting a clip off means closing its stream. Two streams take turns: the hit
// that cuts plays on the spare, already connected, and the closed one reconnects
// after the hit, from the event loop.
class WaveOutput {
    // Runs a call from the event loop after the events already posted at the
    // usual priorities, a widget's repaint (posted at low priority) among them.
    class AfterRepaints final : public QObject {
    public:
        explicit AfterRepaints(std::function<void()> call) : call_(std::move(call)) {}
        void post();

    protected:
        bool event(QEvent* event) override;

    private:
        std::function<void()> call_;
        bool posted_ = false;
    };

public:
    WaveOutput(QAudioDevice device, QAudioFormat format);
    ~WaveOutput();
    WaveOutput(const WaveOutput&) = delete;
    WaveOutput& operator=(const WaveOutput&) = delete;

    // Connects a stream, the spare following from the event loop; false if the
    // device will not take this format or is gone.
    bool open();

    const QAudioDevice& device() const { return device_; }
    const QAudioFormat& format() const { return format_; }

    // Starts clip (bytes in format()) from its first sample, cutting off any clip
    // still sounding, once control is back in the event loop. The bytes are
    // shared, not copied. False if no stream will open.
    bool start(const QByteArray& clip);

private:
    using Clock = std::chrono::steady_clock;

    struct Stream {
        std::unique_ptr<QAudioSink> sink;
        // Qt deletes the device when the stream closes, even on its own, and this then reads null.
        QPointer<QIODevice> input;
    };

    bool connect(Stream& stream);
    void cutOff();
    void reconnectClosed();
    void feed();
    void play();
    void rest();

    QAudioDevice device_;
    QAudioFormat format_;
    std::array<Stream, 2> streams_;
    std::size_t active_ = 0;
    QByteArray clip_;
    qint64 written_ = 0;
    qint64 mostAhead_ = 0;
    QByteArray silence_;
    Clock::time_point startedAt_{};
    Clock::time_point soundingUntil_{};
    // Declared after the streams so they stop before a sink's destructor runs the event loop.
    QTimer feedTimer_;
    QTimer reconnectTimer_;
    // A running Qt sink wakes the program every 20 ms even with nothing to
    // play; a suspended one does not, so streams rest between clips.
    QTimer restTimer_;
    // Waking a resting stream waits on the sound server: the hit's repaint
    // goes first, the sound right after it.
    AfterRepaints player_;
    // The last deferred start found no stream; the next start says so.
    bool lost_ = false;
};

}  // namespace wubrik::host::qt
