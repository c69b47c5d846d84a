// The record's lock through flock(): it belongs to the open lock file, so
// neither another descriptor of the file closing nor a thread lets it go, and
// the system drops it when the process ends, however it ends.

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>
#include <thread>

#include "record/file_descriptor.h"
#include "record/record_lock.h"

namespace wubrik::record {
namespace {

// Anyone may read it, as a lock needs no more; it holds nothing.
constexpr mode_t kLockFileMode = 0644;  // before the umask
constexpr std::chrono::milliseconds kRetryEvery{10};

SaveFailure failed(SaveStep step, const std::filesystem::path& path) {
    return {step, path, std::error_code(errno, std::generic_category())};
}

}  // namespace

std::variant<RecordLock, SaveFailure> RecordLock::take(const std::filesystem::path& lockFile,
                                                       std::chrono::milliseconds wait) {
    // Read-only: a lock file another player made in a shared folder locks as
    // well as one's own. O_NOFOLLOW: a link there is refused, not followed;
    // O_NONBLOCK: a named pipe opens at once, to be turned away below.
    detail::FileDescriptor file(
        ::open(lockFile.c_str(),
               O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, kLockFileMode));
    if (!file.isOpen()) {
        if (errno == ELOOP || errno == EISDIR) {
            return SaveFailure{SaveStep::kNotARegularFile, lockFile, {}};
        }
        return failed(SaveStep::kOpenLock, lockFile);
    }
    struct stat status {};
    if (::fstat(file.get(), &status) != 0) return failed(SaveStep::kOpenLock, lockFile);
    if (!S_ISREG(status.st_mode)) return SaveFailure{SaveStep::kNotARegularFile, lockFile, {}};

    const auto giveUp = std::chrono::steady_clock::now() + wait;
    while (::flock(file.get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK) return failed(SaveStep::kLock, lockFile);
        if (std::chrono::steady_clock::now() >= giveUp) {
            return SaveFailure{SaveStep::kLockBusy, lockFile, {}};
        }
        std::this_thread::sleep_for(kRetryEvery);
    }
    return RecordLock(file.release());
}

RecordLock::~RecordLock() {
    // Closing the only descriptor of the open lock file lets the lock go.
    if (handle_ != kNone) ::close(static_cast<int>(handle_));
}

RecordLock::RecordLock(RecordLock&& other) noexcept : handle_(other.handle_) {
    other.handle_ = kNone;
}

}  // namespace wubrik::record
