#pragma once
// A broken property is a crash to libFuzzer, which keeps the input that broke
// it and stops.

#include <cstdio>
#include <cstdlib>

namespace wubrik::fuzz {

inline void require(bool holds, const char* property) {
    if (holds) return;
    std::fprintf(stderr, "property broken: %s\n", property);
    std::abort();
}

}  // namespace wubrik::fuzz
