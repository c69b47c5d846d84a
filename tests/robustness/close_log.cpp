#include "tests/robustness/close_log.h"

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <stdexcept>

#include "tests/robustness/deferred_write_error.h"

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
    using wubrik::testing::DeferredWriteError;
    // Looked up while the descriptor still names the file.
    const int error = DeferredWriteError::errorFor(DeferredWriteError::Step::kClose, descriptor);
    const int result = static_cast<int>(::syscall(SYS_close, descriptor));
    // Linux frees the descriptor even when close() fails, so this one is gone too.
    if (result != 0 || error == 0) return result;
    errno = error;
    return -1;
}
