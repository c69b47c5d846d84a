#include "host/qt/sound/wave_player.h"

#include <QAudioFormat>
#include <QByteArray>
#include <QFile>
#include <QMediaDevices>
#include <QString>
#include <QtGlobal>
#include <optional>
#include <string>
#include <utility>

#include "host/qt/sound/wave_conversion.h"
#include "host/qt/sound/wave_output.h"
#include "host/qt/sound/wave_sound.h"

namespace wubrik::host::qt {
namespace {

// Asking costs little, but not every hit needs to when there is no server.
constexpr std::chrono::seconds kOutputRetryInterval{3};

// Qt's sink destructor runs the event loop, where a key press may play again;
// a call made from inside another one returns at once instead.
class ReentryGuard {
public:
    explicit ReentryGuard(bool& busy) : busy_(busy), entered_(!busy) { busy_ = true; }
    ~ReentryGuard() {
        if (entered_) busy_ = false;
    }
    ReentryGuard(const ReentryGuard&) = delete;
    ReentryGuard& operator=(const ReentryGuard&) = delete;
    bool entered() const { return entered_; }

private:
    bool& busy_;
    bool entered_;
};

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
    QAudioFormat format;
};

WavePlayer::WavePlayer() = default;

WavePlayer::~WavePlayer() = default;

void WavePlayer::prepare(const std::filesystem::path& wavFile) {
    const ReentryGuard guard(busy_);
    if (guard.entered() && load(wavFile)) connectOutput();
}

void WavePlayer::play(const std::filesystem::path& wavFile) {
    const ReentryGuard guard(busy_);
    if (!guard.entered() || !load(wavFile) || !connectOutput() || clip_->bytes.isEmpty()) return;
    if (!output_->start(clip_->bytes)) {
        // The server went away; the next hit looks for an output afresh.
        output_.reset();
        nextOutputTry_ = {};
    }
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
    if (output_ && clip_->format == output_->format()) return true;
    QAudioDevice device;
    if (output_) {
        device = output_->device();
    } else {
        const Clock::time_point now = Clock::now();
        if (now < nextOutputTry_) return false;
        nextOutputTry_ = now + kOutputRetryInterval;
        device = QMediaDevices::defaultAudioOutput();
        if (device.isNull()) return false;
    }
    const QAudioFormat format = chooseOutputFormat(device, clip_->sound);
    if (!output_ || output_->format() != format) {
        output_.reset();
        auto output = std::make_unique<WaveOutput>(device, format);
        if (!output->open()) return false;
        output_ = std::move(output);
    }
    clip_->bytes = renderForOutput(clip_->sound, format);
    clip_->format = format;
    return true;
}

}  // namespace wubrik::host::qt
