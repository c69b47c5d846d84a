/*
 * Lays out a dialog template in memory and runs it through one box procedure, modally in
 * askForText and modelessly in InputBox. Both pass a Conversation as the creation parameter.
 * WM_INITDIALOG stores its address in the box's DWLP_USER slot and fills the controls from it, and
 * the command handler later finds it there to write the answer. The Conversation must therefore
 * stay at one address for as long as the box can still take a command.
 */
#include "host/win/input_box.h"

#include <windowsx.h>

#include <cstring>
#include <vector>

#include "host/win/box_font.h"
#include "host/win/handles.h"

namespace wubrik::host::win {
namespace {

constexpr WORD kPromptId = 1001;
constexpr WORD kEntryId = 1002;
// Ordinals of the system's predefined window classes, written in an item after 0xFFFF in place of
// a class name.
constexpr WORD kButtonClass = 0x0080;
constexpr WORD kEditClass = 0x0081;
constexpr WORD kStaticClass = 0x0082;

// Layout in dialog units: the prompt at the top left, OK and Cancel to its
// right, the entry line across the bottom.
struct Item {
    DWORD style;
    DWORD exStyle;
    short x, y, cx, cy;
    WORD id;
    WORD windowClass;
    const wchar_t* text;
};

constexpr short kBoxWidth = 240;
constexpr short kBoxHeight = 86;

// The order here is also the tab order: OK, Cancel, entry. SS_NOPREFIX shows an ampersand in the
// prompt as typed instead of underlining the next letter.
constexpr Item kItems[] = {
    {WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, 0, 7, 7, 170, 48, kPromptId, kStaticClass, L""},
    {WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 185, 7, 48, 14, IDOK, kButtonClass,
     L"OK"},
    {WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 185, 25, 48, 14, IDCANCEL, kButtonClass,
     L"Cancel"},
    {WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, 7, 64, 226, 14,
     kEntryId, kEditClass, L""},
};

// A DLGTEMPLATE and its items, each item on a DWORD boundary.
class DialogTemplate {
public:
    // The dialog manager reads this as a packed stream, so the order of the writes is the format:
    // header, menu, class, title, font size and face, then the items. DS_SETFONT announces the
    // font fields, and cdit must match the number of items appended.
    explicit DialogTemplate(const std::wstring& title) {
        DLGTEMPLATE box{};
        box.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER |
                    DS_SETFOREGROUND | DS_SETFONT | DS_SHELLFONT;
        box.cdit = static_cast<WORD>(std::size(kItems));
        box.cx = kBoxWidth;
        box.cy = kBoxHeight;
        append(&box, sizeof(box));
        word(0);  // no menu
        word(0);  // the standard dialog class
        text(title.c_str());
        word(8);  // the shell's dialog font, 8 points
        text(L"MS Shell Dlg");
        for (const Item& item : kItems) {
            // Title and texts vary in length, so padding may be needed. With the title "Abc" the
            // words before the first item are 9 + 2 + 4 + 1 + 13 = 29, and one zero word brings
            // them to 30.
            align();
            DLGITEMTEMPLATE entry{};
            entry.style = item.style;
            entry.dwExtendedStyle = item.exStyle;
            entry.x = item.x;
            entry.y = item.y;
            entry.cx = item.cx;
            entry.cy = item.cy;
            entry.id = item.id;
            append(&entry, sizeof(entry));
            word(0xFFFF);
            word(item.windowClass);
            text(item.text);
            word(0);  // no creation data
        }
    }

    // Points into the vector, so it is valid only while this object lives.
    const DLGTEMPLATE* get() const { return reinterpret_cast<const DLGTEMPLATE*>(words_.data()); }

private:
    // Rounds up to whole words, as the 18-byte header takes 9. The offset is taken before resize,
    // and the pointer after it, because growing may move the storage.
    void append(const void* data, std::size_t bytes) {
        const std::size_t at = words_.size();
        words_.resize(at + (bytes + 1) / 2);
        std::memcpy(words_.data() + at, data, bytes);
    }
    void word(WORD value) { words_.push_back(value); }
    // The terminator is copied too, so an empty text still takes one zero word.
    void text(const wchar_t* value) { append(value, (std::wcslen(value) + 1) * sizeof(wchar_t)); }
    void align() {
        if (words_.size() % 2 != 0) words_.push_back(0);
    }

