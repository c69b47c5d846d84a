#include "tests/robustness/deferred_write_error.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <stdexcept>

namespace wubrik::testing {
namespace {

// The one error fsync() and close() look at: they have no other way to find it.
std::atomic<DeferredWriteError*> active{nullptr};

}  // namespace

DeferredWriteError::DeferredWriteError(const std::filesystem::path& file, Step step, int error)
    // As /proc shows an open file's path: absolute, without links.
    : file_(std::filesystem::weakly_canonical(file).string()), step_(step), error_(error) {
    DeferredWriteError* none = nullptr;
    if (!active.compare_exchange_strong(none, this)) {
        throw std::logic_error("one DeferredWriteError at a time");
    }
}

DeferredWriteError::~DeferredWriteError() {
    active.store(nullptr);
}

int DeferredWriteError::errorFor(Step step, int descriptor) {
    const DeferredWriteError* const self = active.load();
    if (!self || self->step_ != step) return 0;
    // Plain calls only: this runs inside close(), which anything may call.
    const std::string link = "/proc/self/fd/" + std::to_string(descriptor);
    char target[4096];
    const ssize_t length = ::readlink(link.c_str(), target, sizeof target);
    if (length <= 0 || self->file_ != std::string_view(target, static_cast<std::size_t>(length))) {
        return 0;
    }
    return self->error_;
}

}  // namespace wubrik::testing

extern "C" int fsync(int descriptor) {
    using wubrik::testing::DeferredWriteError;
    const int error = DeferredWriteError::errorFor(DeferredWriteError::Step::kFlush, descriptor);
    const int result = static_cast<int>(::syscall(SYS_fsync, descriptor));
    if (result != 0 || error == 0) return result;
    errno = error;
    return -1;
}
