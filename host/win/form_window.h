#pragma once

#include <windows.h>

#include <optional>
#include <vector>

#include "host/form_description.h"
#include "host/win/form_element.h"
#include "host/win/handles.h"
#include "host/win/pictures.h"

namespace wubrik::host::win {

// What a form's window reports to its runtime, which decides whether and when
// the game hears of it.
class FormWindowListener {
public:
    // A press on the window's own surface: 1 left, 2 right, 4 middle.
    virtual void surfacePressed(int button) = 0;
    // The desktop asks the window to close (Alt+F4, the task manager).
    virtual void closeRequested() = 0;

protected:
    ~FormWindowListener() = default;
};

// The window of one open form, built hidden with its elements in their initial
// state: a top-level window of its own class that paints its background colour,
// its picture and its labels itself, only where exposed and never over its
// other elements. The keyboard focus goes back to where it was whenever the
// window is activated again, after a box or another program.
class FormWindow {
public:
    FormWindow(HINSTANCE instance, const host::FormDescription& form, FormWindowListener& listener);
    ~FormWindow();
    FormWindow(const FormWindow&) = delete;
    FormWindow& operator=(const FormWindow&) = delete;

    HWND handle() const { return window_.get(); }
    bool isVisible() const;
    // The window or one of its elements.
    bool holds(HWND window) const;
    // Nothing for an id the form does not have.
    FormElement* element(host::ElementId id);

    // Fills the monitor (or takes the described place), shows, activates, and
    // gives the first element in tab order the keyboard.
    void open();
    void shut();
    // After a box or the menu: the window in front again, with the keyboard in
    // the element that had it.
    void takeBackFocus();
    // Tab and Shift+Tab: the next element in tab order that can take the focus.
    void moveFocus(bool backwards);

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
    void onSetFocus(HWND window, HWND previous);
    void onClose(HWND window);
    void onGetMinMaxInfo(HWND window, MINMAXINFO* info);
    void onDpiChanged(HWND window, int dpi, const RECT* suggested);

    static void registerClass(HINSTANCE instance);
    FormElement* elementOf(HWND control);
    std::vector<FormElement*> focusOrder();
    void focusFirst();
    void paintSurface(HDC dc, const RECT& area);
    RECT monitorArea() const;
    void setIcons(HINSTANCE instance);

    const host::FormDescription& form_;
    FormWindowListener& listener_;
    int dpi_;
    FontHandle font_;
    BrushHandle background_;
    std::optional<Picture> picture_;
    IconHandle smallIcon_;
    IconHandle largeIcon_;
    // The elements go before the window that holds them.
    WindowHandle window_;
    std::vector<FormElement> elements_;
    HWND lastFocus_ = nullptr;
};

}  // namespace wubrik::host::win
