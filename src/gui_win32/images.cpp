#include "gui_win32/images.hpp"

#include <wincodec.h>

#include "gui_win32/com_released.hpp"
#include "gui_win32/controls.hpp"

namespace gui_win32 {

HBITMAP load_png(const std::string& path, int width, int height) {
    Released<IWICImagingFactory> factory;
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                IID_PPV_ARGS(&factory.pointer)))) {
        return nullptr;
    }
    Released<IWICBitmapDecoder> decoder;
    if (FAILED(factory.pointer->CreateDecoderFromFilename(wide(path).c_str(), nullptr, GENERIC_READ,
                                                          WICDecodeMetadataCacheOnDemand,
                                                          &decoder.pointer))) {
        return nullptr;
    }
    Released<IWICBitmapFrameDecode> frame;
    Released<IWICBitmapScaler> scaler;
    Released<IWICFormatConverter> converter;
    if (FAILED(decoder.pointer->GetFrame(0, &frame.pointer)) ||
        FAILED(factory.pointer->CreateBitmapScaler(&scaler.pointer)) ||
        FAILED(scaler.pointer->Initialize(frame.pointer, static_cast<UINT>(width),
                                          static_cast<UINT>(height),
                                          WICBitmapInterpolationModeFant)) ||
        FAILED(factory.pointer->CreateFormatConverter(&converter.pointer)) ||
        FAILED(converter.pointer->Initialize(scaler.pointer, GUID_WICPixelFormat32bppPBGRA,
                                             WICBitmapDitherTypeNone, nullptr, 0,
                                             WICBitmapPaletteTypeCustom))) {
        return nullptr;
    }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* pixels = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
    if (bitmap == nullptr) {
        return nullptr;
    }
    const UINT stride = static_cast<UINT>(width) * 4;
    if (FAILED(converter.pointer->CopyPixels(nullptr, stride, stride * static_cast<UINT>(height),
                                             static_cast<BYTE*>(pixels)))) {
        DeleteObject(bitmap);
        return nullptr;
    }
    return bitmap;
}

std::optional<SIZE> image_pixel_size(const std::string& path) {
    Released<IWICImagingFactory> factory;
    Released<IWICBitmapDecoder> decoder;
    Released<IWICBitmapFrameDecode> frame;
    UINT width = 0;
    UINT height = 0;
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                IID_PPV_ARGS(&factory.pointer))) ||
        FAILED(factory.pointer->CreateDecoderFromFilename(wide(path).c_str(), nullptr, GENERIC_READ,
                                                          WICDecodeMetadataCacheOnDemand,
                                                          &decoder.pointer)) ||
        FAILED(decoder.pointer->GetFrame(0, &frame.pointer)) ||
        FAILED(frame.pointer->GetSize(&width, &height)) || width == 0 || height == 0) {
        return std::nullopt;
    }
    return SIZE{static_cast<LONG>(width), static_cast<LONG>(height)};
}

HICON icon_from_bitmap(HBITMAP bitmap, int size) {
    if (bitmap == nullptr) {
        return nullptr;
    }
    HBITMAP mask = CreateBitmap(size, size, 1, 1, nullptr);
    ICONINFO info{TRUE, 0, 0, mask, bitmap};
    HICON icon = CreateIconIndirect(&info);
    DeleteObject(mask);
    return icon;
}

void draw_bitmap(HDC dc, HBITMAP bitmap, int x, int y) {
    BITMAP facts{};
    GetObjectW(bitmap, sizeof facts, &facts);
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(source, bitmap);
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    AlphaBlend(dc, x, y, facts.bmWidth, facts.bmHeight, source, 0, 0, facts.bmWidth, facts.bmHeight,
               blend);
    SelectObject(source, old);
    DeleteDC(source);
}

}  // namespace gui_win32
