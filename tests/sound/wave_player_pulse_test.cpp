// The player against a real PulseAudio server of the test's own, listening to
// what comes out of its sink.

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "host/pulse_sound/module_sound_player.h"
#include "host/pulse_sound/pulse_output.h"
#include "host/pulse_sound/wave_conversion.h"
#include "host/pulse_sound/wave_player.h"
#include "tests/sound/pulse_server.h"
#include "tests/sound/test_waves.h"
#include "tests/support/temp_folder.h"

namespace wubrik::host::pulse_sound {
namespace {

using namespace std::chrono_literals;
using wubrik::testing::MonitorRecorder;
using wubrik::testing::PulseServer;
using wubrik::testing::runEventLoopFor;
using Clock = std::chrono::steady_clock;
using Samples = std::vector<std::int16_t>;

constexpr int kQuiet = 64;  // quieter samples count as silence
// Mono at the sink's own rate at full volume reaches the sink unchanged; this
// only allows for rounding, far below what a second sound mixed in would add.
constexpr int kSameSample = 8;
constexpr std::size_t kFramesPerMs = PulseServer::kSampleRate / 1000;

std::optional<std::size_t> firstLoud(const Samples& samples) {
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (std::abs(samples[i]) > kQuiet) return i;
    }
    return std::nullopt;
}

std::optional<std::size_t> lastLoud(const Samples& samples) {
    for (std::size_t i = samples.size(); i-- > 0;) {
        if (std::abs(samples[i]) > kQuiet) return i;
    }
    return std::nullopt;
}

// The largest difference between reference[0, length) and the recording from at on.
int worstDifference(const Samples& recording, std::size_t at, const Samples& reference,
                    std::size_t length) {
    if (at + length > recording.size()) return 65536;
    int worst = 0;
    for (std::size_t i = 0; i < length; ++i) {
        worst = std::max(worst, std::abs(recording[at + i] - reference[i]));
    }
    return worst;
}

// How many samples from at on match reference, up to length.
std::size_t matchingRun(const Samples& recording, std::size_t at, const Samples& reference,
                        std::size_t length) {
    std::size_t run = 0;
    while (run < length && at + run < recording.size() && run < reference.size() &&
           std::abs(recording[at + run] - reference[run]) <= kSameSample) {
        ++run;
    }
    return run;
}

int loudestBetween(const Samples& samples, std::size_t from, std::size_t to) {
    int loudest = 0;
    for (std::size_t i = from; i < to && i < samples.size(); ++i) {
        loudest = std::max(loudest, std::abs(static_cast<int>(samples[i])));
    }
    return loudest;
}

// Where in the recording, between from and to, reference begins most exactly.
std::size_t bestStart(const Samples& recording, std::size_t from, std::size_t to,
                      const Samples& reference) {
    const std::size_t probe = std::min<std::size_t>(reference.size(), 10 * kFramesPerMs);
    std::size_t best = from;
    int bestWorst = 65536;
    for (std::size_t at = from; at < to; ++at) {
        const int worst = worstDifference(recording, at, reference, probe);
        if (worst < bestWorst) {
            bestWorst = worst;
            best = at;
        }
    }
    return best;
}

double energy(const Samples& samples) {
    double sum = 0.0;
    for (const std::int16_t sample : samples) sum += static_cast<double>(sample) * sample;
    return sum;
}

struct Take {
    Samples left;
    Samples right;
    std::optional<Clock::duration> delay;  // from the first call to the first sound
};

class PulsePlaybackTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (const QString missing = PulseServer::missingTools(); !missing.isEmpty()) {
            skipReason_ = "PulseAudio is not installed (missing " + missing.toStdString() + ")";
            return;
        }
        server_ = std::make_unique<PulseServer>();
        if (server_->running() && !wubrik::testing::claimSoundServer(server_->address())) {
            skipReason_ =
                "this process already uses another sound server; run this test on its own";
        }
    }
    static void TearDownTestSuite() { server_.reset(); }

    void SetUp() override {
        if (!skipReason_.empty()) GTEST_SKIP() << skipReason_;
        ASSERT_TRUE(server_->running()) << server_->problem().toStdString();
        fire_ = wubrik::testing::readAsInt16(fireWav_);
        ASSERT_FALSE(fire_.empty());
        fireStart_ = firstLoud(fire_).value();
    }

    // Records while hits() plays, and until everything has surely come out.
    template <typename Hits>
    Take record(Hits hits, std::chrono::milliseconds after = 800ms) {
        MonitorRecorder recorder(*server_);
        EXPECT_TRUE(recorder.recording()) << "parec did not start recording";
        const Clock::time_point firstCall = Clock::now();
        hits();
        runEventLoopFor(after);
        recorder.finish();
        Take take{recorder.channel(0), recorder.channel(1), std::nullopt};
        if (const auto arrival = recorder.arrivalOfFirstAbove(kQuiet))
            take.delay = *arrival - firstCall;
        return take;
    }

    // Checks that the take holds reference exactly once, whole, in both channels.
    void expectPlayedOnce(const Take& take, const Samples& reference) {
        const std::size_t referenceStart = firstLoud(reference).value_or(0);
        const std::optional<std::size_t> start = firstLoud(take.left);
        EXPECT_TRUE(start && *start >= referenceStart) << "no sound, or its start is missing";
        if (!start || *start < referenceStart) return;
        const std::size_t at = *start - referenceStart;
        EXPECT_LE(worstDifference(take.left, at, reference, reference.size()), kSameSample);
        EXPECT_LE(worstDifference(take.right, at, reference, reference.size()), kSameSample);
        EXPECT_LT(lastLoud(take.left).value_or(0), at + reference.size()) << "more sound after it";
    }

    static double milliseconds(Clock::duration duration) {
        return std::chrono::duration<double, std::milli>(duration).count();
    }

    inline static std::unique_ptr<PulseServer> server_;
    inline static std::string skipReason_;
    const std::filesystem::path fireWav_ = WUBRIK_FIRE_WAV;
    Samples fire_;
    std::size_t fireStart_ = 0;
    wubrik::testing::TempFolder folder_;
};

