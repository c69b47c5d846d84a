#include "tests/robustness/file_size_limit.h"

#include <cerrno>
#include <system_error>

namespace wubrik::testing {

FileSizeLimit::FileSizeLimit(rlim_t bytes) {
    if (getrlimit(RLIMIT_FSIZE, &previousLimit_) != 0) {
        throw std::system_error(errno, std::generic_category(), "getrlimit");
    }
    // Ignored, the signal no longer kills the process and write() reports
    // EFBIG instead, which is what the writer must cope with.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    if (sigaction(SIGXFSZ, &ignore, &previousAction_) != 0) {
        throw std::system_error(errno, std::generic_category(), "sigaction");
    }
    // Only the soft limit, which any process may raise again up to the hard one.
    rlimit limit = previousLimit_;
    limit.rlim_cur = bytes;
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) {
        const int error = errno;
        sigaction(SIGXFSZ, &previousAction_, nullptr);
        throw std::system_error(error, std::generic_category(), "setrlimit");
    }
}

FileSizeLimit::~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &previousLimit_);
    sigaction(SIGXFSZ, &previousAction_, nullptr);
}

}  // namespace wubrik::testing
