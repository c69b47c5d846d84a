#include "host/win/form_window.h"

#include <windowsx.h>

#include <algorithm>
#include <string>
#include <utility>

#include "host/form_events.h"
#include "host/tab_order.h"
#include "host/twips.h"
#include "host/wide_text/utf16.h"
#include "host/win/look.h"
#include "host/win/resource_ids.h"
#include "host/win/window_owner.h"

namespace wubrik::host::win {
namespace {

constexpr wchar_t kWindowClass[] = L"FormWindow";
constexpr wchar_t kTaskbarOwnerClass[] = L"FormTaskbarOwner";
// Posted to the window itself: take the foreground back (ForegroundKeeper).
constexpr UINT kTakeForegroundBack = WM_APP + 1;

// The first control id; 0 and the dialog ids below it mean other things.
constexpr int kFirstControlId = 100;

}  // namespace

void FormWindow::registerClass(HINSTANCE instance) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    // No CS_HREDRAW/CS_VREDRAW: the window paints only what is exposed.
    windowClass.lpfnWndProc = windowProcedure;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = kWindowClass;
    // Registering a class a second time fails harmlessly: it is the same class.
    RegisterClassExW(&windowClass);
}

// Windows gives a window a taskbar button unless it is a tool window or has an
// owner. The form keeps off the taskbar through a hidden owner, not as a tool
// window: a tool window is also left out of Alt+Tab, and window managers on X
// (openbox under Wine) leave it out of their focus order, so that the keyboard
// went to another program whenever a box closed. The owner is never shown, so
// it has no button either.
WindowHandle FormWindow::makeTaskbarOwner(HINSTANCE instance) {
    WNDCLASSEXW ownerClass{};
    ownerClass.cbSize = sizeof(ownerClass);
    ownerClass.lpfnWndProc = DefWindowProcW;
    ownerClass.hInstance = instance;
    ownerClass.lpszClassName = kTaskbarOwnerClass;
    RegisterClassExW(&ownerClass);
    return WindowHandle(CreateWindowExW(0, kTaskbarOwnerClass, L"", WS_OVERLAPPED, 0, 0, 0, 0,
                                        nullptr, nullptr, instance, nullptr));
}

FormWindow::FormWindow(HINSTANCE instance, const host::FormDescription& form,
                       host::BackendInput& input, KeyboardHandover& handover)
    : form_(form),
      input_(input),
      handover_(handover),
      dpi_(kBaseDpi),
      background_(
          CreateSolidBrush(RGB(form.background.red, form.background.green, form.background.blue))) {
    registerClass(instance);
    if (!form.picture.empty()) picture_ = loadPicture(instance, form.picture);

    const DWORD style = (form.borderless ? WS_POPUP : WS_OVERLAPPEDWINDOW) | WS_CLIPSIBLINGS;
    if (!form.showInTaskbar) taskbarOwner_ = makeTaskbarOwner(instance);
    const std::wstring caption = toUtf16(form.caption);
    window_.reset(CreateWindowExW(0, kWindowClass, caption.c_str(), style, 0, 0, 0, 0,
                                  taskbarOwner_.get(), nullptr, instance, this));
    if (!window_) return;
    dpi_ = static_cast<int>(GetDpiForWindow(handle()));
    if (dpi_ <= 0) dpi_ = kBaseDpi;
    font_ = makeFont(form.font, dpi_);
    setIcons(instance);

    elements_.reserve(form.elements.size());
    for (std::size_t i = 0; i < form.elements.size(); ++i) {
        const auto& description = form.elements[i];
        std::optional<Picture> picture;
        if (description.kind == host::ElementKind::PictureBox) {
            picture = loadPicture(instance, description.picture);
        }
        elements_.emplace_back(description, handle(), kFirstControlId + static_cast<int>(i), dpi_,
                               font_.get(), std::move(picture));
    }
    // Labels lie beneath everything else, the first of them lowest.
    for (auto it = elements_.rbegin(); it != elements_.rend(); ++it) {
        if (it->kind() == host::ElementKind::Label) {
            SetWindowPos(it->handle(), HWND_BOTTOM, 0, 0, 0, 0,
                         SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOREDRAW);
        }
    }
}