// One hit plays the whole sound, sample for sample, promptly after the call:
// after prepare() as the game does it, and also when nothing was prepared.
TEST_F(PulsePlaybackTest, OneHitPlaysTheWholeSoundPromptly) {
    for (const bool prepared : {true, false}) {
        SCOPED_TRACE(prepared ? "prepared" : "not prepared");
        WavePlayer player;
        if (prepared) player.prepare(fireWav_);
        const Take take = record([&] { player.play(fireWav_); });

        expectPlayedOnce(take, fire_);
        ASSERT_TRUE(take.delay);
        // A correctness bound, not a benchmark: the sound must not wait for anything.
        EXPECT_LT(*take.delay, 100ms);
        RecordProperty(prepared ? "delay_prepared_ms" : "delay_unprepared_ms",
                       std::to_string(milliseconds(*take.delay)));
    }
}

// A hit while the sound still plays stops it and starts it again from its first
// sample: the first plays untouched up to the second call (then at most a
// server render block of silence), the second plays whole, and nothing of the
// first is left mixed under it.
TEST_F(PulsePlaybackTest, NewHitCutsOffTheSoundStillPlaying) {
    WavePlayer player;
    player.prepare(fireWav_);
    const Take take = record([&] {
        player.play(fireWav_);
        runEventLoopFor(100ms);
        player.play(fireWav_);
    });

    const std::optional<std::size_t> start = firstLoud(take.left);
    ASSERT_TRUE(start && *start >= fireStart_);
    const std::size_t first = *start - fireStart_;
    const std::size_t second =
        bestStart(take.left, first + 50 * kFramesPerMs, first + 450 * kFramesPerMs, fire_);
    const double gapMs = static_cast<double>(second - first) / kFramesPerMs;
    EXPECT_GT(gapMs, 50.0);
    EXPECT_LT(gapMs, 200.0) << "the second sound waited for the first to end";
    const std::size_t stopped = first + matchingRun(take.left, first, fire_, second - first);
    EXPECT_LT(second - stopped, 10 * kFramesPerMs) << "the first sound broke off early";
    EXPECT_LE(loudestBetween(take.left, stopped, second), kQuiet);
    EXPECT_LE(worstDifference(take.left, second, fire_, fire_.size()), kSameSample)
        << "the second sound is not whole, or the first is mixed under it";
    EXPECT_LT(lastLoud(take.left).value_or(0), second + fire_.size());
}

// The usual rhythm: each hit comes after the last sound has ended, and each
// plays whole on the stream the last one drained.
TEST_F(PulsePlaybackTest, HitsAfterTheSoundEndedEachPlayWhole) {
    WavePlayer player;
    player.prepare(fireWav_);
    const Take take = record([&] {
        player.play(fireWav_);
        runEventLoopFor(450ms);
        player.play(fireWav_);
    });

    const std::optional<std::size_t> start = firstLoud(take.left);
    ASSERT_TRUE(start && *start >= fireStart_);
    const std::size_t first = *start - fireStart_;
    const std::size_t second =
        bestStart(take.left, first + fire_.size(), first + 700 * kFramesPerMs, fire_);
    EXPECT_LE(worstDifference(take.left, first, fire_, fire_.size()), kSameSample);
    EXPECT_LE(loudestBetween(take.left, first + fire_.size(), second), kQuiet);
    EXPECT_LE(worstDifference(take.left, second, fire_, fire_.size()), kSameSample);
    EXPECT_LT(lastLoud(take.left).value_or(0), second + fire_.size());
}

