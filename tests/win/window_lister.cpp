// The end-to-end tests' eyes inside Wine: reads the game's windows back
// through Win32 itself, as another program on the same desktop would.
//
// Reads one command a line from stdin and answers each with one line of JSON
// on stdout:
//   windows PROGRAM    every top-level window of the processes running
//                      PROGRAM (a full Windows path, or a file name for any
//                      folder), with all their child windows
//   screen             the primary screen's size
// A window is {"handle", "class", "text", "id", "visible", "enabled",
// "focused", "foreground", "maximized", "rect": [left, top, right, bottom] on
// the screen, "style", "exStyle", "owner" (the owner's handle, 0 for none),
// "children": [...]}. Wine cannot hand a menu's entries or a window's icon to
// another process, so neither is listed: the tests see the icon on the X side.

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cwctype>
#include <iostream>
#include <string>
#include <vector>

namespace {

// Each command takes one pass: main matches the line, listWindows gathers the handles of matching
// top-level windows, and describe turns each into JSON, calling itself for the children. Handles
// are collected before any window is described, so a window may change or close in between; the
// readers then fall back to empty or zero values. Text stays UTF-16 while it is read from Win32
// and becomes UTF-8 only in quoted. The constant below limits how long one message to a window may
// wait, so that a hung program cannot stall the answer.
constexpr UINT kAnswerWithinMs = 2000;

std::string utf8(std::wstring_view text) {
    // A source length of zero makes WideCharToMultiByte fail, so empty text is answered here.
    if (text.empty()) return {};
    const int size = static_cast<int>(text.size());
    // The first call only measures. Because the source length is passed explicitly, no terminator
    // is counted and the string gets exactly the bytes it needs.
    const int length =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), size, out.data(), length, nullptr, nullptr);
    return out;
}

std::string quoted(std::wstring_view text) {
    std::string out = "\"";
    for (const char c : utf8(text)) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof(escaped), "\\u%04x", c);
                    out += escaped;
                } else {
                    out += c;
                }
        }
    }
    return out + "\"";
}

// Asks the window itself, so an edit control's text comes across processes.
std::wstring windowText(HWND window) {
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, kAnswerWithinMs,
                             &length)) {
        return {};
    }
    // WM_GETTEXT counts the terminator in its buffer size, hence the extra character.
    std::wstring text(length + 1, L'\0');
    DWORD_PTR copied = 0;
    SendMessageTimeoutW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                        SMTO_ABORTIFHUNG, kAnswerWithinMs, &copied);
    // Drops the terminator: for a length of 5 the buffer holds 6 and is cut back to 5. The smaller
    // count wins if the text changed between the two messages, and if the second one times out,
    // copied stays 0 and the text is empty.
    text.resize(std::min<std::size_t>(copied, length));
    return text;
}

std::wstring className(HWND window) {
    wchar_t name[256] = {};
    const int length = GetClassNameW(window, name, static_cast<int>(std::size(name)));
    // GetClassNameW returns 0 on failure, which gives an empty name.
    return std::wstring(name, static_cast<std::size_t>(std::max(length, 0)));
}

// Taken once per listing, so every window in an answer is compared with the same two handles.
struct Focus {
    HWND focused = nullptr;
    HWND foreground = nullptr;
};

std::string describe(HWND window, const Focus& focus);

BOOL CALLBACK collectChild(HWND child, LPARAM found) {
    reinterpret_cast<std::vector<HWND>*>(found)->push_back(child);
    return TRUE;
}

// Builds the JSON object for one window and, by recursion, its whole subtree.
std::string describe(HWND window, const Focus& focus) {
    RECT rect{};
    GetWindowRect(window, &rect);
    const std::wstring windowClass = className(window);
    std::string out =
        "{\"handle\":" + std::to_string(reinterpret_cast<std::uintptr_t>(window)) +
        ",\"class\":" + quoted(windowClass) + ",\"text\":" + quoted(windowText(window)) +
        ",\"id\":" + std::to_string(GetDlgCtrlID(window)) +
        ",\"visible\":" + (IsWindowVisible(window) ? "true" : "false") +
        ",\"enabled\":" + (IsWindowEnabled(window) ? "true" : "false") +
        ",\"focused\":" + (focus.focused == window ? "true" : "false") +
        ",\"foreground\":" + (focus.foreground == window ? "true" : "false") +
        ",\"maximized\":" + (IsZoomed(window) ? "true" : "false") + ",\"rect\":[" +
        std::to_string(rect.left) + "," + std::to_string(rect.top) + "," +
        std::to_string(rect.right) + "," + std::to_string(rect.bottom) + "]" +
        ",\"style\":" + std::to_string(static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE))) +
        ",\"exStyle\":" + std::to_string(static_cast<DWORD>(GetWindowLongW(window, GWL_EXSTYLE))) +
        ",\"owner\":" +
        std::to_string(reinterpret_cast<std::uintptr_t>(GetWindow(window, GW_OWNER)));
    std::vector<HWND> children;
    // EnumChildWindows reports descendants at every depth, so without the parent check below a
    // grandchild would be listed both here and under its own parent.
    EnumChildWindows(window, collectChild, reinterpret_cast<LPARAM>(&children));
    out += ",\"children\":[";
    bool first = true;
    for (const HWND child : children) {
        if (GetParent(child) != window) continue;  // grandchildren come with their parent
        if (!first) out += ",";
        first = false;
        out += describe(child, focus);
    }
    return out + "]}";
}