FormWindow::~FormWindow() {
    if (window_) handover_.forget(handle());
}

void FormWindow::setIcons(HINSTANCE instance) {
    if (form_.smallIcon.empty() && form_.largeIcon.empty()) return;
    const auto load = [&](int metricX, int metricY) {
        return IconHandle(static_cast<HICON>(
            LoadImageW(instance, MAKEINTRESOURCEW(WUBRIK_PROGRAM_ICON), IMAGE_ICON,
                       GetSystemMetricsForDpi(metricX, static_cast<UINT>(dpi_)),
                       GetSystemMetricsForDpi(metricY, static_cast<UINT>(dpi_)), LR_DEFAULTCOLOR)));
    };
    smallIcon_ = load(SM_CXSMICON, SM_CYSMICON);
    largeIcon_ = load(SM_CXICON, SM_CYICON);
    if (smallIcon_) {
        SendMessageW(handle(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon_.get()));
    }
    if (largeIcon_) {
        SendMessageW(handle(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(largeIcon_.get()));
    }
}

bool FormWindow::isOpen() const {
    return window_ && open_;
}

FormWindow* FormWindow::holding(HWND window) {
    const HWND root = window ? GetAncestor(window, GA_ROOT) : nullptr;
    wchar_t name[std::size(kWindowClass) + 1] = {};
    if (!root || GetClassNameW(root, name, static_cast<int>(std::size(name))) <= 0 ||
        std::wstring_view(name) != kWindowClass) {
        return nullptr;
    }
    return reinterpret_cast<FormWindow*>(GetWindowLongPtrW(root, GWLP_USERDATA));
}

bool FormWindow::holds(HWND window) const {
    return window_ && window && (window == handle() || IsChild(handle(), window));
}

FormElement* FormWindow::elementOf(HWND control) {
    for (auto& element : elements_) {
        if (element.handle() == control) return &element;
    }
    return nullptr;
}

RECT FormWindow::monitorArea() const {
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    GetMonitorInfoW(MonitorFromWindow(handle(), MONITOR_DEFAULTTOPRIMARY), &info);
    return info.rcMonitor;
}

void FormWindow::open() {
    if (!window_) return;
    // The place it would have when not maximized: the described client area.
    RECT normal{twipsToPixels(form_.clientBounds.left, dpi_),
                twipsToPixels(form_.clientBounds.top, dpi_),
                twipsToPixels(form_.clientBounds.left + form_.clientBounds.width, dpi_),
                twipsToPixels(form_.clientBounds.top + form_.clientBounds.height, dpi_)};
    AdjustWindowRectExForDpi(&normal, static_cast<DWORD>(GetWindowLongW(handle(), GWL_STYLE)),
                             FALSE, static_cast<DWORD>(GetWindowLongW(handle(), GWL_EXSTYLE)),
                             static_cast<UINT>(dpi_));
    WINDOWPLACEMENT placement{};
    placement.length = sizeof(placement);
    placement.showCmd = SW_HIDE;
    placement.rcNormalPosition = normal;
    SetWindowPlacement(handle(), &placement);
    if (form_.maximized) {
        // Maximized over the whole monitor, taskbar included. The window is
        // placed here rather than through SW_SHOWMAXIMIZED, which on some
        // desktops (Wine's on X11) is left to a window manager that may not
        // be there; and placed before it is marked maximized, as Wine does
        // not resize a maximized window itself but leaves that to the manager.
        const RECT area = monitorArea();
        SetWindowPos(handle(), HWND_TOP, area.left, area.top, area.right - area.left,
                     area.bottom - area.top, SWP_NOACTIVATE);
        SetWindowLongW(handle(), GWL_STYLE, GetWindowLongW(handle(), GWL_STYLE) | WS_MAXIMIZE);
        SetWindowPos(handle(), nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    }
    ShowWindow(handle(), SW_SHOW);
    SetForegroundWindow(handle());
    keeper_.tookTheForeground();
    open_ = true;
    focusFirst();
}

// Keys typed for the game that is over are not meant for what comes next.
void FormWindow::shut() {
    if (!window_ || !std::exchange(open_, false)) return;
    handover_.begin(handle(), host::kKeysAtAShutWindow,
                    [window = handle()] { ShowWindow(window, SW_HIDE); });
}

void FormWindow::takeBackFocus() {
    if (!window_) return;
    SetForegroundWindow(handle());
    keeper_.tookTheForeground();
    const HWND focused = GetFocus();
    if (focused != handle() && elementOf(focused)) return;
    onSetFocus(handle(), nullptr);
}

void FormWindow::focusFirst() {
    const auto first = host::firstInTabOrder(form_.elements, *this);
    if (first) SetFocus(formElement(*first).handle());
}

void FormWindow::moveFocus(bool backwards) {
    std::optional<host::ElementId> focused;
    const HWND focus = GetFocus();
    for (std::size_t i = 0; i < elements_.size(); ++i) {
        if (elements_[i].handle() == focus) focused = host::ElementId{static_cast<int>(i)};
    }
    const auto next = host::nextInTabOrder(form_.elements, *this, focused, backwards);
    if (next) SetFocus(formElement(*next).handle());
}

LRESULT CALLBACK FormWindow::windowProcedure(HWND window, UINT message, WPARAM wParam,
                                             LPARAM lParam) {
    auto* self = windowOwner<FormWindow>(window, message, lParam);
    if (!self) return DefWindowProcW(window, message, wParam, lParam);
    if (message == WM_NCDESTROY) SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    return self->handleMessage(window, message, wParam, lParam);
}

LRESULT FormWindow::handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        HANDLE_MSG(window, WM_PAINT, onPaint);
        HANDLE_MSG(window, WM_ERASEBKGND, onEraseBackground);
        HANDLE_MSG(window, WM_LBUTTONDOWN, onLeftButtonDown);
        HANDLE_MSG(window, WM_RBUTTONDOWN, onRightButtonDown);
        HANDLE_MSG(window, WM_MBUTTONDOWN, onMiddleButtonDown);
        HANDLE_MSG(window, WM_DRAWITEM, onDrawItem);
        HANDLE_MSG(window, WM_CTLCOLOREDIT, onControlColour);
        HANDLE_MSG(window, WM_ACTIVATE, onActivate);
        HANDLE_MSG(window, WM_SETFOCUS, onSetFocus);
        HANDLE_MSG(window, WM_CLOSE, onClose);
        HANDLE_MSG(window, WM_GETMINMAXINFO, onGetMinMaxInfo);
        case WM_DPICHANGED:
            onDpiChanged(window, HIWORD(wParam), reinterpret_cast<const RECT*>(lParam));
            return 0;
        case kTakeForegroundBack:
            onTakeForegroundBack(window);
            return 0;
        default:
            return DefWindowProcW(window, message, wParam, lParam);
    }
}

