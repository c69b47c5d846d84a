#pragma once
// The forms runtime on plain Win32: one window per open form, built from its
// description, and an event loop of its own.
//
// Events reach the game one at a time and never one inside another. While a
// modal box or the popup menu waits for the player (the "modal depth"), timer
// ticks are dropped, the clock's included, and the timers keep their rhythm;
// a menu choice waits until the handler that opened the menu has returned.
// After each box and the menu the keyboard goes back to the element that had
// it. A box a timer's tick brings up (the end of a timed game) is deaf to keys
// for a moment (host/stray_key_guard.h). The program ends only through end(),
// which a close request from the desktop also calls.

#include <windows.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "host/random_source.h"
#include "host/runtime.h"
#include "host/sound_player.h"
#include "host/win/form_timer.h"
#include "host/win/form_window.h"
#include "host/win/handles.h"
#include "host/win/tick_waker.h"

namespace wubrik::host::win {

class WinRuntime final : public host::Runtime, private FormWindowListener {
public:
    // instance: the program's module, which holds its pictures and icon.
    WinRuntime(HINSTANCE instance, host::SoundPlayer& sound);
    ~WinRuntime() override;
    WinRuntime(const WinRuntime&) = delete;
    WinRuntime& operator=(const WinRuntime&) = delete;

    // The event loop. The program leaves it only through end().
    [[noreturn]] void run();
    // One turn of it: handles every message and tick that is waiting, then
    // waits up to waitMs (INFINITE: as long as it takes) for the next.
    void processEvents(DWORD waitMs);

    void show(const host::FormDescription& form, host::FormEvents& events) override;
    void close() override;

    // Between close() and show() there are no elements or timers: reading one
    // gives an empty value and changing one does nothing.
    std::string text(host::ElementId element) const override;
    void setText(host::ElementId element, std::string_view text) override;
    bool visible(host::ElementId element) const override;
    void setVisible(host::ElementId element, bool visible) override;
    bool enabled(host::ElementId element) const override;
    void setEnabled(host::ElementId element, bool enabled) override;
    int left(host::ElementId element) const override;
    void setLeft(host::ElementId element, int twips) override;
    int top(host::ElementId element) const override;
    void setTop(host::ElementId element, int twips) override;

    bool timerEnabled(host::TimerId timer) const override;
    void setTimerEnabled(host::TimerId timer, bool enabled) override;
    int timerInterval(host::TimerId timer) const override;
    void setTimerInterval(host::TimerId timer, int milliseconds) override;

    void popupMenu(host::MenuId menu) override;
    host::MessageAnswer messageBox(std::string_view text, host::MessageStyle style,
                                   std::string_view title) override;
    std::string inputBox(std::string_view prompt) override;

    // Windows has only the portable layout: the program's files and the record
    // are both in the program's own folder.
    std::filesystem::path programFolder() const override;
    std::filesystem::path recordFolder() const override;
    [[noreturn]] void end() override;
    double random() override;
    void reseedRandom() override;
    std::string timeOfDay() const override;
    void playSound(const std::filesystem::path& wavFile) override;

    // Whether ticks come from a high-resolution waitable timer, for reports.
    bool highResolutionTimer() const { return waker_.highResolution(); }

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
    class ModalScope;
    struct OpenForm;

    // FormWindowListener
    void surfacePressed(int button) override;
    [[noreturn]] void closeRequested() override;

    // Key preview and Tab, before a message is dispatched; true when handled.
    bool preview(const MSG& message);
    void fireDueTimers();
    void timerTicked(host::TimerId timer);
    FormTimer* timer(host::TimerId id) const;
    void takeBackFocus();
    template <typename Handler>
    void deliver(Handler&& handler);
    void postMenuClick(host::MenuId entry);
    void deliverMenuClick(host::MenuId entry);
    FormElement* element(host::ElementId id) const;
    // Boxes belong to the window once it shows; before that, to nobody.
    HWND boxOwner() const;
    static LRESULT CALLBACK postboxProcedure(HWND window, UINT message, WPARAM wParam,
                                             LPARAM lParam);

    HINSTANCE instance_;
    host::SoundPlayer& sound_;
    ComScope com_;
    host::RandomSource random_;
    // Asked for on every hit; the program does not move while it runs.
    mutable std::optional<std::filesystem::path> programFolder_;
    TickWaker waker_;
    const host::FormDescription* form_ = nullptr;
    host::FormEvents* events_ = nullptr;
    std::unique_ptr<OpenForm> open_;
    // Closed forms wait, hidden, until no handler of theirs can be running.
    std::vector<std::unique_ptr<OpenForm>> closed_;
    int modalDepth_ = 0;
    bool inTimerTick_ = false;                  // boxes shown meanwhile guard against stray keys
    std::vector<host::MenuId> heldMenuClicks_;  // chosen while another box was open
    WindowHandle postbox_;                      // receives the queued menu clicks
};

}  // namespace wubrik::host::win
