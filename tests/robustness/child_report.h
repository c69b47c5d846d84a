#pragma once
// The report a forked child writes its parent through a pipe, whole, however
// the system splits it.

#include <string>
#include <string_view>

namespace wubrik::testing {

void writeAll(int descriptor, std::string_view bytes);
std::string readAll(int descriptor);

}  // namespace wubrik::testing
