#pragma once

#include <QByteArray>
#include <chrono>
#include <cstddef>
#include <cstdint>

#include "host/pulse_sound/wave_format.h"

struct pa_context;
struct pa_mainloop_api;
struct pa_operation;
struct pa_stream;
struct pa_threaded_mainloop;
struct pa_time_event;
struct timeval;

namespace wubrik::host::pulse_sound {

// Plays one clip at a time on the PulseAudio server, in one format, each from
// its first sample, on one stream of its own connection.
//
// The connection lives on a thread of PulseAudio's own, so the caller never
// waits for the server: a call locks that thread out for a moment, sends its
// requests and returns. Between clips the stream is corked, so neither the
// server nor that thread wakes while nothing plays. Use it from one thread.
class PulseOutput {
public:
    // Starts connecting; the connection and its stream come up meanwhile.
    explicit PulseOutput(WaveFormat format);
    ~PulseOutput();
    PulseOutput(const PulseOutput&) = delete;
    PulseOutput& operator=(const PulseOutput&) = delete;

    const WaveFormat& format() const { return format_; }

    // Waits until the stream is ready, the connection has failed or patience
    // runs out, whichever comes first; true if the stream is ready.
    bool waitUntilReady(std::chrono::milliseconds patience);

    // The connection or the stream has failed for good (no server, a server
    // that went away, a format it refuses); nothing will play on it again.
    bool broken() const;

    // Starts clip (bytes in format()) from its first sample, cutting off any
    // clip still sounding; if the stream is not ready yet, it starts once it is.
    // The bytes are shared, not copied. False if broken().
    bool start(const QByteArray& clip);

private:
    class Lock;

    static void onContextState(pa_context* context, void* self);
    static void onStreamState(pa_stream* stream, void* self);
    static void onWritable(pa_stream* stream, std::size_t bytes, void* self);
    static void onDrained(pa_stream* stream, int success, void* self);
    static void onFeedTime(pa_mainloop_api* api, pa_time_event* event, const struct timeval* when,
                           void* self);

    // All below run on the connection's thread, or with it locked out.
    void openStream();
    void playFromStart();
    void write(std::size_t most);
    void feedLater();
    void drainOnceWritten();
    void stopDraining();
    void fail();

    WaveFormat format_;
    pa_threaded_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    pa_stream* stream_ = nullptr;
    pa_operation* draining_ = nullptr;
    QByteArray clip_;
    qsizetype written_ = 0;
    qsizetype mostAhead_ = 0;
    // A clip longer than what is written at once is topped up this often.
    std::uint64_t feedIntervalUsec_ = 0;
    pa_time_event* feeder_ = nullptr;
    std::uint64_t startedAtUsec_ = 0;
    bool ready_ = false;
    bool broken_ = false;
    bool corked_ = true;
    // A clip was started before the stream was ready.
    bool waiting_ = false;
};

}  // namespace wubrik::host::pulse_sound
