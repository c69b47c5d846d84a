// Writes the page's files that say what the game is called and how it looks
// from the game's own description, so that the page restates none of it: the
// web app manifest, and the page with its title. Run at build time under node.
//
//   web_page_files INDEX_TEMPLATE INDEX MANIFEST ICON_FILE:SIZE...

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "game/form1_description.h"
#include "host/web/look.h"

namespace {

using wubrik::host::web::cssColour;
using wubrik::host::web::jsonString;

std::string manifest(const std::vector<std::string_view>& icons) {
    const auto& form = wubrik::game::kForm1;
    std::string json = "{\n";
    json += "  \"name\": " + jsonString(form.applicationTitle) + ",\n";
    json += "  \"short_name\": " + jsonString(form.applicationTitle) + ",\n";
    json += "  \"lang\": \"zh-CN\",\n";
    json += "  \"start_url\": \"./\",\n";
    json += "  \"scope\": \"./\",\n";
    // The form is maximized without a border: as much of the screen as the
    // device gives an app.
    json += "  \"display\": \"fullscreen\",\n";
    json += "  \"display_override\": [\"fullscreen\", \"standalone\"],\n";
    json += "  \"background_color\": " + jsonString(cssColour(form.background)) + ",\n";
    json += "  \"theme_color\": " + jsonString(cssColour(form.background)) + ",\n";
    json += "  \"icons\": [";
    for (std::size_t i = 0; i < icons.size(); ++i) {
        const std::string_view icon = icons[i];
        const std::size_t colon = icon.rfind(':');
        const std::string_view file = icon.substr(0, colon);
        const std::string size(icon.substr(colon + 1));
        json += std::string(i ? "," : "") +
                "\n    {\"src\": " + jsonString("pictures/" + std::string(file)) +
                ", \"sizes\": \"" + size + "x" + size + "\", \"type\": \"image/png\"}";
    }
    return json + "\n  ]\n}\n";
}

bool writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    out.close();
    if (!out) std::cerr << "web_page_files: cannot write " << path << '\n';
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc < 4) {
        std::cerr << "usage: web_page_files INDEX_TEMPLATE INDEX MANIFEST ICON_FILE:SIZE...\n";
        return EXIT_FAILURE;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::stringstream page;
    page << in.rdbuf();
    if (!in) {
        std::cerr << "web_page_files: cannot read " << argv[1] << '\n';
        return EXIT_FAILURE;
    }
    std::string index = page.str();
    constexpr std::string_view kTitleMark = "@TITLE@";
    const std::size_t mark = index.find(kTitleMark);
    if (mark == std::string::npos) {
        std::cerr << "web_page_files: " << argv[1] << " has no " << kTitleMark << '\n';
        return EXIT_FAILURE;
    }
    index.replace(mark, kTitleMark.size(), wubrik::game::kForm1.applicationTitle);
    const std::vector<std::string_view> icons(argv + 4, argv + argc);
    return writeFile(argv[2], index) && writeFile(argv[3], manifest(icons)) ? EXIT_SUCCESS
                                                                            : EXIT_FAILURE;
}
