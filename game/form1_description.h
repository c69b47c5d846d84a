/*
 * Constant tables describe the elements, timers and menu, and kForm1 gathers them with the
 * window's own settings into what show() hands to the runtime. Names tie the parts together: a
 * menu entry gives its parent by name, and the ids are found by name, so a renamed entry needs the
 * same change wherever its name is quoted. The texts here are only starting values, which load()
 * and the other handlers replace while the game runs.
 */
#pragma once
// Form1 as data: the window, its elements, timers and menu in their initial
// state. The runtime builds the window from it; the handlers name its parts
// through the ids at the end, looked up here by name when compiling.

#include <array>
#include <string_view>

#include "host/form_description.h"

namespace wubrik::game {

namespace form1_data {

using namespace host;

inline constexpr Rgb kGrey{0x80, 0x80, 0x80};
inline constexpr Rgb kWhite{0xFF, 0xFF, 0xFF};
inline constexpr std::string_view kSong = "宋体";
inline constexpr std::string_view kGb2312 = "GB2312";
inline constexpr Font kSmall{kSong, 9, 400, kGb2312};

// The look shared by the fixed captions above the text boxes; only name, place and wording differ.
// Designated initialisers must keep the order in which the struct declares its fields.
constexpr ElementDescription heading(std::string_view name, TwipsRect bounds,
                                     std::string_view caption) {
    return {.name = name,
            .kind = ElementKind::Label,
            .bounds = bounds,
            .text = caption,
            .foreground = SystemColour::HighlightText,
            .background = Transparent{},
            .font = kSmall,
            .autoSize = true};
}

// Takes no text: load() fills Text1 and Text2 from the stored record and Text3 from the name typed
// in, while Text4 is first written on a hit.
constexpr ElementDescription textBox(std::string_view name, TwipsRect bounds, Colour foreground,
                                     TextAlignment alignment, int tabIndex) {
    return {.name = name,
            .kind = ElementKind::TextBox,
            .bounds = bounds,
            .foreground = foreground,
            .background = kGrey,
            .font = kSmall,
            .alignment = alignment,
            .border = Border::Standard,
            .tabIndex = tabIndex};
}

}  // namespace form1_data

// The lambda keeps the using directive for form1_data out of the enclosing namespace, where each
// file that includes this header would see it.
inline constexpr std::array kForm1Elements = [] {
    using namespace form1_data;
    // The count is written out, so it must change together with the list. Label1 is the falling
    // letter: it starts hidden with the text "a", which makes the a key the first hit, and
    // fallTick shows it. Label11 holds the countdown itself, not a copy of it: a limit of 2
    // minutes writes 120, and the tick that finds 1 there, the 120th, ends the game. Label10 has
    // no text until the first clock tick.
    return std::array<ElementDescription, 13>{{
        {.name = "Label1",
         .kind = ElementKind::Label,
         .bounds = {7320, 0, 360, 720},
         .text = "a",
         .foreground = SystemColour::HighlightText,
         .background = Transparent{},
         .font = Font{kSong, 36, 400, kGb2312},
         .visible = false,
         .autoSize = true},
        {.name = "Picture1",
         .kind = ElementKind::PictureBox,
         .bounds = {2880, 240, 3750, 450},
         .picture = "banner",
         .accessibleText = "鼠标右键设置",
         .autoSize = true,
         .tabIndex = 5},
        heading("Label6", {8160, 240, 540, 180}, "最高分"),
        textBox("Text1", {8160, 600, 855, 270}, SystemColour::CaptionText, TextAlignment::Right, 1),
        heading("Label7", {9315, 240, 360, 180}, "姓名"),
        textBox("Text2", {9315, 585, 855, 270}, SystemColour::CaptionText, TextAlignment::Right, 2),
        heading("Label8", {7755, 1200, 720, 180}, "你的姓名"),
        textBox("Text3", {7755, 1560, 855, 270}, kWhite, TextAlignment::Right, 3),
        heading("Label9", {8880, 1200, 360, 180}, "得分"),
        textBox("Text4", {8835, 1560, 855, 270}, SystemColour::Window, TextAlignment::Right, 4),
        {.name = "Label10",
         .kind = ElementKind::Label,
         .bounds = {10710, 630, 150, 240},
         .foreground = kWhite,
         .background = kGrey,
         .font = kSmall,
         .autoSize = true,
         .border = Border::FixedSunken},
        {.name = "Label11",
         .kind = ElementKind::Label,
         .bounds = {10710, 1365, 180, 300},
         .text = "0",
         .foreground = kWhite,
         .background = kGrey,
         .autoSize = true,
         .border = Border::FixedSunken},
        textBox("Text5", {315, 7140, 7050, 270}, kWhite, TextAlignment::Left, 0),
    }};
}();

// Timer2 moves the letter; its interval of 0 stands until a key press sets it to the current
// speed. Timer3 refreshes the time of day each second. Timer4 starts disabled and is enabled by a
// key press, so the countdown waits for the player.
inline constexpr std::array kForm1Timers = std::array<host::TimerDescription, 3>{{
    {.name = "Timer2", .enabled = true, .intervalMs = 0},
    {.name = "Timer3", .enabled = true, .intervalMs = 1000},
    {.name = "Timer4", .enabled = false, .intervalMs = 1000},
}};

// A tree given by parent names: mnuLevel1 lies under mnuSpeed, which lies under mnuHelp. mnuHelp
// is invisible in itself and serves as the root that mouseDown pops up on a right click. It and
// mnuSpeed only hold other entries, so menuClick has no branch for them.
inline constexpr std::array kForm1Menu = std::array<host::MenuEntryDescription, 8>{{
    {.name = "mnuHelp", .caption = "Help", .visible = false},
    {.name = "mnuabout", .caption = "使用说明", .parent = "mnuHelp"},
    {.name = "mnutime", .caption = "时间设定", .parent = "mnuHelp"},
    {.name = "mnuSpeed", .caption = "速度", .parent = "mnuHelp"},
    {.name = "mnuLevel1", .caption = "Level1", .parent = "mnuSpeed"},
    {.name = "mnuLevel2", .caption = "Level2", .parent = "mnuSpeed"},
    {.name = "mnuLevel3", .caption = "Level3", .parent = "mnuSpeed"},
    {.name = "mnuQuit", .caption = "退出", .parent = "mnuHelp"},
}};

// The window has no border, so the game offers its own ways out: the Esc key and the mnuQuit
// entry, which both call end().
inline constexpr host::FormDescription kForm1{
    .name = "Form1",
    .caption = "Wubrikv2.2",
    // Input boxes carry the program's name, as they did where the game comes from.
    .applicationTitle = "Wubrik",
    .clientBounds = {1305, 1095, 11325, 8085},
    .background = {0x80, 0x80, 0xFF},
    .picture = "skyline",
    .smallIcon = "icon16",
    .largeIcon = "icon32",
    .font = {form1_data::kSong, 12, 400, form1_data::kGb2312},
    .maximized = true,
    .borderless = true,
    .showInTaskbar = false,
    .keyPreview = true,
    .elements = kForm1Elements,
    .timers = kForm1Timers,
    .menu = kForm1Menu,
};

namespace form1 {

using host::ElementId;
using host::MenuId;
using host::TimerId;

// This and the two lookups below pair each table with its id type. Being constexpr, they can set
// the constants that follow while compiling, so the handlers search for no names at run time.
constexpr ElementId element(std::string_view name) {
    return host::findByName<ElementId>(kForm1Elements, name);
}
constexpr TimerId timer(std::string_view name) {
    return host::findByName<TimerId>(kForm1Timers, name);
}
constexpr MenuId menu(std::string_view name) {
    return host::findByName<MenuId>(kForm1Menu, name);
}

// The handlers reach these through "using namespace form1" and pass them to the window's calls.
inline constexpr ElementId Label1 = element("Label1");
inline constexpr ElementId Picture1 = element("Picture1");
inline constexpr ElementId Label6 = element("Label6");
inline constexpr ElementId Text1 = element("Text1");
inline constexpr ElementId Label7 = element("Label7");
inline constexpr ElementId Text2 = element("Text2");
inline constexpr ElementId Label8 = element("Label8");
inline constexpr ElementId Text3 = element("Text3");
inline constexpr ElementId Label9 = element("Label9");
inline constexpr ElementId Text4 = element("Text4");
inline constexpr ElementId Label10 = element("Label10");
inline constexpr ElementId Label11 = element("Label11");
inline constexpr ElementId Text5 = element("Text5");

// timerTick compares the id it is given with these three to choose the handler.
inline constexpr TimerId Timer2 = timer("Timer2");
inline constexpr TimerId Timer3 = timer("Timer3");
inline constexpr TimerId Timer4 = timer("Timer4");

// mouseDown opens the menu at mnuHelp; menuClick compares the chosen entry with the others.
inline constexpr MenuId mnuHelp = menu("mnuHelp");
inline constexpr MenuId mnuabout = menu("mnuabout");
inline constexpr MenuId mnutime = menu("mnutime");
inline constexpr MenuId mnuSpeed = menu("mnuSpeed");
inline constexpr MenuId mnuLevel1 = menu("mnuLevel1");
inline constexpr MenuId mnuLevel2 = menu("mnuLevel2");
inline constexpr MenuId mnuLevel3 = menu("mnuLevel3");
inline constexpr MenuId mnuQuit = menu("mnuQuit");

}  // namespace form1

}  // namespace wubrik::game
