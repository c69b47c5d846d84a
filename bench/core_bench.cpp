// The game's own cost per event, on the fake runtime: what a key, a fall step
// and the record line cost before any window or sound is involved. The fake
// keeps a log (a line per sound asked for and per element or timer changed),
// so an event's allocations include its lines; the log is emptied now and then
// so it does not grow.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "bench/alloc_count.h"
#include "game/form1.h"
#include "game/form1_description.h"
#include "record/record_line.h"
#include "tests/support/fake_runtime.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace wubrik;
using namespace wubrik::game::form1;

constexpr std::uint64_t kLogTrimEvery = 1024;

// The window after the name prompt was answered, as a player starts.
struct OpenGame {
    OpenGame() {
        runtime.answerInput("Ann");
        form.show();
    }
    testing::TempFolder folder;
    testing::FakeRuntime runtime{folder.path()};
    game::Form1 form{runtime, runtime};
};

// Reports allocations per iteration beside the time.
class AllocationMeter {
public:
    explicit AllocationMeter(benchmark::State& state)
        : state_(state), start_(bench::allocationsOnThisThread()) {}
    ~AllocationMeter() {
        const auto made = bench::allocationsOnThisThread() - start_;
        state_.counters["allocs"] =
            benchmark::Counter(static_cast<double>(made), benchmark::Counter::kAvgIterations);
    }

private:
    benchmark::State& state_;
    std::uint64_t start_;
};

// Empties the fake's log every kLogTrimEvery events.
class LogTrimmer {
public:
    explicit LogTrimmer(testing::FakeRuntime& runtime) : runtime_(runtime) {}
    void afterEvent() {
        if (++events_ % kLogTrimEvery == 0) benchmark::DoNotOptimize(runtime_.takeLog());
    }

private:
    testing::FakeRuntime& runtime_;
    std::uint64_t events_ = 0;
};

void keyHit(benchmark::State& state) {
    OpenGame game;
    LogTrimmer trimmer(game.runtime);
    AllocationMeter meter(state);
    for (auto _ : state) {
        const std::string shown = game.runtime.text(Label1);  // one letter: no allocation
        game.runtime.typeCharacter(static_cast<unsigned char>(shown[0]));
        trimmer.afterEvent();
    }
}
BENCHMARK(keyHit);

void keyMiss(benchmark::State& state) {
    OpenGame game;  // the first letter is always "a"
    AllocationMeter meter(state);
    for (auto _ : state) game.runtime.typeCharacter('z');
}
BENCHMARK(keyMiss);

void fallTick(benchmark::State& state) {
    OpenGame game;
    game.runtime.type("a");  // the first hit starts the fall
    LogTrimmer trimmer(game.runtime);
    AllocationMeter meter(state);
    for (auto _ : state) {
        game.form.timerTick(Timer2);
        trimmer.afterEvent();
    }
}
BENCHMARK(fallTick);

void clockTick(benchmark::State& state) {
    OpenGame game;
    LogTrimmer trimmer(game.runtime);
    AllocationMeter meter(state);
    for (auto _ : state) {
        game.form.timerTick(Timer3);
        trimmer.afterEvent();
    }
}
BENCHMARK(clockTick);

void countdownTick(benchmark::State& state) {
    OpenGame game;
    game.runtime.type("a");
    LogTrimmer trimmer(game.runtime);
    AllocationMeter meter(state);
    for (auto _ : state) {
        game.form.timerTick(Timer4);
        trimmer.afterEvent();
    }
}
BENCHMARK(countdownTick);

void parseRecord(benchmark::State& state) {
    const std::string line = "250,\"Ann\"\r\n";
    AllocationMeter meter(state);
    for (auto _ : state) benchmark::DoNotOptimize(record::parseRecordLine(line));
}
BENCHMARK(parseRecord);

void parseChineseRecord(benchmark::State& state) {
    const std::string line = "250,\"\xD5\xC5\xC8\xFD\"\r\n";  // 张三 in code page 936
    AllocationMeter meter(state);
    for (auto _ : state) benchmark::DoNotOptimize(record::parseRecordLine(line));
}
BENCHMARK(parseChineseRecord);

void formatRecord(benchmark::State& state) {
    AllocationMeter meter(state);
    for (auto _ : state) benchmark::DoNotOptimize(record::formatRecordLine(250, "Ann"));
}
BENCHMARK(formatRecord);

void formatChineseRecord(benchmark::State& state) {
    AllocationMeter meter(state);
    for (auto _ : state) benchmark::DoNotOptimize(record::formatRecordLine(250, "张三"));
}
BENCHMARK(formatChineseRecord);

}  // namespace

BENCHMARK_MAIN();
