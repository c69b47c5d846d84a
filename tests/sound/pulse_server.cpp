/*
 * Gives sound tests a PulseAudio server of their own, playing into a null sink, and records what
 * reaches that sink. The server keeps its home, runtime folder, socket and log in a temporary
 * folder, and is ready once pactl gets an answer and a silent stream has brought the sink's
 * latency down. A recorder then reads the sink's monitor through parec, noting when each piece of
 * sound arrived. Its output is collected by signal handlers, so a test must keep Qt's event loop
 * running while it records.
 */
#include "tests/sound/pulse_server.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTimer>
#include <cstdlib>
#include <cstring>
#include <optional>

#ifdef __linux__
#include <sys/prctl.h>

#include <csignal>
#endif

namespace wubrik::testing {
namespace {

using namespace std::chrono_literals;

// The server's sink, the silent stream and the monitor's name all have to agree on this.
constexpr auto kSinkName = "wubrik_test";

// A test killed half-way (a timeout, Ctrl-C) runs no destructors; its server
// and recorders must not outlive it.
void endWithTheTest(QProcess& process) {
#ifdef __linux__
    // Runs in the child between fork and exec, so it must be set before start(); the setting
    // outlasts the exec and holds for the program started.
    process.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
#else
    (void)process;
#endif
}

QString pathOf(const TempFolder& folder, const char* name) {
    return QString::fromStdString((folder / name).string());
}

}  // namespace

// The first address claimed holds for the life of the process. Claiming it again gives true;
// another address gives false and leaves PULSE_SERVER as it was.
bool claimSoundServer(const QString& address) {
    static std::optional<QString> claimed;
    if (!claimed) {
        claimed = address;
        qputenv("PULSE_SERVER", address.toUtf8());
    }
    return *claimed == address;
}

// Waits without blocking: signals, such as a recorder's arriving output, are still handled
// meanwhile. The precise timer avoids the few per cent by which Qt's default coarse one may be
// off.
void runEventLoopFor(std::chrono::milliseconds duration) {
    QEventLoop loop;
    QTimer::singleShot(duration, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

// The missing programs' names, joined by commas; empty when all four are found.
QString PulseServer::missingTools() {
    QStringList missing;
    for (const char* tool : {"pulseaudio", "pactl", "parec", "pacat"}) {
        if (QStandardPaths::findExecutable(tool).isEmpty()) missing << tool;
    }
    return missing.join(", ");
}

// Does not throw when the server fails to come up: the reason goes into problem_ and the remaining
// steps are skipped.
PulseServer::PulseServer(bool sinkRewinds) {
    QDir().mkpath(pathOf(folder_, "home"));
    QDir().mkpath(pathOf(folder_, "runtime"));
    QFile::setPermissions(pathOf(folder_, "runtime"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", pathOf(folder_, "home"));
    environment.insert("XDG_RUNTIME_DIR", pathOf(folder_, "runtime"));
    // An address set by claimSoundServer would be inherited here; clientEnvironment() adds this
    // server's own for its clients.
    environment.remove("PULSE_SERVER");
    process_.setProcessEnvironment(environment);
    process_.setProcessChannelMode(QProcess::MergedChannels);
    process_.setStandardOutputFile(pathOf(folder_, "server.log"));
    endWithTheTest(process_);
    // With -n no default script is read, so the null sink and the socket are the only modules
    // asked for. Staying in the foreground keeps the server this QProcess's own child, so its
    // state and its signals reach the real server.
    process_.start(
        "pulseaudio",
        {"-n", "--daemonize=no", "--exit-idle-time=-1", "--system=no", "--use-pid-file=no", "-L",
         QString("module-null-sink sink_name=%1 rate=%2 channels=%3 format=s16le%4")
             .arg(kSinkName)
             .arg(kSampleRate)
             .arg(kChannels)
             .arg(sinkRewinds ? "" : " norewinds=1"),
         "-L",
         QString("module-native-protocol-unix socket=%1 auth-anonymous=1")
             .arg(pathOf(folder_, "socket"))});
    if (!process_.waitForStarted(5000)) {
        problem_ = "pulseaudio did not start: " + process_.errorString();
        return;
    }
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!answers()) {
        if (process_.state() != QProcess::Running || std::chrono::steady_clock::now() > deadline) {
            QFile log(pathOf(folder_, "server.log"));
            log.open(QIODevice::ReadOnly);
            problem_ = "pulseaudio did not come up: " + QString::fromLocal8Bit(log.readAll());
            return;
        }
        // Serves as the pause between attempts, and ends early if the server dies, which the next
        // round then reports with its log.
        process_.waitForFinished(50);
    }
    holdSinkAtShortLatency();
}

// A null sink left idle renders two seconds ahead at a time and keeps to that
// until the block ends, whatever a new stream asks for; a sound card does not.
// A silent stream from the start keeps it running at a few milliseconds.
void PulseServer::holdSinkAtShortLatency() {
    keepAlive_.setProcessEnvironment(clientEnvironment());
    // Zero bytes are silence in s16le, and the file never ends, so neither does the stream.
    keepAlive_.setStandardInputFile("/dev/zero");
    keepAlive_.setStandardOutputFile(QProcess::nullDevice());
    keepAlive_.setStandardErrorFile(QProcess::nullDevice());
    endWithTheTest(keepAlive_);
    keepAlive_.start("pacat", {"--playback", "--raw", "--latency-msec=5", "-d", kSinkName,
                               QString("--rate=%1").arg(kSampleRate),
                               QString("--channels=%1").arg(kChannels), "--format=s16le"});
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (std::chrono::steady_clock::now() < deadline) {
        // A failed query counts as a full second, so it never passes for a settled sink. 2,000,000
        // microseconds keeps the loop waiting; 5,000 ends it.
        if (sinkLatencyMicroseconds().value_or(1'000'000) < 50'000) return;
        keepAlive_.waitForFinished(50);
    }
    problem_ = "the null sink did not settle at a short latency";
}

// Gives corked streams first, then playing ones, or -1 for both when pactl does not finish in
// time. The silent stream of holdSinkAtShortLatency() is a sink input too and is counted among
// them.
std::pair<int, int> PulseServer::corkedAndPlayingStreams() const {
    QProcess pactl;
    pactl.setProcessEnvironment(clientEnvironment());
    pactl.start("pactl", {"list", "sink-inputs"});
    if (!pactl.waitForFinished(2000)) return {-1, -1};
    const QString list = QString::fromUtf8(pactl.readAllStandardOutput());
    return {static_cast<int>(list.count(QStringLiteral("Corked: yes"))),
            static_cast<int>(list.count(QStringLiteral("Corked: no")))};
}

// Takes the first latency in the listing: "Latency: 5012 usec" gives 5012. No value means pactl
// did not finish in time or printed no such line.
std::optional<int> PulseServer::sinkLatencyMicroseconds() const {
    QProcess pactl;
    pactl.setProcessEnvironment(clientEnvironment());
    pactl.start("pactl", {"list", "sinks"});
    if (!pactl.waitForFinished(2000)) return std::nullopt;
    const QRegularExpressionMatch match =
        QRegularExpression(R"(Latency: (\d+) usec)")
            .match(QString::fromUtf8(pactl.readAllStandardOutput()));
    if (!match.hasMatch()) return std::nullopt;
    return match.captured(1).toInt();
}

// Ends the silent stream first, then asks the server to stop, and kills it only if it has not gone
// within three seconds.
PulseServer::~PulseServer() {
    keepAlive_.kill();
    keepAlive_.waitForFinished(3000);
    if (process_.state() == QProcess::NotRunning) return;
    process_.terminate();
    if (!process_.waitForFinished(3000)) {
        process_.kill();
        process_.waitForFinished(3000);
    }
}

QString PulseServer::address() const {
    return "unix:" + pathOf(folder_, "socket");
}

// PulseAudio gives each sink a monitor source under this name, which carries what the sink plays.
QString PulseServer::monitorName() const {
    return QString(kSinkName) + ".monitor";
}

// Built on the server's environment, so clients share its private home and runtime folder rather
// than the user's.
QProcessEnvironment PulseServer::clientEnvironment() const {
    QProcessEnvironment environment = process_.processEnvironment();
    environment.insert("PULSE_SERVER", address());
    return environment;
}

bool PulseServer::answers() const {
    // Spares starting pactl while there is no socket. The socket alone proves little, so pactl
    // must also get an answer.
    if (!QFile::exists(pathOf(folder_, "socket"))) return false;
    QProcess pactl;
    pactl.setProcessEnvironment(clientEnvironment());
    pactl.start("pactl", {"info"});
    return pactl.waitForFinished(2000) && pactl.exitStatus() == QProcess::NormalExit &&
           pactl.exitCode() == 0;
}

// Returns once parec reports its stream, so sound played afterwards is recorded. If parec ends or
// five seconds pass first, it returns all the same with ready_ still false.
MonitorRecorder::MonitorRecorder(const PulseServer& server) {
    QObject::connect(&recorder_, &QProcess::readyReadStandardOutput, &recorder_,
                     [this] { collect(); });
    QObject::connect(&recorder_, &QProcess::readyReadStandardError, &recorder_, [this] {
        // parec -v says when its stream is up, then keeps reporting its latency.
        if (!ready_)
            messages_ += recorder_.readAllStandardError();
        else
            recorder_.readAllStandardError();
        // The messages are gathered because the phrase may come split over two reads. Once seen,
        // ready_ stays true and later output is read only to be dropped.
        ready_ = ready_ || messages_.contains("Stream successfully created");
    });
    recorder_.setProcessEnvironment(server.clientEnvironment());
    endWithTheTest(recorder_);
    recorder_.start("parec",
                    {"-v", "-d", server.monitorName(), "--raw", "--format=s16le",
                     QString("--rate=%1").arg(PulseServer::kSampleRate),
                     QString("--channels=%1").arg(PulseServer::kChannels), "--latency-msec=5"});
    const auto deadline = Clock::now() + 5s;
    while (!ready_ && Clock::now() < deadline && recorder_.state() != QProcess::NotRunning) {
        runEventLoopFor(10ms);
    }
}

MonitorRecorder::~MonitorRecorder() {
    finish();
}

void MonitorRecorder::finish() {
    if (recorder_.state() == QProcess::NotRunning) return;
    // Takes what has already arrived before the kill; a second call finds the process gone and
    // does nothing.
    collect();
    recorder_.kill();
    recorder_.waitForFinished(3000);
}

void MonitorRecorder::collect() {
    const QByteArray more = recorder_.readAllStandardOutput();
    if (more.isEmpty()) return;
    bytes_ += more;
    // Pairs the total received so far with the time: pieces of 400 and 200 bytes are noted as 400,
    // then 600.
    arrivals_.emplace_back(bytes_.size(), Clock::now());
}

std::vector<std::int16_t> MonitorRecorder::channel(int index) const {
    const qsizetype frameBytes = 2 * PulseServer::kChannels;
    std::vector<std::int16_t> samples;
    samples.reserve(bytes_.size() / frameBytes);
    // Samples are interleaved, two bytes each: with two channels, index 1 reads at bytes 2, 6, 10.
    // index must be below kChannels; half a sample at the end is left out.
    for (qsizetype at = 2 * index; at + 2 <= bytes_.size(); at += frameBytes) {
        std::int16_t sample;
        std::memcpy(&sample, bytes_.constData() + at, sizeof sample);
        samples.push_back(sample);
    }
    return samples;
}

// Looks at the samples of all channels, and gives the arrival time of the piece that completed the
// first one louder than threshold, in either direction.
std::optional<MonitorRecorder::Clock::time_point> MonitorRecorder::arrivalOfFirstAbove(
    int threshold) const {
    qsizetype at = 0;
    for (const auto& [received, when] : arrivals_) {
        // The position carries over between pieces. With totals of 5 and then 8 bytes, the sample
        // at byte 4 is incomplete at first and gets the second piece's time.
        for (; at + 2 <= received; at += 2) {
            std::int16_t sample;
            std::memcpy(&sample, bytes_.constData() + at, sizeof sample);
            if (std::abs(sample) > threshold) return when;
        }
    }
    return std::nullopt;
}

}  // namespace wubrik::testing
