/*
 * Feeds the thread's Win32 messages and a due wake-up to the attached BackendInput, and gives the
 * session windows, boxes, a clock and posted tasks in return. A turn of processEvents takes each
 * waiting message through handover_, then key preview, then dispatch, checks the wake-up in
 * between, and sleeps once the queue is empty. Tasks given to post wait in posted_ while messages
 * to a hidden window announce them. attach has to come before buildWindow and the loop, which use
 * input_ as it stands.
 */
#include "host/win/win_backend.h"

#include <objbase.h>

#include <chrono>
#include <utility>

#include "host/stray_key_guard.h"
#include "host/wide_text/utf16.h"
#include "host/win/form_window.h"
#include "host/win/input_box.h"
#include "host/win/message_box.h"
#include "host/win/popup_menu.h"
#include "host/win/stray_key_filter.h"
#include "host/win/window_owner.h"

namespace wubrik::host::win {
namespace {

constexpr wchar_t kPostboxClass[] = L"FormPostbox";
constexpr UINT kPostedTaskMessage = WM_APP + 1;

// Every window the session hands back was built here.
HWND handleOf(host::WindowBackend* owner) {
    return owner ? static_cast<FormWindow*>(owner)->handle() : nullptr;
}

}  // namespace

// S_FALSE, for a thread where COM was already initialized, counts as success and needs its own
// CoUninitialize. A thread already in the other apartment model gets a failure, which must not be
// balanced.
WinBackend::ComScope::ComScope()
    : initialized_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}

WinBackend::ComScope::~ComScope() {
    if (initialized_) CoUninitialize();
}

WinBackend::WinBackend(HINSTANCE instance)
    : instance_(instance), handover_(instance, [this](MSG& key) { handleKeptKey(key); }) {
    WNDCLASSEXW postboxClass{};
    postboxClass.cbSize = sizeof(postboxClass);
    postboxClass.lpfnWndProc = postboxProcedure;
    postboxClass.hInstance = instance;
    postboxClass.lpszClassName = kPostboxClass;
    RegisterClassExW(&postboxClass);
    // A message-only window, so that tasks also run while a modal loop has the thread: such a loop
    // dispatches to windows, whereas a message posted to the bare thread would be lost there.
    postbox_.reset(CreateWindowExW(0, kPostboxClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                   instance, this));
}

WinBackend::~WinBackend() = default;