// A sound too long to hand to the server at once is fed as it plays, and still
// comes out whole and without a gap.
TEST_F(PulsePlaybackTest, LongSoundPlaysWhole) {
    const auto longSound = folder_ / "long.wav";
    wubrik::testing::writeSoundFile(
        longSound, SF_FORMAT_WAV | SF_FORMAT_PCM_16, PulseServer::kSampleRate, 1,
        wubrik::testing::tone(PulseServer::kSampleRate, 3.0, 500.0, {0.5}));
    WavePlayer player;
    player.prepare(longSound);
    const Take take = record([&] { player.play(longSound); }, 3500ms);

    expectPlayedOnce(take, wubrik::testing::readAsInt16(longSound));
}

// A file that cannot be read plays nothing, not the sound played before it,
// and the next good file plays again.
TEST_F(PulsePlaybackTest, UnreadableFilePlaysNothing) {
    WavePlayer player;
    player.prepare(fireWav_);
    const Take take = record([&] {
        player.play(folder_ / "missing.wav");
        runEventLoopFor(150ms);
        player.play(fireWav_);
    });

    expectPlayedOnce(take, fire_);
    ASSERT_TRUE(take.delay);
    EXPECT_GT(*take.delay, 120ms) << "something sounded for the missing file";
}

// The program's player comes from the sound module it loads: the module as
// built plays the whole sound, prepared or not; without the module there is
// silence and nothing breaks.
TEST_F(PulsePlaybackTest, ThePlayerFromTheSoundModulePlays) {
    for (const bool prepared : {true, false}) {
        SCOPED_TRACE(prepared ? "prepared" : "not prepared");
        ModuleSoundPlayer player(QStringLiteral(WUBRIK_SOUND_MODULE));
        if (prepared) player.prepare(fireWav_);
        const Take take = record([&] { player.play(fireWav_); });

        EXPECT_TRUE(player.loaded());
        expectPlayedOnce(take, fire_);
    }
    ModuleSoundPlayer missing(QString::fromStdString((folder_ / "no-such-module").string()));
    missing.prepare(fireWav_);
    const Take take = record([&] { missing.play(fireWav_); });
    EXPECT_FALSE(missing.loaded());
    EXPECT_FALSE(firstLoud(take.left)) << "sound without a module";
}

// A click shorter than the stream's own buffer still plays: the server holds a
// stream back until that much has arrived.
TEST_F(PulsePlaybackTest, SoundShorterThanTheBufferPlays) {
    const auto click = folder_ / "click.wav";
    wubrik::testing::writeSoundFile(click, SF_FORMAT_WAV | SF_FORMAT_PCM_16,
                                    PulseServer::kSampleRate, 1,
                                    std::vector<float>(3 * kFramesPerMs, 0.5F));
    WavePlayer player;
    player.prepare(click);
    const Take take = record([&] { player.play(click); });

    expectPlayedOnce(take, wubrik::testing::readAsInt16(click));
}

// Another path is read afresh and played in its own rate and channels, each
// channel where it belongs.
TEST_F(PulsePlaybackTest, AnotherFileReplacesTheSound) {
    constexpr double kSeconds = 0.2;
    const auto other = folder_ / "other.wav";
    wubrik::testing::writeSoundFile(other, SF_FORMAT_WAV | SF_FORMAT_PCM_24, 22050, 2,
                                    wubrik::testing::tone(22050, kSeconds, 1000.0, {0.5, 0.25}));
    WavePlayer player;
    player.prepare(fireWav_);
    const Take take = record([&] { player.play(other); });

    for (const Samples* channel : {&take.left, &take.right}) {
        const auto first = firstLoud(*channel);
        const auto last = lastLoud(*channel);
        ASSERT_TRUE(first && last);
        EXPECT_NEAR(static_cast<double>(*last - *first) / kFramesPerMs, kSeconds * 1000.0, 12.0);
    }
    const double fullScale = 32768.0 * 32768.0;
    const double sineEnergy = kSeconds * PulseServer::kSampleRate / 2.0 * fullScale;
    EXPECT_NEAR(energy(take.left) / sineEnergy, 0.5 * 0.5, 0.02);
    EXPECT_NEAR(energy(take.right) / sineEnergy, 0.25 * 0.25, 0.005);
}

