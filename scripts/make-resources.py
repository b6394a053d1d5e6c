#!/usr/bin/env python3
"""Draws the program's images into resources/ (standard library only).

    icon_pro.png          256 x 256   window icon and sidebar logo: a table on a rounded tile
    XL_light_table.png   1200 x 600   help illustration of a styled table, light appearance
    XL_dark_table.png    1200 x 600   the same for the dark appearance

Run it from anywhere; the output is deterministic, so re-running changes nothing.
"""
import pathlib
import struct
import zlib

RESOURCES = pathlib.Path(__file__).resolve().parent.parent / "resources"


def rgb(text, alpha=255):
    text = text.lstrip("#")
    return (int(text[0:2], 16), int(text[2:4], 16), int(text[4:6], 16), alpha)


class Canvas:
    def __init__(self, width, height, background=(0, 0, 0, 0)):
        self.width, self.height = width, height
        self.pixels = [list(background) * width for _ in range(height)]

    def rect(self, x0, y0, x1, y1, colour, radius=0):
        """Fills [x0, x1) x [y0, y1); corners rounded with the given radius."""
        for y in range(max(0, y0), min(self.height, y1)):
            row = self.pixels[y]
            for x in range(max(0, x0), min(self.width, x1)):
                if radius and not self._inside_rounded(x, y, x0, y0, x1, y1, radius):
                    continue
                row[4 * x:4 * x + 4] = colour

    @staticmethod
    def _inside_rounded(x, y, x0, y0, x1, y1, radius):
        cx = min(max(x + 0.5, x0 + radius), x1 - radius)
        cy = min(max(y + 0.5, y0 + radius), y1 - radius)
        return (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= radius * radius

    def png(self):
        raw = b"".join(b"\x00" + bytes(row) for row in self.pixels)

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 6, 0, 0, 0)
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
                chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def draw_icon():
    canvas = Canvas(256, 256)
    canvas.rect(8, 8, 248, 248, rgb("#2E5E9E"), radius=44)
    canvas.rect(44, 56, 212, 200, rgb("#FFFFFF"), radius=10)
    canvas.rect(44, 56, 212, 92, rgb("#4F81BD"), radius=10)
    canvas.rect(44, 80, 212, 92, rgb("#4F81BD"))
    for y in (128, 164):
        canvas.rect(44, y - 18, 212, y, rgb("#DCE6F1"))
    for y in (92, 128, 164):
        canvas.rect(44, y - 1, 212, y + 1, rgb("#9DB7D8"))
    for x in (100, 156):
        canvas.rect(x - 1, 56, x + 1, 200, rgb("#9DB7D8"))
    return canvas


def draw_table(light):
    page = rgb("#FFFFFF") if light else rgb("#1E1E1E")
    chrome = rgb("#E6E6E6") if light else rgb("#2D2D2D")
    grid = rgb("#D0D0D0") if light else rgb("#3C3C3C")
    text = rgb("#404040") if light else rgb("#D8D8D8")
    bands = (rgb("#FFFFFF"), rgb("#DCE6F1")) if light else (rgb("#2B2B2B"), rgb("#34404F"))
    canvas = Canvas(1200, 600, page)

    columns, rows, cell_w, cell_h, left, top = 6, 10, 180, 48, 60, 40
    canvas.rect(0, 0, 1200, top, chrome)
    canvas.rect(0, 0, left, 600, chrome)
    for c in range(columns):
        x = left + c * cell_w
        canvas.rect(x + cell_w // 2 - 8, 14, x + cell_w // 2 + 8, 26, grid, radius=3)
    for r in range(rows + 1):
        y = top + r * cell_h
        canvas.rect(20, y + 18, 40, y + 30, grid, radius=3)

    for r in range(rows + 1):
        y = top + r * cell_h
        fill = rgb("#4F81BD") if r == 0 else bands[(r - 1) % 2]
        canvas.rect(left, y, left + columns * cell_w, y + cell_h, fill)
        for c in range(columns):
            x = left + c * cell_w
            width = 60 + (r * 37 + c * 53) % 70
            colour = rgb("#FFFFFF") if r == 0 else text
            canvas.rect(x + 16, y + 19, x + 16 + width, y + 29, colour, radius=4)
            if r == 0:  # the filter button of each header cell
                canvas.rect(x + cell_w - 34, y + 12, x + cell_w - 10, y + 36,
                            rgb("#FFFFFF"), radius=3)
                canvas.rect(x + cell_w - 28, y + 22, x + cell_w - 16, y + 26, rgb("#4F81BD"))
    for c in range(columns + 1):
        x = left + c * cell_w
        canvas.rect(x, top, x + 1, top + (rows + 1) * cell_h, grid)
    for r in range(rows + 2):
        y = top + r * cell_h
        canvas.rect(left, y, left + columns * cell_w, y + 1, grid)
    return canvas


def main():
    RESOURCES.mkdir(exist_ok=True)
    images = {
        "icon_pro.png": draw_icon(),
        "XL_light_table.png": draw_table(light=True),
        "XL_dark_table.png": draw_table(light=False),
    }
    for name, canvas in images.items():
        (RESOURCES / name).write_bytes(canvas.png())
        print(f"wrote resources/{name}")


if __name__ == "__main__":
    main()
