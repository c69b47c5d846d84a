#pragma once
// A full disk without the privileges to make one: while this lives, a write
// past the given size fails with EFBIG, where a full disk fails with ENOSPC,
// at the same point in the writer.

#include <signal.h>
#include <sys/resource.h>

namespace wubrik::testing {

class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit previousLimit_{};
    struct sigaction previousAction_ {};
};

}  // namespace wubrik::testing
