#include "host/web/look.h"

#include <gtest/gtest.h>

#include <string>

#include "game/form1_description.h"

namespace wubrik::host::web {
namespace {

// The desktop's colours become the browser's own, so that its colour schemes
// and forced colours reach the game; the description's own colours stay exact.
TEST(WebLook, ColoursAsCss) {
    struct Case {
        Colour colour;
        const char* css;
    };
    for (const Case& c :
         {Case{Rgb{0x80, 0x80, 0xFF}, "#8080FF"}, Case{Rgb{0, 0x0A, 0xFF}, "#000AFF"},
          Case{SystemColour::HighlightText, "HighlightText"},
          Case{SystemColour::CaptionText, "HighlightText"}, Case{SystemColour::Window, "Canvas"},
          Case{Transparent{}, "transparent"}}) {
        EXPECT_EQ(cssColour(c.colour), c.css);
    }
}

// 宋体 leads a list of the Song faces each system has, under their own names,
// and ends in the generic serif; another family is only quoted.
TEST(WebLook, SongFontListFindsAFaceOnEachSystem) {
    const std::string song = cssFontFamily("宋体");
    EXPECT_EQ(song.rfind("\"宋体\", ", 0), 0U) << song;
    for (const char* face :
         {"\"SimSun\"", "\"Songti SC\"", "\"Noto Serif CJK SC\"", "\"AR PL UMing CN\""}) {
        EXPECT_NE(song.find(face), std::string::npos) << face;
    }
    EXPECT_TRUE(song.ends_with(", serif")) << song;
    EXPECT_EQ(cssFontFamily("Say \"hi\""), "\"Say \\\"hi\\\"\", sans-serif");
}

// The sound and the pictures lie beside the page: a file of the program's
// folder is its path below it, and nothing outside it gets an address.
TEST(WebLook, ProgramFilesAsAddressesBesideThePage) {
    EXPECT_EQ(fileUrl("/wubrik", "/wubrik/fire.wav"), "fire.wav");
    EXPECT_EQ(fileUrl("/wubrik/", "/wubrik/sounds/./fire.wav"), "sounds/fire.wav");
    EXPECT_EQ(fileUrl("/wubrik", "/record/game.dat"), std::nullopt);
    EXPECT_EQ(fileUrl("/wubrik", "/wubrik/../etc/passwd"), std::nullopt);
    EXPECT_EQ(fileUrl("/wubrik", "/wubrik"), std::nullopt);
    EXPECT_EQ(pictureUrl("skyline"), "pictures/skyline.png");
}

TEST(WebLook, JsonStringsEscapeQuotesBackslashesAndControls) {
    EXPECT_EQ(jsonString("使用说明"), "\"使用说明\"");
    EXPECT_EQ(jsonString("a\"b\\c\r\n"), "\"a\\\"b\\\\c\\u000D\\u000A\"");
}

// The page's menu is the description's tree: the entries under mnuHelp in
// their order, with 速度's three levels under it and nothing for the hidden
// root itself.
TEST(WebLook, MenuTreeForThePage) {
    using namespace game::form1;
    EXPECT_EQ(menuJson(game::kForm1.menu, mnuHelp),
              "[{\"index\":1,\"caption\":\"使用说明\",\"submenu\":[]},"
              "{\"index\":2,\"caption\":\"时间设定\",\"submenu\":[]},"
              "{\"index\":3,\"caption\":\"速度\",\"submenu\":["
              "{\"index\":4,\"caption\":\"Level1\",\"submenu\":[]},"
              "{\"index\":5,\"caption\":\"Level2\",\"submenu\":[]},"
              "{\"index\":6,\"caption\":\"Level3\",\"submenu\":[]}]},"
              "{\"index\":7,\"caption\":\"退出\",\"submenu\":[]}]");
    EXPECT_EQ(menuJson(game::kForm1.menu, mnuabout), "[]");
}

}  // namespace
}  // namespace wubrik::host::web
