#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

namespace wubrik::bench::xwatch {

// The watcher cannot go on: says why and ends with status 1.
[[noreturn]] inline void fail(const std::string& why) {
    std::fprintf(stderr, "xwatch: %s\n", why.c_str());
    std::exit(1);
}

}  // namespace wubrik::bench::xwatch
