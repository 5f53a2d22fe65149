"""Drawing helpers for the program icons of the element banks: the big 5 x 7 glyphs of
digits, operators and letters (drawn enlarged), words in the small label font, thick
lines and arrows, and the family backgrounds that tell a child what kind of element an
icon is. Every helper paints into a tCanvas of one 39 x 29 cell and clips to it."""

import math

from pixelart import (CLEAR, BLACK, GREEN, BLUE, NAVY, STRAWBERRY, MAROON, CREAM, SILVER,
                      GREY, LIGHT_GREEN, CYAN, VIOLET, PINK, ORANGE, YELLOW, WHITE, tCanvas)
import gen_font

W, H = 39, 29

# Family of an icon: (background, lower-right edge, ink). The background alone must tell
# the families apart in the editor grid.
MOVE = (LIGHT_GREEN, GREEN, BLACK)      # the wizard: steps, turns, hiding, cloud
CONTROL = (ORANGE, MAROON, BLACK)       # repeat, blocks, if, else, while, for, helpers
VALUE = (WHITE, SILVER, BLACK)          # digits, operators, comparisons, functions
DRAW = (YELLOW, CREAM, BLACK)           # drawing on the scene and colours
INPUT = (SILVER, GREY, BLACK)           # keyboard, mouse, waiting, time
MEDIA = (VIOLET, NAVY, WHITE)           # sound, music, CD, video
FILES = (CREAM, GREY, BLACK)            # files, folders, tables, stores
ANIM = (PINK, STRAWBERRY, BLACK)        # animated items
COORD = (CYAN, BLUE, NAVY)              # coordinates and positions
NOTE = (WHITE, GREY, GREY)              # comments and layout marks

FAMILY_NAMES = {
    MOVE: 'wizard', CONTROL: 'control', VALUE: 'value', DRAW: 'drawing', INPUT: 'input',
    MEDIA: 'media', FILES: 'files', ANIM: 'animation', COORD: 'position', NOTE: 'layout',
}


def Background(c, family):
    bg, edge, _ = family
    c.Rect(0, 0, W, H, bg)
    light = WHITE if bg != WHITE else SILVER
    c.HLine(0, W - 2, 0, light)
    c.VLine(0, 0, H - 2, light)
    c.HLine(0, W - 1, H - 1, edge)
    c.VLine(W - 1, 0, H - 1, edge)


# --- big glyphs: 5 x 7 maps, '#' is ink --------------------------------------------------