// Gives the lowercased full path of the process's program, or an empty string if the process
// cannot be opened or queried.
std::wstring imageName(DWORD processId) {
    const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
    if (!process) return {};
    wchar_t path[MAX_PATH * 4] = {};
    // Goes in as the buffer's capacity and comes back as the path's length without the terminator.
    DWORD length = static_cast<DWORD>(std::size(path));
    const BOOL known = QueryFullProcessImageNameW(process, 0, path, &length);
    CloseHandle(process);
    if (!known) return {};
    std::wstring name(path, length);
    std::ranges::transform(name, name.begin(), [](wchar_t c) { return std::towlower(c); });
    return name;
}

struct Search {
    std::wstring image;
    std::vector<HWND> found;
};

BOOL CALLBACK collectTopLevel(HWND window, LPARAM search) {
    auto* wanted = reinterpret_cast<Search*>(search);
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    const std::wstring image = imageName(processId);
    // A backslash, slash or colon means the caller gave a path, which must then equal the whole
    // image path.
    const bool anyFolder = wanted->image.find_first_of(L"\\/:") == std::wstring::npos;
    // A bare name must be the entire last component. For "game.exe", "c:\games\game.exe" matches
    // because the character before the name, at index 17 - 8 - 1 = 8, is a backslash;
    // "c:\games\mygame.exe" has a "y" there and is refused.
    const bool matches = anyFolder ? image.size() >= wanted->image.size() &&
                                         image.ends_with(wanted->image) &&
                                         (image.size() == wanted->image.size() ||
                                          image[image.size() - wanted->image.size() - 1] == L'\\')
                                   : image == wanted->image;
    if (matches) wanted->found.push_back(window);
    // Returning TRUE keeps the enumeration going, since a program may own several top-level
    // windows.
    return TRUE;
}

std::string listWindows(std::wstring image) {
    // imageName lowercases its result the same way, so the two compare without regard to case.
    std::ranges::transform(image, image.begin(), [](wchar_t c) { return std::towlower(c); });
    Search search{image, {}};
    EnumWindows(collectTopLevel, reinterpret_cast<LPARAM>(&search));
    Focus focus;
    focus.foreground = GetForegroundWindow();
    if (!search.found.empty()) {
        GUITHREADINFO thread{};
        // GetGUIThreadInfo fails unless the size is set first.
        thread.cbSize = sizeof(thread);
        // Focus belongs to a thread's input state, and GetFocus would only see this program's own.
        // The thread of the first window found is asked; if that fails, focused stays null and no
        // window is reported as focused.
        if (GetGUIThreadInfo(GetWindowThreadProcessId(search.found.front(), nullptr), &thread)) {
            focus.focused = thread.hwndFocus;
        }
    }
    std::string out = "[";
    for (std::size_t i = 0; i < search.found.size(); ++i) {
        if (i > 0) out += ",";
        out += describe(search.found[i], focus);
    }
    return out + "]";
}

std::wstring wide(const std::string& text) {
    const int length =
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), length);
    return out;
}

}  // namespace

int main() {
    std::string line;
    while (std::getline(std::cin, line)) {
        // Input with CRLF line ends would otherwise leave a carriage return that spoils the
        // "screen" comparison and the program name.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::string answer;
        // Searching backwards from position 0 can only match at the start, so this is a prefix
        // test; 8 is the length of "windows " with its space.
        if (line.rfind("windows ", 0) == 0) {
            answer = listWindows(wide(line.substr(8)));
        } else if (line == "screen") {
            answer = "[";
            answer += std::to_string(GetSystemMetrics(SM_CXSCREEN));
            answer += ",";
            answer += std::to_string(GetSystemMetrics(SM_CYSCREEN));
            answer += "]";
        } else {
            answer = "{\"error\":";
            answer += quoted(wide("unknown command: " + line));
            answer += "}";
        }
        std::fwrite(answer.data(), 1, answer.size(), stdout);
        std::fputc('\n', stdout);
        // Piped output is normally buffered in full, so without the flush a caller waiting for
        // this answer before sending its next command would wait forever.
        std::fflush(stdout);
    }
}
