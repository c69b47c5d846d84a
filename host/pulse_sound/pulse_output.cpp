#include "host/pulse_sound/pulse_output.h"

#include <pulse/pulseaudio.h>
#include <pulse/rtclock.h>

#include <QCoreApplication>
#include <algorithm>
#include <cstdint>
#include <utility>

namespace wubrik::host::pulse_sound {
namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;

// What the server keeps queued for the device: small, for a short way from
// key to ear. Each clip is written well ahead of it at once, so the server
// never waits for this program in time.
constexpr microseconds kStreamLatency = milliseconds(10);
// Written ahead of playback; a longer clip is topped up to that lead as it
// plays. The server itself asks for more only once it is down to its last
// few milliseconds, too late on a busy machine.
constexpr microseconds kMostAhead = milliseconds(2000);
constexpr qsizetype kMostAheadBytes = qsizetype{1} << 20;

pa_sample_spec sampleSpecOf(const WaveFormat& format) {
    pa_sample_spec samples{};
    switch (format.sampleType) {
        case WaveFormat::SampleType::UInt8:
            samples.format = PA_SAMPLE_U8;
            break;
        case WaveFormat::SampleType::Int16:
            samples.format = PA_SAMPLE_S16NE;
            break;
        case WaveFormat::SampleType::Int32:
            samples.format = PA_SAMPLE_S32NE;
            break;
        case WaveFormat::SampleType::Float:
            samples.format = PA_SAMPLE_FLOAT32NE;
            break;
    }
    samples.rate = static_cast<std::uint32_t>(format.sampleRate);
    samples.channels = static_cast<std::uint8_t>(format.channels);
    return samples;
}

void release(pa_operation* operation) {
    if (operation) pa_operation_unref(operation);
}

}  // namespace

// Keeps the connection's thread out of this object for a scope.
class PulseOutput::Lock {
public:
    explicit Lock(pa_threaded_mainloop* loop) : loop_(loop) { pa_threaded_mainloop_lock(loop_); }
    ~Lock() { pa_threaded_mainloop_unlock(loop_); }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

private:
    pa_threaded_mainloop* loop_;
};

PulseOutput::PulseOutput(WaveFormat format) : format_(format) {
    const pa_sample_spec samples = sampleSpecOf(format_);
    // The server would refuse it; libpulse would not even measure it.
    if (!format_.isValid() || format_.channels > static_cast<int>(PA_CHANNELS_MAX) ||
        !pa_sample_spec_valid(&samples)) {
        broken_ = true;
        return;
    }
    const qsizetype frame = std::max(1, format_.bytesPerFrame());
    mostAhead_ = std::min(static_cast<qsizetype>(pa_usec_to_bytes(kMostAhead.count(), &samples)),
                          kMostAheadBytes) /
                 frame * frame;
    feedIntervalUsec_ = pa_bytes_to_usec(static_cast<std::uint64_t>(mostAhead_), &samples) / 4;
    loop_ = pa_threaded_mainloop_new();
    if (!loop_) {
        broken_ = true;
        return;
    }
    const QByteArray name = QCoreApplication::applicationName().toUtf8();
    context_ = pa_context_new(pa_threaded_mainloop_get_api(loop_), name.constData());
    if (!context_) {
        broken_ = true;
        return;
    }
    pa_context_set_state_callback(context_, &PulseOutput::onContextState, this);
    // No server is started for the game: without one it stays silent.
    if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0 ||
        pa_threaded_mainloop_start(loop_) < 0) {
        broken_ = true;
    }
}

PulseOutput::~PulseOutput() {
    if (!loop_) return;
    {
        const Lock lock(loop_);
        stopDraining();
        if (feeder_) pa_threaded_mainloop_get_api(loop_)->time_free(feeder_);
        if (stream_) {
            pa_stream_set_state_callback(stream_, nullptr, nullptr);
            pa_stream_set_write_callback(stream_, nullptr, nullptr);
            pa_stream_disconnect(stream_);
        }
        if (context_) {
            pa_context_set_state_callback(context_, nullptr, nullptr);
            pa_context_disconnect(context_);
        }
    }
    pa_threaded_mainloop_stop(loop_);
    if (stream_) pa_stream_unref(stream_);
    if (context_) pa_context_unref(context_);
    pa_threaded_mainloop_free(loop_);
}