BIG = {
    '0': ['.###.', '#...#', '#..##', '#.#.#', '##..#', '#...#', '.###.'],
    '1': ['..#..', '.##..', '#.#..', '..#..', '..#..', '..#..', '#####'],
    '2': ['.###.', '#...#', '....#', '...#.', '..#..', '.#...', '#####'],
    '3': ['####.', '....#', '....#', '.###.', '....#', '....#', '####.'],
    '4': ['...#.', '..##.', '.#.#.', '#..#.', '#####', '...#.', '...#.'],
    '5': ['#####', '#....', '####.', '....#', '....#', '#...#', '.###.'],
    '6': ['..##.', '.#...', '#....', '####.', '#...#', '#...#', '.###.'],
    '7': ['#####', '....#', '...#.', '..#..', '.#...', '.#...', '.#...'],
    '8': ['.###.', '#...#', '#...#', '.###.', '#...#', '#...#', '.###.'],
    '9': ['.###.', '#...#', '#...#', '.####', '....#', '...#.', '.##..'],
    '+': ['.....', '..#..', '..#..', '#####', '..#..', '..#..', '.....'],
    '-': ['.....', '.....', '.....', '#####', '.....', '.....', '.....'],
    '*': ['.....', '#...#', '.#.#.', '..#..', '.#.#.', '#...#', '.....'],
    '/': ['.....', '..#..', '.....', '#####', '.....', '..#..', '.....'],
    '=': ['.....', '.....', '#####', '.....', '#####', '.....', '.....'],
    '<': ['....#', '...#.', '..#..', '.#...', '..#..', '...#.', '....#'],
    '>': ['#....', '.#...', '..#..', '...#.', '..#..', '.#...', '#....'],
    '(': ['..#', '.#.', '#..', '#..', '#..', '.#.', '..#'],
    ')': ['#..', '.#.', '..#', '..#', '..#', '.#.', '#..'],
    '[': ['###', '#..', '#..', '#..', '#..', '#..', '###'],
    ']': ['###', '..#', '..#', '..#', '..#', '..#', '###'],
    '{': ['..##', '.#..', '.#..', '#...', '.#..', '.#..', '..##'],
    '}': ['##..', '..#.', '..#.', '...#', '..#.', '..#.', '##..'],
    ',': ['..', '..', '..', '..', '##', '.#', '#.'],
    '.': ['..', '..', '..', '..', '..', '##', '##'],
    ':': ['..', '##', '##', '..', '##', '##', '..'],
    '?': ['.###.', '#...#', '....#', '...#.', '..#..', '.....', '..#..'],
    '!': ['#', '#', '#', '#', '#', '.', '#'],
    '|': ['#', '#', '#', '#', '#', '#', '#'],
    'X': ['#...#', '#...#', '.#.#.', '..#..', '.#.#.', '#...#', '#...#'],
    'Y': ['#...#', '#...#', '.#.#.', '..#..', '..#..', '..#..', '..#..'],
    'E': ['#####', '#....', '#....', '####.', '#....', '#....', '#####'],
    'A': ['.###.', '#...#', '#...#', '#####', '#...#', '#...#', '#...#'],
    'a': ['.....', '.....', '.###.', '....#', '.####', '#...#', '.####'],
    'x': ['.....', '.....', '#...#', '.#.#.', '..#..', '.#.#.', '#...#'],
    'y': ['.....', '#...#', '#...#', '.#.#.', '..#..', '.#...', '#....'],
    'f': ['..##', '.#..', '####', '.#..', '.#..', '.#..', '.#..'],
}
BIG_LETTERS = {
    'B': ['####.', '#...#', '#...#', '####.', '#...#', '#...#', '####.'],
    'C': ['.###.', '#...#', '#....', '#....', '#....', '#...#', '.###.'],
    'D': ['###..', '#..#.', '#...#', '#...#', '#...#', '#..#.', '###..'],
    'F': ['#####', '#....', '#....', '####.', '#....', '#....', '#....'],
    'G': ['.###.', '#...#', '#....', '#.###', '#...#', '#...#', '.###.'],
    'H': ['#...#', '#...#', '#...#', '#####', '#...#', '#...#', '#...#'],
    'I': ['###', '.#.', '.#.', '.#.', '.#.', '.#.', '###'],
    'J': ['..###', '...#.', '...#.', '...#.', '...#.', '#..#.', '.##..'],
    'K': ['#...#', '#..#.', '#.#..', '##...', '#.#..', '#..#.', '#...#'],
    'L': ['#....', '#....', '#....', '#....', '#....', '#....', '#####'],
    'M': ['#...#', '##.##', '#.#.#', '#.#.#', '#...#', '#...#', '#...#'],
    'N': ['#...#', '##..#', '#.#.#', '#.#.#', '#..##', '#...#', '#...#'],
    'O': ['.###.', '#...#', '#...#', '#...#', '#...#', '#...#', '.###.'],
    'P': ['####.', '#...#', '#...#', '####.', '#....', '#....', '#....'],
    'Q': ['.###.', '#...#', '#...#', '#...#', '#.#.#', '#..#.', '.##.#'],
    'R': ['####.', '#...#', '#...#', '####.', '#.#..', '#..#.', '#...#'],
    'S': ['.####', '#....', '#....', '.###.', '....#', '....#', '####.'],
    'T': ['#####', '..#..', '..#..', '..#..', '..#..', '..#..', '..#..'],
    'U': ['#...#', '#...#', '#...#', '#...#', '#...#', '#...#', '.###.'],
    'V': ['#...#', '#...#', '#...#', '#...#', '.#.#.', '.#.#.', '..#..'],
    'W': ['#...#', '#...#', '#...#', '#.#.#', '#.#.#', '##.##', '#...#'],
    'Z': ['#####', '....#', '...#.', '..#..', '.#...', '#....', '#####'],
}
BIG.update(BIG_LETTERS)


def BigWidth(text, scale, gap=1):
    return sum(len(BIG[ch][0]) * scale for ch in text) + gap * scale * (len(text) - 1)


def Big(c, text, x, y, colour, scale=2, gap=1):
    """Big glyphs with their top-left corner at (x, y); returns the x after the text."""
    for ch in text:
        rows = BIG[ch]
        for j, row in enumerate(rows):
            for i, px in enumerate(row):
                if px == '#':
                    c.Rect(x + i * scale, y + j * scale, scale, scale, colour)
        x += (len(rows[0]) + gap) * scale
    return x - gap * scale


