"""Small pixel-art toolkit for Kortie's built-in pictures: a paletted canvas with drawing
helpers, ASCII pixel maps, and a PNG writer. Python standard library only."""

import struct
import zlib

# The sixteen system colours, by palette index.
PALETTE = [
    (0, 0, 0),        # 0 black
    (0, 170, 0),      # 1 green
    (0, 0, 255),      # 2 blue
    (0, 0, 170),      # 3 navy
    (170, 0, 85),     # 4 strawberry
    (170, 0, 0),      # 5 maroon
    (170, 170, 85),   # 6 cream
    (170, 170, 170),  # 7 silver
    (85, 85, 85),     # 8 grey
    (0, 255, 0),      # 9 light green
    (0, 255, 255),    # 10 cyan
    (170, 85, 255),   # 11 violet
    (255, 85, 85),    # 12 pink
    (255, 170, 0),    # 13 orange
    (255, 255, 0),    # 14 yellow
    (255, 255, 255),  # 15 white
]

BLACK, GREEN, BLUE, NAVY, STRAWBERRY, MAROON, CREAM, SILVER = range(8)
GREY, LIGHT_GREEN, CYAN, VIOLET, PINK, ORANGE, YELLOW, WHITE = range(8, 16)

# Marks a pixel that is not painted (transparent in sprites); never written to a PNG.
CLEAR = 255

# Characters of the ASCII pixel maps. '.' (and ' ') leave the pixel untouched.
LEGEND = {
    'k': BLACK, 'g': GREEN, 'b': BLUE, 'n': NAVY, 'm': STRAWBERRY, 'r': MAROON,
    'c': CREAM, 's': SILVER, 'd': GREY, 'l': LIGHT_GREEN, 'a': CYAN, 'v': VIOLET,
    'p': PINK, 'o': ORANGE, 'y': YELLOW, 'w': WHITE, 'x': CLEAR,
}


class tRandom:
    """Deterministic xorshift32 generator, so every run draws the same pictures."""

    def __init__(self, seed):
        self.mState = (seed * 2654435761 + 12345) & 0xFFFFFFFF or 1
        for _ in range(4):
            self.Next()

    def Next(self):
        x = self.mState
        x ^= (x << 13) & 0xFFFFFFFF
        x ^= x >> 17
        x ^= (x << 5) & 0xFFFFFFFF
        self.mState = x
        return x

    def Below(self, n):
        return self.Next() % n

    def Chance(self, p):
        return self.Next() / 4294967296.0 < p


def ParseMap(text):
    """Splits an ASCII pixel map into rows; surrounding blank lines and indentation go."""
    rows = [line.strip() for line in text.strip('\n').split('\n')]
    while rows and not rows[0]:
        rows.pop(0)
    while rows and not rows[-1]:
        rows.pop()
    return rows


