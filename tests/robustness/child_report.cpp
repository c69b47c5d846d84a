/*
 * Loops over write and read until the whole text is through, retrying calls that a signal
 * interrupted.
 */
#include "tests/robustness/child_report.h"

#include <unistd.h>

#include <cerrno>

namespace wubrik::testing {

void writeAll(int descriptor, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        // The caller is not told; the reader just gets a shorter text.
        if (written <= 0) return;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

std::string readAll(int descriptor) {
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(descriptor, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        // 0 comes once every write end is closed; an error also returns what has arrived.
        if (got <= 0) return text;
        text.append(buffer, static_cast<std::size_t>(got));
    }
}

}  // namespace wubrik::testing
