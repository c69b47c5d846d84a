#pragma once
// A write error that the file system reports only later, at the flush or at
// the close: NFS over its quota does this, and so does a disk that filled up
// before it wrote the bytes back. This test program brings its own fsync() and
// close() (close_log.cpp), which the writer's calls reach instead of the C
// library's; while a DeferredWriteError lives, the chosen one of them, on a
// descriptor open on its file, still does the real call and then fails.

#include <filesystem>
#include <string>

namespace wubrik::testing {

class DeferredWriteError {
public:
    enum class Step { kFlush, kClose };

    // file need not exist yet; its folder must.
    DeferredWriteError(const std::filesystem::path& file, Step step, int error);
    ~DeferredWriteError();
    DeferredWriteError(const DeferredWriteError&) = delete;
    DeferredWriteError& operator=(const DeferredWriteError&) = delete;

    // The error that step on descriptor is to fail with, or 0 for none.
    static int errorFor(Step step, int descriptor);

private:
    std::string file_;
    Step step_;
    int error_;
};

}  // namespace wubrik::testing
