#include "tests/robustness/close_log.h"

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <stdexcept>

namespace wubrik::testing {
namespace {

// The one log close() writes to: close() has no other way to find it.
std::atomic<CloseLog*> activeLog{nullptr};

}  // namespace

CloseLog::CloseLog() {
    CloseLog* none = nullptr;
    if (!activeLog.compare_exchange_strong(none, this)) {
        throw std::logic_error("one CloseLog at a time");
    }
}

CloseLog::~CloseLog() {
    activeLog.store(nullptr);
}

}  // namespace wubrik::testing

extern "C" int close(int descriptor) {
    wubrik::testing::CloseLog* const log = wubrik::testing::activeLog.load();
    if (log) log->note({descriptor, ::fcntl(descriptor, F_GETFD) != -1});
    return static_cast<int>(::syscall(SYS_close, descriptor));
}
