#pragma once
// The pictures compiled into the program, by the names the forms give them.

#include <QString>
#include <string_view>

namespace wubrik::host::qt {

// The resource path of the PNG called name.
QString picturePath(std::string_view name);

// What the picture says, for screen readers; empty for one that says nothing.
QString pictureDescription(std::string_view name);

}  // namespace wubrik::host::qt
