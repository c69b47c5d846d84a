#pragma once
// A disk that fills up, made without touching the machine's: a child process
// with a mount namespace of its own mounts a small tmpfs, which only it sees
// and which goes when it ends.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>

namespace wubrik::testing {

struct ChildReport {
    enum class Outcome { kRan, kNotPossible, kDied };
    Outcome outcome = Outcome::kDied;
    // What work returned, passed back through a pipe; why the file system
    // could not be made; or how the child died.
    std::string text;
};

// Runs work in the child, with a tmpfs of the given size at mountPoint, and
// waits for it. work must not use GoogleTest's checks, which would fail in the
// child unseen: it reports in the text it returns.
ChildReport runOnSmallFileSystem(const std::filesystem::path& mountPoint, std::size_t bytes,
                                 const std::function<std::string()>& work);

}  // namespace wubrik::testing
