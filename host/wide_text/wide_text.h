#pragma once
// UTF-16 to a narrow code page for the Windows calls and files that take bytes.

#include <optional>
#include <string>
#include <string_view>

namespace wubrik::host {

// The text in codePage, whole or not at all. Nothing when the code page cannot
// spell every character: a best-fit look-alike or a '?' in its place would say
// something else. For UTF-8, nothing when the UTF-16 is broken.
std::optional<std::string> narrowText(std::wstring_view wide, unsigned int codePage);

}  // namespace wubrik::host
