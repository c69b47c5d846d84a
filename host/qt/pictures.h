#pragma once
// The pictures the program links in (assets/), by the names the forms give them.

#include <QString>
#include <string_view>

namespace wubrik::host::qt {

// The resource path of the PNG called name.
QString picturePath(std::string_view name);

}  // namespace wubrik::host::qt