LRESULT CALLBACK WinBackend::postboxProcedure(HWND window, UINT message, WPARAM wParam,
                                              LPARAM lParam) {
    auto* self = windowOwner<WinBackend>(window, message, lParam);
    if (self && message == kPostedTaskMessage) {
        self->runPostedTask();
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void WinBackend::attach(host::BackendInput& input) {
    input_ = &input;
}

void WinBackend::run() {
    for (;;) processEvents(INFINITE);
}

void WinBackend::processEvents(DWORD waitMs) {
    // Between messages too, so a stream of input cannot hold ticks back.
    while (handleNextMessage(nullptr)) wakeIfDue();
    wakeIfDue();
    // Set last, because clockReached() may just have asked for a new moment. With no timer handle,
    // only messages and waitMs end the wait below. MWMO_INPUTAVAILABLE makes it return for input
    // that an earlier peek saw but left in the queue.
    waker_.wakeAt(wakeAt_);
    const HANDLE wake = waker_.handle();
    MsgWaitForMultipleObjectsEx(wake ? 1 : 0, wake ? &wake : nullptr, waitMs, QS_ALLINPUT,
                                MWMO_INPUTAVAILABLE);
}

bool WinBackend::handleNextMessage(HWND dialog) {
    MSG message{};
    // Activation comes as messages sent to the thread's windows, which a peek
    // handles: the handover sees its outcome here.
    const bool taken = PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE);
    if (taken) {
        if (message.message == WM_QUIT) input_->closeRequested();
        // The first taker ends the chain. IsDialogMessageW translates and dispatches what it
        // takes, so dispatching that message again would handle it twice.
        if (!handover_.intercept(message) && !(dialog && IsDialogMessageW(dialog, &message)) &&
            !preview(message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    handover_.followKeyboard();
    return taken;
}

void WinBackend::handleKeptKey(MSG& key) {
    // No TranslateMessage here: the kept keys include their characters already, and translating
    // again would type them twice.
    if (!preview(key)) DispatchMessageW(&key);
}

bool WinBackend::preview(const MSG& message) {
    FormWindow* window = FormWindow::holding(message.hwnd);
    if (!window || !window->isOpen()) return false;
    // Taken at the key press, before TranslateMessage, so no tab character follows for the focused
    // box.
    if (message.message == WM_KEYDOWN && message.wParam == VK_TAB) {
        window->moveFocus(GetKeyState(VK_SHIFT) < 0);
        return true;
    }
    if (message.message == WM_CHAR && window->previewsKeys()) {
        input_->characterTyped(static_cast<std::uint16_t>(message.wParam));
    }
    return false;
}

void WinBackend::wakeIfDue() {
    if (!wakeAt_ || *wakeAt_ > now()) return;
    // Cleared before the call, since the session may set its next moment from inside
    // clockReached(); clearing afterwards would erase it.
    wakeAt_.reset();
    input_->clockReached();
}

std::unique_ptr<host::WindowBackend> WinBackend::buildWindow(const host::FormDescription& form) {
    fallbackFace_ = form.font;
    auto window = std::make_unique<FormWindow>(instance_, form, *input_, handover_);
    handover_.watch(window->handle());
    return window;
}

std::optional<host::MenuId> WinBackend::choosePopupEntry(const host::FormDescription& form,
                                                         host::MenuId menu,
                                                         host::WindowBackend* owner) {
    return win::choosePopupEntry(form.menu, menu, handleOf(owner), form.font);
}

host::MessageAnswer WinBackend::showMessage(const host::MessageRequest& request,
                                            host::WindowBackend* owner) {
    // Outlives the box, as the lambda refers to it, and takes its hook away when this method
    // returns.
    std::optional<StrayKeyFilter> filter;
    if (request.guardStrayKeys) filter.emplace(host::kStrayKeyGuard);
    return showMessageBox(handleOf(owner), toUtf16(request.text), request.style,
                          toUtf16(request.title), fallbackFace_, [&filter] {
                              if (filter) filter->boxShown();
                          });
}

std::optional<std::string> WinBackend::askForText(std::string_view prompt, std::string_view title,
                                                  host::WindowBackend* owner) {
    // The two calls take title and prompt in opposite order. An empty answer is still an answer;
    // only a missing one becomes nullopt.
    const auto answer = owner ? win::askForText(instance_, handleOf(owner), toUtf16(title),
                                                toUtf16(prompt), fallbackFace_)
                              : askWithNoWindowUnder(toUtf16(prompt), toUtf16(title));
    return answer ? std::optional(toUtf8(*answer)) : std::nullopt;
}

// Over a window of the form the box is modal to it, and the keyboard goes back
// to that window when it closes. With none under it, the desktop would have
// nothing of the program's to give the keyboard to when it closed: it waits
// for its answer in this backend's own loop, and stays until the next window
// holds the keyboard, which the keys typed at it meanwhile reach.
std::optional<std::wstring> WinBackend::askWithNoWindowUnder(const std::wstring& prompt,
                                                             const std::wstring& title) {
    auto box = std::make_unique<InputBox>(instance_, title, prompt, fallbackFace_);
    handover_.watch(box->handle());
    // Posted tasks still run in this loop, but the session's wake-ups wait for processEvents.
    while (!box->answered()) {
        if (!handleNextMessage(box->handle())) {
            MsgWaitForMultipleObjectsEx(0, nullptr, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        }
    }
    auto answer = box->answer();
    // Handle and answer are read before the box is moved away. The callback finds the box again by
    // handle, because positions in answeredBoxes_ can shift meanwhile.
    const HWND staying = box->handle();
    answeredBoxes_.push_back(std::move(box));
    handover_.begin(staying, host::kKeysAtTheAnsweredNamePrompt, [this, staying] {
        std::erase_if(answeredBoxes_, [&](const auto& box) { return box->handle() == staying; });
    });
    return answer;
}

void WinBackend::post(std::function<void()> task) {
    posted_.push_back(std::move(task));
    PostMessageW(postbox_.get(), kPostedTaskMessage, 0, 0);
}

void WinBackend::runPostedTask() {
    if (posted_.empty()) return;
    // Taken off the queue before it runs: a task that opens a box lets the next postbox message in
    // here, which must find the next task and not this one.
    auto task = std::move(posted_.front());
    posted_.pop_front();
    task();
}

host::TimePoint WinBackend::now() const {
    return std::chrono::steady_clock::now();
}

void WinBackend::wakeAt(std::optional<host::TimePoint> moment) {
    // Only noted here; processEvents sets the timer just before it sleeps. A later call replaces
    // the moment.
    wakeAt_ = moment;
}

}  // namespace wubrik::host::win
