/*
 * Loads a picture from the module's resources into a GDI bitmap and paints it, at its own size or
 * stretched. loadPicture finds the bytes, lets WIC decode and convert them, and copies the pixels
 * into a DIB section that the returned Picture owns. If a step fails it returns nothing, and the
 * handles and COM pointers release what was made so far. drawPicture borrows that bitmap for the
 * length of one call.
 */
#include "host/win/pictures.h"

#include <wincodec.h>
#include <wrl/client.h>

#include <string>

#include "host/wide_text/utf16.h"

namespace wubrik::host::win {
namespace {

using Microsoft::WRL::ComPtr;

// A view of the module's own memory, valid while the module stays loaded.
struct ResourceBytes {
    const BYTE* data = nullptr;
    DWORD size = 0;
};

// An empty name, an unknown one and a resource of no bytes all give nothing.
std::optional<ResourceBytes> findResource(HINSTANCE module, std::string_view name) {
    const std::wstring wide = toUtf16(name);
    if (wide.empty()) return std::nullopt;
    HRSRC found = FindResourceW(module, wide.c_str(), MAKEINTRESOURCEW(10));  // RT_RCDATA
    if (!found) return std::nullopt;
    HGLOBAL loaded = LoadResource(module, found);
    const DWORD size = SizeofResource(module, found);
    // Resources stay mapped for the life of the module: nothing to free.
    const void* data = loaded ? LockResource(loaded) : nullptr;
    if (!data || size == 0) return std::nullopt;
    return ResourceBytes{static_cast<const BYTE*>(data), size};
}

}  // namespace

std::optional<Picture> loadPicture(HINSTANCE module, std::string_view name) {
    const auto bytes = findResource(module, name);
    if (!bytes) return std::nullopt;

    ComPtr<IWICImagingFactory> factory;
    ComPtr<IWICStream> stream;
    ComPtr<IWICBitmapDecoder> decoder;
    ComPtr<IWICBitmapFrameDecode> frame;
    ComPtr<IWICFormatConverter> converter;
    // Each step uses what an earlier one made, and || stops at the first failure, so no null
    // pointer is called through. The stream reads the resource in place rather than copying it.
    // Only the first frame is taken, converted to 32-bit BGR to match the DIB below.
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                IID_PPV_ARGS(&factory))) ||
        FAILED(factory->CreateStream(&stream)) ||
        FAILED(stream->InitializeFromMemory(const_cast<BYTE*>(bytes->data), bytes->size)) ||
        FAILED(factory->CreateDecoderFromStream(stream.Get(), nullptr,
                                                WICDecodeMetadataCacheOnDemand, &decoder)) ||
        FAILED(decoder->GetFrame(0, &frame)) ||
        FAILED(factory->CreateFormatConverter(&converter)) ||
        FAILED(converter->Initialize(frame.Get(), GUID_WICPixelFormat32bppBGR,
                                     WICBitmapDitherTypeNone, nullptr, 0.0,
                                     WICBitmapPaletteTypeCustom))) {
        return std::nullopt;
    }
    UINT width = 0;
    UINT height = 0;
    // A picture without width or height is refused before a bitmap is made for it.
    if (FAILED(converter->GetSize(&width, &height)) || width == 0 || height == 0) {
        return std::nullopt;
    }

    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = static_cast<LONG>(width);
    // WIC delivers rows from the top down; with a positive height the DIB would hold them bottom
    // up and the picture would show upside down.
    info.bmiHeader.biHeight = -static_cast<LONG>(height);  // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* pixels = nullptr;
    BitmapHandle bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pixels, nullptr, 0));
    if (!bitmap || !pixels) return std::nullopt;
    // At 4 bytes a pixel rows need no padding to reach GDI's 4-byte alignment: 100 pixels make 400
    // bytes.
    const UINT stride = width * 4;
    if (FAILED(
            converter->CopyPixels(nullptr, stride, stride * height, static_cast<BYTE*>(pixels)))) {
        return std::nullopt;
    }
    return Picture{std::move(bitmap), SIZE{static_cast<LONG>(width), static_cast<LONG>(height)}};
}

void drawPicture(HDC target, const Picture& picture, POINT origin, SIZE scaledSize,
                 const RECT& area) {
    HDC source = CreateCompatibleDC(target);
    if (!source) return;
    // GDI lets a bitmap be selected into one DC at a time, so the picture must not be in use in
    // another DC during this call.
    const HGDIOBJ previous = SelectObject(source, picture.bitmap.get());
    RECT shown{origin.x, origin.y, origin.x + scaledSize.cx, origin.y + scaledSize.cy};
    RECT part{};
    // Without an overlap nothing is drawn, but the clean-up below still runs.
    if (IntersectRect(&part, &shown, &area)) {
        // At its own size only the overlap is copied. With origin.x 10 and area starting at 30,
        // the copy starts at column 20 of the picture.
        if (scaledSize.cx == picture.size.cx && scaledSize.cy == picture.size.cy) {
            BitBlt(target, part.left, part.top, part.right - part.left, part.bottom - part.top,
                   source, part.left - origin.x, part.top - origin.y, SRCCOPY);
        } else {
            // Scaled screens draw the whole picture; only they need it.
            SetStretchBltMode(target, HALFTONE);
            // Writes the full scaled rectangle, not just area; only the target's clip region
            // limits it.
            StretchBlt(target, origin.x, origin.y, scaledSize.cx, scaledSize.cy, source, 0, 0,
                       picture.size.cx, picture.size.cy, SRCCOPY);
        }
    }
    // The bitmap has to be out of the DC before the DC goes, so that it can be selected or deleted
    // later.
    SelectObject(source, previous);
    DeleteDC(source);
}

}  // namespace wubrik::host::win
