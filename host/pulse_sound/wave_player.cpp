#include "host/pulse_sound/wave_player.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtGlobal>
#include <optional>
#include <string>
#include <utility>

#include "host/pulse_sound/pulse_output.h"
#include "host/pulse_sound/wave_conversion.h"
#include "host/pulse_sound/wave_sound.h"

namespace wubrik::host::pulse_sound {
namespace {

// Asking costs little, but not every hit needs to when there is no server.
constexpr std::chrono::seconds kOutputRetryInterval{3};
// A server that does not answer within this must not hold the game's window up.
constexpr std::chrono::milliseconds kMostWaitForServer{1000};

QString displayName(const std::filesystem::path& file) {
#ifdef _WIN32
    return QString::fromStdWString(file.native());
#else
    return QFile::decodeName(file.c_str());
#endif
}

}  // namespace

struct WavePlayer::Clip {
    std::filesystem::path path;
    WaveSound sound;
    // sound in format, ready to hand over; empty if it would not fit in memory.
    QByteArray bytes;
    WaveFormat format;
};

WavePlayer::WavePlayer() = default;

WavePlayer::~WavePlayer() = default;

void WavePlayer::prepare(const std::filesystem::path& wavFile) {
    if (!load(wavFile) || !connectOutput()) return;
    if (!output_->waitUntilReady(kMostWaitForServer)) noteIfBroken();
}

void WavePlayer::play(const std::filesystem::path& wavFile) {
    if (load(wavFile) && connectOutput() && !clip_->bytes.isEmpty()) starter_.post();
}

void WavePlayer::startClip() {
    // A hit of a file that cannot be read since then plays nothing.
    if (!clip_ || !output_ || clip_->bytes.isEmpty()) return;
    if (!output_->start(clip_->bytes)) noteIfBroken();
}

void WavePlayer::noteIfBroken() {
    if (!output_->broken()) return;
    // The next hit once the retry interval is over connects afresh.
    output_.reset();
    if (!std::exchange(toldNoServer_, true)) qWarning("No sound: no sound server answers");
}

bool WavePlayer::load(const std::filesystem::path& wavFile) {
    if (clip_ && wavFile == clip_->path) return true;
    clip_.reset();
    std::string whyNot;
    std::optional<WaveSound> sound = readWaveFile(wavFile, whyNot);
    if (!sound) {
        if (!std::exchange(toldUnreadable_, true)) {
            qWarning("No sound from %s: %s", qUtf8Printable(displayName(wavFile)), whyNot.c_str());
        }
        return false;
    }
    clip_ = std::make_unique<Clip>(Clip{wavFile, std::move(*sound), {}, {}});
    return true;
}

bool WavePlayer::connectOutput() {
    if (output_ && output_->broken()) noteIfBroken();
    const WaveFormat format = chooseOutputFormat(clip_->sound);
    if (!output_ || output_->format() != format) {
        // A new format needs a stream of its own; a lost server, a new connection.
        if (!output_) {
            const Clock::time_point now = Clock::now();
            if (now < nextOutputTry_) return false;
            nextOutputTry_ = now + kOutputRetryInterval;
        }
        output_.reset();
        output_ = std::make_unique<PulseOutput>(format);
        if (output_->broken()) {
            noteIfBroken();
            return false;
        }
    }
    if (clip_->format != format) {
        clip_->bytes = renderForOutput(clip_->sound, format);
        clip_->format = format;
    }
    return true;
}

}  // namespace wubrik::host::pulse_sound
