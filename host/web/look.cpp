/*
 * Builds the strings the page takes from colours, font families, resource names, file paths and
 * menu entries, keeping no state between calls. Text that ends up between quotes is escaped on the
 * way: quotedFamily does it for CSS, jsonString for JSON. menuJson calls itself for a submenu, so
 * one call gives the whole tree below an entry.
 */
#include "host/web/look.h"

#include <array>
#include <cstdio>

#include "host/menu_entries.h"

namespace wubrik::host::web {

namespace {

// Joins the lambdas in cssColour into one callable for std::visit; a kind of Colour that none of
// them accepts stops the build.
template <typename... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
template <typename... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

// The Song faces that stand in for 宋体, in the order a system is likely to
// have them, each under the names its fonts give it.
constexpr std::array kSongFaces = {
    "宋体",           "SimSun",
    "NSimSun",        "Songti SC",
    "STSong",         "Noto Serif CJK SC",
    "Noto Serif SC",  "Source Han Serif SC",
    "AR PL UMing CN", "AR PL SungtiL GB",
};
constexpr std::string_view kSong = "宋体";

std::string quotedFamily(std::string_view family) {
    std::string quoted = "\"";
    for (char c : family) {
        // A bare quote would end the CSS string early, so a"b is written "a\"b".
        if (c == '"' || c == '\\') quoted += '\\';
        quoted += c;
    }
    return quoted + '"';
}

}  // namespace

std::string cssColour(const Colour& colour) {
    return std::visit(Overloaded{
                          [](const Rgb& rgb) {
                              // Room for #, six digits and the closing zero: 255, 128, 0 gives
                              // #FF8000.
                              std::array<char, 8> hex{};
                              std::snprintf(hex.data(), hex.size(), "#%02X%02X%02X", rgb.red,
                                            rgb.green, rgb.blue);
                              return std::string(hex.data());
                          },
                          [](SystemColour system) {
                              switch (system) {
                                  // A caption's text is drawn on the caption's colour, as
                                  // highlighted text is on the highlight's.
                                  case SystemColour::HighlightText:
                                  case SystemColour::CaptionText:
                                      return std::string("HighlightText");
                                  case SystemColour::Window:
                                      return std::string("Canvas");
                              }
                              return std::string("CanvasText");
                          },
                          [](Transparent) { return std::string("transparent"); },
                      },
                      colour);
}

std::string cssFontFamily(std::string_view family) {
    if (family != kSong) return quotedFamily(family) + ", sans-serif";
    std::string list;
    for (std::string_view face : kSongFaces) list += quotedFamily(face) + ", ";
    return list + "serif";
}

std::string pictureUrl(std::string_view resource) {
    return "pictures/" + std::string(resource) + ".png";
}

std::optional<std::string> fileUrl(const std::filesystem::path& programFolder,
                                   const std::filesystem::path& file) {
    // Compares the paths as text, without touching the disk: under /game, /game/x/../a.wav gives
    // a.wav, and /other/a.wav gives ../other/a.wav, which is refused below.
    const std::filesystem::path relative =
        file.lexically_normal().lexically_relative(programFolder.lexically_normal());
    // Empty means no relative path exists, as between an absolute and a relative one; "." is the
    // folder itself.
    if (relative.empty() || relative == "." || *relative.begin() == "..") return std::nullopt;
    return relative.generic_string();
}

std::string jsonString(std::string_view text) {
    std::string json = "\"";
    for (char c : text) {
        // Where char is signed, the bytes of 宋 are negative and would pass for control characters
        // without this cast.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            json += '\\';
            json += c;
        } else if (byte < 0x20) {
            std::array<char, 7> escape{};
            std::snprintf(escape.data(), escape.size(), "\\u%04X", byte);
            json += escape.data();
        } else {
            json += c;
        }
    }
    return json + '"';
}

std::string menuJson(std::span<const MenuEntryDescription> menu, MenuId parent) {
    std::string json = "[";
    for (const MenuItem& item : itemsUnder(menu, parent)) {
        // More than the opening bracket means an entry came before.
        if (json.size() > 1) json += ',';
        json += "{\"index\":" + std::to_string(item.id.index) +
                ",\"caption\":" + jsonString(item.caption) + ",\"submenu\":" +
                (item.opensSubmenu ? menuJson(menu, item.id) : std::string("[]")) + '}';
    }
    return json + ']';
}

}  // namespace wubrik::host::web
