#pragma once
// Owners for the Win32 handles the runtime makes: each is given back exactly
// once, by the call that frees its kind.

#include <windows.h>

#include <memory>
#include <type_traits>

namespace wubrik::host::win {

template <auto Free>
struct HandleDeleter {
    template <typename Handle>
    void operator()(Handle handle) const noexcept {
        if (handle) Free(handle);
    }
};

template <typename Handle, auto Free>
using UniqueHandle = std::unique_ptr<std::remove_pointer_t<Handle>, HandleDeleter<Free>>;

using WindowHandle = UniqueHandle<HWND, DestroyWindow>;
using MenuHandle = UniqueHandle<HMENU, DestroyMenu>;
using IconHandle = UniqueHandle<HICON, DestroyIcon>;
using KernelHandle = UniqueHandle<HANDLE, CloseHandle>;

// Fonts, brushes and bitmaps all go back through DeleteObject.
inline BOOL deleteGdiObject(HGDIOBJ object) {
    return DeleteObject(object);
}
using FontHandle = UniqueHandle<HFONT, deleteGdiObject>;
using BrushHandle = UniqueHandle<HBRUSH, deleteGdiObject>;
using BitmapHandle = UniqueHandle<HBITMAP, deleteGdiObject>;

}  // namespace wubrik::host::win
