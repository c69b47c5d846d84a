/*
 * Runs one form at a time, turning its window input, timer ticks and menu choices into calls on
 * the FormEvents given to show. Ticks, keys and mouse presses go through deliver, which drops them
 * while modalDepth_ says a box or menu is up; menu choices travel through a postbox window and are
 * held back instead. processEvents fires due timers between messages and sleeps until the next one
 * is due. close only parks the form in closed_, and the loop destroys it later, so a handler may
 * close the form it was called from.
 */
#include "host/win/win_runtime.h"

#include <objbase.h>

#include <cstdio>
#include <system_error>
#include <utility>

#include "host/win/input_box.h"
#include "host/win/message_box.h"
#include "host/win/popup_menu.h"
#include "host/win/program_folder.h"
#include "host/win/stray_key_filter.h"
#include "host/win/utf16.h"
#include "host/win/window_owner.h"

namespace wubrik::host::win {
namespace {

constexpr wchar_t kPostboxClass[] = L"FormPostbox";
constexpr UINT kMenuClickMessage = WM_APP + 1;

FormTimer::Clock::time_point now() {
    return FormTimer::Clock::now();
}

}  // namespace

struct WinRuntime::OpenForm {
    OpenForm(HINSTANCE instance, const host::FormDescription& form, WinRuntime& runtime)
        : window(instance, form, runtime) {
        // Read once the window is built, so a slow build does not eat into the first intervals,
        // and shared, so that all timers count from the same moment. A timer's id is its place in
        // form.timers and in this vector alike.
        const auto start = now();
        timers.reserve(form.timers.size());
        for (std::size_t i = 0; i < form.timers.size(); ++i) {
            const host::TimerId id{static_cast<int>(i)};
            timers.push_back(std::make_unique<FormTimer>(
                form.timers[i], [&runtime, id] { runtime.timerTicked(id); }, start));
        }
    }

    // The timer whose tick is due first, if any is due by then.
    FormTimer* firstDue(FormTimer::Clock::time_point by) const {
        FormTimer* first = nullptr;
        for (const auto& timer : timers) {
            const auto due = timer->due();
            // Strictly earlier wins, so of two timers due together the one described first fires
            // first. With ticks due at 130, 100 and 100 and by at 110, the second timer is
            // returned.
            if (due && *due <= by && (!first || *due < *first->due())) first = timer.get();
        }
        return first;
    }

    std::optional<FormTimer::Clock::time_point> nextDue() const {
        std::optional<FormTimer::Clock::time_point> first;
        for (const auto& timer : timers) {
            const auto due = timer->due();
            if (due && (!first || *due < *first)) first = due;
        }
        // Empty when no timer has a tick coming, which cancels the waker and leaves the loop to
        // wait for messages.
        return first;
    }

    FormWindow window;
    std::vector<std::unique_ptr<FormTimer>> timers;
};

WinRuntime::ComScope::ComScope()
    : initialized_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}

WinRuntime::ComScope::~ComScope() {
    if (initialized_) CoUninitialize();
}

// Counts a modal wait. When the last one ends, the ticks that fell due during
// it are dropped, and menu choices held back are queued again, to follow the
// handler that opened the box.
class WinRuntime::ModalScope {
public:
    explicit ModalScope(WinRuntime& runtime) : runtime_(runtime) { ++runtime_.modalDepth_; }
    ~ModalScope() {
        // Only the outermost wait cleans up: with two nested, the inner one takes the depth from 2
        // to 1 and returns here, and the outer one reaches 0.
        if (--runtime_.modalDepth_ > 0) return;
        if (runtime_.open_) {
            const auto end = now();
            for (const auto& timer : runtime_.open_->timers) timer->dropDue(end);
        }
        // The list is emptied before its entries are posted again, in the order they came.
        for (const auto entry : std::exchange(runtime_.heldMenuClicks_, {})) {
            runtime_.postMenuClick(entry);
        }
    }
    ModalScope(const ModalScope&) = delete;
    ModalScope& operator=(const ModalScope&) = delete;

private:
    WinRuntime& runtime_;
};

