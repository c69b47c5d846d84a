/*
 * Puts counting wrappers in front of glibc's allocator: each allocating call passes through one
 * shared function, which bumps a per-thread counter and, while tracing, stores the call stack,
 * before glibc does the work. The counter and flags belong to a thread, but the stack store and
 * its length are shared without a lock, so one thread at a time can trace. The order is start, run
 * the work, stop, then print, which empties the store.
 */
#include "bench/alloc_count.h"

#include <execinfo.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <map>
#include <vector>

// glibc's own entry points, exported for exactly this kind of wrapper.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void* __libc_valloc(std::size_t size);
void* __libc_pvalloc(std::size_t size);
void __libc_free(void* block);
}

namespace {

// Initial-exec: reading it never allocates, even on a thread's first call.
thread_local std::uint64_t allocations __attribute__((tls_model("initial-exec"))) = 0;

// Tracing keeps stacks in a fixed store, so that keeping one allocates nothing.
constexpr int kFrames = 48;
constexpr int kSkippedFrames = 2;  // the tracer and malloc itself
// With 8-byte pointers the store takes 65536 * 48 * 8 bytes, 24 MiB. Once it is full, allocations
// are still counted but their stacks are dropped.
constexpr std::size_t kMostStacks = 1 << 16;
using Stack = std::array<void*, kFrames>;
thread_local bool tracing __attribute__((tls_model("initial-exec"))) = false;
// Set while a stack is being taken, so an allocation made by backtrace itself is counted but does
// not recurse into the tracer.
thread_local bool inTracer __attribute__((tls_model("initial-exec"))) = false;
Stack* stacks = nullptr;
std::size_t stackCount = 0;

void noteAllocation() {
    ++allocations;
    if (!tracing || inTracer || stackCount >= kMostStacks) return;
    inTracer = true;
    Stack& stack = stacks[stackCount++];
    // Slots are reused between runs, and whole arrays are compared when printing. Leftover frames
    // would split equal stacks and hide where a short one ends.
    stack.fill(nullptr);
    void* frames[kFrames + kSkippedFrames];
    const int n = backtrace(frames, kFrames + kSkippedFrames);
    for (int i = kSkippedFrames; i < n; ++i) stack[i - kSkippedFrames] = frames[i];
    inTracer = false;
}

}  // namespace

namespace wubrik::bench {

// The count is never reset, so callers take the difference of two readings.
std::uint64_t allocationsOnThisThread() {
    return allocations;
}

void startTracing() {
    // Allocated on first use, before tracing is switched on, and kept for later runs.
    if (!stacks) stacks = new Stack[kMostStacks];
    void* warm[2];
    backtrace(warm, 2);  // its first call loads the unwinder, which allocates
    stackCount = 0;
    tracing = true;
}

void stopTracing() {
    tracing = false;
}

// Call this with tracing stopped: the map and vector allocate, and would add stacks to the store
// being read. A stack seen 300 times with perEvent 100 prints as 3.00.
void printTraces(std::FILE* out, int top, double perEvent) {
    std::map<Stack, int> counts;
    for (std::size_t i = 0; i < stackCount; ++i) ++counts[stacks[i]];
    std::vector<std::pair<int, Stack>> ranked;
    for (const auto& [stack, count] : counts) ranked.emplace_back(count, stack);
    std::sort(ranked.begin(), ranked.end(),
              [](const auto& a, const auto& b) { return a.first > b.first; });
    std::fprintf(out, "%zu allocations traced, %zu distinct stacks\n", stackCount, ranked.size());
    for (int i = 0; i < top && i < static_cast<int>(ranked.size()); ++i) {
        const auto& [count, stack] = ranked[i];
        std::fprintf(out, "\n%.2f per event (%d):\n", count / perEvent, count);
        int depth = 0;
        while (depth < kFrames && stack[depth]) ++depth;
        char** names = backtrace_symbols(stack.data(), depth);
        for (int f = 0; f < depth; ++f) std::fprintf(out, "    %s\n", names ? names[f] : "?");
        // The names come as one block, so a single free releases them all. On failure the pointer
        // is null, which free accepts.
        std::free(names);
    }
    stackCount = 0;
}

}  // namespace wubrik::bench

extern "C" {

void* malloc(std::size_t size) {
    noteAllocation();
    return __libc_malloc(size);
}

void* calloc(std::size_t count, std::size_t size) {
    noteAllocation();
    return __libc_calloc(count, size);
}

void* realloc(void* block, std::size_t size) {
    // Counts as one allocation even when the block shrinks or grows in place.
    noteAllocation();
    return __libc_realloc(block, size);
}

void free(void* block) {
    __libc_free(block);
}

void* memalign(std::size_t alignment, std::size_t size) {
    noteAllocation();
    return __libc_memalign(alignment, size);
}

void* aligned_alloc(std::size_t alignment, std::size_t size) {
    noteAllocation();
    return __libc_memalign(alignment, size);
}

int posix_memalign(void** result, std::size_t alignment, std::size_t size) {
    // Rejected requests are not counted. An alignment of 24 is a multiple of 8 but fails the
    // power-of-two test, as 24 & 23 is 16.
    if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0) return EINVAL;
    noteAllocation();
    void* block = __libc_memalign(alignment, size);
    // A null block for size 0 counts as success. On failure the caller's pointer is left
    // untouched.
    if (!block && size != 0) return ENOMEM;
    *result = block;
    return 0;
}

void* valloc(std::size_t size) {
    noteAllocation();
    return __libc_valloc(size);
}

void* pvalloc(std::size_t size) {
    noteAllocation();
    return __libc_pvalloc(size);
}

}  // extern "C"