class tCanvas:
    def __init__(self, width, height, fill=CLEAR):
        self.width = width
        self.height = height
        self.pixels = bytearray([fill]) * (width * height)

    # --- pixels -------------------------------------------------------------------------
    def Inside(self, x, y):
        return 0 <= x < self.width and 0 <= y < self.height

    def Get(self, x, y):
        if not self.Inside(x, y):
            return CLEAR
        return self.pixels[y * self.width + x]

    def Set(self, x, y, c):
        if c is None or not self.Inside(x, y):
            return
        self.pixels[y * self.width + x] = c

    def Fill(self, c):
        for i in range(len(self.pixels)):
            self.pixels[i] = c

    def Copy(self):
        other = tCanvas(self.width, self.height)
        other.pixels[:] = self.pixels
        return other

    def Mirrored(self):
        other = tCanvas(self.width, self.height)
        for y in range(self.height):
            for x in range(self.width):
                other.Set(self.width - 1 - x, y, self.Get(x, y))
        return other

    def Replace(self, old, new):
        for i, c in enumerate(self.pixels):
            if c == old:
                self.pixels[i] = new

    # --- shapes -------------------------------------------------------------------------
    def Rect(self, x, y, w, h, c):
        for yy in range(y, y + h):
            for xx in range(x, x + w):
                self.Set(xx, yy, c)

    def Frame(self, x, y, w, h, c):
        for xx in range(x, x + w):
            self.Set(xx, y, c)
            self.Set(xx, y + h - 1, c)
        for yy in range(y, y + h):
            self.Set(x, yy, c)
            self.Set(x + w - 1, yy, c)

    def HLine(self, x0, x1, y, c):
        for x in range(min(x0, x1), max(x0, x1) + 1):
            self.Set(x, y, c)

    def VLine(self, x, y0, y1, c):
        for y in range(min(y0, y1), max(y0, y1) + 1):
            self.Set(x, y, c)

    def Line(self, x0, y0, x1, y1, c):
        dx, dy = abs(x1 - x0), -abs(y1 - y0)
        sx = 1 if x0 < x1 else -1
        sy = 1 if y0 < y1 else -1
        err = dx + dy
        while True:
            self.Set(x0, y0, c)
            if x0 == x1 and y0 == y1:
                return
            e2 = 2 * err
            if e2 >= dy:
                err += dy
                x0 += sx
            if e2 <= dx:
                err += dx
                y0 += sy

    def EllipsePixels(self, cx, cy, rx, ry):
        """Pixels whose centres lie in the ellipse centred at (cx, cy) (pixel units)."""
        out = []
        for y in range(int(cy - ry) - 1, int(cy + ry) + 2):
            for x in range(int(cx - rx) - 1, int(cx + rx) + 2):
                dx = (x + 0.5 - cx) / rx
                dy = (y + 0.5 - cy) / ry
                if dx * dx + dy * dy <= 1.0:
                    out.append((x, y))
        return out

    def Ellipse(self, cx, cy, rx, ry, c):
        for x, y in self.EllipsePixels(cx, cy, rx, ry):
            self.Set(x, y, c)

    def Polygon(self, points, c):
        """Fills the pixels whose centres lie inside the polygon (even-odd rule)."""
        ys = [p[1] for p in points]
        for y in range(int(min(ys)) - 1, int(max(ys)) + 2):
            py = y + 0.5
            xs = []
            n = len(points)
            for i in range(n):
                (x0, y0), (x1, y1) = points[i], points[(i + 1) % n]
                if (y0 <= py < y1) or (y1 <= py < y0):
                    xs.append(x0 + (py - y0) * (x1 - x0) / (y1 - y0))
            xs.sort()
            for a, b in zip(xs[0::2], xs[1::2]):
                for x in range(int(a) - 1, int(b) + 2):
                    if a <= x + 0.5 < b:
                        self.Set(x, y, c)

    # --- pixel maps ---------------------------------------------------------------------
    def Art(self, x, y, text, legend=None, outline=None):
        """Paints an ASCII pixel map with its top-left corner at (x, y). With outline, the
        pixels around the painted shape (4-neighbours) get that colour."""
        rows = ParseMap(text) if isinstance(text, str) else text
        table = dict(LEGEND)
        if legend:
            table.update(legend)
        painted = set()
        for j, row in enumerate(rows):
            for i, ch in enumerate(row):
                if ch in '. ':
                    continue
                if ch not in table:
                    raise ValueError('unknown pixel character %r' % ch)
                self.Set(x + i, y + j, table[ch])
                painted.add((x + i, y + j))
        if outline is not None:
            self.OutlineAround(painted, outline)
        return painted

    def OutlineAround(self, painted, colour):
        for (px, py) in painted:
            for nx, ny in ((px + 1, py), (px - 1, py), (px, py + 1), (px, py - 1)):
                if (nx, ny) not in painted:
                    self.Set(nx, ny, colour)

    def Blit(self, other, x, y):
        """Copies another canvas onto this one; its CLEAR pixels leave this one untouched."""
        for j in range(other.height):
            for i in range(other.width):
                c = other.Get(i, j)
                if c != CLEAR:
                    self.Set(x + i, y + j, c)


