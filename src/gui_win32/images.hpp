// PNG images of the resource directory for the native dashboard, decoded by the Windows Imaging
// Component. Window's thread only; COM must be initialised on it.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace gui_win32 {

// The image at `path` (UTF-8) scaled to width x height, as a 32-bit top-down bitmap with
// premultiplied alpha (for AlphaBlend); nullptr when it cannot be read.
HBITMAP load_png(const std::string& path, int width, int height);

// The pixel size of the image at `path`; nullopt when it cannot be read as an image.
std::optional<SIZE> image_pixel_size(const std::string& path);

// An icon made from such a bitmap; nullptr on failure.
HICON icon_from_bitmap(HBITMAP bitmap, int size);

// Paints `bitmap` (from load_png) at x, y with its alpha.
void draw_bitmap(HDC dc, HBITMAP bitmap, int x, int y);

}  // namespace gui_win32
