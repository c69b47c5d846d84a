#pragma once
// How the form's description looks on a page: its colours and fonts as CSS,
// its pictures and files as addresses beside the page. Plain functions, so
// they are tested without a browser.

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "host/form_description.h"

namespace wubrik::host::web {

// An RGB colour as #RRGGBB; the desktop's colours as the browser's own
// system colours, which follow its light, dark and forced-colour schemes:
// caption text as highlighted text, a window's background as Canvas.
std::string cssColour(const Colour& colour);

// A CSS font-family list that finds the face the family names on each
// system: 宋体 is SimSun on Windows, Songti on macOS, and a Song face of Noto
// or AR PL on ChromeOS and Linux.
std::string cssFontFamily(std::string_view family);

// The address of a picture of the description, by its resource name.
std::string pictureUrl(std::string_view resource);

// A file of the program's folder as an address beside the page; nothing for
// a file outside that folder.
std::optional<std::string> fileUrl(const std::filesystem::path& programFolder,
                                   const std::filesystem::path& file);

// The entries under parent, with their submenus, as the page's menu takes
// them: [{"index":N,"caption":"…","submenu":[…]}, …].
std::string menuJson(std::span<const MenuEntryDescription> menu, MenuId parent);

// A text as a JSON string, quotes included.
std::string jsonString(std::string_view text);

}  // namespace wubrik::host::web
