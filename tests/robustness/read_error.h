#pragma once
// A read that fails with an I/O error, as a failing disk or a lost network
// drive makes it. This test program brings its own read() (read_error.cpp),
// which the reader's calls reach instead of the C library's; while a ReadError
// lives, a read of a descriptor open on its file fails with EIO.

#include <filesystem>
#include <string>

namespace wubrik::testing {

class ReadError {
public:
    explicit ReadError(const std::filesystem::path& file);
    ~ReadError();
    ReadError(const ReadError&) = delete;
    ReadError& operator=(const ReadError&) = delete;

    // Whether a read of descriptor is to fail.
    static bool failsFor(int descriptor);

private:
    std::string file_;
};

}  // namespace wubrik::testing
