#pragma once
// The program's pictures, carried in it as PNG resources named as the form's
// description names them, decoded by Windows Imaging Component.

#include <windows.h>

#include <optional>
#include <string_view>

#include "host/win/handles.h"

namespace wubrik::host::win {

struct Picture {
    BitmapHandle bitmap;  // 32 bits a pixel, top row first
    SIZE size{};          // in the picture's own pixels
};

// Nothing for a name the program carries no picture of, or one that will not
// decode. Needs COM on the calling thread.
std::optional<Picture> loadPicture(HINSTANCE module, std::string_view name);

// Draws the picture's part that covers area (in destination pixels), the picture
// stretched to scaledSize with its top-left at origin.
void drawPicture(HDC target, const Picture& picture, POINT origin, SIZE scaledSize,
                 const RECT& area);

}  // namespace wubrik::host::win