bool PulseOutput::waitUntilReady(milliseconds patience) {
    if (!loop_) return false;
    const Lock lock(loop_);
    if (ready_ || broken_) return ready_;
    // The loop's own timer wakes this wait once patience runs out.
    bool outOfPatience = false;
    struct Alarm {
        pa_threaded_mainloop* loop;
        bool* rang;
    } alarm{loop_, &outOfPatience};
    pa_mainloop_api* api = pa_threaded_mainloop_get_api(loop_);
    timeval when{};
    pa_timeval_add(
        pa_gettimeofday(&when),
        static_cast<pa_usec_t>(std::chrono::duration_cast<microseconds>(patience).count()));
    pa_time_event* timer = api->time_new(
        api, &when,
        [](pa_mainloop_api*, pa_time_event*, const timeval*, void* data) {
            auto* ringing = static_cast<Alarm*>(data);
            *ringing->rang = true;
            pa_threaded_mainloop_signal(ringing->loop, 0);
        },
        &alarm);
    while (!ready_ && !broken_ && !outOfPatience) pa_threaded_mainloop_wait(loop_);
    api->time_free(timer);
    return ready_;
}

bool PulseOutput::broken() const {
    if (!loop_) return true;
    const Lock lock(loop_);
    return broken_;
}

bool PulseOutput::start(const QByteArray& clip) {
    if (!loop_) return false;
    const Lock lock(loop_);
    if (broken_) return false;
    clip_ = clip;
    written_ = 0;
    if (ready_) {
        playFromStart();
    } else {
        waiting_ = true;
    }
    return true;
}

void PulseOutput::onContextState(pa_context* context, void* self) {
    auto* output = static_cast<PulseOutput*>(self);
    switch (pa_context_get_state(context)) {
        case PA_CONTEXT_READY:
            output->openStream();
            break;
        case PA_CONTEXT_FAILED:
        case PA_CONTEXT_TERMINATED:
            output->fail();
            break;
        default:
            break;
    }
}

void PulseOutput::openStream() {
    const pa_sample_spec samples = sampleSpecOf(format_);
    // Channels beyond the usual layouts are auxiliary: played, not placed.
    pa_channel_map map{};
    pa_channel_map_init_extend(&map, samples.channels, PA_CHANNEL_MAP_DEFAULT);
    pa_proplist* properties = pa_proplist_new();
    pa_proplist_sets(properties, PA_PROP_MEDIA_ROLE, "game");
    stream_ = pa_stream_new_with_proplist(context_, "sound", &samples, &map, properties);
    pa_proplist_free(properties);
    if (!stream_) {
        fail();
        return;
    }
    pa_stream_set_state_callback(stream_, &PulseOutput::onStreamState, this);
    pa_stream_set_write_callback(stream_, &PulseOutput::onWritable, this);
    pa_buffer_attr buffer{};
    buffer.maxlength = static_cast<std::uint32_t>(-1);
    buffer.tlength = static_cast<std::uint32_t>(pa_usec_to_bytes(kStreamLatency.count(), &samples));
    // The server's own prebuffering stays: a stream that runs dry stops
    // there instead of playing on into silence, which is what lets a drain
    // finish on every kind of sink. Each clip is started by hand instead.
    buffer.prebuf = static_cast<std::uint32_t>(-1);
    buffer.minreq = static_cast<std::uint32_t>(-1);
    buffer.fragsize = static_cast<std::uint32_t>(-1);
    const auto flags =
        static_cast<pa_stream_flags_t>(PA_STREAM_START_CORKED | PA_STREAM_ADJUST_LATENCY);
    if (pa_stream_connect_playback(stream_, nullptr, &buffer, flags, nullptr, nullptr) < 0) fail();
}

