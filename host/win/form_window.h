#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "host/form_backend.h"
#include "host/form_description.h"
#include "host/win/foreground_keeper.h"
#include "host/win/form_element.h"
#include "host/win/handles.h"
#include "host/win/keyboard_handover.h"
#include "host/win/pictures.h"

namespace wubrik::host::win {

// The window of one open form, built hidden with its elements in their initial
// state: a top-level window of its own class that paints its background colour,
// its picture and its labels itself, only where exposed and never over its
// other elements; a form kept off the taskbar has a hidden owner. The keyboard
// focus goes back to where it was whenever the window is activated again, after
// a box or another program. While open it reports presses on its own surface
// and close requests; the backend's event loop reports the characters typed
// into it (key preview). Shut, it stays on the screen, reporting nothing and
// taking no key, until another window of the program holds the keyboard
// (host/win/keyboard_handover.h).
class FormWindow final : public host::WindowBackend {
public:
    FormWindow(HINSTANCE instance, const host::FormDescription& form, host::BackendInput& input,
               KeyboardHandover& handover);
    ~FormWindow() override;
    FormWindow(const FormWindow&) = delete;
    FormWindow& operator=(const FormWindow&) = delete;

    // The form window that window is, or holds as one of its elements.
    static FormWindow* holding(HWND window);

    HWND handle() const { return window_.get(); }
    // Whether the form hears each typed character before the focused element.
    bool previewsKeys() const { return form_.keyPreview; }
    // The window or one of its elements.
    bool holds(HWND window) const;

    // Fills the monitor (or takes the described place), shows, activates, and
    // gives the first element in tab order the keyboard.
    void open() override;
    void shut() override;
    bool isOpen() const override;
    void takeBackFocus() override;
    // Tab and Shift+Tab: the next element in tab order that can take the focus.
    void moveFocus(bool backwards);

    host::ElementBackend& element(host::ElementId id) override { return formElement(id); }

private:
    static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam);
    LRESULT handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    void onPaint(HWND window);
    BOOL onEraseBackground(HWND window, HDC dc);
    void onLeftButtonDown(HWND window, BOOL doubleClick, int x, int y, UINT keys);
    void onRightButtonDown(HWND window, BOOL doubleClick, int x, int y, UINT keys);
    void onMiddleButtonDown(HWND window, BOOL doubleClick, int x, int y, UINT keys);
    void onDrawItem(HWND window, const DRAWITEMSTRUCT* item);
    HBRUSH onControlColour(HWND window, HDC dc, HWND control, int type);
    void onActivate(HWND window, UINT state, HWND other, BOOL minimized);
    void onTakeForegroundBack(HWND window);
    void onSetFocus(HWND window, HWND previous);
    void onClose(HWND window);
    void onGetMinMaxInfo(HWND window, MINMAXINFO* info);
    void onDpiChanged(HWND window, int dpi, const RECT* suggested);

    static void registerClass(HINSTANCE instance);
    static WindowHandle makeTaskbarOwner(HINSTANCE instance);
    FormElement* elementOf(HWND control);
    FormElement& formElement(host::ElementId id) { return elements_.at(id.index); }
    const FormElement& formElement(host::ElementId id) const { return elements_.at(id.index); }
    void focusFirst();
    void paintSurface(HDC dc, const RECT& area);
    RECT monitorArea() const;
    void setIcons(HINSTANCE instance);

    const host::FormDescription& form_;
    host::BackendInput& input_;
    KeyboardHandover& handover_;
    int dpi_;
    FontHandle font_;
    BrushHandle background_;
    std::optional<Picture> picture_;
    IconHandle smallIcon_;
    IconHandle largeIcon_;
    // The window goes before its owner, the elements before the window.
    WindowHandle taskbarOwner_;
    WindowHandle window_;
    std::vector<FormElement> elements_;
    HWND lastFocus_ = nullptr;
    bool open_ = false;
    ForegroundKeeper keeper_;
};

}  // namespace wubrik::host::win
