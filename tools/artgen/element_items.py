"""The program icons of bank 200 (commands and syntax elements, numbers 1..300; 151..300
are the editor's own icons) as drawing functions. Each entry is (family, English name,
draw); the family paints the background, so a child tells a wizard command from a
control element or a value by its colour before reading the picture."""

import math

from pixelart import (BLACK, GREEN, BLUE, NAVY, STRAWBERRY, MAROON, CREAM, SILVER, GREY,
                      LIGHT_GREEN, CYAN, VIOLET, PINK, ORANGE, YELLOW, WHITE)
from element_glyphs import (W, H, MOVE, CONTROL, VALUE, DRAW, INPUT, MEDIA, FILES, ANIM,
                            COORD, NOTE, Big, BigCentred, BigWidth, Small, SmallCentred,
                            SmallWidth, Dot, Thick, Head, Arrow, Arc, ArcArrow, Outlined,
                            Keycap, Mouse)

ITEMS = {}


def Icon(number, family, english):
    def register(draw):
        ITEMS[number] = (family, english, draw)
        return draw
    return register


def Glyph(number, family, english, text, scale=3, colour=None, word=None):
    """An icon that is one big glyph (a digit, an operator), optionally with a word."""
    def draw(c):
        ink = family[2] if colour is None else colour
        if word:
            BigCentred(c, text, ink, scale, cy=H // 2 - 3)
            SmallCentred(c, word, H - 9, GREY if family[0] != GREY else WHITE)
        else:
            BigCentred(c, text, ink, scale, cy=H // 2)
    ITEMS[number] = (family, english, draw)


def Word(number, family, english, text, bold=True, scale=1, colour=None, y=None):
    def draw(c):
        ink = family[2] if colour is None else colour
        SmallCentred(c, text, (H - 7 * scale) // 2 if y is None else y, ink, bold, scale=scale)
    ITEMS[number] = (family, english, draw)


# --- the wizard ---------------------------------------------------------------------------

def Hat(c, x, y, colour=NAVY, star=YELLOW):
    """The wizard's pointed hat, 13 x 12, tip at (x + 6, y)."""
    c.Polygon([(x + 6.5, y), (x + 11.5, y + 10), (x + 1.5, y + 10)], colour)
    c.Rect(x, y + 10, 13, 2, colour)
    c.Set(x + 6, y + 5, star)
    c.Set(x + 5, y + 6, star)
    c.Set(x + 7, y + 6, star)
    c.Set(x + 6, y + 7, star)
    c.Set(x + 6, y + 6, star)


@Icon(1, MOVE, 'step one field forward')
def Step(c):
    # footprints walking up to a big forward arrow
    Outlined(c, lambda s, k: Arrow(s, 19, 25, 19, 3, k, width=7, length=11, half=9), WHITE, BLACK)


@Icon(2, MOVE, 'turn left')
def TurnLeft(c):
    Outlined(c, lambda s, k: (Thick(s, 25, 26, 25, 14, k, 5), ArcArrow(s, 17, 14, 8, 0, -115, k, 5, 9, 7)),
             WHITE, BLACK)


@Icon(3, MOVE, 'turn right')
def TurnRight(c):
    Outlined(c, lambda s, k: (Thick(s, 13, 26, 13, 14, k, 5), ArcArrow(s, 21, 14, 8, 180, 295, k, 5, 9, 7)),
             WHITE, BLACK)


def Eye(c, open_):
    c.Ellipse(19.5, 14.5, 13, 7, BLACK)
    c.Ellipse(19.5, 14.5, 11.5, 5.8, WHITE)
    c.Ellipse(19.5, 14.5, 5, 5, BLUE)
    c.Ellipse(19.5, 14.5, 2.2, 2.2, BLACK)
    c.Set(21, 12, WHITE)
    if not open_:
        Thick(c, 6, 25, 33, 4, MAROON, 3)


@Icon(4, MOVE, 'invisible')
def Hide(c):
    Eye(c, False)


@Icon(5, MOVE, 'visible')
def Show(c):
    Eye(c, True)


def Compass(c, angle_deg, letter):
    """A dial with one arrow straight across it towards the direction, and its letter."""
    c.Ellipse(15.5, 14.5, 12, 12, BLACK)
    c.Ellipse(15.5, 14.5, 11, 11, WHITE)
    r = math.radians(angle_deg)
    dx, dy = math.cos(r), math.sin(r)
    Arrow(c, int(round(15 - 8 * dx)), int(round(14 - 8 * dy)), int(round(15 + 10 * dx)),
          int(round(14 + 10 * dy)), MAROON, 3, 7, 5)
    Small(c, letter, 31, 11, BLACK, True)


for _n, (_a, _l, _e) in {6: (0, 'E', 'turn east'), 7: (90, 'S', 'turn south'),
                         8: (180, 'W', 'turn west'), 9: (270, 'N', 'turn north')}.items():
    Icon(_n, MOVE, _e)(lambda c, a=_a, l=_l: Compass(c, a, l))


@Icon(10, MOVE, 'set speed')
def Speed(c):
    c.Ellipse(19.5, 22.5, 15, 15, WHITE)
    for k, colour in ((0, GREEN), (1, YELLOW), (2, ORANGE), (3, PINK)):
        Arc(c, 19, 22, 12, 180 + k * 45 + 4, 180 + (k + 1) * 45 - 4, colour, 4)
    Arc(c, 19, 22, 15, 180, 360, BLACK, 1)
    Thick(c, 19, 22, 29, 12, BLACK, 2)
    Dot(c, 19, 22, 2.5, MAROON)
    c.HLine(3, 35, 27, BLACK)


def Wand(c, x, y):
    Thick(c, x, y, x + 11, y - 11, BLACK, 3)
    Thick(c, x + 9, y - 9, x + 11, y - 11, WHITE, 3)
    for dx, dy in ((0, -4), (0, 4), (-4, 0), (4, 0), (-3, -3), (3, 3), (3, -3), (-3, 3)):
        Thick(c, x + 14, y - 14, x + 14 + dx, y - 14 + dy, YELLOW, 1)
    c.Set(x + 14, y - 14, WHITE)


@Icon(11, MOVE, 'conjure without the cloud')
def NoCloud(c):
    Wand(c, 5, 25)
    c.Ellipse(29, 10, 6, 4, WHITE)
    c.Ellipse(33, 12, 4, 3, WHITE)
    Thick(c, 23, 17, 37, 4, MAROON, 2)


@Icon(12, MOVE, 'conjure with the cloud')
def WithCloud(c):
    Wand(c, 5, 25)
    for cx, cy, r in ((27, 11, 6), (33, 13, 4), (22, 13, 4), (29, 16, 5)):
        c.Ellipse(cx, cy, r, r * 0.8, WHITE)
    Arc(c, 27, 11, 6, 200, 330, SILVER, 1)


@Icon(13, NOTE, 'literal placeholder')
def LiteralPlaceholder(c):
    c.Frame(4, 6, 31, 17, GREY)
    Small(c, '"', 7, 9, BLACK, True)
    Small(c, '"', 28, 9, BLACK, True)
    c.HLine(12, 25, 17, GREY)


@Icon(14, NOTE, 'line comment')
def LineComment(c):
    Thick(c, 8, 23, 15, 6, GREY, 3)
    Thick(c, 16, 23, 23, 6, GREY, 3)
    for y in (10, 15, 20):
        c.HLine(26, 34, y, SILVER)


@Icon(15, NOTE, 'end of line (Enter)')
def EnterIcon(c):
    Outlined(c, lambda s, k: (Thick(s, 29, 5, 29, 17, k, 4), Arrow(s, 29, 17, 6, 17, k, 4, 8, 6)),
             NAVY, NAVY)


for _d in range(10):
    Glyph(16 + _d, VALUE, 'digit %d' % _d, str(_d), 3, BLACK)
Glyph(26, VALUE, 'times', '*', 3, NAVY)


def Brace(c, opening):
    """A curly brace 11 x 25 drawn with thick strokes, its point away from the block."""
    k = 1 if opening else -1
    x = 19 + 3 * k
    tip = 19 - 5 * k
    Thick(c, x + 5 * k, 3, x + 2 * k, 4, BLACK, 3)
    Thick(c, x, 6, x, 11, BLACK, 3)
    Thick(c, x, 12, tip, 14, BLACK, 3)
    Thick(c, tip, 14, x, 16, BLACK, 3)
    Thick(c, x, 17, x, 22, BLACK, 3)
    Thick(c, x + 2 * k, 24, x + 5 * k, 25, BLACK, 3)
    Thick(c, x, 5, x + 2 * k, 4, BLACK, 3)
    Thick(c, x, 23, x + 2 * k, 24, BLACK, 3)


@Icon(27, CONTROL, 'begin a command block')
def BlockBegin(c):
    Brace(c, True)


@Icon(28, CONTROL, 'end a command block')
def BlockEnd(c):
    Brace(c, False)


def Screen(c, x=6, y=4, w=27, h=17):
    c.Rect(x, y, w, h, BLACK)
    c.Rect(x + 2, y + 2, w - 4, h - 4, CYAN)
    c.Rect(x + 2, y + h - 7, w - 4, 5, GREEN)
    c.Rect(x + w // 2 - 2, y + h, 5, 3, GREY)
    c.Rect(x + w // 2 - 6, y + h + 3, 13, 2, GREY)


@Icon(29, DRAW, 'screen')
def ScreenIcon(c):
    Screen(c)
    Dot(c, 26, 9, 2, YELLOW)


def Bell(c, x, y):
    c.Polygon([(x + 4, y + 4), (x + 10, y + 4), (x + 12, y + 13), (x + 14, y + 15),
               (x, y + 15), (x + 2, y + 13)], YELLOW)
    c.Ellipse(x + 7, y + 5, 4, 3, YELLOW)
    c.HLine(x, x + 14, y + 15, ORANGE)
    c.Ellipse(x + 7.5, y + 17.5, 2, 2, ORANGE)
    c.Set(x + 7, y + 1, BLACK)


@Icon(30, MEDIA, 'beep')
def Beep(c):
    Bell(c, 12, 4)
    for k in (0, 4):
        Arc(c, 19, 13, 13 + k, -40, 40, WHITE, 1)
        Arc(c, 19, 13, 13 + k, 140, 220, WHITE, 1)


def Hourglass(c, x, y, sand=YELLOW):
    c.HLine(x, x + 12, y, BLACK)
    c.HLine(x, x + 12, y + 20, BLACK)
    c.Polygon([(x + 1.5, y + 1), (x + 11.5, y + 1), (x + 7, y + 10.5), (x + 6, y + 10.5)], WHITE)
    c.Polygon([(x + 1.5, y + 20), (x + 11.5, y + 20), (x + 7, y + 10.5), (x + 6, y + 10.5)], WHITE)
    c.Line(x + 1, y + 1, x + 6, y + 10, BLACK)
    c.Line(x + 11, y + 1, x + 6, y + 10, BLACK)
    c.Line(x + 1, y + 19, x + 6, y + 10, BLACK)
    c.Line(x + 11, y + 19, x + 6, y + 10, BLACK)
    c.Polygon([(x + 4, y + 5), (x + 9, y + 5), (x + 6.5, y + 9)], sand)
    c.Polygon([(x + 2.5, y + 19), (x + 10.5, y + 19), (x + 6.5, y + 15)], sand)
    c.VLine(x + 6, y + 10, y + 15, sand)


@Icon(31, INPUT, 'wait')
def Wait(c):
    Hourglass(c, 13, 4)


@Icon(32, INPUT, 'read a key, waiting')
def ReadKey(c):
    Keycap(c, 3, 6, 19, 18)
    Small(c, 'A', 9, 10, BLACK, True, 2)
    Hourglass(c, 24, 4)


@Icon(33, INPUT, 'read a key, not waiting')
def PeekKey(c):
    Keycap(c, 3, 6, 19, 18)
    Small(c, 'A', 9, 10, BLACK, True, 2)
    Big(c, '?', 25, 7, NAVY, 2)


def Diamond(c, fill, edge=BLACK):
    pts = [(19.5, 1.5), (35.5, 14.5), (19.5, 27.5), (3.5, 14.5)]
    c.Polygon(pts, edge)
    c.Polygon([(19.5, 3.5), (33, 14.5), (19.5, 25.5), (6, 14.5)], fill)


@Icon(34, CONTROL, 'if')
def If(c):
    Diamond(c, YELLOW)
    BigCentred(c, '?', BLACK, 2, cy=15)


@Icon(35, CONTROL, 'else')
def Else(c):
    # the decision of "if", and the other way out of it
    c.Polygon([(11.5, 2), (21, 10.5), (11.5, 19), (2, 10.5)], BLACK)
    c.Polygon([(11.5, 4), (18.5, 10.5), (11.5, 17), (4.5, 10.5)], YELLOW)
    Small(c, '?', 10, 7, BLACK, True)
    Thick(c, 11, 19, 11, 26, GREY, 2)
    Outlined(c, lambda s, k: (Thick(s, 21, 10, 29, 10, k, 4), Arrow(s, 29, 10, 29, 26, k, 4, 8, 6)),
             WHITE, BLACK)


def Loop(c, colour=WHITE, outline=BLACK, cx=19, cy=14, r=10):
    Outlined(c, lambda s, k: ArcArrow(s, cx, cy, r, -60, 230, k, 4, 8, 6), colour, outline)


@Icon(36, CONTROL, 'while')
def While(c):
    Loop(c)
    Small(c, '?', 17, 11, BLACK, True)


Word(37, VALUE, 'and', 'i', True, 3, NAVY)
Word(38, VALUE, 'or', 'lub', True, 2, NAVY)
Word(39, VALUE, 'not', 'nie', True, 2, MAROON)


def Grid(c, colour=BLUE):
    for x in range(3, 37, 6):
        c.VLine(x, 3, 26, colour)
    for y in range(3, 27, 6):
        c.HLine(3, 36, y, colour)


@Icon(40, COORD, 'X coordinate in fields')
def FieldX(c):
    Grid(c, WHITE)
    BigCentred(c, 'X', NAVY, 3)


@Icon(41, COORD, 'Y coordinate in fields')
def FieldY(c):
    Grid(c, WHITE)
    BigCentred(c, 'Y', NAVY, 3)


Glyph(42, VALUE, 'plus', '+', 3, NAVY)
Glyph(43, VALUE, 'minus', '-', 3, NAVY)


@Icon(44, DRAW, 'spray')
def Spray(c):
    c.Rect(4, 12, 10, 15, MAROON)
    c.Rect(5, 13, 3, 13, PINK)
    c.Rect(6, 8, 6, 4, GREY)
    c.Rect(8, 6, 3, 2, BLACK)
    for (x, y) in ((16, 6), (19, 4), (21, 8), (24, 5), (26, 9), (18, 10), (29, 6), (23, 12),
                   (31, 10), (27, 3), (33, 6), (28, 13), (20, 1), (34, 12), (25, 16), (31, 15)):
        c.Set(x, y, BLUE)
        c.Set(x + 1, y, BLUE)


@Icon(45, DRAW, 'any item')
def AnyItem(c):
    for k, colour in enumerate((GREEN, BLUE, MAROON)):
        c.Rect(4 + k * 4, 3 + k * 3, 18, 14, colour)
        c.Frame(4 + k * 4, 3 + k * 3, 18, 14, BLACK)
    Big(c, '?', 23, 12, BLACK, 2)


@Icon(46, NOTE, 'a panel cell that cannot be picked')
def NoCell(c):
    for y in range(1, H - 1):
        for x in range(1, W - 1):
            if (x + y) % 4 == 0:
                c.Set(x, y, SILVER)


def Tag(c, x, y, fill, edge=BLACK):
    """A luggage label: the name of a helper."""
    c.Polygon([(x, y + 6), (x + 6, y), (x + 22, y), (x + 22, y + 13), (x + 6, y + 13)], edge)
    c.Polygon([(x + 2, y + 6.5), (x + 6.5, y + 1.5), (x + 21, y + 1.5), (x + 21, y + 12),
               (x + 6.5, y + 12)], fill)
    Dot(c, x + 6, y + 6, 1, edge)


@Icon(47, CONTROL, 'helper definition')
def HelperDefinition(c):
    Tag(c, 3, 2, YELLOW)
    Hat(c, 23, 14, NAVY)
    c.HLine(12, 20, 6, GREY)
    c.HLine(12, 18, 9, GREY)
    Thick(c, 6, 16, 6, 26, BLACK, 2)
    Thick(c, 6, 26, 20, 26, BLACK, 2)


@Icon(48, CONTROL, 'call a helper')
def CallHelper(c):
    Tag(c, 15, 8, YELLOW)
    Outlined(c, lambda s, k: Arrow(s, 2, 14, 15, 14, k, 4, 7, 5), WHITE, BLACK)


@Icon(49, INPUT, 'clear the key buffer')
def ClearKeys(c):
    Keycap(c, 3, 3, 17, 15)
    Keycap(c, 9, 10, 17, 15)
    Small(c, 'A', 14, 13, BLACK, True)
    Thick(c, 24, 4, 35, 15, MAROON, 3)
    Thick(c, 35, 4, 24, 15, MAROON, 3)


@Icon(50, NOTE, 'begin a block comment')
def BlockCommentBegin(c):
    Thick(c, 7, 24, 15, 5, GREY, 3)
    BigCentred(c, '*', GREY, 2, cx=25)


@Icon(51, NOTE, 'end a block comment')
def BlockCommentEnd(c):
    BigCentred(c, '*', GREY, 2, cx=12)
    Thick(c, 24, 24, 32, 5, GREY, 3)


@Icon(52, MOVE, "the wizard's direction")
def Direction(c):
    c.Ellipse(19.5, 14.5, 13, 13, WHITE)
    for a in (0, 90, 180, 270):
        r = math.radians(a)
        Arrow(c, 19, 14, int(round(19 + 11 * math.cos(r))), int(round(14 + 11 * math.sin(r))),
              NAVY, 2, 4, 3)
    Dot(c, 19, 14, 2, MAROON)


def Die(c, x, y, pips, size=14):
    c.Rect(x + 1, y, size - 2, size, BLACK)
    c.Rect(x, y + 1, size, size - 2, BLACK)
    c.Rect(x + 1, y + 1, size - 2, size - 2, WHITE)
    spots = {1: [(1, 1)], 2: [(0, 0), (2, 2)], 3: [(0, 0), (1, 1), (2, 2)],
             4: [(0, 0), (2, 0), (0, 2), (2, 2)], 5: [(0, 0), (2, 0), (1, 1), (0, 2), (2, 2)],
             6: [(0, 0), (2, 0), (0, 1), (2, 1), (0, 2), (2, 2)]}[pips]
    step = (size - 4) // 3
    for i, j in spots:
        c.Rect(x + 2 + i * step + 1, y + 2 + j * step + 1, 2, 2, MAROON)


@Icon(53, VALUE, 'random number')
def Random(c):
    Die(c, 4, 4, 5, 15)
    Die(c, 19, 10, 3, 15)


def Speaker(c, x, y, colour=WHITE):
    c.Rect(x, y + 5, 5, 8, colour)
    c.Polygon([(x + 4, y + 5), (x + 11, y - 0.5), (x + 11, y + 18.5), (x + 4, y + 13)], colour)


@Icon(54, MEDIA, 'WAVE sound')
def Wave(c):
    Speaker(c, 4, 5)
    for k in range(3):
        Arc(c, 15, 14, 6 + k * 5, -45, 45, YELLOW, 2)


def Note(c, x, y, colour=WHITE):
    c.Ellipse(x + 2.5, y + 15, 3.2, 2.5, colour)
    c.VLine(x + 5, y + 1, y + 14, colour)


@Icon(55, MEDIA, 'MIDI music')
def Midi(c):
    Note(c, 7, 6)
    Note(c, 20, 3)
    c.Polygon([(12, 6), (25, 3), (25, 6), (12, 9)], WHITE)


def Disc(c, cx, cy, r):
    c.Ellipse(cx, cy, r, r, SILVER)
    Arc(c, cx - 0.5, cy - 0.5, r - 3, 200, 250, WHITE, 2)
    Arc(c, cx - 0.5, cy - 0.5, r - 3, 20, 70, CYAN, 2)
    c.Ellipse(cx, cy, 3, 3, GREY)
    c.Ellipse(cx, cy, 1.5, 1.5, VIOLET)


@Icon(56, MEDIA, 'play a CD track')
def CdTrack(c):
    Disc(c, 15.5, 14.5, 12)
    c.Polygon([(28, 8), (37, 14.5), (28, 21)], YELLOW)


@Icon(57, CONTROL, 'for')
def For(c):
    Loop(c)
    Small(c, '123', 12, 11, BLACK, True)


@Icon(58, DRAW, 'xor drawing mode')
def XorMode(c):
    c.Rect(4, 4, 18, 15, BLUE)
    c.Rect(16, 11, 18, 15, PINK)
    c.Rect(16, 11, 6, 8, YELLOW)
    c.Frame(4, 4, 18, 15, BLACK)
    c.Frame(16, 11, 18, 15, BLACK)


def Convert(c, left, right, bold=True):
    w1 = SmallWidth(left, bold)
    Small(c, left, max(2, 12 - w1 // 2), 4, BLACK, bold)
    Outlined(c, lambda s, k: Arrow(s, 10, 16, 27, 16, k, 2, 5, 3), NAVY, NAVY)
    w2 = SmallWidth(right, bold)
    Small(c, right, min(W - 2 - w2, 28 - w2 // 2), 19, BLACK, bold)


@Icon(59, VALUE, 'conversion to a number')
def ToNumber(c):
    Convert(c, '"12"', '12')


@Icon(60, INPUT, 'read a number or string from the keyboard')
def Input(c):
    c.Rect(3, 5, 33, 11, WHITE)
    c.Frame(3, 5, 33, 11, BLACK)
    Small(c, 'Ala', 6, 7, BLACK)
    c.VLine(21, 7, 13, BLUE)
    for i in range(5):
        Keycap(c, 3 + i * 7, 19, 6, 7)


def Film(c, x=3, y=3, w=33, h=23):
    c.Rect(x, y, w, h, BLACK)
    for k in range(x + 2, x + w - 2, 5):
        c.Rect(k, y + 1, 2, 2, WHITE)
        c.Rect(k, y + h - 3, 2, 2, WHITE)
    c.Rect(x + 2, y + 4, w - 4, h - 8, CYAN)


def Ball(c, cx, cy, r=4):
    c.Ellipse(cx, cy, r, r, ORANGE)
    c.Set(int(cx) - 1, int(cy) - 2, YELLOW)


@Icon(61, ANIM, 'animated item')
def AnimItem(c):
    Film(c)
    Ball(c, 13, 14)
    for x in (5, 8):
        c.HLine(x, x + 1, 13, WHITE)
    Ball(c, 25, 15, 3)


@Icon(62, ANIM, 'animation: number of repetitions')
def AnimRepeat(c):
    Film(c, 3, 8, 20, 16)
    Ball(c, 13, 16, 3)
    ArcArrow(c, 29, 11, 6, -60, 230, BLACK, 2, 5, 3)


@Icon(63, ANIM, 'play an animation')
def AnimPlay(c):
    Film(c, 3, 3, 22, 23)
    Ball(c, 14, 14, 4)
    c.Polygon([(27, 7), (37, 14.5), (27, 22)], GREEN)


@Icon(64, ANIM, 'animation time')
def AnimTime(c):
    Film(c, 3, 3, 20, 23)
    Ball(c, 13, 14, 3)
    ClockFace(c, 29, 14, 8)


@Icon(65, ANIM, "animated item's visibility")
def AnimVisible(c):
    Ball(c, 10, 14, 6)
    for k, x in enumerate((20, 26, 32)):
        for y in range(8, 21):
            for xx in range(x - 2, x + 3):
                if (xx + y) % (k + 2) == 0:
                    c.Set(xx, y, ORANGE)


@Icon(66, ANIM, 'end of automatic animation')
def AnimEnd(c):
    Film(c, 3, 3, 20, 23)
    Ball(c, 13, 14, 3)
    c.Rect(26, 9, 10, 11, MAROON)


@Icon(67, ANIM, "visibility of an animated item's trail")
def AnimTrail(c):
    for k, x in enumerate((6, 13, 20)):
        for y in range(16 - k * 3, 25 - k * 3):
            for xx in range(x - 3, x + 4):
                if (xx + y) % 2 == 0:
                    c.Set(xx, y, STRAWBERRY)
    Ball(c, 30, 9, 5)


Glyph(68, VALUE, 'opening parenthesis', '(', 3, NAVY)
Glyph(69, VALUE, 'closing parenthesis', ')', 3, NAVY)


@Icon(70, COORD, "the wizard's X")
def WizardX(c):
    Hat(c, 3, 8)
    Big(c, 'X', 20, 7, NAVY, 2)


@Icon(71, COORD, "the wizard's Y")
def WizardY(c):
    Hat(c, 3, 8)
    Big(c, 'Y', 20, 7, NAVY, 2)


@Icon(72, COORD, "an animated item's x")
def AnimX(c):
    Film(c, 2, 6, 15, 17)
    Ball(c, 9, 14, 3)
    Big(c, 'x', 21, 7, NAVY, 2)


@Icon(73, COORD, "an animated item's y")
def AnimY(c):
    Film(c, 2, 6, 15, 17)
    Ball(c, 9, 14, 3)
    Big(c, 'y', 21, 7, NAVY, 2)


def Pixels(c):
    for y in range(3, 26, 3):
        for x in range(3, 36, 3):
            c.Set(x, y, WHITE)


@Icon(74, COORD, 'x coordinate in pixels')
def PixelX(c):
    Pixels(c)
    BigCentred(c, 'x', NAVY, 3)


@Icon(75, COORD, 'y coordinate in pixels')
def PixelY(c):
    Pixels(c)
    BigCentred(c, 'y', NAVY, 3)


@Icon(76, ANIM, 'animation style')
def AnimStyle(c):
    Ball(c, 19, 9, 4)
    Outlined(c, lambda s, k: (Arrow(s, 17, 20, 4, 20, k, 2, 5, 4), Arrow(s, 21, 20, 34, 20, k, 2, 5, 4)),
             BLACK, BLACK)


@Icon(77, ANIM, 'set the animation phase')
def AnimPhase(c):
    for k in range(3):
        c.Rect(3 + k * 12, 6, 10, 17, WHITE if k != 1 else YELLOW)
        c.Frame(3 + k * 12, 6, 10, 17, BLACK)
        Small(c, str(k + 1), 6 + k * 12, 17, BLACK, True)
        Ball(c, 7 + k * 12 + k, 11, 2)


def Palette(c, x=3, y=3):
    c.Ellipse(x + 16, y + 11.5, 16, 11, CREAM)
    c.Ellipse(x + 16, y + 11.5, 16, 11, CREAM)
    c.Ellipse(x + 22, y + 17, 3, 3, DRAW[0])
    for (dx, dy, colour) in ((7, 7, MAROON), (13, 4, BLUE), (20, 5, GREEN), (26, 9, ORANGE), (8, 14, VIOLET)):
        c.Ellipse(x + dx, y + dy, 2.6, 2.6, colour)


@Icon(78, DRAW, 'colour')
def Colour(c):
    Palette(c)


@Icon(79, DRAW, 'parameters')
def Params(c):
    for k, pos in enumerate((10, 24, 16)):
        y = 7 + k * 7
        c.HLine(4, 34, y, BLACK)
        c.Rect(pos - 2, y - 2, 5, 5, BLUE)
        c.Frame(pos - 2, y - 2, 5, 5, BLACK)


@Icon(80, ANIM, 'wind the animation forward')
def AnimForward(c):
    Film(c, 3, 3, 18, 23)
    Ball(c, 12, 14, 3)
    c.Polygon([(22, 8), (29.5, 14.5), (22, 21)], BLACK)
    c.Polygon([(29, 8), (36.5, 14.5), (29, 21)], BLACK)


@Icon(81, ANIM, 'start of automatic animation')
def AnimStart(c):
    c.Polygon([(4, 6), (13, 14.5), (4, 23)], GREEN)
    Film(c, 15, 3, 21, 23)
    Ball(c, 25, 14, 3)


Glyph(82, VALUE, 'equal', '=', 3, MAROON)
Glyph(83, VALUE, 'less than', '<', 3, MAROON)
Glyph(84, VALUE, 'greater than', '>', 3, MAROON)


def Drawer(c, x, y, w=20, h=13, front=CREAM, edge=BLACK):
    c.Rect(x, y, w, h, edge)
    c.Rect(x + 1, y + 1, w - 2, h - 2, front)
    c.Rect(x + w // 2 - 3, y + h // 2 - 1, 7, 3, edge)


@Icon(85, VALUE, 'assign')
def Assign(c):
    Drawer(c, 16, 13, 20, 13)
    Outlined(c, lambda s, k: Arrow(s, 4, 4, 20, 14, k, 3, 7, 5), BLUE, BLUE)
    Dot(c, 4, 4, 2.5, MAROON)


Glyph(86, VALUE, 'divided by', '/', 3, NAVY)


@Icon(87, VALUE, 'remainder after division')
def Modulo(c):
    Big(c, '/', 3, 3, NAVY, 2)
    Small(c, 'mod', 17, 18, NAVY, True)
    Small(c, 'r', 19, 5, MAROON, True, 2)


@Icon(88, COORD, "the mouse's X")
def MouseX(c):
    Mouse(c, 3, 6)
    Big(c, 'X', 20, 7, NAVY, 2)


@Icon(89, COORD, "the mouse's Y")
def MouseY(c):
    Mouse(c, 3, 6)
    Big(c, 'Y', 20, 7, NAVY, 2)


def Landscape(c, x, y, w, h):
    c.Rect(x, y, w, h, BLACK)
    c.Rect(x + 2, y + 2, w - 4, h - 4, CYAN)
    c.Polygon([(x + 2, y + h - 2), (x + w * 0.35, y + h * 0.35), (x + w * 0.6, y + h - 2)], GREEN)
    c.Polygon([(x + w * 0.4, y + h - 2), (x + w * 0.65, y + h * 0.5), (x + w - 2, y + h - 2)], NAVY)
    c.Ellipse(x + w * 0.75, y + h * 0.3, 2.5, 2.5, YELLOW)


@Icon(90, DRAW, 'picture')
def PictureIcon(c):
    c.Rect(3, 3, 33, 23, MAROON)
    Landscape(c, 5, 5, 29, 19)


@Icon(91, FILES, 'variables store')
def Store(c):
    c.Rect(7, 2, 25, 25, MAROON)
    for k in range(3):
        Drawer(c, 9, 4 + k * 7, 21, 6, CREAM, BLACK)


@Icon(92, VALUE, 'length of a string')
def StrLen(c):
    Small(c, 'abc', 7, 4, BLACK, True, 2)
    Outlined(c, lambda s, k: (Arrow(s, 19, 22, 4, 22, k, 1, 4, 3), Arrow(s, 19, 22, 34, 22, k, 1, 4, 3)),
             MAROON, MAROON)


@Icon(93, CONTROL, 'break')
def Break(c):
    Arc(c, 16, 14, 10, 20, 320, WHITE, 4)
    Arc(c, 16, 14, 10, 20, 320, BLACK, 1)
    Outlined(c, lambda s, k: Arrow(s, 16, 14, 37, 14, k, 4, 8, 6), WHITE, BLACK)


@Icon(94, VALUE, 'increase')
def Increase(c):
    Drawer(c, 3, 13, 20, 13)
    Big(c, '+', 24, 3, GREEN, 2)
    Small(c, '1', 28, 19, BLACK, True, 1)


@Icon(95, VALUE, 'decrease')
def Decrease(c):
    Drawer(c, 3, 13, 20, 13)
    Big(c, '-', 24, 3, MAROON, 2)
    Small(c, '1', 28, 19, BLACK, True, 1)


@Icon(96, VALUE, 'interval')
def Interval(c):
    Small(c, 'a', 3, 11, BLACK, True, 2)
    Big(c, '.', 15, 7, NAVY, 2)
    Big(c, '.', 21, 7, NAVY, 2)
    Small(c, 'b', 27, 7, BLACK, True, 2)


@Icon(97, FILES, 'area')
def Area(c):
    for x in range(3, 36):
        if (x // 3) % 2 == 0:
            c.Set(x, 4, BLACK)
            c.Set(x, 24, BLACK)
    for y in range(4, 25):
        if (y // 3) % 2 == 0:
            c.Set(3, y, BLACK)
            c.Set(35, y, BLACK)
    c.Rect(8, 9, 9, 7, GREEN)
    c.Rect(21, 12, 9, 8, BLUE)


@Icon(98, CONTROL, 'exit (end the helper or the run)')
def Exit(c):
    c.Polygon([(14, 2), (25, 2), (33, 10), (33, 19), (25, 27), (14, 27), (6, 19), (6, 10)], WHITE)
    c.Polygon([(14.5, 3.5), (24.5, 3.5), (31.5, 10.5), (31.5, 18.5), (24.5, 25.5), (14.5, 25.5),
               (7.5, 18.5), (7.5, 10.5)], MAROON)
    c.Rect(11, 13, 17, 3, WHITE)


@Icon(99, COORD, 'xy coordinates in pixels')
def PixelXY(c):
    Pixels(c)
    BigCentred(c, 'xy', NAVY, 2)


@Icon(100, INPUT, 'key or mouse button pressed')
def Pressed(c):
    Keycap(c, 3, 12, 21, 14, pressed=True)
    Small(c, 'A', 11, 15, BLACK, True)
    Outlined(c, lambda s, k: Arrow(s, 30, 1, 30, 18, k, 3, 6, 5), MAROON, MAROON)


@Icon(101, COORD, 'XY coordinates in fields')
def FieldXY(c):
    Grid(c, WHITE)
    BigCentred(c, 'XY', NAVY, 2)


for _n, (_b, _e) in {102: ('l', 'mouse: left button'), 103: ('m', 'mouse: middle button'),
                     104: ('r', 'mouse: right button'), 105: ('a', 'mouse: any button')}.items():
    Icon(_n, INPUT, _e)(lambda c, b=_b: (Mouse(c, 13, 6, WHITE, BLACK, b, MAROON)))


@Icon(106, INPUT, 'mouse: no button')
def MouseNone(c):
    Mouse(c, 13, 6)
    Thick(c, 8, 25, 31, 3, MAROON, 2)


@Icon(107, INPUT, 'mouse: the plain pointer')
def MousePlain(c):
    Mouse(c, 6, 6)
    Pointer(c, 22, 4)


def Pointer(c, x, y):
    arrow = ['#.........', '##........', '#w#.......', '#ww#......', '#www#.....', '#wwww#....',
             '#wwwww#...', '#wwwwww#..', '#wwwwwww#.', '#wwww####.', '#w##w#....', '##..#w#...',
             '#....#w#..', '.....#w#..', '......##..']
    c.Art(x, y, '\n'.join(r.replace('#', 'k') for r in arrow))


@Icon(108, VALUE, 'infinity')
def Infinity(c):
    for cx in (12, 26):
        c.Ellipse(cx + 0.5, 14.5, 8, 6.5, NAVY)
        c.Ellipse(cx + 0.5, 14.5, 5, 3.5, WHITE)
    c.Rect(18, 12, 3, 5, NAVY)


@Icon(109, VALUE, 'distance')
def Distance(c):
    Dot(c, 5, 8, 3, BLUE)
    Dot(c, 33, 20, 3, MAROON)
    for k in range(0, 27, 3):
        c.Set(7 + k, 9 + k * 10 // 26, BLACK)
    c.Rect(3, 24, 33, 3, ORANGE)
    for x in range(4, 35, 3):
        c.Set(x, 24, BLACK)


Glyph(110, VALUE, 'comma', ',', 3, NAVY)


def Checker(c, x, y, w, h, a=WHITE, b=SILVER, size=3):
    for yy in range(h):
        for xx in range(w):
            c.Set(x + xx, y + yy, a if ((xx // size) + (yy // size)) % 2 == 0 else b)


@Icon(111, DRAW, 'transparency')
def Transparent(c):
    Checker(c, 4, 4, 31, 21)
    c.Ellipse(19.5, 14.5, 8, 8, BLUE)
    for y in range(7, 23):
        for x in range(12, 28):
            if (x + y) % 2 == 0 and c.Get(x, y) == BLUE:
                c.Set(x, y, WHITE)


def ClockFace(c, cx, cy, r, hand=BLACK):
    c.Ellipse(cx + 0.5, cy + 0.5, r + 1, r + 1, BLACK)
    c.Ellipse(cx + 0.5, cy + 0.5, r, r, WHITE)
    Thick(c, cx, cy, cx, cy - r + 2, hand, 1)
    Thick(c, cx, cy, cx + r // 2, cy, hand, 1)
    c.Set(cx, cy, MAROON)


@Icon(112, INPUT, 'time')
def Time(c):
    ClockFace(c, 19, 14, 11)


@Icon(113, INPUT, 'time separator')
def TimeSeparator(c):
    ClockFace(c, 10, 14, 7)
    Big(c, ':', 24, 7, BLACK, 2)


def Calendar(c, x, y, w=22, h=22):
    c.Rect(x, y, w, h, BLACK)
    c.Rect(x + 1, y + 1, w - 2, 5, MAROON)
    c.Rect(x + 1, y + 6, w - 2, h - 7, WHITE)
    for j in range(3):
        for i in range(4):
            c.Rect(x + 3 + i * 5, y + 8 + j * 4, 2, 2, GREY)
    c.Rect(x + 4, y - 2, 2, 4, GREY)
    c.Rect(x + w - 6, y - 2, 2, 4, GREY)


@Icon(114, INPUT, 'date')
def Date(c):
    Calendar(c, 8, 4)


@Icon(115, INPUT, 'date separator')
def DateSeparator(c):
    Calendar(c, 3, 7, 16, 17)
    Big(c, '.', 26, 7, BLACK, 2)


def Document(c, x, y, w=18, h=23, paper=WHITE):
    c.Polygon([(x, y), (x + w - 6, y), (x + w, y + 6), (x + w, y + h), (x, y + h)], BLACK)
    c.Polygon([(x + 1, y + 1), (x + w - 6.5, y + 1), (x + w - 1, y + 6.5), (x + w - 1, y + h - 1),
               (x + 1, y + h - 1)], paper)
    c.Line(x + w - 6, y, x + w - 6, y + 6, BLACK)
    c.Line(x + w - 6, y + 6, x + w, y + 6, BLACK)


@Icon(116, FILES, 'file')
def File(c):
    Document(c, 10, 3)
    for y in (11, 14, 17, 20):
        c.HLine(13, 24, y, GREY)


@Icon(117, INPUT, 'stopwatch')
def Stopwatch(c):
    c.Rect(17, 1, 5, 3, BLACK)
    c.Rect(19, 3, 1, 2, BLACK)
    ClockFace(c, 19, 16, 10)
    Thick(c, 19, 16, 24, 10, MAROON, 1)
    c.Rect(29, 5, 3, 3, BLACK)


@Icon(118, FILES, 'multimedia table cell')
def Table(c):
    c.Rect(4, 4, 31, 21, WHITE)
    for x in (4, 14, 24, 34):
        c.VLine(x, 4, 24, BLACK)
    for y in (4, 11, 18, 24):
        c.HLine(4, 34, y, BLACK)
    c.Rect(15, 12, 9, 6, YELLOW)


@Icon(119, FILES, 'file size in bytes')
def FileSize(c):
    Document(c, 3, 3)
    Outlined(c, lambda s, k: Arrow(s, 30, 14, 30, 3, k, 1, 4, 3), MAROON, MAROON)
    Outlined(c, lambda s, k: Arrow(s, 30, 14, 30, 25, k, 1, 4, 3), MAROON, MAROON)
    Small(c, 'B', 8, 12, BLACK, True)


@Icon(120, FILES, 'folder')
def Folder(c):
    c.Rect(4, 6, 12, 4, ORANGE)
    c.Rect(4, 9, 31, 17, ORANGE)
    c.Rect(4, 12, 31, 14, YELLOW)
    c.Frame(4, 9, 31, 17, BLACK)
    c.HLine(4, 15, 5, BLACK)


@Icon(121, FILES, 'file size in records')
def FileRecords(c):
    Document(c, 3, 3)
    for y in (10, 14, 18, 22):
        c.Rect(6, y, 11, 3, CYAN)
        c.HLine(6, 16, y + 3, GREY)
    Outlined(c, lambda s, k: Arrow(s, 30, 14, 30, 3, k, 1, 4, 3), MAROON, MAROON)
    Outlined(c, lambda s, k: Arrow(s, 30, 14, 30, 25, k, 1, 4, 3), MAROON, MAROON)


@Icon(122, FILES, 'file properties')
def FileProps(c):
    Document(c, 3, 3)
    c.Ellipse(28.5, 15.5, 8, 8, BLUE)
    c.Rect(27, 14, 3, 7, WHITE)
    c.Rect(27, 10, 3, 2, WHITE)


@Icon(123, DRAW, 'ellipse')
def EllipseIcon(c):
    c.Ellipse(19.5, 14.5, 16, 10, BLACK)
    c.Ellipse(19.5, 14.5, 14, 8, YELLOW)


@Icon(124, NOTE, 'text comment')
def TextComment(c):
    c.Rect(6, 3, 27, 23, YELLOW)
    c.Polygon([(26, 26), (33, 19), (33, 26)], ORANGE)
    for y in (7, 11, 15, 19):
        c.HLine(9, 29 if y < 19 else 22, y, GREY)


@Icon(125, DRAW, 'rectangle')
def RectIcon(c):
    c.Frame(4, 5, 31, 19, BLACK)
    c.Frame(5, 6, 29, 17, BLACK)


@Icon(126, DRAW, 'line')
def LineIcon(c):
    Thick(c, 5, 23, 33, 5, BLACK, 2)
    Dot(c, 5, 23, 2, MAROON)
    Dot(c, 33, 5, 2, MAROON)


@Icon(127, DRAW, 'point (a pixel)')
def PointIcon(c):
    for x in range(4, 35, 2):
        c.Set(x, 14, SILVER)
    for y in range(3, 27, 2):
        c.Set(19, y, SILVER)
    c.Rect(18, 13, 3, 3, BLACK)
    c.Frame(15, 10, 9, 9, MAROON)


@Icon(128, DRAW, 'fill')
def Fill(c):
    # a tipped paint bucket pouring onto the field
    c.Polygon([(7, 6), (21, 6), (19, 20), (9, 20)], GREY)
    c.Polygon([(8.5, 7.5), (19.5, 7.5), (18, 18.5), (10, 18.5)], SILVER)
    c.Rect(8, 6, 13, 3, BLUE)
    Arc(c, 14, 7, 7, 180, 360, BLACK, 1)
    c.Polygon([(21, 7), (27, 10), (27, 20), (22, 14)], BLUE)
    c.Rect(16, 22, 21, 5, BLUE)


@Icon(129, CONTROL, 'new element')
def NewElement(c):
    c.Rect(9, 7, 21, 17, WHITE)
    c.Frame(9, 7, 21, 17, BLACK)
    Big(c, '+', 14, 8, GREEN, 2)
    for (x, y) in ((5, 4), (33, 4), (5, 25), (33, 25)):
        c.Set(x, y, YELLOW)
        c.Set(x - 1, y, YELLOW)
        c.Set(x + 1, y, YELLOW)
        c.Set(x, y - 1, YELLOW)
        c.Set(x, y + 1, YELLOW)


@Icon(130, DRAW, 'font')
def Font(c):
    Small(c, 'A', 4, 4, BLACK, True, 3)
    Small(c, 'a', 20, 10, MAROON, False, 2)


Glyph(131, VALUE, 'decimal point', '.', 3, NAVY)
Glyph(132, VALUE, 'exponent', 'E', 3, NAVY)


def Curve(c, f, colour=NAVY):
    c.HLine(3, 35, 14, SILVER)
    prev = None
    for x in range(3, 36):
        y = int(round(14 - 9 * f((x - 3) / 32 * 2 * math.pi)))
        if prev:
            c.Line(prev[0], prev[1], x, y, colour)
            c.Line(prev[0], prev[1] + 1, x, y + 1, colour)
        prev = (x, y)


@Icon(133, VALUE, 'sine')
def Sine(c):
    Curve(c, math.sin)
    Small(c, 'sin', 24, 21, GREY, True)


@Icon(134, VALUE, 'cosine')
def Cosine(c):
    Curve(c, math.cos)
    Small(c, 'cos', 14, 21, GREY, True)


@Icon(136, VALUE, 'absolute value')
def AbsValue(c):
    BigCentred(c, '|x|', NAVY, 2, gap=1)


@Icon(137, VALUE, 'real function')
def RealFunction(c):
    BigCentred(c, 'f', NAVY, 2, cx=10)
    Big(c, '(', 16, 7, NAVY, 2)
    Small(c, 'x', 23, 11, NAVY, True)
    Big(c, ')', 29, 7, NAVY, 2)


@Icon(138, VALUE, 'integer part')
def IntPart(c):
    Small(c, '3', 5, 4, BLACK, True, 2)
    Small(c, '.7', 13, 4, SILVER, True, 2)
    Outlined(c, lambda s, k: Arrow(s, 9, 16, 9, 24, k, 2, 4, 3), NAVY, NAVY)
    Small(c, '3', 20, 15, BLACK, True, 2)


Word(139, VALUE, 'natural logarithm', 'ln', True, 3, NAVY)


@Icon(140, DRAW, 'do not show graphics')
def Freeze(c):
    for a in range(0, 180, 60):
        r = math.radians(a)
        Thick(c, 19 - 11 * math.cos(r), 14 - 11 * math.sin(r), 19 + 11 * math.cos(r),
              14 + 11 * math.sin(r), BLUE, 2)
    for a in range(0, 360, 60):
        r = math.radians(a)
        x, y = 19 + 7 * math.cos(r), 14 + 7 * math.sin(r)
        Thick(c, x, y, x + 3 * math.cos(r + 0.9), y + 3 * math.sin(r + 0.9), BLUE, 1)
        Thick(c, x, y, x + 3 * math.cos(r - 0.9), y + 3 * math.sin(r - 0.9), BLUE, 1)


@Icon(142, VALUE, 'real number')
def ToReal(c):
    Small(c, '1.5', 4, 7, NAVY, True, 2)


@Icon(144, NOTE, 'line split')
def LineSplit(c):
    for x in range(5, 30, 3):
        c.Set(x, 9, GREY)
    Outlined(c, lambda s, k: (Thick(s, 29, 4, 29, 17, k, 2), Arrow(s, 29, 17, 10, 17, k, 2, 6, 4)),
             GREY, GREY)
    for x in range(5, 30, 3):
        c.Set(x, 24, GREY)


@Icon(145, VALUE, 'position of a substring')
def StrPos(c):
    Small(c, 'abcd', 4, 5, BLACK, True)
    c.Ellipse(23.5, 17.5, 6, 6, BLACK)
    c.Ellipse(23.5, 17.5, 4.5, 4.5, CYAN)
    Thick(c, 28, 22, 34, 27, BLACK, 3)


@Icon(146, VALUE, 'conversion to a string')
def ToString(c):
    Convert(c, '12', '"12"')


@Icon(147, INPUT, 'any key')
def AnyKey(c):
    Keycap(c, 8, 4, 23, 21)
    BigCentred(c, '?', BLACK, 2, cy=13)


@Icon(148, INPUT, 'entered character')
def EnteredChar(c):
    Keycap(c, 3, 5, 19, 18)
    Small(c, 'a', 8, 7, BLACK, True, 2)
    Outlined(c, lambda s, k: Arrow(s, 24, 14, 36, 14, k, 2, 5, 4), NAVY, NAVY)


@Icon(149, INPUT, 'date and time')
def DateTime(c):
    Calendar(c, 3, 5, 18, 20)
    ClockFace(c, 28, 16, 8)


@Icon(150, NOTE, 'the carried block of the editor')
def Carried(c):
    for k in range(3):
        c.Rect(5 + k * 3, 3 + k * 3, 16, 12, (CYAN, LIGHT_GREEN, ORANGE)[k])
        c.Frame(5 + k * 3, 3 + k * 3, 16, 12, BLACK)
    Pointer(c, 24, 12)


# --- numbers 151..300: the editor's own icons -------------------------------------------------

@Icon(201, NOTE, 'empty element')
def Empty(c):
    for x in range(6, 33, 4):
        c.Set(x, 23, SILVER)


@Icon(209, DRAW, 'items taken from the scene')
def SceneItems(c):
    Screen(c)
    c.Rect(12, 9, 7, 5, MAROON)


@Icon(210, DRAW, 'paint object')
def PaintObject(c):
    Thick(c, 8, 24, 24, 8, MAROON, 3)
    c.Polygon([(24, 5), (32, 5), (32, 13), (27, 10)], BLACK)
    c.Rect(4, 20, 8, 6, BLUE)


@Icon(211, CONTROL, 'command block pair')
def BlockPair(c):
    Big(c, '{', 5, 7, BLACK, 2)
    Big(c, '}', 26, 7, BLACK, 2)


@Icon(212, VALUE, 'parentheses pair')
def ParenPair(c):
    Big(c, '(', 7, 7, NAVY, 2)
    Big(c, ')', 26, 7, NAVY, 2)


@Icon(213, NOTE, 'block comment pair')
def CommentPair(c):
    Thick(c, 3, 22, 8, 7, GREY, 2)
    Big(c, '*', 9, 9, GREY, 1)
    Big(c, '*', 25, 9, GREY, 1)
    Thick(c, 31, 22, 36, 7, GREY, 2)


@Icon(214, INPUT, 'scan code of the received key')
def ScanCode(c):
    Keycap(c, 3, 5, 17, 17)
    Small(c, 'A', 8, 8, BLACK, True, 2)
    Small(c, '65', 23, 11, NAVY, True)


@Icon(215, INPUT, 'received event')
def Event(c):
    Mouse(c, 3, 6)
    Keycap(c, 18, 9, 17, 15)
    Small(c, 'A', 24, 12, BLACK, True)
    Thick(c, 30, 1, 26, 7, YELLOW, 2)


@Icon(216, INPUT, 'allow ending with the Esc key')
def EscExit(c):
    Keycap(c, 3, 6, 23, 17)
    Small(c, 'Esc', 6, 10, BLACK, True)
    c.Rect(29, 9, 7, 9, MAROON)


@Icon(217, NOTE, 'named value without a name')
def UnnamedValue(c):
    """An empty box, drawn dashed: there is nothing in it yet."""
    for x in range(4, 35):
        if x % 3 != 0:
            c.Set(x, 5, GREY)
            c.Set(x, 23, GREY)
    for y in range(5, 24):
        if y % 3 != 0:
            c.Set(4, y, GREY)
            c.Set(34, y, GREY)
    BigCentred(c, '?', SILVER, 2, cy=14)


def AskMark(c, x=28, y=2):
    """The small yellow question badge of a macro step that asks the user."""
    c.Rect(x, y, 9, 11, YELLOW)
    c.Frame(x, y, 9, 11, MAROON)
    Small(c, '?', x + 2, y + 2, MAROON, True)


@Icon(218, NOTE, 'macro step: type a literal')
def AskLiteral(c):
    c.Frame(3, 9, 24, 15, GREY)
    Small(c, '"', 6, 12, BLACK, True)
    c.VLine(12, 11, 21, BLACK)
    Small(c, '"', 21, 12, BLACK, True)
    AskMark(c)


@Icon(219, INPUT, 'macro step: choose a key')
def AskKey(c):
    Keycap(c, 3, 8, 21, 17)
    Small(c, 'A', 10, 12, BLACK, True)
    AskMark(c)


@Icon(220, VALUE, 'macro step: choose a constant or variable')
def AskSymbol(c):
    c.Rect(3, 9, 23, 16, ORANGE)
    c.Frame(3, 9, 23, 16, MAROON)
    c.HLine(3, 25, 16, MAROON)
    c.Rect(12, 12, 5, 2, MAROON)
    c.Rect(12, 19, 5, 2, MAROON)
    AskMark(c)


@Icon(221, VALUE, 'unary sign')
def UnarySign(c):
    Big(c, '+', 4, 3, NAVY, 2)
    Big(c, '-', 22, 12, NAVY, 2)


@Icon(222, VALUE, 'unary minus')
def UnaryMinus(c):
    Big(c, '-', 6, 7, NAVY, 2)
    Small(c, 'x', 22, 8, BLACK, True, 2)


@Icon(223, VALUE, 'unary plus')
def UnaryPlus(c):
    Big(c, '+', 6, 7, NAVY, 2)
    Small(c, 'x', 22, 8, BLACK, True, 2)


def Swatches(c, colours, background=False):
    for k, colour in enumerate(colours):
        c.Rect(4 + k * 10, 5 if not background else 9, 10, 15, colour)
    c.Frame(4, 5 if not background else 9, 10 * len(colours), 15, BLACK)


@Icon(224, DRAW, 'true colour, foreground')
def TrueColour(c):
    Palette(c)
    Small(c, 'T', 31, 19, BLACK, True)


@Icon(225, DRAW, 'RGB colour, foreground')
def RgbColour(c):
    Swatches(c, (PINK, LIGHT_GREEN, BLUE))
    Small(c, 'RGB', 10, 21, BLACK, True)


@Icon(226, MEDIA, 'AVI video')
def Video(c):
    c.Rect(3, 8, 23, 16, WHITE)
    c.Polygon([(26, 13), (36, 7), (36, 25), (26, 19)], WHITE)
    c.Ellipse(9, 5, 4, 4, WHITE)
    c.Ellipse(19, 5, 4, 4, WHITE)
    c.Polygon([(11, 12), (18, 16), (11, 20)], VIOLET)


@Icon(229, DRAW, 'build scene')
def BuildScene(c):
    for k, colour in enumerate((GREEN, BLUE, MAROON, ORANGE)):
        c.Rect(4 + (k % 2) * 9, 4 + (k // 2) * 8, 9, 8, colour)
    Outlined(c, lambda s, k: Arrow(s, 24, 12, 35, 12, k, 2, 5, 4), BLACK, BLACK)
    Hat(c, 24, 15)


@Icon(230, NOTE, 'not yet available')
def UnderConstruction(c):
    for x in range(4, 35):
        for y in range(11, 18):
            c.Set(x, y, YELLOW if ((x - y) // 4) % 2 else BLACK)


def ObjectCoordinate(c, letter):
    Ball(c, 9, 14, 6)
    Big(c, letter, 20, 7, NAVY, 2)


for _n, (_l, _e) in {231: ('X', "an object's X in fields"), 232: ('Y', "an object's Y in fields"),
                     234: ('x', "an object's x in pixels"), 235: ('y', "an object's y in pixels")}.items():
    Icon(_n, COORD, _e)(lambda c, l=_l: ObjectCoordinate(c, l))


@Icon(236, MOVE, 'the wizard')
def Wizard(c):
    c.Ellipse(19.5, 20, 8, 9, NAVY)
    c.Ellipse(19.5, 14.5, 4, 4, PINK)
    c.Polygon([(19.5, 1), (27, 12), (12, 12)], NAVY)
    c.Rect(11, 11, 17, 2, NAVY)
    c.Set(19, 6, YELLOW)
    c.Polygon([(16, 17), (23, 17), (19.5, 24)], WHITE)
    c.Set(18, 14, BLACK)
    c.Set(21, 14, BLACK)


@Icon(237, DRAW, 'output cursor')
def OutputCursor(c):
    Small(c, 'Ab', 5, 10, BLACK, True, 2)
    c.Rect(26, 6, 2, 18, BLUE)


@Icon(238, INPUT, 'mouse pointer')
def MousePointer(c):
    Pointer(c, 14, 7)


for _n, (_w, _e) in {239: ('and', 'bitwise and'), 240: ('or', 'bitwise or'), 241: ('not', 'bitwise not'),
                     242: ('shl', 'shift left'), 243: ('sar', 'arithmetic shift right'),
                     244: ('shr', 'logical shift right'), 287: ('xor', 'bitwise xor')}.items():
    def _BitOp(c, w=_w):
        Small(c, '0101', 4, 3, GREY, True)
        SmallCentred(c, w, 12, NAVY, True, scale=2)
    Icon(_n, VALUE, _e)(_BitOp)


@Icon(245, VALUE, 'bit operations')
def BitOps(c):
    Small(c, '0101', 5, 4, NAVY, True, 1)
    Small(c, '1100', 5, 12, NAVY, True, 1)
    c.HLine(4, 24, 20, BLACK)
    Small(c, '0100', 5, 21, MAROON, True, 1)


def PaletteDots(c, y):
    """One of the sixteen: a row of separate paint drops."""
    for k, colour in enumerate((MAROON, BLUE, GREEN, ORANGE, VIOLET)):
        Dot(c, 9 + k * 5, y, 1.5, colour)


def Rainbow(c, y):
    """Any colour at all: one unbroken band of colours."""
    for k, colour in enumerate((STRAWBERRY, ORANGE, LIGHT_GREEN, CYAN, BLUE, VIOLET)):
        c.Rect(7 + k * 4, y, 4, 2, colour)


# A colour literal shows its own colour through the swatch mask (250 foreground, 251
# background); the mask covers the swatches inside their black frame, so the frame stays.
# What lies outside the mask tells a palette colour (drops) from a true colour (a band).
@Icon(246, DRAW, 'colour of unspecified kind, foreground')
def AnyColourFg(c):
    Swatches(c, (MAROON, GREEN, BLUE))
    PaletteDots(c, 23)


@Icon(247, DRAW, 'colour of unspecified kind, background')
def AnyColourBg(c):
    c.Rect(3, 3, 33, 23, SILVER)
    Swatches(c, (MAROON, GREEN, BLUE), True)
    PaletteDots(c, 5)


@Icon(248, DRAW, 'true colour literal, foreground')
def TrueColourFg(c):
    Swatches(c, (ORANGE, CYAN, VIOLET))
    Rainbow(c, 23)


@Icon(249, DRAW, 'true colour literal, background')
def TrueColourBg(c):
    c.Rect(3, 3, 33, 23, SILVER)
    Swatches(c, (ORANGE, CYAN, VIOLET), True)
    Rainbow(c, 5)


@Icon(250, DRAW, 'swatch mask, foreground')
def SwatchMaskFg(c):
    c.Rect(5, 6, 28, 13, BLACK)


@Icon(251, DRAW, 'swatch mask, background')
def SwatchMaskBg(c):
    c.Rect(3, 3, 33, 23, SILVER)
    c.Rect(5, 10, 28, 13, BLACK)


@Icon(252, CONTROL, "a helper's result as a value")
def HelperValue(c):
    Tag(c, 3, 3, YELLOW)
    Outlined(c, lambda s, k: Arrow(s, 14, 18, 34, 18, k, 3, 6, 5), WHITE, BLACK)


@Icon(253, CONTROL, "a helper's result as a value (second form)")
def HelperValue2(c):
    Tag(c, 3, 3, CYAN)
    Outlined(c, lambda s, k: Arrow(s, 14, 18, 34, 18, k, 3, 6, 5), WHITE, BLACK)


@Icon(254, CONTROL, 'helper button of the helpers window')
def HelperButton(c):
    Tag(c, 8, 8, YELLOW)
    Hat(c, 24, 2)


@Icon(256, DRAW, 'colour of the 16, background')
def BgColour(c):
    c.Rect(3, 3, 33, 23, SILVER)
    Palette(c, 3, 6)


@Icon(257, DRAW, 'true colour, background')
def BgTrueColour(c):
    c.Rect(3, 3, 33, 23, SILVER)
    Palette(c, 3, 6)
    Small(c, 'T', 31, 19, BLACK, True)


@Icon(258, DRAW, 'RGB colour, background')
def BgRgbColour(c):
    c.Rect(3, 3, 33, 23, SILVER)
    Swatches(c, (PINK, LIGHT_GREEN, BLUE), True)


@Icon(259, NOTE, 'continuation')
def Continuation(c):
    for x in range(5, 34, 3):
        c.Set(x, 14, GREY)
    c.Polygon([(31, 10), (36, 14.5), (31, 19)], GREY)


@Icon(270, NOTE, 'end of line on paper (printed without black)')
def PaperEnter(c):
    # the same sign as the grid's line end, on plain paper without the cell's edge
    c.Rect(0, 0, W, H, WHITE)
    EnterIcon(c)


@Icon(271, NOTE, 'empty element on paper (printed without black)')
def PaperEmpty(c):
    # a field left free, outlined with dots so that the page shows where it lies
    c.Rect(0, 0, W, H, WHITE)
    for x in range(0, W, 2):
        c.Set(x, 0, SILVER)
        c.Set(x, H - 1, SILVER)
    for y in range(2, H - 1, 2):
        c.Set(0, y, SILVER)
        c.Set(W - 1, y, SILVER)
    for x in range(6, 33, 4):
        c.Set(x, 23, GREY)
        c.Set(x + 1, 23, GREY)
        c.Set(x, 22, SILVER)


@Icon(260, VALUE, 'inverse function')
def Inverse(c):
    Big(c, 'f', 5, 7, NAVY, 2)
    Small(c, '-1', 15, 4, MAROON, True)


@Icon(261, VALUE, 'tangent')
def Tangent(c):
    Curve(c, lambda t: max(-1.3, min(1.3, math.tan(t / 2) * 0.4)))
    Small(c, 'tg', 27, 21, GREY, True)


@Icon(262, VALUE, 'power')
def Power(c):
    Small(c, 'x', 6, 10, NAVY, True, 3)
    Small(c, '2', 22, 3, MAROON, True, 2)


@Icon(263, CONTROL, 'block bracket, opening')
def BracketOpen(c):
    c.Rect(3, 2, 4, 25, BLACK)
    c.Rect(3, 2, 10, 3, BLACK)
    c.Rect(3, 24, 10, 3, BLACK)


@Icon(264, CONTROL, 'block bracket, closing')
def BracketClose(c):
    c.Rect(32, 2, 4, 25, BLACK)
    c.Rect(26, 2, 10, 3, BLACK)
    c.Rect(26, 24, 10, 3, BLACK)


@Icon(265, INPUT, 'mouse')
def MouseIcon(c):
    Mouse(c, 13, 6, WHITE, BLACK, 'l', SILVER)
    Thick(c, 19, 6, 19, 2, BLACK, 1)


@Icon(266, VALUE, 'index brackets pair')
def BracketPair(c):
    Big(c, '[', 7, 7, NAVY, 2)
    Big(c, ']', 26, 7, NAVY, 2)


Glyph(267, VALUE, 'opening index bracket', '[', 3, NAVY)
Glyph(268, VALUE, 'closing index bracket', ']', 3, NAVY)


@Icon(269, INPUT, 'code of the entered character')
def CharCode(c):
    Keycap(c, 3, 5, 17, 17)
    Small(c, 'a', 8, 6, BLACK, True, 2)
    Small(c, '97', 23, 11, NAVY, True)


@Icon(272, INPUT, 'conversion of a number to date/time')
def ToDateTime(c):
    Small(c, '12', 3, 3, NAVY, True)
    Outlined(c, lambda s, k: Arrow(s, 4, 14, 14, 14, k, 2, 5, 4), NAVY, NAVY)
    Calendar(c, 17, 6, 18, 20)


@Icon(273, INPUT, 'wait for a key or mouse button')
def WaitKey(c):
    Keycap(c, 3, 8, 19, 17)
    Small(c, 'A', 9, 11, BLACK, True, 2)
    ClockFace(c, 29, 11, 7)


@Icon(274, DRAW, 'colour (panel)')
def PanelColour(c):
    Swatches(c, (YELLOW, PINK, CYAN))


@Icon(275, DRAW, 'font (panel)')
def PanelFont(c):
    Small(c, 'Aa', 6, 7, NAVY, True, 2)


@Icon(276, DRAW, 'parameters (panel)')
def PanelParams(c):
    Params(c)
    c.Rect(30, 3, 5, 5, GREEN)


for _n, (_l, _e) in {277: ('X', "object's X (panel)"), 278: ('Y', "object's Y (panel)"),
                     279: ('x', "object's x (panel)"), 280: ('y', "object's y (panel)")}.items():
    def _PanelCoordinate(c, l=_l):
        ObjectCoordinate(c, l)
        c.Polygon([(30, 22), (36, 22), (33, 26)], BLACK)
    Icon(_n, COORD, _e)(_PanelCoordinate)


@Icon(281, VALUE, 'inverse function (panel)')
def PanelInverse(c):
    Inverse(c)
    c.Polygon([(30, 22), (36, 22), (33, 26)], BLACK)


@Icon(282, INPUT, 'forbid reading the keyboard and mouse buttons')
def NoKeys(c):
    Keycap(c, 5, 6, 21, 18)
    Small(c, 'A', 11, 9, BLACK, True, 2)
    c.Ellipse(27.5, 10.5, 8, 8, MAROON)
    c.Ellipse(27.5, 10.5, 6, 6, WHITE)
    Thick(c, 23, 6, 32, 15, MAROON, 2)


@Icon(283, VALUE, 'conversion of a code to a character')
def CodeToChar(c):
    Convert(c, '65', '"A"')


@Icon(284, VALUE, 'conversion of a character to a code')
def CharToCode(c):
    Convert(c, '"A"', '65')


@Icon(285, VALUE, 'capital letters')
def Upper(c):
    Small(c, 'a', 4, 6, GREY, True, 2)
    Outlined(c, lambda s, k: Arrow(s, 14, 14, 22, 14, k, 2, 4, 3), NAVY, NAVY)
    Small(c, 'A', 25, 6, BLACK, True, 2)


@Icon(286, VALUE, 'small letters')
def Lower(c):
    Small(c, 'A', 4, 6, GREY, True, 2)
    Outlined(c, lambda s, k: Arrow(s, 15, 14, 23, 14, k, 2, 4, 3), NAVY, NAVY)
    Small(c, 'a', 26, 6, BLACK, True, 2)


Word(288, VALUE, 'xor (exclusive or)', 'xor', True, 2, NAVY)


@Icon(289, CONTROL, 'run error number')
def ErrorNumber(c):
    c.Polygon([(11, 24), (20, 3), (29, 24)], BLACK)
    c.Polygon([(13.5, 22.5), (20, 7), (26.5, 22.5)], YELLOW)
    c.Rect(19, 11, 2, 6, BLACK)
    c.Rect(19, 19, 2, 2, BLACK)
    Small(c, '#', 31, 18, BLACK, True)


@Icon(290, CONTROL, 'while (panel)')
def WhileChoice(c):
    Loop(c)
    Small(c, '?', 17, 11, BLACK, True)
    c.Polygon([(30, 22), (36, 22), (33, 26)], BLACK)


@Icon(291, CONTROL, 'do-while condition after a block')
def DoWhile(c):
    Big(c, '}', 2, 7, BLACK, 2)
    Arc(c, 24, 14, 9, -60, 230, WHITE, 3)
    Small(c, '?', 22, 11, BLACK, True)


@Icon(292, INPUT, 'joystick')
def Joystick(c):
    c.Rect(7, 20, 25, 6, BLACK)
    c.Rect(8, 21, 23, 4, GREY)
    Thick(c, 19, 20, 23, 7, BLACK, 3)
    Dot(c, 23, 6, 3.5, MAROON)
    c.Rect(10, 17, 4, 3, MAROON)
