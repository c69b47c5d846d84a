#include "host/qt/sound/wave_output.h"

#include <QCoreApplication>
#include <algorithm>
#include <utility>

namespace wubrik::host::qt {
namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;

// Small, for a short way from key to ear. Writes run ahead of it (the server
// takes a whole short clip at once), so it never has to be topped up in time.
constexpr microseconds kStreamBuffer = milliseconds(10);
// What the server and device may still hold after a clip's last sample was sent.
constexpr milliseconds kTailAllowance = milliseconds(100);
// Sent ahead of playback for clips too long to hand over in one piece.
constexpr microseconds kMostAhead = milliseconds(2000);
constexpr qint64 kMostAheadBytes = qint64{1} << 20;
constexpr milliseconds kFeedInterval = milliseconds(5);

qint64 bytesFor(const QAudioFormat& format, microseconds duration) {
    const qint64 frames = duration.count() * format.sampleRate() / 1'000'000;
    return frames * format.bytesPerFrame();
}

microseconds durationOf(const QAudioFormat& format, qint64 bytes) {
    const qint64 frames = bytes / format.bytesPerFrame();
    return microseconds(frames * 1'000'000 / format.sampleRate());
}

// Below the priority Qt posts a widget's repaint at.
constexpr int kAfterRepaintPriority = Qt::LowEventPriority - 1;
const QEvent::Type kAfterRepaintsEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

}  // namespace

void WaveOutput::AfterRepaints::post() {
    if (std::exchange(posted_, true)) return;
    QCoreApplication::postEvent(this, new QEvent(kAfterRepaintsEvent), kAfterRepaintPriority);
}

bool WaveOutput::AfterRepaints::event(QEvent* event) {
    if (event->type() != kAfterRepaintsEvent) return QObject::event(event);
    posted_ = false;
    call_();
    return true;
}

WaveOutput::WaveOutput(QAudioDevice device, QAudioFormat format)
    : device_(std::move(device)), format_(format), player_([this] { play(); }) {
    const qint64 frame = std::max(1, format_.bytesPerFrame());
    mostAhead_ = std::min(bytesFor(format_, kMostAhead), kMostAheadBytes) / frame * frame;
    feedTimer_.setTimerType(Qt::PreciseTimer);
    feedTimer_.setInterval(kFeedInterval);
    QObject::connect(&feedTimer_, &QTimer::timeout, &feedTimer_, [this] { feed(); });
    reconnectTimer_.setSingleShot(true);
    reconnectTimer_.setInterval(0);
    QObject::connect(&reconnectTimer_, &QTimer::timeout, &reconnectTimer_,
                     [this] { reconnectClosed(); });
    restTimer_.setSingleShot(true);
    // A coarse timer may fire early by a twentieth of its interval, which for
    // a long clip is more than the tail allowance.
    restTimer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&restTimer_, &QTimer::timeout, &restTimer_, [this] { rest(); });
}

WaveOutput::~WaveOutput() = default;

bool WaveOutput::open() {
    if (format_.bytesPerFrame() == 0 || format_.sampleRate() <= 0) return false;
    if (!connect(streams_[0])) return false;
    // The spare is only needed for a cut, so it need not delay whoever opens the output.
    reconnectTimer_.start();
    return true;
}

bool WaveOutput::connect(Stream& stream) {
    if (!stream.sink) {
        stream.sink = std::make_unique<QAudioSink>(device_, format_);
        stream.sink->setBufferSize(bytesFor(format_, kStreamBuffer));
    }
    stream.input = stream.sink->start();
    if (!stream.input) return false;
    // The server holds a stream back until a buffer's worth has arrived, so a
    // clip shorter than that is followed by silence to get it going.
    const qsizetype needed = stream.sink->bufferSize();
    if (silence_.size() < needed) {
        silence_ =
            QByteArray(needed, format_.sampleFormat() == QAudioFormat::UInt8 ? '\x80' : '\0');
    }
    stream.sink->suspend();
    return true;
}

void WaveOutput::rest() {
    const Clock::time_point now = Clock::now();
    if (now < soundingUntil_) {
        restTimer_.start(std::chrono::ceil<milliseconds>(soundingUntil_ - now));
        return;
    }
    for (Stream& stream : streams_) {
        if (stream.input && stream.sink->state() != QAudio::SuspendedState) stream.sink->suspend();
    }
}

bool WaveOutput::start(const QByteArray& clip) {
    if (std::exchange(lost_, false)) return false;
    // Without any connected stream the answer is known only by trying, and a
    // server that is gone answers at once.
    if (!streams_[0].input && !streams_[1].input && !connect(streams_[active_])) return false;
    clip_ = clip;
    written_ = 0;
    player_.post();
    return true;
}

void WaveOutput::play() {
    const Clock::time_point now = Clock::now();
    if (now < soundingUntil_) cutOff();
    Stream& stream = streams_[active_];
    if (!stream.input && !connect(stream)) {
        restTimer_.stop();
        soundingUntil_ = {};
        lost_ = true;
        return;
    }
    if (stream.sink->state() == QAudio::SuspendedState) stream.sink->resume();
    startedAt_ = now;
    soundingUntil_ = now + durationOf(format_, clip_.size()) + kTailAllowance;
    restTimer_.start(std::chrono::ceil<milliseconds>(soundingUntil_ - now));
    feed();
}

void WaveOutput::cutOff() {
    feedTimer_.stop();
    if (streams_[active_].sink) streams_[active_].sink->stop();
    const std::size_t spare = 1 - active_;
    if (streams_[spare].input) {
        active_ = spare;
        reconnectTimer_.start();
    }
}

void WaveOutput::reconnectClosed() {
    // A stream that will not connect leaves cuts to reconnect before playing: slower, still sound.
    for (Stream& stream : streams_) {
        if (!stream.input) connect(stream);
    }
}

void WaveOutput::feed() {
    Stream& stream = streams_[active_];
    if (!stream.input) {
        feedTimer_.stop();
        return;
    }
    const qint64 frame = format_.bytesPerFrame();
    const auto elapsed = std::chrono::duration_cast<microseconds>(Clock::now() - startedAt_);
    const qint64 played = bytesFor(format_, std::min(elapsed, durationOf(format_, clip_.size())));
    const qint64 until = std::min<qint64>(clip_.size(), (played + mostAhead_) / frame * frame);
    if (written_ < until) {
        const qint64 sent = stream.input->write(clip_.constData() + written_, until - written_);
        if (sent < 0) {
            // A broken stream: close it, and the next clip connects a fresh one.
            feedTimer_.stop();
            stream.sink->stop();
            return;
        }
        written_ += sent;
    }
    if (written_ < clip_.size()) {
        if (!feedTimer_.isActive()) feedTimer_.start();
        return;
    }
    feedTimer_.stop();
    const qint64 shortBy = stream.sink->bufferSize() - clip_.size();
    if (shortBy > 0)
        stream.input->write(silence_.constData(), std::min<qint64>(shortBy, silence_.size()));
}

}  // namespace wubrik::host::qt