void FormWindow::onPaint(HWND window) {
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(window, &paint);
    const RECT area = paint.rcPaint;
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    if (width > 0 && height > 0) {
        // The other elements paint themselves: keep off them.
        for (const auto& element : elements_) {
            if (element.kind() == host::ElementKind::Label || !element.visible()) continue;
            const RECT bounds = element.bounds();
            ExcludeClipRect(dc, bounds.left, bounds.top, bounds.right, bounds.bottom);
        }
        // Drawn off screen first, so a falling letter never flickers.
        HDC buffer = CreateCompatibleDC(dc);
        HBITMAP pixels = CreateCompatibleBitmap(dc, width, height);
        const HGDIOBJ previous = SelectObject(buffer, pixels);
        SetViewportOrgEx(buffer, -area.left, -area.top, nullptr);
        paintSurface(buffer, area);
        BitBlt(dc, area.left, area.top, width, height, buffer, area.left, area.top, SRCCOPY);
        SelectObject(buffer, previous);
        DeleteObject(pixels);
        DeleteDC(buffer);
    }
    EndPaint(window, &paint);
}

void FormWindow::paintSurface(HDC dc, const RECT& area) {
    FillRect(dc, &area, background_.get());
    if (picture_) {
        const SIZE scaled{scaledPixels(picture_->size.cx, dpi_),
                          scaledPixels(picture_->size.cy, dpi_)};
        drawPicture(dc, *picture_, POINT{0, 0}, scaled, area);
    }
    for (const auto& element : elements_) {
        RECT bounds = element.bounds();
        RECT overlap{};
        if (IntersectRect(&overlap, &bounds, &area)) element.paintLabel(dc);
    }
}