void PulseOutput::onStreamState(pa_stream* stream, void* self) {
    auto* output = static_cast<PulseOutput*>(self);
    switch (pa_stream_get_state(stream)) {
        case PA_STREAM_READY:
            output->ready_ = true;
            if (std::exchange(output->waiting_, false)) output->playFromStart();
            pa_threaded_mainloop_signal(output->loop_, 0);
            break;
        case PA_STREAM_FAILED:
        case PA_STREAM_TERMINATED:
            output->fail();
            break;
        default:
            break;
    }
}

void PulseOutput::fail() {
    broken_ = true;
    ready_ = false;
    waiting_ = false;
    pa_threaded_mainloop_signal(loop_, 0);
}

void PulseOutput::playFromStart() {
    // The server drops what it still holds of the last clip, so the new one
    // follows at once instead of after it.
    stopDraining();
    release(pa_stream_flush(stream_, nullptr, nullptr));
    startedAtUsec_ = pa_rtclock_now();
    write(static_cast<std::size_t>(mostAhead_));
    if (written_ < clip_.size()) feedLater();
    if (std::exchange(corked_, false)) release(pa_stream_cork(stream_, 0, nullptr, nullptr));
    // A clip shorter than the server's prebuffer would otherwise wait for more.
    release(pa_stream_trigger(stream_, nullptr, nullptr));
    drainOnceWritten();
}

void PulseOutput::onWritable(pa_stream*, std::size_t bytes, void* self) {
    auto* output = static_cast<PulseOutput*>(self);
    if (output->written_ < output->clip_.size()) {
        output->write(bytes);
        output->drainOnceWritten();
    }
}

void PulseOutput::feedLater() {
    const pa_usec_t when = pa_rtclock_now() + feedIntervalUsec_;
    if (feeder_) {
        pa_context_rttime_restart(context_, feeder_, when);
    } else {
        feeder_ = pa_context_rttime_new(context_, when, &PulseOutput::onFeedTime, this);
    }
}

void PulseOutput::onFeedTime(pa_mainloop_api*, pa_time_event*, const timeval*, void* self) {
    auto* output = static_cast<PulseOutput*>(self);
    if (output->broken_ || output->written_ >= output->clip_.size()) return;
    const pa_sample_spec samples = sampleSpecOf(output->format_);
    const auto played = static_cast<qsizetype>(
        pa_usec_to_bytes(pa_rtclock_now() - output->startedAtUsec_, &samples));
    const qsizetype lead = output->written_ - played;
    if (lead < output->mostAhead_)
        output->write(static_cast<std::size_t>(output->mostAhead_ - lead));
    output->drainOnceWritten();
    if (output->written_ < output->clip_.size()) output->feedLater();
}

void PulseOutput::write(std::size_t most) {
    const auto frame = static_cast<qsizetype>(std::max(1, format_.bytesPerFrame()));
    const qsizetype left = clip_.size() - written_;
    const qsizetype now = std::min(left, static_cast<qsizetype>(most) / frame * frame);
    if (now > 0) {
        if (pa_stream_write(stream_, clip_.constData() + written_, static_cast<std::size_t>(now),
                            nullptr, 0, PA_SEEK_RELATIVE) < 0) {
            fail();
            return;
        }
        written_ += now;
    }
}

void PulseOutput::drainOnceWritten() {
    // Once the server has played the whole clip, the stream rests corked.
    if (!broken_ && written_ == clip_.size() && !draining_ && !corked_)
        draining_ = pa_stream_drain(stream_, &PulseOutput::onDrained, this);
}

void PulseOutput::onDrained(pa_stream* stream, int, void* self) {
    auto* output = static_cast<PulseOutput*>(self);
    release(std::exchange(output->draining_, nullptr));
    if (!std::exchange(output->corked_, true)) release(pa_stream_cork(stream, 1, nullptr, nullptr));
}

void PulseOutput::stopDraining() {
    // A drain the next clip overtakes must not cork that clip.
    if (!draining_) return;
    pa_operation_cancel(draining_);
    release(std::exchange(draining_, nullptr));
}

}  // namespace wubrik::host::pulse_sound
