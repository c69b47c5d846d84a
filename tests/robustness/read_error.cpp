#include "tests/robustness/read_error.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <stdexcept>
#include <string_view>

namespace wubrik::testing {
namespace {

// The one error read() looks at: it has no other way to find it.
std::atomic<ReadError*> active{nullptr};

}  // namespace

ReadError::ReadError(const std::filesystem::path& file)
    // As /proc shows an open file's path: absolute, without links.
    : file_(std::filesystem::weakly_canonical(file).string()) {
    ReadError* none = nullptr;
    if (!active.compare_exchange_strong(none, this)) {
        throw std::logic_error("one ReadError at a time");
    }
}

ReadError::~ReadError() {
    active.store(nullptr);
}

bool ReadError::failsFor(int descriptor) {
    const ReadError* const self = active.load();
    if (!self) return false;
    // Plain calls only: this runs inside read(), which anything may call.
    const std::string link = "/proc/self/fd/" + std::to_string(descriptor);
    char target[4096];
    const ssize_t length = ::readlink(link.c_str(), target, sizeof target);
    return length > 0 && self->file_ == std::string_view(target, static_cast<std::size_t>(length));
}

}  // namespace wubrik::testing

extern "C" ssize_t read(int descriptor, void* buffer, size_t bytes) {
    if (wubrik::testing::ReadError::failsFor(descriptor)) {
        errno = EIO;
        return -1;
    }
    return static_cast<ssize_t>(::syscall(SYS_read, descriptor, buffer, bytes));
}