// The server takes the formats the player chooses for a file of its own rate
// and channels, so nothing is converted on the way; one beyond its bounds is
// refused at once, and nothing plays on it.
TEST_F(PulsePlaybackTest, ServerTakesTheFilesOwnFormat) {
    for (const WaveSound& sound :
         {WaveSound{44100, 1, false, {0.0F}}, WaveSound{48000, 2, true, {0.0F}},
          WaveSound{22050, 6, false, {0.0F}}, WaveSound{96000, 32, true, {0.0F}}}) {
        const WaveFormat format = chooseOutputFormat(sound);
        SCOPED_TRACE(std::to_string(format.sampleRate) + " Hz, " + std::to_string(format.channels) +
                     " channels");
        EXPECT_EQ(format.sampleRate, sound.sampleRate);
        EXPECT_EQ(format.channels, sound.channels);
        PulseOutput output(format);
        EXPECT_TRUE(output.waitUntilReady(2s));
        EXPECT_FALSE(output.broken());
    }
    PulseOutput refused(WaveFormat{44100, 200, WaveFormat::SampleType::Int16});
    EXPECT_FALSE(refused.waitUntilReady(2s));
    EXPECT_TRUE(refused.broken());
    EXPECT_FALSE(refused.start(QByteArray(400, '\0')));
}

// Between sounds the stream rests corked, so neither the server nor the
// player's thread wakes while nothing plays; on a sink that rewinds too, as a
// sound card's does, where a stream that plays on into silence never drains.
TEST(RestingStreamTest, StreamRestsCorkedBetweenSounds) {
    if (const QString missing = PulseServer::missingTools(); !missing.isEmpty())
        GTEST_SKIP() << "PulseAudio is not installed (missing " << missing.toStdString() << ")";
    const PulseServer server(true);
    ASSERT_TRUE(server.running()) << server.problem().toStdString();
    if (!wubrik::testing::claimSoundServer(server.address()))
        GTEST_SKIP() << "this process already uses another sound server; run this test on its own";
    const std::filesystem::path fire = WUBRIK_FIRE_WAV;
    // Besides the player's stream, the server plays one silent stream of its own.
    WavePlayer player;
    player.prepare(fire);
    EXPECT_EQ(server.corkedAndPlayingStreams(), std::pair(1, 1)) << "prepared";
    for (int hit = 0; hit < 2; ++hit) {
        SCOPED_TRACE(hit);
        player.play(fire);
        runEventLoopFor(100ms);
        EXPECT_EQ(server.corkedAndPlayingStreams(), std::pair(0, 2)) << "sounding";
        runEventLoopFor(800ms);
        EXPECT_EQ(server.corkedAndPlayingStreams(), std::pair(1, 1)) << "after the sound";
    }
}

// A server that goes away mid-game leaves the hits silent, and once the retry
// interval is over the next hit finds the server that took its place.
TEST(ServerComesBackTest, NextHitConnectsAfresh) {
    if (const QString missing = PulseServer::missingTools(); !missing.isEmpty())
        GTEST_SKIP() << "PulseAudio is not installed (missing " << missing.toStdString() << ")";
    // The player finds each server at one address, as it would a restarted one.
    const wubrik::testing::TempFolder folder;
    const std::filesystem::path address = folder / "socket";
    if (!wubrik::testing::claimSoundServer(QString::fromStdString("unix:" + address.string())))
        GTEST_SKIP() << "this process already uses another sound server; run this test on its own";
    const auto serveAt = [&](const PulseServer& server) {
        std::filesystem::remove(address);
        std::filesystem::create_symlink(server.address().mid(5).toStdString(), address);
    };
    const std::filesystem::path fire = WUBRIK_FIRE_WAV;
    auto first = std::make_unique<PulseServer>();
    ASSERT_TRUE(first->running()) << first->problem().toStdString();
    serveAt(*first);
    WavePlayer player;
    player.prepare(fire);
    player.play(fire);
    runEventLoopFor(400ms);
    first.reset();

    const PulseServer second;
    ASSERT_TRUE(second.running()) << second.problem().toStdString();
    serveAt(second);
    const Clock::time_point gone = Clock::now();
    MonitorRecorder recorder(second);
    ASSERT_TRUE(recorder.recording());
    player.play(fire);  // finds the first server gone
    runEventLoopFor(std::chrono::ceil<std::chrono::milliseconds>(gone + 3100ms - Clock::now()));
    const Clock::time_point again = Clock::now();
    player.play(fire);
    runEventLoopFor(800ms);
    recorder.finish();

    const auto arrival = recorder.arrivalOfFirstAbove(kQuiet);
    ASSERT_TRUE(arrival) << "no sound from the server that came back";
    EXPECT_GT(*arrival, again) << "a hit sounded before the retry interval was over";
    EXPECT_LT(*arrival - again, 200ms);
}

}  // namespace
}  // namespace wubrik::host::pulse_sound