BOOL FormWindow::onEraseBackground(HWND, HDC) {
    return TRUE;  // WM_PAINT covers every pixel
}

void FormWindow::onLeftButtonDown(HWND, BOOL, int, int, UINT) {
    if (open_) input_.surfacePressed(host::kLeftButton);
}

void FormWindow::onRightButtonDown(HWND, BOOL, int, int, UINT) {
    if (open_) input_.surfacePressed(host::kRightButton);
}

void FormWindow::onMiddleButtonDown(HWND, BOOL, int, int, UINT) {
    if (open_) input_.surfacePressed(host::kMiddleButton);
}

void FormWindow::onDrawItem(HWND, const DRAWITEMSTRUCT* item) {
    // Labels are painted with the form's surface; only a picture box draws here.
    const FormElement* element = elementOf(item->hwndItem);
    if (element && element->kind() == host::ElementKind::PictureBox) element->paintPicture(*item);
}

HBRUSH FormWindow::onControlColour(HWND window, HDC dc, HWND control, int) {
    if (const FormElement* element = elementOf(control)) return element->textBoxColours(dc);
    return FORWARD_WM_CTLCOLOREDIT(window, dc, control, DefWindowProcW);
}

// Remembers the focused element when another window takes over, and gives it
// the keyboard again on return, rather than leaving it with the window itself.
void FormWindow::onActivate(HWND window, UINT state, HWND other, BOOL minimized) {
    if (state == WA_INACTIVE) {
        const HWND focused = GetFocus();
        if (holds(focused) && focused != handle()) lastFocus_ = focused;
        // Not from within the change of the foreground itself.
        if (keeper_.shouldTakeItBack(other)) PostMessageW(window, kTakeForegroundBack, 0, 0);
        return;
    }
    if (!minimized) onSetFocus(handle(), nullptr);
}

void FormWindow::onTakeForegroundBack(HWND window) {
    if (isOpen() && GetForegroundWindow() != window) SetForegroundWindow(window);
}

void FormWindow::onSetFocus(HWND, HWND) {
    const FormElement* remembered = elementOf(lastFocus_);
    if (remembered && remembered->visible() && remembered->enabled()) {
        SetFocus(remembered->handle());
    } else {
        focusFirst();
    }
}

void FormWindow::onClose(HWND) {
    if (open_) input_.closeRequested();
}

void FormWindow::onGetMinMaxInfo(HWND window, MINMAXINFO* info) {
    if (!form_.maximized) return;
    // Maximized means the whole monitor: there is no frame to hide, nor a
    // taskbar to leave room for.
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &monitor);
    info->ptMaxPosition = {0, 0};
    info->ptMaxSize = {monitor.rcMonitor.right - monitor.rcMonitor.left,
                       monitor.rcMonitor.bottom - monitor.rcMonitor.top};
}

void FormWindow::onDpiChanged(HWND window, int dpi, const RECT* suggested) {
    dpi_ = dpi > 0 ? dpi : kBaseDpi;
    font_ = makeFont(form_.font, dpi_);
    for (auto& element : elements_) element.rescale(dpi_, font_.get());
    const RECT area = form_.maximized ? monitorArea() : *suggested;
    SetWindowPos(window, nullptr, area.left, area.top, area.right - area.left,
                 area.bottom - area.top, SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(window, nullptr, FALSE);
}

}  // namespace wubrik::host::win