def Puffs(c, balls, edge=GREY):
    """White puffs lit from the upper left with silver shade and a grey edge."""
    owner = {}
    for k, (cx, cy, r) in enumerate(balls):
        for p in c.EllipsePixels(cx, cy, r, r * 0.85):
            owner[p] = k
    for (x, y), k in owner.items():
        cx, cy, r = balls[k]
        dx, dy = (x + 0.5 - cx) / r, (y + 0.5 - cy) / (r * 0.85)
        s = dx * 0.5 + dy * 0.85
        colour = WHITE
        if s > 0.45:
            colour = SILVER
        below = owner.get((x, y + 1))
        if below is not None and below < k and s > 0.1:
            colour = SILVER
        c.Set(x, y, colour)
    c.OutlineAround(set(owner), edge)


def MapSize(text):
    rows = ParseMap(text)
    return max(len(r) for r in rows), len(rows)


# --- PNG -------------------------------------------------------------------------------

def _Chunk(kind, data):
    body = kind + data
    return struct.pack('>I', len(data)) + body + struct.pack('>I', zlib.crc32(body) & 0xFFFFFFFF)


def EncodePng(width, height, rows, palette=None):
    """rows: one bytes object per line; palette given: 8-bit indexed, else 8-bit RGB."""
    colour_type = 3 if palette is not None else 2
    header = struct.pack('>IIBBBBB', width, height, 8, colour_type, 0, 0, 0)
    raw = b''.join(b'\x00' + bytes(r) for r in rows)
    out = [b'\x89PNG\r\n\x1a\n', _Chunk(b'IHDR', header)]
    if palette is not None:
        out.append(_Chunk(b'PLTE', b''.join(struct.pack('BBB', *rgb) for rgb in palette)))
    out.append(_Chunk(b'IDAT', zlib.compress(raw, 9)))
    out.append(_Chunk(b'IEND', b''))
    return b''.join(out)


def WriteIndexedPng(path, canvas):
    rows = []
    for y in range(canvas.height):
        line = canvas.pixels[y * canvas.width:(y + 1) * canvas.width]
        if any(c >= len(PALETTE) for c in line):
            raise ValueError('unpainted pixel in line %d of %s' % (y, path))
        rows.append(line)
    with open(path, 'wb') as f:
        f.write(EncodePng(canvas.width, canvas.height, rows, PALETTE))


def WriteRgbPng(path, width, height, rgb_rows):
    with open(path, 'wb') as f:
        f.write(EncodePng(width, height, rgb_rows))


def ReadIndexedPng(path):
    """Reads back an 8-bit paletted PNG as written above: (width, height, palette, rows)."""
    with open(path, 'rb') as f:
        data = f.read()
    if data[:8] != b'\x89PNG\r\n\x1a\n':
        raise ValueError('not a PNG file')
    pos, idat, palette = 8, b'', None
    width = height = None
    while pos < len(data):
        length, = struct.unpack('>I', data[pos:pos + 4])
        kind = data[pos + 4:pos + 8]
        body = data[pos + 8:pos + 8 + length]
        if zlib.crc32(kind + body) & 0xFFFFFFFF != struct.unpack('>I', data[pos + 8 + length:pos + 12 + length])[0]:
            raise ValueError('bad CRC in chunk %r' % kind)
        if kind == b'IHDR':
            width, height, depth, ctype, _, _, interlace = struct.unpack('>IIBBBBB', body)
            if depth != 8 or ctype != 3 or interlace != 0:
                raise ValueError('not an 8-bit paletted PNG')
        elif kind == b'PLTE':
            palette = [tuple(body[i:i + 3]) for i in range(0, len(body), 3)]
        elif kind == b'IDAT':
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    rows, stride, prev = [], width + 1, bytearray(width)
    for y in range(height):
        filt = raw[y * stride]
        line = bytearray(raw[y * stride + 1:(y + 1) * stride])
        for x in range(width):
            a = line[x - 1] if x else 0
            b = prev[x]
            c = prev[x - 1] if x else 0
            if filt == 1:
                line[x] = (line[x] + a) & 255
            elif filt == 2:
                line[x] = (line[x] + b) & 255
            elif filt == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif filt == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[x] = (line[x] + pred) & 255
        rows.append(line)
        prev = line
    return width, height, palette, rows
