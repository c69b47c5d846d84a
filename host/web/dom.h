#pragma once
// The page's half of the browser runtime, as C++ sees it: one named, typed
// call for each thing the page does (host/web/page/, the functions main.js
// gathers under wubrikPage). Nothing else in the program reaches
// JavaScript. Windows are named by the number the page gives them, elements
// by their index in the form's description; places are CSS pixels.

#include <optional>
#include <string>
#include <string_view>

namespace wubrik::host::web::dom {

// The element kinds and borders as the page numbers them.
enum class Kind : int { Label = 0, TextBox = 1, Picture = 2 };
enum class Edge : int { None = 0, Sunken = 1, Standard = 2 };
enum class BoxStyle : int { Information = 0, YesNo = 1, Warning = 2 };

// The page calls back into the program with this pointer as the first
// argument of each wubrik_web_* entry point.
void attach(void* backend);

int createWindow(std::string_view caption, std::string_view background, std::string_view picture);
void setWindowFont(int window, std::string_view family, int points);
void addElement(int window, int index, Kind kind, std::string_view name, int tabIndex,
                std::string_view accessibleText);
void setBounds(int window, int index, int left, int top, int width, int height, bool autoSize);
struct Look {
    std::string_view foreground;
    std::string_view background;
    std::string_view fontFamily;  // empty: the window's
    int points = 0;               // 0: the window's
    bool rightAligned = false;
    Edge edge = Edge::None;
};
void setLook(int window, int index, const Look& look);
void setPicture(int window, int index, std::string_view url);
std::string text(int window, int index);
void setText(int window, int index, std::string_view text);
void setVisible(int window, int index, bool visible);
void setEnabled(int window, int index, bool enabled);
void setPlace(int window, int index, int left, int top);
void openWindow(int window);
void shutWindow(int window);
void destroyWindow(int window);
void focus(int window, int index);
void takeBackFocus(int window);

// The blocking calls: each suspends the program (Asyncify) until the player
// answers, while the page goes on handling events. Before a box shows, what
// the program wrote to its files is stored in the browser.
//
// 1 for OK, 6 for Yes, 7 for No; keys typed before guardMs has run out from
// the box's showing are dropped.
int showMessage(std::string_view text, std::string_view title, BoxStyle style, int guardMs);
// Nothing on Cancel.
std::optional<std::string> askForText(std::string_view prompt, std::string_view title);
// entriesJson: [{"index":N,"caption":"…","submenu":[…]}, …]; -1 when none was chosen.
int chooseFromMenu(std::string_view entriesJson);

// Puts folder on the browser's own storage, where what the program writes
// stays between visits, and reads what is stored there; recordFile in it is
// what the page's download and upload exchange.
void mountStorage(std::string_view folder, std::string_view recordFile);

// Calls the program's wubrik_web_run_posted once the page is idle.
void post();
// Calls wubrik_web_clock_reached after milliseconds; a later call replaces
// it, a negative one cancels it.
void wakeAfter(double milliseconds);

void prepareSound(std::string_view url);
void playSound(std::string_view url);

// The time of day in the browser's language and format.
std::string timeOfDay();

// The locale that names the language the page speaks, for the C library's
// LC_MESSAGES: zh_CN.UTF-8 where the page's words are Chinese, else C.UTF-8.
std::string messagesLocale();

// Takes the game off the page and says it has ended.
void end();

}  // namespace wubrik::host::web::dom
