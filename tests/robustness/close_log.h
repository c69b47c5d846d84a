#pragma once
// Which descriptors the code under test closes, and whether each was open when
// it did. This test program brings its own close(), which the writer's calls
// reach instead of the C library's; it hands every call on to the kernel and,
// while a CloseLog lives, notes it there (a DeferredWriteError may make it fail
// after the kernel closed). A second close of one descriptor is
// harmless only until another thread opens that number in between.

#include <vector>

namespace wubrik::testing {

class CloseLog {
public:
    struct Close {
        int descriptor;
        bool wasOpen;
    };

    CloseLog();
    ~CloseLog();
    CloseLog(const CloseLog&) = delete;
    CloseLog& operator=(const CloseLog&) = delete;

    const std::vector<Close>& closes() const { return closes_; }
    void note(Close close) { closes_.push_back(close); }

private:
    std::vector<Close> closes_;
};

}  // namespace wubrik::testing