def BigCentred(c, text, colour, scale=2, cx=W // 2, cy=H // 2, gap=1):
    w = BigWidth(text, scale, gap)
    h = 7 * scale
    return Big(c, text, cx - w // 2, cy - h // 2, colour, scale, gap)


# --- small label font (the same glyphs the program writes names with) -------------------

def SmallWidth(text, bold=False):
    font = gen_font.BOLD if bold else gen_font.REGULAR
    return sum(len(font[ch][0]) + 1 for ch in text) - 1


def Small(c, text, x, y, colour, bold=False, scale=1):
    """Label text, top of the 7-row glyph cell at y; returns the x after the text."""
    font = gen_font.BOLD if bold else gen_font.REGULAR
    for ch in text:
        cell = font[ch]
        for j, row in enumerate(cell):
            for i, px in enumerate(row):
                if px == '#':
                    c.Rect(x + i * scale, y + j * scale, scale, scale, colour)
        x += (len(cell[0]) + 1) * scale
    return x


def SmallCentred(c, text, y, colour, bold=False, cx=W // 2, scale=1):
    w = SmallWidth(text, bold) * scale
    return Small(c, text, cx - w // 2, y, colour, bold, scale)


# --- shapes -------------------------------------------------------------------------------

def Dot(c, x, y, r, colour):
    if r <= 0.5:
        c.Set(int(round(x)), int(round(y)), colour)
        return
    for px, py in c.EllipsePixels(x + 0.5, y + 0.5, r, r):
        c.Set(px, py, colour)


def Thick(c, x0, y0, x1, y1, colour, width=3):
    """A line `width` pixels thick between two pixel centres."""
    n = int(max(abs(x1 - x0), abs(y1 - y0), 1) * 2)
    for k in range(n + 1):
        t = k / n
        Dot(c, x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, width / 2.0, colour)


def Head(c, x, y, angle, colour, length=8, half=6):
    """A filled arrow head whose tip is at (x, y), pointing along angle (radians)."""
    dx, dy = math.cos(angle), math.sin(angle)
    bx, by = x - dx * length, y - dy * length
    pts = [(x + 0.5 + dx, y + 0.5 + dy),
           (bx + 0.5 - dy * half, by + 0.5 + dx * half),
           (bx + 0.5 + dy * half, by + 0.5 - dx * half)]
    c.Polygon(pts, colour)


def Arrow(c, x0, y0, x1, y1, colour, width=4, length=8, half=6):
    angle = math.atan2(y1 - y0, x1 - x0)
    Thick(c, x0, y0, x1 - math.cos(angle) * (length - 2), y1 - math.sin(angle) * (length - 2),
          colour, width)
    Head(c, x1, y1, angle, colour, length, half)


def Arc(c, cx, cy, r, a0, a1, colour, width=3):
    """An arc from angle a0 to a1 (degrees, y downwards, clockwise positive)."""
    steps = max(8, int(abs(a1 - a0) * r / 20))
    for k in range(steps + 1):
        a = math.radians(a0 + (a1 - a0) * k / steps)
        Dot(c, cx + r * math.cos(a), cy + r * math.sin(a), width / 2.0, colour)


def ArcArrow(c, cx, cy, r, a0, a1, colour, width=3, length=7, half=5):
    Arc(c, cx, cy, r, a0, a1 - math.copysign(18, a1 - a0), colour, width)
    a = math.radians(a1)
    tip = (cx + r * math.cos(a), cy + r * math.sin(a))
    direction = a + math.copysign(math.pi / 2, a1 - a0)
    Head(c, tip[0], tip[1], direction, colour, length, half)


def Outlined(c, draw, colour, outline):
    """Draws with `draw(canvas, colour)` onto a scratch cell and copies it with an outline."""
    scratch = tCanvas(W, H)
    draw(scratch, colour)
    painted = {(x, y) for y in range(H) for x in range(W) if scratch.Get(x, y) != CLEAR}
    for (x, y) in painted:
        for nx, ny in ((x + 1, y), (x - 1, y), (x, y + 1), (x, y - 1)):
            if (nx, ny) not in painted and 0 < nx < W - 1 and 0 < ny < H - 1:
                c.Set(nx, ny, outline)
    c.Blit(scratch, 0, 0)


def Keycap(c, x, y, w, h, face=WHITE, edge=GREY, pressed=False):
    """A keyboard key seen from the front: face, darker lower rim, rounded corners."""
    rim = 2 if not pressed else 1
    c.Rect(x + 1, y, w - 2, h, edge)
    c.Rect(x, y + 1, w, h - 2, edge)
    c.Rect(x + 1, y + 1, w - 2, h - 1 - rim, face)
    c.Set(x + 1, y + 1, edge)
    c.Set(x + w - 2, y + 1, edge)


def Mouse(c, x, y, colour=WHITE, edge=BLACK, button=None, fill=None):
    """A computer mouse 15 x 19 with its top-left corner at (x, y), cable up. button: 'l',
    'm', 'r' or 'a' (both), painted in `fill`."""
    c.Ellipse(x + 7.5, y + 10, 7.5, 9, edge)
    c.Rect(x, y + 8, 15, 5, edge)
    c.Ellipse(x + 7.5, y + 10, 6.2, 7.8, colour)
    c.Rect(x + 1, y + 8, 13, 5, colour)
    if button and fill is not None:
        halves = {'l': [(1, 7)], 'r': [(8, 14)], 'a': [(1, 7), (8, 14)], 'm': []}[button]
        for a, b in halves:
            for yy in range(y + 1, y + 9):
                for xx in range(x + a, x + b):
                    if c.Get(xx, yy) == colour:
                        c.Set(xx, yy, fill)
    c.HLine(x + 1, x + 13, y + 9, edge)
    c.VLine(x + 7, y + 1, y + 9, edge)
    if button == 'm' and fill is not None:
        c.Rect(x + 6, y + 3, 3, 5, fill)