WinRuntime::WinRuntime(HINSTANCE instance, host::SoundPlayer& sound)
    : instance_(instance), sound_(sound) {
    WNDCLASSEXW postboxClass{};
    postboxClass.cbSize = sizeof(postboxClass);
    postboxClass.lpfnWndProc = postboxProcedure;
    postboxClass.hInstance = instance;
    postboxClass.lpszClassName = kPostboxClass;
    RegisterClassExW(&postboxClass);
    postbox_.reset(CreateWindowExW(0, kPostboxClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                   instance, this));
}

WinRuntime::~WinRuntime() = default;

LRESULT CALLBACK WinRuntime::postboxProcedure(HWND window, UINT message, WPARAM wParam,
                                              LPARAM lParam) {
    auto* self = windowOwner<WinRuntime>(window, message, lParam);
    if (self && message == kMenuClickMessage) {
        self->deliverMenuClick(host::MenuId{static_cast<int>(wParam)});
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void WinRuntime::run() {
    for (;;) processEvents(INFINITE);
}

void WinRuntime::processEvents(DWORD waitMs) {
    MSG message{};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        // Ends the process on the spot, so nothing below runs for this message.
        if (message.message == WM_QUIT) end();
        if (!preview(message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        // The message's handlers have returned by now, so forms they closed can be destroyed. A
        // form closed by a tick below waits for the next pass, or for the clearing after the loop.
        closed_.clear();
        // Between messages too, so a stream of input cannot hold ticks back.
        fireDueTimers();
    }
    fireDueTimers();
    closed_.clear();
    // Read after the due ticks have fired, because their handlers may have changed intervals,
    // closed the form or opened another.
    waker_.wakeAt(open_ ? open_->nextDue() : std::nullopt);
    const HANDLE wake = waker_.handle();
    MsgWaitForMultipleObjectsEx(wake ? 1 : 0, wake ? &wake : nullptr, waitMs, QS_ALLINPUT,
                                MWMO_INPUTAVAILABLE);
}

bool WinRuntime::preview(const MSG& message) {
    if (!open_ || !open_->window.holds(message.hwnd)) return false;
    if (message.message == WM_KEYDOWN && message.wParam == VK_TAB) {
        open_->window.moveFocus(GetKeyState(VK_SHIFT) < 0);
        return true;
    }
    if (message.message == WM_CHAR && form_ && form_->keyPreview) {
        const auto code = static_cast<std::uint16_t>(message.wParam);
        // The handler may close the form. Its window object lives on in closed_ until this message
        // has been dispatched. The result stays false, so the focused element gets the character
        // too.
        deliver([&] { events_->keyPress(code); });
    }
    return false;
}

void WinRuntime::fireDueTimers() {
    // Each round asks the form open now: a tick's handler may have closed it.
    while (open_ && modalDepth_ == 0) {
        // The time is read anew each round, so a tick that falls due during another's handler
        // still fires in this call, earliest first.
        const auto moment = now();
        FormTimer* due = open_->firstDue(moment);
        if (!due || !due->fireIfDue(moment)) return;
    }
}

void WinRuntime::timerTicked(host::TimerId timer) {
    deliver([&] {
        // messageBox reads this flag to decide whether to guard against stray keys. The former
        // value is put back rather than false, so a tick inside another leaves the outer one
        // marked.
        const bool outer = std::exchange(inTimerTick_, true);
        events_->timerTick(timer);
        inTimerTick_ = outer;
    });
}

template <typename Handler>
void WinRuntime::deliver(Handler&& handler) {
    // What comes during a modal wait is lost, not queued. events_ is null until the first show.
    if (modalDepth_ > 0 || !events_) return;
    std::forward<Handler>(handler)();
}

void WinRuntime::show(const host::FormDescription& form, host::FormEvents& events) {
    if (open_) close();
    // Both are kept as pointers, so the description and the events must outlive their use here,
    // which goes on after close().
    form_ = &form;
    events_ = &events;
    open_ = std::make_unique<OpenForm>(instance_, form, *this);
    // Kept only for comparison. If load() closes this form, closed_ still holds it, so a form
    // opened in its place cannot have the same address.
    const OpenForm* built = open_.get();
    events.load();
    // load() may have closed the window or opened another one.
    if (open_.get() == built) open_->window.open();
}

void WinRuntime::close() {
    if (!open_) return;
    // Silenced before the window is shut. Afterwards open_ is empty, so a second close() does
    // nothing, while form_ and events_ stay for boxes and menu choices that come with no window.
    for (const auto& timer : open_->timers) timer->silence();
    open_->window.shut();
    // The caller may be a handler of this window's own timer, still on the
    // stack: the window goes once control is back in the event loop.
    closed_.push_back(std::move(open_));
}

FormElement* WinRuntime::element(host::ElementId id) const {
    // Null when no form is open. The accessors below then ignore what is set and report empty
    // text, false or 0, so callers need not check for an open form.
    return open_ ? open_->window.element(id) : nullptr;
}

std::string WinRuntime::text(host::ElementId id) const {
    const FormElement* e = element(id);
    return e ? toUtf8(e->text()) : std::string();
}

void WinRuntime::setText(host::ElementId id, std::string_view text) {
    if (FormElement* e = element(id)) e->setText(toUtf16(text));
}

bool WinRuntime::visible(host::ElementId id) const {
    const FormElement* e = element(id);
    return e && e->visible();
}

void WinRuntime::setVisible(host::ElementId id, bool visible) {
    if (FormElement* e = element(id)) e->setVisible(visible);
}

bool WinRuntime::enabled(host::ElementId id) const {
    const FormElement* e = element(id);
    return e && e->enabled();
}

void WinRuntime::setEnabled(host::ElementId id, bool enabled) {
    if (FormElement* e = element(id)) e->setEnabled(enabled);
}

int WinRuntime::left(host::ElementId id) const {
    const FormElement* e = element(id);
    return e ? e->left() : 0;
}

void WinRuntime::setLeft(host::ElementId id, int twips) {
    if (FormElement* e = element(id)) e->setLeft(twips);
}

int WinRuntime::top(host::ElementId id) const {
    const FormElement* e = element(id);
    return e ? e->top() : 0;
}

void WinRuntime::setTop(host::ElementId id, int twips) {
    if (FormElement* e = element(id)) e->setTop(twips);
}

FormTimer* WinRuntime::timer(host::TimerId id) const {
    // The index is signed, so a negative one is turned away before the cast to size_t could make
    // it huge.
    if (!open_ || id.index < 0 || id.index >= static_cast<int>(open_->timers.size())) {
        return nullptr;
    }
    return open_->timers[static_cast<std::size_t>(id.index)].get();
}

bool WinRuntime::timerEnabled(host::TimerId id) const {
    const FormTimer* t = timer(id);
    return t && t->enabled();
}

void WinRuntime::setTimerEnabled(host::TimerId id, bool enabled) {
    if (FormTimer* t = timer(id)) t->setEnabled(enabled, now());
}

int WinRuntime::timerInterval(host::TimerId id) const {
    const FormTimer* t = timer(id);
    return t ? t->interval() : 0;
}

void WinRuntime::setTimerInterval(host::TimerId id, int milliseconds) {
    if (FormTimer* t = timer(id)) t->setInterval(milliseconds, now());
}

void WinRuntime::popupMenu(host::MenuId menu) {
    if (!form_) return;
    std::optional<host::MenuId> chosen;
    {
        // The inner block ends the modal wait before the choice is posted: choices held back
        // meanwhile are queued first, and this one follows them. Being posted, it reaches its
        // handler only after the caller has returned to a message loop.
        ModalScope modal(*this);
        chosen = choosePopupEntry(form_->menu, menu, open_ ? open_->window.handle() : nullptr);
    }
    takeBackFocus();
    if (chosen) postMenuClick(*chosen);
}

host::MessageAnswer WinRuntime::messageBox(std::string_view text, host::MessageStyle style,
                                           std::string_view title) {
    // Declared first and so destroyed last: the filter is gone and the focus asked for while
    // events are still being dropped.
    ModalScope modal(*this);
    std::optional<StrayKeyFilter> filter;
    // A box that comes with a tick, not from anything the player did, finds
    // the player's hands on the keys.
    if (inTimerTick_) filter.emplace(host::kStrayKeyGuard);
    const auto answer = showMessageBox(boxOwner(), toUtf16(text), style, toUtf16(title));
    filter.reset();
    takeBackFocus();
    return answer;
}

std::string WinRuntime::inputBox(std::string_view prompt) {
    ModalScope modal(*this);
    const std::wstring title = form_ ? toUtf16(form_->applicationTitle) : std::wstring();
    const auto answer = askForText(instance_, boxOwner(), title, toUtf16(prompt));
    takeBackFocus();
    // A box closed without an answer and one answered with nothing both give an empty string.
    return answer ? toUtf8(*answer) : std::string();
}

HWND WinRuntime::boxOwner() const {
    return open_ && open_->window.isVisible() ? open_->window.handle() : nullptr;
}

// The desktop may hand the keyboard to another program's window when a box
// closes; the game asks for it back at once, before the player's next key,
// for the element that had it.
void WinRuntime::takeBackFocus() {
    if (open_ && open_->window.isVisible()) open_->window.takeBackFocus();
}

std::filesystem::path WinRuntime::programFolder() const {
    // Only a success is remembered; after a failure the next call asks Windows again. The win::
    // below is needed, as the bare name would find this method.
    if (programFolder_) return *programFolder_;
    try {
        programFolder_ = win::programFolder();
    } catch (const std::system_error&) {
        // Windows could not tell: the files beside the program are not found.
        return {};
    }
    return *programFolder_;
}

std::filesystem::path WinRuntime::recordFolder() const {
    return programFolder();
}

// At once, as the game asks: no DLL is told of the process ending, no window
// is closed, and the status is 0.
void WinRuntime::end() {
    // TerminateProcess skips the C runtime's own shutdown, so text still buffered in C streams
    // would be lost without this. It does not reach the buffers of C++ file streams, which must be
    // closed beforehand.
    std::fflush(nullptr);
    TerminateProcess(GetCurrentProcess(), 0);
    ExitProcess(0);  // not reached: TerminateProcess does not return for itself
}

double WinRuntime::random() {
    return random_.next();
}

void WinRuntime::reseedRandom() {
    random_.reseed();
}

std::string WinRuntime::timeOfDay() const {
    wchar_t text[64] = {};
    const int length = GetTimeFormatEx(LOCALE_NAME_USER_DEFAULT, 0, nullptr, nullptr, text,
                                       static_cast<int>(std::size(text)));
    // The length counts the closing NUL: for "14:30:05" it is 9, and 8 characters are used. A
    // failure gives 0 and so an empty string.
    return length > 1 ? toUtf8(std::wstring_view(text, static_cast<std::size_t>(length - 1)))
                      : std::string();
}

void WinRuntime::playSound(const std::filesystem::path& wavFile) {
    sound_.play(wavFile);
}

void WinRuntime::surfacePressed(int button) {
    deliver([&] { events_->mouseDown(button); });
}

void WinRuntime::closeRequested() {
    // The form's handlers are not asked or told.
    end();
}

void WinRuntime::postMenuClick(host::MenuId entry) {
    PostMessageW(postbox_.get(), kMenuClickMessage, static_cast<WPARAM>(entry.index), 0);
}

void WinRuntime::deliverMenuClick(host::MenuId entry) {
    // A box's own loop dispatches postbox messages too, so a choice can arrive while one is up. It
    // is kept for ModalScope to post again, where deliver would have dropped it.
    if (modalDepth_ > 0) {
        heldMenuClicks_.push_back(entry);
        return;
    }
    if (events_) events_->menuClick(entry);
}

}  // namespace wubrik::host::win
