#!/usr/bin/env python3
"""Draws the kit's icons and bitmaps into this folder (run again after changing a drawing).

Icons are 32 by 32 pixels in the 16 standard colours; the remote controller picture is
180 by 430 pixels in 256 colours.
"""
import math
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))

# The 16 standard colours, by name.
VGA = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
       (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255), (255, 0, 255),
       (0, 255, 255), (255, 255, 255)]
BLACK, MAROON, GREEN, OLIVE, NAVY, PURPLE, TEAL, SILVER, GREY, RED, LIME, YELLOW, BLUE, FUCHSIA, AQUA, WHITE = range(16)
CLEAR = -1


class Canvas:
    def __init__(self, width, height, fill=CLEAR):
        self.width, self.height = width, height
        self.pixels = [[fill] * width for _ in range(height)]

    def set(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.pixels[y][x] = colour

    def box(self, left, top, right, bottom, colour):
        for y in range(top, bottom):
            for x in range(left, right):
                self.set(x, y, colour)

    def frame(self, left, top, right, bottom, colour):
        for x in range(left, right):
            self.set(x, top, colour)
            self.set(x, bottom - 1, colour)
        for y in range(top, bottom):
            self.set(left, y, colour)
            self.set(right - 1, y, colour)

    def shape(self, inside, colour):
        for y in range(self.height):
            for x in range(self.width):
                if inside(x + 0.5, y + 0.5):
                    self.set(x, y, colour)

    def disc(self, cx, cy, r, colour):
        self.shape(lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r, colour)

    def rounded(self, left, top, right, bottom, r, colour):
        def inside(x, y):
            if not (left <= x <= right and top <= y <= bottom):
                return False
            cx = min(max(x, left + r), right - r)
            cy = min(max(y, top + r), bottom - r)
            return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
        self.shape(inside, colour)

    def line(self, x0, y0, x1, y1, width, colour):
        def inside(x, y):
            dx, dy = x1 - x0, y1 - y0
            t = ((x - x0) * dx + (y - y0) * dy) / float(dx * dx + dy * dy)
            if t < 0 or t > 1:
                return False
            return (x0 + t * dx - x) ** 2 + (y0 + t * dy - y) ** 2 <= width * width / 4.0
        self.shape(inside, colour)

    def polygon(self, points, colour):
        def inside(x, y):
            result = False
            j = len(points) - 1
            for i in range(len(points)):
                xi, yi = points[i]
                xj, yj = points[j]
                if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                    result = not result
                j = i
            return result
        self.shape(inside, colour)


def write_icon(canvas, name):
    """A one-image icon file: 4-bit colour bitmap and transparency mask, bottom row first."""
    w, h = canvas.width, canvas.height
    xor = bytearray()
    mask = bytearray()
    for y in reversed(range(h)):
        row = canvas.pixels[y]
        for x in range(0, w, 2):
            a, b = (max(row[x], 0), max(row[x + 1], 0))
            xor.append(a << 4 | b)
        bits = 0
        out = bytearray()
        for x in range(w):
            bits = bits << 1 | (1 if row[x] == CLEAR else 0)
            if x % 8 == 7:
                out.append(bits)
                bits = 0
        while len(out) % 4:
            out.append(0)
        mask += out
    header = struct.pack('<IiiHHIIiiII', 40, w, 2 * h, 1, 4, 0, len(xor) + len(mask), 0, 0, 16, 0)
    palette = b''.join(struct.pack('<BBBB', b, g, r, 0) for r, g, b in VGA)
    image = header + palette + bytes(xor) + bytes(mask)
    directory = struct.pack('<HHH', 0, 1, 1) + struct.pack('<BBBBHHII', w, h, 16, 0, 1, 4, len(image), 6 + 16)
    with open(os.path.join(HERE, name), 'wb') as f:
        f.write(directory + image)


def write_bitmap(canvas, palette, name):
    """An 8-bit BMP file with a full 256-entry colour table."""
    w, h = canvas.width, canvas.height
    stride = (w + 3) & ~3
    data = bytearray()
    for y in reversed(range(h)):
        data += bytes(max(c, 0) for c in canvas.pixels[y]) + bytes(stride - w)
    table = b''.join(struct.pack('<BBBB', b, g, r, 0) for r, g, b in palette)
    table += bytes(4 * (256 - len(palette)))
    header = struct.pack('<IiiHHIIiiII', 40, w, h, 1, 8, 0, len(data), 3780, 3780, 256, 0)
    offset = 14 + len(header) + len(table)
    file_header = struct.pack('<2sIHHI', b'BM', offset + len(data), 0, 0, offset)
    with open(os.path.join(HERE, name), 'wb') as f:
        f.write(file_header + header + table + bytes(data))


def setup_icon():
    """Setup: a box with a yellow arrow going into it."""
    c = Canvas(32, 32)
    c.polygon([(4, 14), (16, 20), (28, 14), (28, 28), (16, 31), (4, 28)], OLIVE)
    c.polygon([(4, 14), (16, 20), (16, 31), (4, 28)], YELLOW)
    c.line(16, 20, 16, 31, 1, BLACK)
    c.polygon([(12, 1), (20, 1), (20, 10), (24, 10), (16, 18), (8, 10), (12, 10)], BLACK)
    c.polygon([(13, 2), (19, 2), (19, 11), (21.5, 11), (16, 16.5), (10.5, 11), (13, 11)], BLUE)
    return c


def uninstall_icon():
    """Uninstall: the setup box with a red arrow leaving it."""
    c = Canvas(32, 32)
    c.polygon([(4, 14), (16, 20), (28, 14), (28, 28), (16, 31), (4, 28)], OLIVE)
    c.polygon([(4, 14), (16, 20), (16, 31), (4, 28)], YELLOW)
    c.line(16, 20, 16, 31, 1, BLACK)
    c.polygon([(16, 0), (24, 8), (20, 8), (20, 17), (12, 17), (12, 8), (8, 8)], BLACK)
    c.polygon([(16, 1.5), (21.5, 7), (19, 7), (19, 16), (13, 16), (13, 7), (10.5, 7)], RED)
    return c


def install_icon():
    """Install: a floppy disk."""
    c = Canvas(32, 32)
    c.polygon([(3, 3), (26, 3), (29, 6), (29, 29), (3, 29)], NAVY)
    c.box(8, 3, 24, 12, SILVER)
    c.box(19, 4, 22, 11, NAVY)
    c.box(7, 17, 25, 29, WHITE)
    for y in (20, 23, 26):
        c.box(9, y, 23, y + 1, GREY)
    return c


def remote_icon(mode):
    """The remote controller; MODE 1 adds a mouse (mouse mode), MODE 2 a moving pointer."""
    c = Canvas(32, 32)
    c.rounded(9, 1, 23, 31, 3, BLACK)
    c.rounded(10, 2, 22, 30, 2, GREY)
    c.disc(16, 6, 2, RED)
    for row in range(4):
        for col in range(3):
            c.box(12 + 3 * col, 11 + 4 * row, 14 + 3 * col, 13 + 4 * row, WHITE if mode == 0 else SILVER)
    if mode == 1:
        c.rounded(19, 16, 30, 30, 4, BLACK)
        c.rounded(20, 17, 29, 29, 3, WHITE)
        c.line(24.5, 17, 24.5, 22, 1, BLACK)
        c.line(20, 22, 29, 22, 1, BLACK)
    if mode == 2:
        c.polygon([(19, 14), (19, 29), (23, 25), (26, 31), (28, 30), (25, 24), (30, 24)], BLACK)
        c.polygon([(20, 16.5), (20, 26.5), (23.2, 23.4), (26.3, 29.5), (26.8, 29.2), (23.8, 23), (27.5, 23)], WHITE)
    return c


# A 3 by 5 pixel font for the labels of the remote's keys.
GLYPHS = {
    'A': ['010', '101', '111', '101', '101'], 'B': ['110', '101', '110', '101', '110'],
    'C': ['011', '100', '100', '100', '011'], 'D': ['110', '101', '101', '101', '110'],
    'E': ['111', '100', '110', '100', '111'], 'F': ['111', '100', '110', '100', '100'],
    'H': ['101', '101', '111', '101', '101'], 'I': ['111', '010', '010', '010', '111'],
    'L': ['100', '100', '100', '100', '111'], 'M': ['101', '111', '111', '101', '101'],
    'N': ['110', '101', '101', '101', '101'], 'O': ['010', '101', '101', '101', '010'],
    'P': ['110', '101', '110', '100', '100'], 'R': ['110', '101', '110', '101', '101'],
    'S': ['011', '100', '010', '001', '110'], 'T': ['111', '010', '010', '010', '010'],
    'U': ['101', '101', '101', '101', '111'], 'V': ['101', '101', '101', '101', '010'],
    'W': ['101', '101', '111', '111', '101'], 'X': ['101', '101', '010', '101', '101'],
    '0': ['111', '101', '101', '101', '111'], '1': ['010', '110', '010', '010', '111'],
    '2': ['110', '001', '010', '100', '111'], '3': ['110', '001', '010', '001', '110'],
    '4': ['101', '101', '111', '001', '001'], '5': ['111', '100', '110', '001', '110'],
    '6': ['011', '100', '111', '101', '111'], '7': ['111', '001', '010', '010', '010'],
    '8': ['111', '101', '111', '101', '111'], '9': ['111', '101', '111', '001', '110'],
}


def label(c, text, cx, cy, colour):
    """TEXT centred on (CX, CY), 4 pixels a letter."""
    x = cx - (4 * len(text) - 1) // 2
    y = cy - 2
    for ch in text:
        for row, bits in enumerate(GLYPHS[ch]):
            for col, bit in enumerate(bits):
                if bit == '1':
                    c.set(x + col, y + row, colour)
        x += 4


def remote_picture():
    """The remote controller, 180 by 430 pixels: a button for every key that `tvpc remote` names,
    labelled with that name (the arrows and the pointer pad with their directions)."""
    palette = [(0, 0, 0), (255, 255, 255), (192, 192, 192), (64, 64, 72), (40, 40, 48), (200, 30, 30),
               (30, 140, 60), (230, 200, 40), (40, 90, 200), (150, 150, 160), (90, 90, 100), (0, 128, 128)]
    BACK, LIGHT, GREYISH, BODY, EDGE, RED_, GREEN_, YELLOW_, BLUE_, KEY, KEYSHADE, TEAL_ = range(12)
    c = Canvas(180, 430, GREYISH)
    c.rounded(10, 4, 170, 426, 24, EDGE)
    c.rounded(14, 8, 166, 422, 21, BODY)
    c.disc(90, 17, 4, RED_)  # the infrared window's lamp

    def key(cx, cy, text, colour=KEY, width=40, ink=BACK):
        left, top = cx - width // 2, cy - 9
        c.rounded(left, top + 2, left + width, top + 20, 5, KEYSHADE)
        c.rounded(left, top, left + width, top + 18, 5, colour)
        if text:
            label(c, text, cx, cy, ink)

    columns = (44, 90, 136)
    rows = [  # (y, three keys); each key (label, colour)
        (38, [('TV', GREEN_), ('VCD', BLUE_), ('CLOSE', RED_)]),
        (62, [('WIN', KEY), ('NET', KEY), ('MOUSE', YELLOW_)]),
        (92, [('1', KEY), ('2', KEY), ('3', KEY)]),
        (116, [('4', KEY), ('5', KEY), ('6', KEY)]),
        (140, [('7', KEY), ('8', KEY), ('9', KEY)]),
        (164, [('SEL', KEY), ('0', KEY), ('F16', KEY)]),
        (190, [('F17', KEY), ('F18', KEY), ('F19', KEY)]),
        (214, [('L', KEY), ('F21', KEY), ('R', KEY)]),
        (308, [('TAB', KEY), ('SPACE', KEY), ('ALT', KEY)]),
    ]
    for y, keys in rows:
        for x, (text, colour) in zip(columns, keys):
            key(x, y, text, colour, ink=LIGHT if colour in (BLUE_, RED_, GREEN_) else BACK)

    # The arrow keys around Enter.
    cx, cy = 90, 262
    c.disc(cx, cy, 36, KEYSHADE)
    c.disc(cx, cy, 34, KEY)
    c.disc(cx, cy, 13, LIGHT)
    label(c, 'ENT', cx, cy, BACK)
    for dx, dy in ((0, -1), (0, 1), (-1, 0), (1, 0)):
        tip = (cx + dx * 31, cy + dy * 31)
        side = (-dy * 7, dx * 7)
        base = (cx + dx * 19, cy + dy * 19)
        c.polygon([tip, (base[0] + side[0], base[1] + side[1]), (base[0] - side[0], base[1] - side[1])], BODY)

    key(90, 334, 'SWITCH', KEY, width=76)

    # The pointer pad of mouse mode.
    cx, cy = 90, 384
    c.disc(cx, cy, 30, KEYSHADE)
    c.disc(cx, cy, 28, TEAL_)
    c.disc(cx, cy, 8, BODY)
    for dx, dy in ((0, -1), (0, 1), (-1, 0), (1, 0)):
        tip = (cx + dx * 25, cy + dy * 25)
        side = (-dy * 6, dx * 6)
        base = (cx + dx * 13, cy + dy * 13)
        c.polygon([tip, (base[0] + side[0], base[1] + side[1]), (base[0] - side[0], base[1] - side[1])], LIGHT)
    return c, palette


if __name__ == '__main__':
    write_icon(setup_icon(), 'setup.ico')
    write_icon(uninstall_icon(), 'uninstall.ico')
    write_icon(install_icon(), 'install.ico')
    write_icon(remote_icon(0), 'rcv707.ico')
    write_icon(remote_icon(1), 'rcv7071.ico')
    write_icon(remote_icon(2), 'rcv70711.ico')
    picture, colours = remote_picture()
    write_bitmap(picture, colours, 'remocon.bmp')