    std::vector<WORD> words_;
};

}  // namespace

// What the box asks and what it was told. The prompt and the fallback face are
// read only while the box is made.
struct InputBox::Conversation {
    const std::wstring* prompt;
    const host::Font* fallbackFace;
    bool modal;
    FontHandle font;
    bool answered = false;
    std::optional<std::wstring> answer;
};

namespace {

using Conversation = InputBox::Conversation;

// Null until WM_INITDIALOG has stored the address, and again once a modeless box has been
// answered.
Conversation* conversationOf(HWND box) {
    return reinterpret_cast<Conversation*>(GetWindowLongPtrW(box, DWLP_USER));
}

// The font message boxes use, so the input box reads like them in every
// language, or the fallback where that font has no Chinese.
FontHandle boxFont(HWND box, const host::Font& fallbackFace) {
    const auto metrics = systemFonts(box);
    // With an empty handle the controls keep the font named in the template.
    if (!metrics) return {};
    if (FontHandle fallback = chineseFallback(metrics->lfMessageFont, fallbackFace)) {
        return fallback;
    }
    return FontHandle(CreateFontIndirectW(&metrics->lfMessageFont));
}

// The system's own words for OK and Cancel, as its message boxes show them;
// MB_GetString is user32's, not in the import libraries, so it is looked up.
std::wstring systemButtonText(UINT which, const wchar_t* fallback) {
    using GetString = LPCWSTR(WINAPI*)(UINT);
    if (const HMODULE user32 = GetModuleHandleW(L"user32.dll")) {
        const auto getString = reinterpret_cast<GetString>(
            reinterpret_cast<void*>(GetProcAddress(user32, "MB_GetString")));
        if (getString) {
            if (const LPCWSTR text = getString(which); text && *text) return text;
        }
    }
    return fallback;
}

BOOL onInitDialog(HWND box, HWND, LPARAM parameter) {
    auto* conversation = reinterpret_cast<Conversation*>(parameter);
    SetWindowLongPtrW(box, DWLP_USER, reinterpret_cast<LONG_PTR>(conversation));
    conversation->font = boxFont(box, *conversation->fallbackFace);
    if (conversation->font) {
        for (const Item& item : kItems) {
            SetWindowFont(GetDlgItem(box, item.id), conversation->font.get(), FALSE);
        }
    }
    SetDlgItemTextW(box, kPromptId, conversation->prompt->c_str());
    // The lookup counts from zero while the button ids count from one: IDOK is 1 and asks for 0,
    // IDCANCEL is 2 and asks for 1.
    SetDlgItemTextW(box, IDOK, systemButtonText(IDOK - 1, L"OK").c_str());
    SetDlgItemTextW(box, IDCANCEL, systemButtonText(IDCANCEL - 1, L"Cancel").c_str());
    // A limit of zero lifts the edit control's default cap on typed text to its maximum.
    SendDlgItemMessageW(box, kEntryId, EM_SETLIMITTEXT, 0, 0);
    SetFocus(GetDlgItem(box, kEntryId));
    return FALSE;  // the focus is set
}

void onCommand(HWND box, int id, HWND, UINT) {
    Conversation* conversation = conversationOf(box);
    // Notifications from the entry line arrive here as well, under its own id, and are ignored.
    if (!conversation || (id != IDOK && id != IDCANCEL)) return;
    if (id == IDOK) {
        const HWND entry = GetDlgItem(box, kEntryId);
        // One extra place holds the terminator, and the copied count then trims it: "abc" gets 4
        // characters, 3 are copied, and the size becomes 3. An empty entry gives an empty string,
        // which is still an answer, unlike Cancel.
        std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(entry)) + 1, L'\0');
        text.resize(static_cast<std::size_t>(
            GetWindowTextW(entry, text.data(), static_cast<int>(text.size()))));
        conversation->answer = std::move(text);
    }
    conversation->answered = true;
    if (conversation->modal) {
        EndDialog(box, id);
    } else {
        // A box that stays once answered hears no more commands.
        SetWindowLongPtrW(box, DWLP_USER, 0);
    }
}

INT_PTR CALLBACK boxProcedure(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            // For this message the macro returns the handler's result directly, so its FALSE
            // reaches the dialog manager and the focus stays on the entry line.
            return SetDlgMsgResult(box, message,
                                   HANDLE_WM_INITDIALOG(box, wParam, lParam, onInitDialog));
        case WM_COMMAND:
            HANDLE_WM_COMMAND(box, wParam, lParam, onCommand);
            return TRUE;
        default:
            return FALSE;
    }
}

}  // namespace

std::optional<std::wstring> askForText(HINSTANCE instance, HWND owner, const std::wstring& title,
                                       const std::wstring& prompt, const host::Font& fallbackFace) {
    const DialogTemplate dialog(title);
    Conversation conversation{&prompt, &fallbackFace, true, {}};
    // Returns only when the box has ended, so the template and the conversation can live on the
    // stack. A box that could not be made returns something other than IDOK and reads as Cancel.
    const INT_PTR result = DialogBoxIndirectParamW(instance, dialog.get(), owner, boxProcedure,
                                                   reinterpret_cast<LPARAM>(&conversation));
    if (result != IDOK) return std::nullopt;
    return std::move(conversation.answer);
}

InputBox::InputBox(HINSTANCE instance, const std::wstring& title, const std::wstring& prompt,
                   const host::Font& fallbackFace)
    : conversation_(std::make_unique<Conversation>(&prompt, &fallbackFace, false)) {
    const DialogTemplate dialog(title);
    box_.reset(CreateDialogIndirectParamW(instance, dialog.get(), nullptr, boxProcedure,
                                          reinterpret_cast<LPARAM>(conversation_.get())));
    // WM_INITDIALOG has already run inside the creation call, so the caller's strings are no
    // longer needed and may go away.
    conversation_->prompt = nullptr;
    conversation_->fallbackFace = nullptr;
    if (!box_) {
        // A box that could not be made counts as answered with nothing, so a caller waiting for
        // answered() does not wait forever.
        conversation_->answered = true;
        return;
    }
    ShowWindow(handle(), SW_SHOW);
    SetForegroundWindow(handle());
    SetFocus(GetDlgItem(handle(), kEntryId));
}

// Defined where Conversation is complete, as its unique_ptr needs. Members go in reverse order, so
// the box is destroyed before the font its controls use.
InputBox::~InputBox() = default;

bool InputBox::answered() const {
    return conversation_->answered;
}

const std::optional<std::wstring>& InputBox::answer() const {
    return conversation_->answer;
}

}  // namespace wubrik::host::win
