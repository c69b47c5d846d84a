#pragma once
// The form session's backend on plain Win32: each form a FormWindow, the boxes
// over it and the menu Windows' own modal loops, and an event loop of its own
// that gives each typed character to the session before the focused box (key
// preview), moves the focus with Tab in the form's order, runs the tasks
// posted to it and wakes the session on a high-resolution waitable timer. The
// name prompt, with no window under it, waits in that loop too: it stays once
// answered until the next window has the keyboard, and a shut window stays
// likewise (host/win/keyboard_handover.h).

#include <windows.h>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "host/form_backend.h"
#include "host/win/handles.h"
#include "host/win/keyboard_handover.h"
#include "host/win/tick_waker.h"

namespace wubrik::host::win {

class FormWindow;
class InputBox;

class WinBackend final : public host::FormBackend {
public:
    // instance: the program's module, which holds its pictures and icon.
    explicit WinBackend(HINSTANCE instance);
    ~WinBackend() override;
    WinBackend(const WinBackend&) = delete;
    WinBackend& operator=(const WinBackend&) = delete;

    // The event loop. The program leaves it only through its own end.
    [[noreturn]] void run();
    // One turn of it: handles every message and wake-up that is waiting, then
    // waits up to waitMs (INFINITE: as long as it takes) for the next.
    void processEvents(DWORD waitMs);

    // Whether wake-ups come from a high-resolution waitable timer, for reports.
    bool highResolutionTimer() const { return waker_.highResolution(); }

    void attach(host::BackendInput& input) override;
    std::unique_ptr<host::WindowBackend> buildWindow(const host::FormDescription& form) override;
    std::optional<host::MenuId> choosePopupEntry(const host::FormDescription& form,
                                                 host::MenuId menu,
                                                 host::WindowBackend* owner) override;
    host::MessageAnswer showMessage(const host::MessageRequest& request,
                                    host::WindowBackend* owner) override;
    std::optional<std::string> askForText(std::string_view prompt, std::string_view title,
                                          host::WindowBackend* owner) override;
    void post(std::function<void()> task) override;
    host::TimePoint now() const override;
    void wakeAt(std::optional<host::TimePoint> moment) override;

private:
    class ComScope {
    public:
        ComScope();
        ~ComScope();
        ComScope(const ComScope&) = delete;
        ComScope& operator=(const ComScope&) = delete;

    private:
        bool initialized_;
    };

    // Takes one message from the queue and handles it: a leaving window's
    // input goes to the handover, a dialog's keys to the dialog, the rest
    // through key preview and on to its window. False when there was none.
    bool handleNextMessage(HWND dialog);
    // A key kept at a leaving window, already translated, as typed at the
    // window that took the keyboard.
    void handleKeptKey(MSG& key);
    // Key preview and Tab, before a message is dispatched; true when handled.
    bool preview(const MSG& message);
    // The name prompt, with no window of the form under it.
    std::optional<std::wstring> askWithNoWindowUnder(const std::wstring& prompt,
                                                     const std::wstring& title);
    void wakeIfDue();
    void runPostedTask();
    static LRESULT CALLBACK postboxProcedure(HWND window, UINT message, WPARAM wParam,
                                             LPARAM lParam);

    HINSTANCE instance_;
    ComScope com_;
    host::BackendInput* input_ = nullptr;
    KeyboardHandover handover_;
    // Answered, and staying until the next window has the keyboard.
    std::vector<std::unique_ptr<InputBox>> answeredBoxes_;
    TickWaker waker_;
    std::optional<host::TimePoint> wakeAt_;
    std::deque<std::function<void()>> posted_;
    WindowHandle postbox_;  // one message per posted task
    // Where the system's fonts draw Chinese as empty squares, the boxes and
    // the menu take the face of the form built last; a name prompt comes
    // before its window shows, and has no owner to ask.
    host::Font fallbackFace_;
};

}  // namespace wubrik::host::win
