"""The 150 items of the standard bank. Each item is a function drawing one opaque
39 x 29 cell; the light falls from the upper left."""

import math

from pixelart import (BLACK, GREEN, BLUE, NAVY, STRAWBERRY, MAROON, CREAM, SILVER, GREY,
                      LIGHT_GREEN, CYAN, VIOLET, PINK, ORANGE, YELLOW, WHITE, CLEAR,
                      tCanvas, tRandom, MapSize, Puffs)

W, H = 39, 29


class tItem:
    def __init__(self, polish, english, draw):
        self.polish = polish
        self.english = english
        self.draw = draw


ITEMS = {}

ROW_TITLES = [
    'grass, sand, paths, paving and stones',
    'water, shores, beach, water lilies, bridge and sky',
    'trees, bushes and flowers',
    'walls, roofs, houses, fences, gate and well',
    'animals',
    'fruit and food; people',
    'clown and robot; vehicles; arrows and stop sign',
    'traffic light and things; digits 0–5',
    'digits 6–9; letters A–K',
    'letters L–Z',
]


def Item(index, polish, english):
    def Register(draw):
        if index in ITEMS:
            raise ValueError('item %d drawn twice' % index)
        ITEMS[index] = tItem(polish, english, draw)
        return draw
    return Register


# =====================================================================================
# Backgrounds
# =====================================================================================

def Grass(c, seed=3, tufts=16):
    """Green lawn with light blades; the same seed gives the same lawn, so objects drawn
    on the default lawn blend into the plain grass item."""
    c.Fill(GREEN)
    r = tRandom(seed)
    for _ in range(tufts):
        x, y = r.Below(W), r.Below(H)
        if r.Below(3) == 0:
            c.Set(x, y, LIGHT_GREEN)
            c.Set(x + 1, y + 1, LIGHT_GREEN)
        else:
            c.Set(x, y, LIGHT_GREEN)
            c.Set(x + 2, y, LIGHT_GREEN)
            c.Set(x + 1, y + 1, LIGHT_GREEN)


def Sky(c):
    c.Fill(CYAN)


def Water(c, seed=5, waves=9):
    c.Fill(BLUE)
    r = tRandom(seed)
    for k in range(waves):
        x = r.Below(W)
        y = (k * 29) // waves + r.Below(2)
        n = 3 + r.Below(3)
        for i in range(n):
            SetWrap(c, x + i, y, CYAN)
        SetWrap(c, x + 1, y - 1, WHITE) if r.Below(2) else None
        SetWrap(c, x - 1, y + 1, NAVY)
        SetWrap(c, x + n, y + 1, NAVY)


def Sand(c, seed=11):
    """Yellow sand with wind ripples and a few grains, wrapped so it tiles."""
    c.Fill(YELLOW)
    r = tRandom(seed)
    for row in range(6):
        y = row * 29 // 6 + 2
        x0 = r.Below(W)
        for k in range(3):
            x = x0 + k * 13 + r.Below(3)
            for i in range(4 + r.Below(3)):
                SetWrap(c, x + i, y + (1 if i in (0, 5, 6) else 0), ORANGE)
    for _ in range(10):
        x, y = r.Below(W), r.Below(H)
        c.Set(x, y, CREAM if r.Below(2) else WHITE)


def Plain(c, colour):
    c.Fill(colour)


def SetWrap(c, x, y, colour):
    c.Set(x % W, y % H, colour)


def ShadowBlob(c, cx, cy, rx, ry):
    """A dithered shadow on grass under an object."""
    for x, y in c.EllipsePixels(cx, cy, rx, ry):
        if (x + y) % 2 == 0 and c.Get(x, y) in (GREEN, LIGHT_GREEN):
            c.Set(x, y, BLACK)


def Sprite(c, text, legend=None, outline=BLACK, x=None, y=None, bottom=None, dx=0):
    """Paints a pixel map onto the cell: centred across unless x is given; top at y, or
    its last row at `bottom`, or vertically centred."""
    w, h = MapSize(text)
    if x is None:
        x = (W - w) // 2 + dx
    if y is None:
        y = bottom - h + 1 if bottom is not None else (H - h) // 2
    return c.Art(x, y, text, legend, outline)


# =====================================================================================
# Row 0: grass, sand, paths, paving, stones
# =====================================================================================

@Item(0, 'trawa', 'grass')
def _(c):
    Grass(c)


@Item(1, 'trawa z kępkami', 'grass with tufts')
def _(c):
    Grass(c, seed=21, tufts=14)
    r = tRandom(77)
    for _ in range(16):
        x, y = r.Below(W), r.Below(H)
        for dx, dy in ((0, 0), (2, -1), (4, 0), (1, 1), (3, 1), (2, 2)):
            SetWrap(c, x + dx, y + dy, LIGHT_GREEN)
        SetWrap(c, x + 2, y, GREEN)
        SetWrap(c, x + 1, y + 2, BLACK)
        SetWrap(c, x + 3, y + 2, BLACK)


@Item(2, 'trawa z kwiatkami', 'grass with little flowers')
def _(c):
    Grass(c, seed=33, tufts=12)
    r = tRandom(9)
    colours = [WHITE, YELLOW, WHITE, PINK, YELLOW, WHITE, VIOLET]
    for k in range(7):
        x, y = 2 + r.Below(W - 4), 2 + r.Below(H - 4)
        petal = colours[k % len(colours)]
        for dx, dy in ((-1, 0), (1, 0), (0, -1), (0, 1)):
            c.Set(x + dx, y + dy, petal)
        c.Set(x, y, ORANGE if petal != ORANGE else YELLOW)


@Item(3, 'piasek', 'sand')
def _(c):
    Sand(c)


# --- paths -----------------------------------------------------------------------------
# A path is 15 pixels wide and runs through the middle of the cell towards the open
# sides, so any two path items meet seamlessly.

PATH_HALF = 7.5
CX, CY = 19.5, 14.5
SIDE_ENDS = {'N': (CX, -40.0), 'S': (CX, H + 40.0), 'W': (-40.0, CY), 'E': (W + 40.0, CY)}


def _SegmentDistance(px, py, ax, ay, bx, by):
    vx, vy = bx - ax, by - ay
    t = ((px - ax) * vx + (py - ay) * vy) / (vx * vx + vy * vy)
    t = max(0.0, min(1.0, t))
    qx, qy = ax + t * vx - px, ay + t * vy - py
    return math.hypot(qx, qy)


def InPath(x, y, sides):
    px, py = x + 0.5, y + 0.5
    return any(_SegmentDistance(px, py, CX, CY, *SIDE_ENDS[s]) <= PATH_HALF for s in sides)


def Path(c, sides, seed=13):
    Grass(c)
    r = tRandom(seed)
    for y in range(H):
        for x in range(W):
            if not InPath(x, y, sides):
                continue
            edge = not all(InPath(nx, ny, sides)
                           for nx, ny in ((x + 1, y), (x - 1, y), (x, y + 1), (x, y - 1)))
            c.Set(x, y, GREY if edge else CREAM)
    # pebbles and dust
    for _ in range(40):
        x, y = r.Below(W), r.Below(H)
        if InPath(x, y, sides) and InPath(x + 1, y + 1, sides) and c.Get(x, y) == CREAM \
                and c.Get(x + 1, y) == CREAM:
            kind = r.Below(4)
            if kind == 0:
                c.Set(x, y, SILVER)
                c.Set(x + 1, y, SILVER)
                c.Set(x, y + 1, GREY)
                c.Set(x + 1, y + 1, GREY)
            elif kind == 1:
                c.Set(x, y, GREY)
            else:
                c.Set(x, y, YELLOW)


@Item(4, 'ścieżka pozioma', 'path, horizontal')
def _(c):
    Path(c, 'WE')


@Item(5, 'ścieżka pionowa', 'path, vertical')
def _(c):
    Path(c, 'NS')


@Item(6, 'zakręt ścieżki (w prawo i w dół)', 'path bend, right and down')
def _(c):
    Path(c, 'ES')


@Item(7, 'zakręt ścieżki (w lewo i w dół)', 'path bend, left and down')
def _(c):
    Path(c, 'WS')


@Item(8, 'zakręt ścieżki (w prawo i w górę)', 'path bend, right and up')
def _(c):
    Path(c, 'EN')


@Item(9, 'zakręt ścieżki (w lewo i w górę)', 'path bend, left and up')
def _(c):
    Path(c, 'WN')


@Item(10, 'skrzyżowanie ścieżek', 'path crossing')
def _(c):
    Path(c, 'NSWE')


@Item(11, 'rozwidlenie ścieżki', 'path junction (T)')
def _(c):
    Path(c, 'WES')


@Item(12, 'bruk', 'cobblestones')
def _(c):
    c.Fill(GREY)
    r = tRandom(41)
    # Stones in a staggered grid, drawn with wrap-around so the paving tiles seamlessly.
    for row in range(5):
        y0 = row * 29 / 5
        off = 6.5 if row % 2 else 0
        for col in range(3):
            x0 = col * 13 + off + r.Below(2)
            w, h = 11, 4 + r.Below(2)
            for yy in range(h):
                for xx in range(w):
                    corner = (xx in (0, w - 1)) and (yy in (0, h - 1))
                    if corner:
                        continue
                    colour = SILVER
                    if yy == 0 or xx == 0:
                        colour = WHITE if (xx + yy) % 3 else SILVER
                    SetWrap(c, int(x0) + xx, int(y0) + 1 + yy, colour)
            SetWrap(c, int(x0) + w - 2, int(y0) + h, GREY)
            SetWrap(c, int(x0) + 3 + r.Below(5), int(y0) + 2 + r.Below(2), GREY)


def Stone(c, cx, cy, rx, ry):
    """A grey stone with an outline, lit from the upper left."""
    body = c.EllipsePixels(cx, cy, rx, ry)
    inside = set(body)
    for x, y in body:
        c.Set(x, y, SILVER)
    for x, y in body:
        if (x + 1, y) not in inside or (x, y + 1) not in inside:
            c.Set(x, y, GREY)
        elif (x - 1, y) not in inside or (x, y - 1) not in inside:
            c.Set(x, y, WHITE if (x + y) % 2 == 0 else SILVER)
    for x, y in body:
        for nx, ny in ((x + 1, y), (x - 1, y), (x, y + 1), (x, y - 1)):
            if (nx, ny) not in inside:
                c.Set(nx, ny, BLACK)


@Item(13, 'kamienie', 'stones')
def _(c):
    Grass(c)
    Stone(c, 9.5, 9.5, 5, 3.5)
    Stone(c, 27, 8, 3.5, 2.5)
    Stone(c, 20, 20, 6.5, 4.5)
    Stone(c, 32, 22, 3, 2.2)
    Stone(c, 7, 23, 2.5, 2)


@Item(14, 'głaz', 'boulder')
def _(c):
    Grass(c)
    ShadowBlob(c, 21, 24.5, 15, 3.5)
    Stone(c, 19.5, 15.5, 13, 10)
    c.Art(11, 12, '''
        ..d
        .d.
        d..''')
    c.Art(24, 17, '''
        d...
        .dd.
        ...d''')


# =====================================================================================
# Row 1: water, shores, bridge, sky
# =====================================================================================

def _Wobble(t, period, amp=1.2, k=2, phase=0.0):
    return amp * math.sin(2 * math.pi * k * t / period + phase)


def ShoreTile(c, is_water, land=Grass, bank=YELLOW):
    """Water where is_water(x, y) holds (defined beyond the cell too), land elsewhere,
    with a sandy bank on the land side and foam on the water side."""
    land(c)
    water = tCanvas(W, H)
    Water(water)

    def Near(x, y, want, reach):
        for dy in range(-reach, reach + 1):
            for dx in range(-reach, reach + 1):
                if abs(dx) + abs(dy) <= reach and is_water(x + dx, y + dy) == want:
                    return True
        return False

    for y in range(H):
        for x in range(W):
            if is_water(x, y):
                c.Set(x, y, WHITE if Near(x, y, False, 1) else
                      CYAN if Near(x, y, False, 2) and (x + y) % 2 else water.Get(x, y))
            elif Near(x, y, True, 3):
                c.Set(x, y, bank if (x * 7 + y * 3) % 11 else ORANGE)
            elif Near(x, y, True, 4) and land is Grass:
                c.Set(x, y, BLACK if (x + y) % 2 else GREEN)


SHORE = 10.5  # how far the land reaches in from its side


def _Bound(side, x, y):
    """Signed depth into the water seen from one land side (positive = water)."""
    if side == 'N':
        return y - (SHORE + _Wobble(x, W))
    if side == 'S':
        return (H - 1 - y) - (SHORE - 2 + _Wobble(x, W, phase=1.3))
    if side == 'W':
        return x - (SHORE + 2 + _Wobble(y, H, k=1))
    return (W - 1 - x) - (SHORE + 2 + _Wobble(y, H, k=1, phase=2.0))


def WaterFrom(sides, radius=7.0):
    def Is(x, y):
        depths = [_Bound(s, x, y) for s in sides]
        if any(d < 0 for d in depths):
            return False
        if len(depths) == 2 and depths[0] < radius and depths[1] < radius:
            a, b = radius - depths[0], radius - depths[1]
            return a * a + b * b <= radius * radius
        return True
    return Is


@Item(15, 'woda', 'water')
def _(c):
    Water(c)


@Item(16, 'głęboka woda', 'deep water')
def _(c):
    c.Fill(NAVY)
    r = tRandom(17)
    for k in range(8):
        x = r.Below(W)
        y = (k * 29) // 8 + r.Below(2)
        n = 3 + r.Below(3)
        for i in range(n):
            SetWrap(c, x + i, y, BLUE)
        SetWrap(c, x + 1, y - 1, CYAN)


@Item(17, 'brzeg od góry', 'shore, land above')
def _(c):
    ShoreTile(c, WaterFrom('N'))


@Item(18, 'brzeg od dołu', 'shore, land below')
def _(c):
    ShoreTile(c, WaterFrom('S'))


@Item(19, 'brzeg z lewej', 'shore, land on the left')
def _(c):
    ShoreTile(c, WaterFrom('W'))


@Item(20, 'brzeg z prawej', 'shore, land on the right')
def _(c):
    ShoreTile(c, WaterFrom('E'))


@Item(21, 'róg stawu (lewy górny)', 'pond corner, top left')
def _(c):
    ShoreTile(c, WaterFrom('NW'))


@Item(22, 'róg stawu (prawy górny)', 'pond corner, top right')
def _(c):
    ShoreTile(c, WaterFrom('NE'))


@Item(23, 'róg stawu (lewy dolny)', 'pond corner, bottom left')
def _(c):
    ShoreTile(c, WaterFrom('SW'))


@Item(24, 'róg stawu (prawy dolny)', 'pond corner, bottom right')
def _(c):
    ShoreTile(c, WaterFrom('SE'))


@Item(25, 'plaża', 'beach')
def _(c):
    ShoreTile(c, WaterFrom('N'), land=Sand, bank=YELLOW)


@Item(26, 'lilie wodne', 'water lilies')
def _(c):
    Water(c)
    pad = '''
        ..lllll..
        .lggglll.
        lgggg.lll
        lggg..ggl
        .lgggggg.
        ..ggggg..'''
    Sprite(c, pad, x=4, y=5)
    Sprite(c, pad, x=22, y=15)
    Sprite(c, '''
        .w.w.
        wpwpw
        .ppp.
        ..y..''', x=24, y=13, outline=None)
    Sprite(c, '''
        .lll.
        lggll
        .ggg.''', x=29, y=4)


@Item(27, 'most', 'bridge')
def _(c):
    Water(c)
    # shadow on the water
    for x in range(W):
        for y in (24, 25):
            if (x + y) % 2 == 0:
                c.Set(x, y, NAVY)
    # deck of planks across the middle, as wide as a path
    for x in range(W):
        for y in range(7, 22):
            u = x % 13
            colour = ORANGE
            if u in (0, 6):
                colour = MAROON
            elif u in (1, 7) and y > 8:
                colour = YELLOW
            if u in (3, 10) and y in (11, 17):
                colour = GREY
            c.Set(x, y, colour)
    # railings along both edges, with posts
    for top in (4, 20):
        c.HLine(0, W - 1, top, BLACK)
        c.HLine(0, W - 1, top + 1, YELLOW)
        c.HLine(0, W - 1, top + 2, ORANGE)
        c.HLine(0, W - 1, top + 3, MAROON)
        c.HLine(0, W - 1, top + 4, BLACK)
        for x in (4, 17, 30):
            c.Rect(x, top - 2, 4, 6, MAROON)
            c.VLine(x, top - 2, top + 3, ORANGE)
            c.HLine(x, x + 3, top - 2, YELLOW)
            c.Frame(x - 1, top - 3, 6, 8, BLACK)


@Item(28, 'niebo', 'sky')
def _(c):
    Sky(c)
    for x, y, n in ((5, 7, 8), (9, 8, 9), (7, 9, 4), (23, 19, 7), (20, 20, 10), (26, 21, 5),
                    (31, 4, 5), (29, 5, 4)):
        c.HLine(x, x + n - 1, y, WHITE)


@Item(29, 'nocne niebo', 'night sky')
def _(c):
    c.Fill(NAVY)
    for x, y, big in ((5, 4, True), (17, 9, False), (30, 5, True), (24, 20, False),
                      (9, 18, False), (35, 16, False), (14, 25, True), (31, 26, False),
                      (22, 2, True), (2, 12, False), (27, 13, True), (12, 13, False),
                      (37, 24, False), (20, 16, True), (36, 9, True), (7, 26, False)):
        c.Set(x, y, YELLOW if big else WHITE)
        if big:
            for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                c.Set(x + dx, y + dy, WHITE)


# =====================================================================================
# Row 2: trees, bushes, flowers
# =====================================================================================

def Dither(x, y, a, b):
    return a if (x + y) % 2 == 0 else b


def Blobs(c, circles, light, base, dark, outline=BLACK, seam=BLACK):
    """Foliage made of overlapping balls, lit from the upper left. circles: (cx, cy, r),
    back to front. dark may be a pair of colours to be dithered."""
    owner = {}
    for k, (cx, cy, r) in enumerate(circles):
        for p in c.EllipsePixels(cx, cy, r, r):
            owner[p] = k

    def Dark(x, y):
        return Dither(x, y, *dark) if isinstance(dark, tuple) else dark

    left = min(cx - r for cx, cy, r in circles)
    right = max(cx + r for cx, cy, r in circles)
    top = min(cy - r for cx, cy, r in circles)
    bottom = max(cy + r for cx, cy, r in circles)
    for (x, y), k in owner.items():
        cx, cy, r = circles[k]
        dx, dy = (x + 0.5 - cx) / r, (y + 0.5 - cy) / r
        # overall light over the whole crown, and a bright rim on each ball's upper left
        gx = (x + 0.5 - left) / (right - left) - 0.5
        gy = (y + 0.5 - top) / (bottom - top) - 0.5
        g = gx * 0.6 + gy * 0.8
        colour = base
        if g > 0.28 or (dx * 0.6 + dy * 0.8 > 0.75):
            colour = Dark(x, y)
        elif dx * 0.6 + dy * 0.8 < -0.55 and g < 0.15:
            colour = light
        elif dx * 0.6 + dy * 0.8 < -0.3 and g < -0.2:
            colour = light
        # a dark seam where a ball lies over the one behind it
        for nx, ny in ((x, y + 1), (x + 1, y)):
            behind = owner.get((nx, ny))
            if behind is not None and behind < k:
                colour = base if colour == light else seam
        c.Set(x, y, colour)
    if outline is not None:
        c.OutlineAround(set(owner), outline)
    return set(owner)


def Stroke(c, points, radius, colour, painted=None):
    """A thick line through the points (disks of `radius` along it)."""
    painted = set() if painted is None else painted
    for (x0, y0), (x1, y1) in zip(points, points[1:]):
        steps = max(1, int(math.hypot(x1 - x0, y1 - y0) * 2))
        for i in range(steps + 1):
            t = i / steps
            px, py = x0 + (x1 - x0) * t, y0 + (y1 - y0) * t
            for p in c.EllipsePixels(px, py, radius, radius):
                c.Set(p[0], p[1], colour)
                painted.add(p)
    return painted


def Trunk(c, x, top, bottom, width=4):
    c.Rect(x, top, width, bottom - top + 1, MAROON)
    c.VLine(x, top, bottom, ORANGE)
    c.VLine(x + width - 1, top, bottom, BLACK if width > 3 else MAROON)
    c.Frame(x - 1, top - 1, width + 2, bottom - top + 3, BLACK)
    # roots
    c.Set(x - 1, bottom, MAROON)
    c.Set(x + width, bottom, MAROON)
    c.Set(x - 2, bottom, BLACK)
    c.Set(x - 1, bottom - 1, BLACK)
    c.Set(x + width + 1, bottom, BLACK)
    c.Set(x + width, bottom - 1, BLACK)
    c.HLine(x - 2, x + width + 1, bottom + 1, BLACK)


LEAFY = [(19, 7.5, 6.5), (12, 10, 6), (26.5, 10, 6), (18.5, 11, 6), (9.5, 14.5, 5),
         (29, 14.5, 5), (15, 15.5, 5.5), (23.5, 15.5, 5.5)]


@Item(30, 'drzewo liściaste', 'leafy tree')
def _(c):
    Grass(c)
    ShadowBlob(c, 20, 26.5, 11, 2.5)
    Trunk(c, 17, 18, 25, 5)
    Blobs(c, LEAFY, LIGHT_GREEN, GREEN, (BLACK, GREEN))


def FirTree(c, centre, tiers, light=LIGHT_GREEN, base=GREEN):
    """Tiers (top, bottom, half width), drawn from the lowest up so each tier's outline
    lies over the one below."""
    for top, bottom, half in reversed(tiers):
        body = set()
        for y in range(top, bottom + 1):
            t = (y - top + 1) / (bottom - top + 1)
            span = max(0.6, half * t)
            for x in range(int(centre - span), int(centre + span) + 2):
                if abs(x + 0.5 - centre) > span:
                    continue
                u = (x + 0.5 - centre) / span
                colour = base
                if u < -0.35 and y < bottom:
                    colour = light
                if u > 0.45 and (x + y) % 2:
                    colour = BLACK
                if y == bottom and abs(u) < 0.9 and (x % 4 == 1):
                    colour = BLACK
                c.Set(x, y, colour)
                body.add((x, y))
        c.OutlineAround(body, BLACK)


@Item(31, 'świerk', 'fir tree')
def _(c):
    Grass(c)
    ShadowBlob(c, 20, 26.5, 9, 2.2)
    Trunk(c, 18, 22, 25, 3)
    FirTree(c, 19.5, [(1, 7, 4.5), (4, 11, 7.5), (8, 16, 10.5), (12, 21, 13)])


@Item(32, 'jabłoń', 'apple tree')
def _(c):
    Grass(c)
    ShadowBlob(c, 20, 26.5, 11, 2.5)
    Trunk(c, 17, 18, 25, 5)
    Blobs(c, LEAFY, LIGHT_GREEN, GREEN, (BLACK, GREEN))
    for x, y in ((11, 9), (20, 5), (27, 10), (15, 15), (24, 16), (31, 15), (8, 15), (19, 12)):
        c.Art(x, y, '''
            .k.
            rpr
            rrr
            .r.''', {'p': PINK})
    c.Art(32, 22, '''
        .k.
        rpr
        rrr''', outline=BLACK)


def PalmFrond(c, x0, y0, angle, length, droop, painted):
    pts = []
    for i in range(9):
        t = i / 8
        pts.append((x0 + math.cos(angle) * length * t,
                    y0 - math.sin(angle) * length * t + droop * length * t * t))
    Stroke(c, pts, 1.3, GREEN, painted)
    # leaflets hanging below the rib
    for (x, y) in pts[2:]:
        c.Set(int(x), int(y) + 1, GREEN)
        c.Set(int(x), int(y) + 2, GREEN)
        painted.update({(int(x), int(y) + 1), (int(x), int(y) + 2)})
    Stroke(c, pts[:-1], 0.55, LIGHT_GREEN)


@Item(33, 'palma', 'palm tree')
def _(c):
    Sand(c)
    ShadowBlob(c, 24, 26.5, 9, 2)
    # a gently bent trunk of rings
    trunk = set()
    for y in range(8, 27):
        t = (26 - y) / 18
        x = 22 - 3.5 * t * t
        for xx in range(int(x) - 1, int(x) + 3):
            colour = ORANGE if xx == int(x) - 1 else MAROON
            if y % 3 == 0:
                colour = MAROON if xx < int(x) + 1 else BLACK
            c.Set(xx, y, colour)
            trunk.add((xx, y))
    c.OutlineAround(trunk, BLACK)
    crown = set()
    hx, hy = 18.5, 7
    for angle, length, droop in ((2.9, 15, 0.45), (2.3, 12, 0.5), (1.6, 7, 0.3),
                                 (0.9, 12, 0.5), (0.2, 15, 0.45), (3.5, 9, 0.3), (-0.3, 10, 0.35)):
        PalmFrond(c, hx, hy, angle, length, droop, crown)
    c.OutlineAround(crown, BLACK)
    c.Art(16, 7, '''
        .rr.
        rorr
        .rr.''', outline=BLACK)
    c.Art(20, 8, '''
        .rr
        orr''', outline=BLACK)


@Item(34, 'drzewo jesienne', 'autumn tree')
def _(c):
    Grass(c)
    ShadowBlob(c, 20, 26.5, 11, 2.5)
    Trunk(c, 17, 18, 25, 5)
    Blobs(c, LEAFY, YELLOW, ORANGE, (MAROON, ORANGE))
    for x, y in ((6, 25), (31, 24), (34, 27), (9, 27)):
        c.Set(x, y, ORANGE)
        c.Set(x + 1, y, MAROON)


BUSH = [(19, 15, 6), (12, 18, 5.5), (26, 18, 5.5), (16, 21, 5), (23, 21, 5)]


@Item(35, 'krzak', 'bush')
def _(c):
    Grass(c)
    ShadowBlob(c, 20, 26, 14, 2.5)
    Blobs(c, BUSH, LIGHT_GREEN, GREEN, (BLACK, GREEN))


@Item(36, 'krzak z jagodami', 'berry bush')
def _(c):
    Grass(c)
    ShadowBlob(c, 20, 26, 14, 2.5)
    Blobs(c, BUSH, LIGHT_GREEN, GREEN, (BLACK, GREEN))
    for x, y in ((11, 17), (17, 13), (23, 16), (28, 19), (15, 22), (22, 22), (8, 21), (19, 19)):
        c.Art(x, y, '''
            vw
            nv''', {'w': WHITE})


def Stem(c, x, top, bottom, leaves=(), painted=None):
    """A light green stem with leaves [(y, side)], outlined by the caller's set."""
    painted = set() if painted is None else painted
    for y in range(top, bottom + 1):
        c.Set(x, y, LIGHT_GREEN)
        painted.add((x, y))
    for y, side in leaves:
        for i, (dx, dy) in enumerate(((1, 0), (2, -1), (3, -1), (2, 0), (1, -1))):
            px, py = x + side * dx, y + dy
            c.Set(px, py, LIGHT_GREEN if dy < 0 else GREEN)
            painted.add((px, py))
    return painted


HEAD_ROUND = '''
    .PP.PP.
    PPPQPPQ
    PPCCCPQ
    .QCCCQ.
    PPCCCQQ
    PQQPQQQ
    .QQ.QQ.'''

HEAD_DAISY = '''
    ..P.P..
    P.PPP.P
    .PPCPP.
    PPCCCPQ
    .PQCQQ.
    Q.QQQ.Q
    ..Q.Q..'''

HEAD_TULIP = '''
    P.P.Q
    PPPQQ
    PPPQQ
    PPQQQ
    .PQQ.'''


def FlowerBed(c, heads, legend, head=HEAD_ROUND, ground=26):
    """Flowers on stems: heads are (x, y) of each head's top-left corner."""
    hw, hh = MapSize(head)
    painted = set()
    for k, (x, y) in enumerate(heads):
        side = 1 if k % 2 else -1
        Stem(c, x + hw // 2, y + hh, ground, [(min(ground - 2, y + hh + 4), side)], painted)
    c.OutlineAround(painted, BLACK)
    for x, y in heads:
        c.Art(x, y, head, legend, outline=BLACK)


@Item(37, 'czerwone kwiaty', 'red flowers')
def _(c):
    Grass(c)
    FlowerBed(c, [(6, 9), (16, 3), (26, 8), (12, 15), (23, 16)],
              {'P': PINK, 'Q': MAROON, 'C': BLACK})


@Item(38, 'żółte kwiaty', 'yellow flowers')
def _(c):
    Grass(c)
    FlowerBed(c, [(5, 6), (16, 2), (27, 6), (11, 14), (22, 14)],
              {'P': YELLOW, 'Q': ORANGE, 'C': MAROON})


@Item(39, 'fioletowe kwiaty', 'violet flowers')
def _(c):
    Grass(c)
    FlowerBed(c, [(6, 8), (17, 4), (27, 9), (12, 15), (22, 16)],
              {'P': VIOLET, 'Q': NAVY, 'C': YELLOW})


@Item(40, 'stokrotki', 'daisies')
def _(c):
    Grass(c)
    FlowerBed(c, [(5, 7), (16, 3), (27, 7), (11, 15), (23, 15)],
              {'P': WHITE, 'Q': SILVER, 'C': YELLOW}, head=HEAD_DAISY)


@Item(41, 'tulipany', 'tulips')
def _(c):
    Grass(c)
    heads = [(7, 7), (14, 3), (21, 6), (28, 4), (11, 13), (25, 13)]
    hw, hh = MapSize(HEAD_TULIP)
    painted = set()
    for k, (x, y) in enumerate(heads):
        Stem(c, x + 2, y + hh, 26, [(y + hh + 5, 1 if k % 2 else -1)], painted)
    c.OutlineAround(painted, BLACK)
    colours = [(PINK, MAROON), (YELLOW, ORANGE), (STRAWBERRY, MAROON), (PINK, MAROON),
               (ORANGE, MAROON), (YELLOW, ORANGE)]
    for (x, y), (p, q) in zip(heads, colours):
        c.Art(x, y, HEAD_TULIP, {'P': p, 'Q': q}, outline=BLACK)


@Item(42, 'słonecznik', 'sunflower')
def _(c):
    Grass(c)
    painted = Stem(c, 19, 13, 27, [(20, -1), (24, 1)])
    for y in range(13, 28):
        c.Set(20, y, GREEN)
        painted.add((20, y))
    c.OutlineAround(painted, BLACK)
    Sprite(c, '''
        ....y.y.y....
        ..yyyyyyyyy..
        .yyyoooooyyo.
        yyyorrrrroyyo
        .yorrkrkrroo.
        yyorrrrrrroyo
        .yorkrkrkroo.
        yyorrrrrrrooo
        .yoorrrrrooo.
        ..oooooooooo.
        ...o.o.o.o...''', y=1, dx=1)


@Item(43, 'kaktus', 'cactus')
def _(c):
    Sand(c)
    ShadowBlob(c, 21, 26.5, 8, 1.6)
    Sprite(c, '''
        ........lll......
        .......llggg.....
        .......lgggg.....
        .......lgkgg.....
        .......lgggg.....
        .lll...lgggg.....
        llggg..lgkgg.....
        lgkgg..lgggg.....
        lgggg..lggggg..l.
        lgggg..lgkgglllgg
        lgggglllggggggggg
        lggkgggggggggkgg.
        .lgggggggggggggg.
        ..gggggggggggg...
        .......lgggg.....
        .......lgkgg.....
        .......lgggg.....
        .......lgggg.....
        .......lggkg.....
        .......lgggg.....
        ......llggggg....''', bottom=26)
    c.Art(19, 4, '''
        p.p
        .p.''')


@Item(44, 'pniak', 'tree stump')
def _(c):
    Grass(c)
    ShadowBlob(c, 21, 25, 13, 2.5)
    body = set()
    # bark
    for y in range(11, 25):
        for x in range(10, 29):
            colour = MAROON
            if x in (10, 11) or x % 5 == 2:
                colour = ORANGE if x < 15 else MAROON
            if x > 25 and (x + y) % 2:
                colour = BLACK
            c.Set(x, y, colour)
            body.add((x, y))
    for x, y in ((8, 24), (9, 24), (9, 23), (29, 24), (30, 24), (29, 23)):
        c.Set(x, y, MAROON)
        body.add((x, y))
    # the cut face with its rings
    face = c.EllipsePixels(19.5, 10.5, 9.5, 4.6)
    for x, y in face:
        d = math.hypot((x + 0.5 - 19.5) / 9.5, (y + 0.5 - 10.5) / 4.6)
        ring = int(d * 4.5)
        colour = MAROON if d > 0.84 else (YELLOW if ring % 2 == 0 else ORANGE)
        c.Set(x, y, colour)
        body.add((x, y))
    c.OutlineAround(body, BLACK)
    c.Set(19, 10, MAROON)


# =====================================================================================
# Row 3: walls, roofs, houses, fences, gate, well
# =====================================================================================

BRICK_COURSES = [0, 7, 14, 21, 29]   # mortar lines at the top of each course


def BrickWall(c, brick=MAROON, light=PINK, mortar=SILVER, shade=STRAWBERRY):
    c.Fill(mortar)
    for k in range(4):
        top, bottom = BRICK_COURSES[k] + 1, BRICK_COURSES[k + 1] - 1
        offset = 0 if k % 2 == 0 else 6
        for b in range(-1, 4):
            x0 = b * 13 + offset + 1
            for y in range(top, bottom + 1):
                for x in range(x0, x0 + 12):
                    colour = brick
                    if y == top and x < x0 + 11 or x == x0 and y < bottom:
                        colour = light
                    if y == bottom and x > x0 or x == x0 + 11 and y > top:
                        colour = shade
                    SetWrap(c, x, y, colour)


def StoneWall(c, seed=61):
    c.Fill(BLACK)
    # rows of stones of random length, wrapped so the wall tiles in both directions
    heights = [6, 7, 8, 8]
    y = 0
    r = tRandom(seed)
    for h in heights:
        x = r.Below(6)
        start = x
        while x < start + W:
            w = 6 + r.Below(7)
            if x + w > start + W - 3:
                w = start + W - x
            for yy in range(y + 1, y + h):
                for xx in range(x + 1, x + w):
                    colour = SILVER
                    if yy == y + 1 or xx == x + 1:
                        colour = WHITE if (xx + yy) % 2 else SILVER
                    if yy == y + h - 1 or xx == x + w - 1:
                        colour = GREY
                    corner = (xx in (x + 1, x + w - 1)) and (yy in (y + 1, y + h - 1))
                    SetWrap(c, xx, yy, BLACK if corner else colour)
            x += w
        y += h


@Item(45, 'mur z cegieł', 'brick wall')
def _(c):
    BrickWall(c)


@Item(46, 'mur z kamieni', 'stone wall')
def _(c):
    StoneWall(c)


def RoofTiles(c, inside):
    """Red roof tiles where inside(x, y), with an eave at the bottom."""
    for y in range(H):
        course = y // 7
        v = y % 7
        for x in range(W):
            if not inside(x, y):
                continue
            u = (x + (3 if course % 2 else 0)) % 6
            colour = PINK
            if v == 0:
                colour = BLACK
            elif v >= 5 or u == 5:
                colour = MAROON
            elif v == 1 and u < 3:
                colour = WHITE if u == 1 else PINK
            if y >= H - 2:
                colour = BLACK if y == H - 1 else MAROON
            c.Set(x, y, colour)


def RoofEdge(c, inside, trim=WHITE):
    """The barge board along a sloping edge: the outermost roof pixels get a light trim
    and a black line outside it."""
    edge = []
    for y in range(H):
        for x in range(W):
            if inside(x, y) and not all(inside(nx, ny) for nx, ny in
                                        ((x - 1, y), (x + 1, y), (x, y - 1))):
                edge.append((x, y))
    for x, y in edge:
        c.Set(x, y, trim)
    for x, y in edge:
        for nx, ny in ((x - 1, y), (x + 1, y), (x, y - 1)):
            if not inside(nx, ny) and c.Inside(nx, ny):
                c.Set(nx, ny, BLACK)


def RoofLeft(x, y):
    return y >= (W - 1 - x) * (H - 1) / (W - 1) - 1 and x < 50


def RoofRight(x, y):
    return RoofLeft(W - 1 - x, y)


def RoofPeak(x, y):
    return y >= abs(x + 0.5 - W / 2) * (H - 1) / (W / 2) - 1 and 0 <= x < W


@Item(47, 'dach – lewy skos', 'roof, left slope')
def _(c):
    Grass(c)
    RoofTiles(c, RoofLeft)
    RoofEdge(c, RoofLeft)


@Item(48, 'dach – szczyt', 'roof, peak')
def _(c):
    Grass(c)
    RoofTiles(c, RoofPeak)
    RoofEdge(c, RoofPeak)


@Item(49, 'dach – prawy skos', 'roof, right slope')
def _(c):
    Grass(c)
    RoofTiles(c, RoofRight)
    RoofEdge(c, RoofRight)


@Item(50, 'dach', 'roof')
def _(c):
    RoofTiles(c, lambda x, y: True)


def HouseWall(c):
    """Whitewashed wall with a timber beam under the roof and a plinth at the bottom."""
    c.Fill(WHITE)
    r = tRandom(71)
    for _ in range(18):
        x, y = r.Below(W), 4 + r.Below(H - 8)
        c.Set(x, y, SILVER)
    c.Rect(0, 0, W, 3, MAROON)
    c.HLine(0, W - 1, 0, ORANGE)
    c.HLine(0, W - 1, 3, BLACK)
    c.Rect(0, 25, W, 4, GREY)
    c.HLine(0, W - 1, 25, BLACK)
    for x in range(0, W, 8):
        c.VLine(x + 3, 26, 28, BLACK)
    c.HLine(0, W - 1, 26, SILVER)


@Item(51, 'ściana domu', 'house wall')
def _(c):
    HouseWall(c)
    # a timber post in the middle
    c.Rect(18, 4, 3, 21, MAROON)
    c.VLine(18, 4, 24, ORANGE)
    c.VLine(17, 4, 24, BLACK)
    c.VLine(21, 4, 24, BLACK)


WINDOW = '''
    kkkkkkkkkkkkkkkk
    koooooooooooooor
    kokkkkkkkkkkkkor
    kokwaaaakawaaakr
    kokaaaaakaaaaakr
    kokaaabbkaaabbkr
    kokaabbbkaabbbkr
    kokkkkkkkkkkkkor
    kokwaaaakawaaakr
    kokaaaabkaaabbkr
    kokaaabbkaabbbkr
    kokabbbbkabbbbkr
    kokkkkkkkkkkkkor
    krrrrrrrrrrrrrrr
    kssssssssssssssk
    kkkkkkkkkkkkkkkk'''


@Item(52, 'okno', 'window')
def _(c):
    HouseWall(c)
    Sprite(c, WINDOW, outline=None, y=6)
    for x0 in (5, 28):
        c.Rect(x0 + 1, 7, 4, 14, GREEN)
        c.Frame(x0, 6, 6, 16, BLACK)
        for y in range(8, 20, 3):
            c.HLine(x0 + 1, x0 + 4, y, LIGHT_GREEN)
            c.HLine(x0 + 1, x0 + 4, y + 1, BLACK)


DOOR = '''
    ....kkkkkkkk....
    ..kkoooooooorkk.
    .kooookkkkkooork
    .koookaaaaakoork
    kooookawaaakooork
    kooookaaaaakooork
    koooookkkkkoooork
    krrrrrrrrrrrrrrk
    kooooooooooooork
    kooooooooooooork
    kooooooooooooork
    koooooooooooykrk
    kooooooooooyykrk
    koooooooooooooork
    krrrrrrrrrrrrrrk
    kooooooooooooork
    kooooooooooooork
    kooooooooooooork
    kooooooooooooork
    kooooooooooooork
    krrrrrrrrrrrrrrk
    kkkkkkkkkkkkkkkk'''


@Item(53, 'drzwi', 'door')
def _(c):
    HouseWall(c)
    Sprite(c, DOOR, outline=None, y=4)
    c.Rect(11, 26, 17, 3, SILVER)
    c.HLine(11, 27, 26, WHITE)
    c.Frame(10, 25, 19, 5, BLACK)


@Item(54, 'domek', 'cottage')
def _(c):
    Grass(c)
    ShadowBlob(c, 21, 27, 16, 1.6)
    # chimney
    c.Rect(26, 1, 5, 8, MAROON)
    c.HLine(26, 30, 1, PINK)
    c.Frame(25, 0, 7, 9, BLACK)
    # walls
    c.Rect(6, 14, 27, 12, WHITE)
    c.Rect(26, 14, 7, 12, SILVER)
    c.Frame(5, 13, 29, 14, BLACK)
    # roof
    def Inside(x, y):
        return 3 <= x <= 35 and y <= 14 and y >= 2 + abs(x + 0.5 - 19.5) * 0.62
    for y in range(H):
        for x in range(W):
            if Inside(x, y):
                colour = PINK if (y % 3) else MAROON
                if x > 24 and (x + y) % 2:
                    colour = MAROON
                if y == 14:
                    colour = MAROON
                c.Set(x, y, colour)
    RoofEdge(c, Inside)
    c.Set(19, 1, BLACK)
    # door and window
    c.Art(9, 17, '''
        kkkkkk
        kaawak
        kabaak
        kkkkkk
        kaabak
        kbbbbk
        kkkkkk''')
    c.Art(18, 16, '''
        .kkkkk.
        kooooor
        koooork
        kooooyr
        kooooor
        koooork
        kooooor
        kkkkkkk''')
    c.Art(26, 17, '''
        kkkkk
        kawak
        kabbk
        kkkkk''')


@Item(55, 'wieża', 'tower')
def _(c):
    Grass(c)
    ShadowBlob(c, 22, 27, 12, 1.6)
    # stone body
    body = set()
    for y in range(12, 28):
        for x in range(11, 28):
            body.add((x, y))
            course = (y - 12) // 4
            u = (x + (3 if course % 2 else 0)) % 6
            colour = SILVER
            if (y - 12) % 4 == 0 or u == 0:
                colour = GREY
            if x >= 24:
                colour = GREY if colour == SILVER else BLACK
            if x <= 12:
                colour = WHITE if colour == SILVER else SILVER
            c.Set(x, y, colour)
    c.OutlineAround(body, BLACK)
    # cone roof
    cone = set()
    for y in range(3, 13):
        half = (y - 2) * 1.05
        for x in range(W):
            u = x + 0.5 - 19.5
            if abs(u) <= half:
                colour = BLUE
                if u < -half * 0.35:
                    colour = CYAN if u < -half * 0.75 else BLUE
                elif u > half * 0.3:
                    colour = NAVY
                if y == 12:
                    colour = NAVY
                c.Set(x, y, colour)
                cone.add((x, y))
    c.OutlineAround(cone, BLACK)
    # flag
    c.VLine(19, 0, 2, BLACK)
    c.Art(20, 0, '''
        ppp
        pp.''', outline=None)
    c.Art(16, 15, '''
        .kkkk.
        kkwaak
        kaaabk
        kaabbk
        kkkkkk''')
    c.Art(16, 22, '''
        .kkkkkk.
        kooooork
        kooooork
        koooyork
        kooooork
        kooooork''')


def Picket(c, x, top, bottom, width=5):
    body = set()
    for y in range(top, bottom + 1):
        for dx in range(width):
            if (y == top and dx in (0, width - 1)) or (y == top + 1 and width > 4 and dx in (0, width - 1)) \
                    or (y == top and width > 4 and dx in (1, width - 2)):
                continue
            colour = ORANGE
            if dx == 0:
                colour = YELLOW
            elif dx == width - 1:
                colour = MAROON
            c.Set(x + dx, y, colour)
            body.add((x + dx, y))
    c.OutlineAround(body, BLACK)


def FenceRails(c, x0, x1, rows=(11, 19)):
    for y in rows:
        c.Rect(x0, y, x1 - x0 + 1, 3, ORANGE)
        c.HLine(x0, x1, y, YELLOW)
        c.HLine(x0, x1, y + 2, MAROON)
        c.HLine(x0, x1, y - 1, BLACK)
        c.HLine(x0, x1, y + 3, BLACK)


@Item(56, 'płot', 'fence')
def _(c):
    Grass(c)
    for x in range(W):
        if x % 2 == 0:
            c.Set(x, 26, BLACK)
    FenceRails(c, 0, W - 1)
    for x in (4, 17, 30):
        Picket(c, x, 5, 25)


@Item(57, 'furtka', 'gate')
def _(c):
    Grass(c)
    FenceRails(c, 0, W - 1, rows=(11, 19))
    # posts with round tops
    for x in (2, 32):
        Picket(c, x, 5, 26, width=5)
        c.Art(x, 1, '''
            .yo.
            yooo
            oooo
            .rr.''', outline=BLACK)
    # the gate between them: slats under an arch and a brace
    gate = set()
    for x in range(8, 31):
        top = 9 - int(3 * math.sin(math.pi * (x - 8) / 22))
        for y in range(top, 24):
            u = (x - 8) % 4
            colour = ORANGE if u in (1, 2) else MAROON if u == 3 else None
            if colour is None:
                continue
            if u == 1:
                colour = YELLOW if y < top + 1 else ORANGE
            c.Set(x, y, colour)
            gate.add((x, y))
    for x in range(8, 31):
        for y in (12, 13, 20, 21):
            c.Set(x, y, ORANGE if y in (12, 20) else MAROON)
            gate.add((x, y))
    c.OutlineAround(gate, BLACK)
    c.Art(27, 16, '''
        kk
        yk''')


@Item(58, 'studnia', 'well')
def _(c):
    Grass(c)
    ShadowBlob(c, 22, 27, 14, 1.6)
    # posts and roof
    for x in (7, 29):
        c.Rect(x, 6, 3, 14, MAROON)
        c.VLine(x, 6, 19, ORANGE)
        c.Frame(x - 1, 5, 5, 16, BLACK)
    roof = set()
    for y in range(0, 7):
        for x in range(4 - y // 2, 35 + y // 2):
            roof.add((x, y))
    for x, y in roof:
        c.Set(x, y, PINK if y % 3 else MAROON)
        if x > 28 and (x + y) % 2:
            c.Set(x, y, MAROON)
    c.OutlineAround(roof, BLACK)
    # crank axle with a rope and bucket
    c.HLine(10, 28, 9, GREY)
    c.HLine(10, 28, 10, BLACK)
    c.VLine(19, 10, 13, BLACK)
    c.Art(16, 13, '''
        kkkkkkk
        kssssdk
        kssssdk
        .kkkkk.''')
    # round stone rim with dark water
    for x, y in c.EllipsePixels(19.5, 18.5, 14, 3.5):
        c.Set(x, y, SILVER)
    for x, y in c.EllipsePixels(19.5, 18.8, 11, 2.2):
        c.Set(x, y, NAVY)
    c.HLine(12, 16, 18, BLUE)
    wall = set()
    for y in range(19, 27):
        for x in range(6, 34):
            course = (y - 19) // 3
            u = (x + (3 if course % 2 else 0)) % 6
            colour = SILVER
            if (y - 19) % 3 == 2 or u == 0:
                colour = GREY
            if x > 29:
                colour = GREY if colour == SILVER else BLACK
            c.Set(x, y, colour)
            wall.add((x, y))
    for x, y in c.EllipsePixels(19.5, 18.5, 14, 3.5):
        wall.add((x, y))
    for x, y in c.EllipsePixels(19.5, 26, 14, 2):
        if y >= 26:
            c.Set(x, y, GREY)
            wall.add((x, y))
    c.OutlineAround(wall, BLACK)
    rim = c.EllipsePixels(19.5, 18.5, 14, 3.5)
    rim_set = set(rim)
    for x, y in rim:
        if (x, y - 1) not in rim_set:
            c.Set(x, y, WHITE)


@Item(59, 'mur zamku', 'castle wall')
def _(c):
    StoneWall(c, seed=63)
    for x in range(W):
        u = x % 13
        if u >= 9:
            for y in range(0, 7):
                c.Set(x, y, GREEN)
            c.Set(x, 7, BLACK)
        if u in (0, 8):
            for y in range(0, 7):
                c.Set(x, y, BLACK)
    r = tRandom(3)
    for x in range(W):
        if x % 13 >= 9:
            if r.Below(3) == 0:
                c.Set(x, 2 + r.Below(4), LIGHT_GREEN)


# =====================================================================================
# Row 4: animals
# =====================================================================================

@Item(60, 'kot', 'cat')
def _(c):
    Grass(c)
    ShadowBlob(c, 21, 27, 11, 1.6)
    Sprite(c, '''
        .o.........o..........
        .oo.......oo..........
        .opo.....opo..........
        .oppoyoyoppo..........
        .oyyyryryyooo.........
        oyyyyyyyyyoooo........
        oyyllkyyllkoo.........
        oyylkkyylkkoo.........
        oyyyyywpwyyooo........
        .oyyywwkwwyoo.........
        ..ooywwwwwoo..........
        ...ooooooo............
        ...oyyyooooo..........
        ..oyyyywwoooo.........
        ..oyyrywwworoo........
        .oyyyyywwwooooo.......
        .oyyyryywwworooo...ooo
        .oyyyyywwwoooooo..oorr
        .oyyyyywwooooooro.or..
        .ooyyyyooooooooorroo..
        ..owwooooooowwrrroo...
        ..owwwor..owwwrr......''', bottom=27)


@Item(61, 'pies', 'dog')
def _(c):
    Grass(c)
    ShadowBlob(c, 19, 27, 14, 1.6)
    Sprite(c, '''
        ...................yyyyy......
        .................yyyyyyyy.....
        ................ryyyykyyyyyy..
        ...............rrryyyyyyyyyykk
        ...............rrryyyyyyyyyykk
        ...............rrrryyyyyyoooo.
        ................rrr.yyyyyo....
        ..r..............r..yyyyo.....
        ..ro...............bbbbbb.....
        ...oo.............oyyyyo......
        ....oyyyyyyyyyyyyyyyyyyo......
        ....oyyyyyyyyyyyyyyyyyyo......
        ....ooyyyyyyyyyyyyyyyyoo......
        ....ooooyyyyyyyyyyyyyoo.......
        ....ooooooooooooooooooo.......
        .....rooooooooooooooor........
        .....rr.oo........rr.oo.......
        .....rr.oo........rr.oo.......
        .....rr.oo........rr.oo.......
        .....rr.oo........rr.oo.......
        .....rr.oyy.......rr.oyy......''', bottom=27)


@Item(62, 'królik', 'rabbit')
def _(c):
    Grass(c)
    ShadowBlob(c, 20, 27, 10, 1.6)
    Sprite(c, '''
        .............ss.ss...
        ............swpswp...
        ............swpswp...
        ............swpswp...
        ............swpswp...
        ............swpsws...
        ............swwsws...
        ...........swwwwwws..
        ..........swwwwwwwws.
        ..........swwwkwwwwws
        ..........swwwkwwwwpp
        ...swwww..sswwwwwwws.
        ..swwwwwwwwsswwwwss..
        .swwwwwwwwwwwsssss...
        swwwwwwwwwwwwwws.....
        swwwwwwwwwwwwwwws....
        swwwwwwwwwwwwwwws....
        wwswwwwwwwwwwwwss....
        wwsswwwwwwwwswwss....
        .ssssswwwwwwsswsss...
        ....ssssssssssswwwss.''', bottom=27)


@Item(63, 'ptaszek', 'bird')
def _(c):
    Grass(c)
    ShadowBlob(c, 19, 27, 7, 1.2)
    Sprite(c, '''
        ........bbbb.......
        .......bbaabb......
        ......bbakwabb.....
        ......baakkabbyy...
        ......baaaaabyyyy..
        ......bbaaaabbyy...
        .....bbbbbbbbb.....
        ....bbnnbbwwwwb....
        ...bbnnnbwwwwwwb...
        ..bbnnnnbwwwwwwb...
        .bnnnnnnnwwwwwwb...
        nnnnnnnnwwwwwwb....
        nnnn.nnnwwwwwb.....
        nn.....bbbbbb......
        .........o..o......
        .........o..o......
        ........oo.oo......''', bottom=27)


@Item(64, 'ryba', 'fish')
def _(c):
    Water(c)
    Sprite(c, '''
        ............ooo..........
        ..........ooyyoo.........
        ..o......oyyyyyyoo.......
        .ooo...ooyyyyyyyyyoo.....
        .oooo.oyyyyyyyyyyywko....
        .ooooooyyyyyyyyyyykkyo...
        .ooooooyyyyyyyyyyyyyyyo..
        .ooooooyyyyyyyyyyyyyyoo..
        .oooo.ooyyyyyyyyyyyroo...
        .ooo...ooooyyyyyyyooo....
        ..o......ooooooooo.......
        ...........oorr..........''', dx=-1)
    for x, y in ((31, 7), (33, 4), (32, 2)):
        c.Set(x, y, WHITE)
        c.Set(x + 1, y, CYAN)


@Item(65, 'krowa', 'cow')
def _(c):
    Grass(c)
    ShadowBlob(c, 19, 27, 15, 1.5)
    Sprite(c, '''
        ........................s..s...
        .......................swwwws..
        ......................kwwwwwwk.
        ......................wwwkwkwww
        ......................wwwwwwwww
        ..........................pppppp
        ..w..................wwwpppkpkp
        ..wk...............kkwwwppppppp.
        ...wkwwwwwwkkkwwwwkkwwww.ppppp..
        ...wwwwwwwwkkkkwwwwwwwwww.......
        ...wwkkkwwwwkkwwwwwwwwwww.......
        ...wkkkkkwwwwwwwwwkkwwwww.......
        ...wkkkkwwwwwwwwwkkkkwwss.......
        ...wwkkwwwwwwwwwwwkkwwwss.......
        ...swwwwwwwwwpwwwwwwwwsss.......
        ....ssssswwwpppwwsssssss........
        ....wws.wws.....wws.wws.........
        ....wws.wws.....wws.wws.........
        ....wws.wws.....wws.wws.........
        ....kkk.kkk.....kkk.kkk.........''', bottom=27)


@Item(66, 'koń', 'horse')
def _(c):
    Grass(c)
    ShadowBlob(c, 18, 27, 15, 1.5)
    Sprite(c, '''
        ........................rr.....
        .......................rorr....
        ......................rrooo....
        .....................rrookoo...
        ....................rrroooooo..
        ...................rrrooooooooo
        ..................rrroooo.oooor
        .................rrrooo....ooo.
        .................rrooo.........
        ..r.............rrooo..........
        .rrr.ooooooooooooooo...........
        .rr.ooyyyyyyyyyyyooo...........
        rrr.oyyooooooooooooo...........
        rr..oooooooooooooooo...........
        r...ooooooooooooooor...........
        r...ooooooooooooooor...........
        ....rooooooooooooorr...........
        .....rroor...rroorr............
        .....ro.or....ro.or............
        .....ro.or....ro.or............
        .....ro.or....ro.or............
        .....ro.or....ro.or............
        .....kk.kk....kk.kk............''', bottom=27, dx=1)


@Item(67, 'świnka', 'pig')
def _(c):
    Grass(c)
    ShadowBlob(c, 19, 27, 13, 1.5)
    Sprite(c, '''
        ....................mm.....
        ...................mpmm....
        ..m.........mmmmmmmppm.....
        .m.m...mmmmpppppppppmmmm...
        ..m...mppwwwwwppppppkwpmm..
        ...mmpwwwppppppppppppppppmm
        ...mpwwpppppppppppppppppmkm
        ...mppppppppppppppppppppmmk
        ...mpppppppppppppppppppppmm
        ...mmppppppppppppppppmmmm..
        ....mmmpppppppppppppmm.....
        .....mmmmmmmmmmmmmmmm......
        .....ppm.ppm...ppm.ppm.....
        .....ppm.ppm...ppm.ppm.....
        .....kkk.kkk...kkk.kkk.....''', bottom=26)


@Item(68, 'kaczka', 'duck')
def _(c):
    Water(c)
    Sprite(c, '''
        ..............yyy......
        .............yyyyy.....
        ............yyyywky....
        ............yyyyykyoooo
        ............yyyyyyyoooo
        .............yyyyy.....
        ..y...........yyyy.....
        ..yy.........yyyyy.....
        ..yyyyyyyyyyyyyyyyy....
        ..yywwwwwyyyyyyyyyyy...
        ...ywwwwwwwyyyyyyyyy...
        ...yywwwwwwyyyyyyyyo...
        ....yyyyyyyyyyyyyyoo...
        ......oooooooooooo.....''', y=9)
    c.HLine(7, 31, 24, CYAN)
    c.HLine(5, 9, 25, WHITE)
    c.HLine(29, 33, 25, WHITE)


@Item(69, 'żaba', 'frog')
def _(c):
    Water(c)
    Sprite(c, '''
        .....lllllllllllllllllll......
        ...lllggggggggggglllllllll....
        ..llgggggggggggggggggglllgg...
        .llggglllgggggggggllgggggggg..
        .lgggggggggggggggggggggggggg..
        ..lggggggggggggggggggggggggg..
        ...gggggggggggggggggggggggg...
        .....gggggggggggggggggggg.....''', y=18, legend={'g': GREEN, 'l': LIGHT_GREEN})
    Sprite(c, '''
        ....ww.....ww....
        ...wwkw...wkww...
        ...wkkw...wkkw...
        ..lllll...llllll.
        .lllllllllllllll.
        lllyylllllllllllg
        llyyylllllllllggg
        llkkkkkkkkkkkkkgg
        .llwwwwwwwwwwwgg.
        .lllllllllllllgg.
        llglllllllllllggg
        lgglyyyyyyyyylggg
        lglllllllllllllgg
        ggg.lll..llll.ggg''', y=8, legend={'l': LIGHT_GREEN, 'g': GREEN})


@Item(70, 'ślimak', 'snail')
def _(c):
    Grass(c)
    ShadowBlob(c, 19, 26, 12, 1.3)
    Sprite(c, '''
        .......................k..k...
        ........oooooo.........c..c...
        ......ooyyyyyroo.......c..c...
        .....oyyooooooyro......ccccc..
        ....oyyorrrrrroyro....ccccccc.
        ...oyyorooooooryro....cckckcc.
        ...oyorooyyyyrorro....ccccccc.
        ..oyyoroyyrryrorro....cccccc..
        ..oyyoroyrroyrorrr....ccccc...
        ..oyyorooyyyrorrro...cccccc...
        ..oyyoroooooorrrro..ccccccc...
        ..ooyyorrrrrrrrrro.ccccccc....
        ...ooyyyyrrrrrrrrccccccc......
        .cccccccccccccccccccccc.......
        ccccccccccccccccccccccc.......''', bottom=25)


@Item(71, 'motyl', 'butterfly')
def _(c):
    Grass(c)
    Sprite(c, '''
        ..................k.....k..........
        ...................k...k...........
        .....vvvvv..........k.k.......vvvvv.
        ...vvyyyvvvv........kkk.....vvvvyyyvv
        ..vyyyyyyyvvvv.....kkkkk..vvvvyyyyyyv
        ..vyykkyyyyvvvv....kkkkk.vvvvyyyykkyyv
        ..vyykkyyyyyvvvv...kkkkk.vvvyyyyykkyyv
        ...vyyyyyyyyyvvvv..kkkkkvvvyyyyyyyyyv.
        ....vvyyyyyyyyvvvv.kkkkkvvvyyyyyyyvv..
        .....vvvvvvvvvvvvv.kkkkkvvvvvvvvvvv...
        ........vvvvvvvvvv.kkkkkvvvvvvvv......
        .......vvaaavvvvv..kkkkk.vvvvvaaav....
        ......vaaaaavvvv...kkkkk..vvvaaaaav...
        ......vaakaavvv.....kkk....vvaakaav...
        ......vaaaaavv.......k......vaaaaav...
        .......vvvvv.................vvvvv....''', y=5, dx=0)


@Item(72, 'jeż', 'hedgehog')
def _(c):
    Grass(c)
    ShadowBlob(c, 19, 26, 13, 1.5)
    Sprite(c, '''
        ..........d...d...d..........
        ......d..dsd.dsd.dsd.........
        .....dsddsdddsdddsddd........
        ...d.dddsddsddsddsddsd.......
        ..dsddsddsddsddsddsddsd......
        .dddsddsddsddsddsddsddcc.....
        dsddsddsddsddsddsddsddccc....
        .ddsddsddsddsddsddsddccccc...
        dsddsddsddsddsddsddscckcccc..
        .ddsddsddsddsddsddsdccccccccc
        dsddsddsddsddsddsddcccccccckk
        .ddddddddddddddddddccccccc...
        ...cc.cc.......cc.cc.........''', bottom=26)


@Item(73, 'myszka', 'mouse')
def _(c):
    Grass(c)
    ShadowBlob(c, 18, 26, 10, 1.3)
    Sprite(c, '''
        ...............sss.......
        ..............spppss.....
        ..............spppsss....
        ...............sssssss...
        ........sssssssssskssss..
        ......sswwwssssssssssssp.
        .....swwssssssssssssss...
        ....swssssssssssssssss...
        ....ssssssssssssssssd....
        ....sssssssssssssssd.....
        .p...dsssssssssssdd......
        ..ppp.dddddddddddd.......
        .....pp..pp....pp........''', bottom=26)


@Item(74, 'owca', 'sheep')
def _(c):
    Grass(c)
    ShadowBlob(c, 19, 27, 14, 1.5)
    Sprite(c, '''
        .......w.w.w.w.w.........
        .....wwwwwwwwwwwww.......
        ....wwwwwwwwwwwwwwwdd....
        ..wwwwwwwwwwwwwwwwwkkkk..
        .wwwwwwwwwwwwwwwwwkkkkkk.
        wwwwwwwwwwwwwwwwwwkwkkkkk
        .wwwwwwwwwwwwwwwwwkkkkkkk
        wwwwwwwwwwwwwwwwwsskkkkk.
        .wwwwwwwwwwwwwwwwsskkk...
        wwwwwwwwwwwwwwwwsss......
        .sswwwwwwwwwwwwsss.......
        ...ssssssssssssss........
        ....kk.kk....kk.kk.......
        ....kk.kk....kk.kk.......
        ....kk.kk....kk.kk.......''', bottom=27)


# =====================================================================================
# Row 5: fruit and food, people
# =====================================================================================

@Item(75, 'jabłko', 'apple')
def _(c):
    Grass(c)
    ShadowBlob(c, 20, 25, 9, 1.5)
    Sprite(c, '''
        .........r........
        .........r.lll....
        ...rrrr..rllgll...
        ..rppppr.rpgggg...
        .rpwwpppprpppr....
        rpwwppppppppppr...
        rpwpppppppppppmr..
        rppppppppppppppmr.
        rppppppppppppppmr.
        rppppppppppppppmr.
        rpppppppppppppmmr.
        .rpppppppppppmmr..
        .rppppppppppmmmr..
        ..rpppppppmmmmr...
        ...rrmmmmmmmrr....
        ....rr.....rr.....''', bottom=24, legend={'p': PINK, 'm': MAROON, 'r': MAROON})


@Item(76, 'gruszka', 'pear')
def _(c):
    Grass(c)
    ShadowBlob(c, 20, 25, 8, 1.5)
    Sprite(c, '''
        ........r.......
        ........rll.....
        .......rlgg.....
        ......yyyy......
        .....ywyyyo.....
        .....wyyyyo.....
        .....yyyyyyo....
        ....ywyyyyyo....
        ...yyyyyyyyyo...
        ..ywyyyyyyyyoo..
        .ywyyyyyyyyyyoo.
        .yyyyyyyyyyyyyo.
        yyyyyyyyyyyyyyoo
        yyyyyyyyyyyyyooo
        yyyyyyyyyyyyyooo
        .yyyyyyyyyyyooo.
        .yyyyyyyyyooooo.
        ..oooooooooooo..
        ....oooooooo....''', bottom=24, dx=1)


@Item(77, 'wiśnie', 'cherries')
def _(c):
    Grass(c)
    ShadowBlob(c, 20, 25, 11, 1.5)
    Sprite(c, '''
        ..........llll.....
        ........glllgl.....
        .......ggggg.......
        .......g.gg........
        ......g...g........
        .....g.....g.......
        ....g......g.......
        ...g........g......
        ..g.........g......
        ..g........rrrr....
        .rrrr.....rppppr...
        rppppr...rpwpppmr..
        pwppppr..rwppppmr..
        wppppmr..rppppmmr..
        pppppmr..rpppmmmr..
        pppmmmr...rmmmmr...
        .rmmmr.....rrrr....''', bottom=24, legend={'m': MAROON}, dx=1)


@Item(78, 'banan', 'banana')
def _(c):
    Grass(c)
    ShadowBlob(c, 20, 25, 12, 1.5)
    Sprite(c, '''
        ......................rr
        ......................rr
        .....................ory
        ....................oyyy
        ...................oyyyo
        ..................oyyyyo
        .................oyyyyyo
        ................oyyyyyyo
        ..............ooyyyyyyo.
        ............ooyyyyyyyyo.
        .r.......oooyyyyyyyyyo..
        .rooooooowwyyyyyyyyyoo..
        ..ryyywwwyyyyyyyyyyoo...
        ...ryyyyyyyyyyyyyooo....
        ....ooyyyyyyyyooooo.....
        ......ooooooooooo.......''', bottom=24)


@Item(79, 'truskawka', 'strawberry')
def _(c):
    Grass(c)
    ShadowBlob(c, 20, 25, 9, 1.5)
    Sprite(c, '''
        .......l.l........
        ....llllglll......
        ...lgglglglgll....
        ..mmlgggggglmm....
        .mpplllgglllpmm...
        mpwppypppppyppmm..
        mwpppppppyppppmm..
        mppyppypppppypmm..
        mpppppppppyppmmm..
        .mpppyppppppppmm..
        .mppppppyppyppm...
        ..mppyppppppmmm...
        ..mmppppyppmmm....
        ...mmpppppmmm.....
        ....mmmpmmmm......
        .....mmmmmm.......
        .......mm.........''', bottom=24, legend={'p': PINK, 'm': STRAWBERRY})


@Item(80, 'marchewka', 'carrot')
def _(c):
    Grass(c)
    ShadowBlob(c, 19, 25, 11, 1.4)
    Sprite(c, '''
        ..........................l.g.
        ......................l.lll.g.
        ....................ooollgglg.
        ..................oyyyoogll...
        ...............ooyyyyyooogllg.
        ............oooyyyyyyyoorl.l..
        .........oooyyyyyoyyyyoor.....
        ......oooyyyyoyyyyyyoooor.....
        ...ooyyyyyyyyyyyoyyoooor......
        .ooyyyyoyyyyyyyyyoooorr.......
        ooooooooooyoooooooorr.........
        .rrrrrrroooooooorrr...........
        ........rrrrrrrr..............''', bottom=23, dx=-1,
        legend={'y': ORANGE, 'o': MAROON})


@Item(81, 'grzybek', 'mushroom')
def _(c):
    Grass(c)
    ShadowBlob(c, 20, 26, 10, 1.5)
    Sprite(c, '''
        ........rrrrrr.........
        .....rrrppppppprr......
        ....rpppwwwpppppprr....
        ...rppppwwwppppwwwpr...
        ..rpwwppppppppppwwppr..
        .rppwwppppwwwppppppppr.
        .rppppppppwwwpppppwwpr.
        rppppwwpppppppppppwwprr
        rpppwwwppwwppppppppprrr
        .rrppppppwwpppppppprrr.
        ..rrrrrrrrrrrrrrrrrrr..
        ......wwwwwwwwwss......
        ......wwwwwwwwwss......
        .......wwwwwwwss.......
        .......wwwwwwwss.......
        ......wwwwwwwwwss......
        .....ssswwwwwwsss......''', bottom=25, legend={'p': PINK}, dx=1)


@Item(82, 'tort', 'cake')
def _(c):
    Grass(c)
    Sprite(c, '''
        .......y.....y.....y.......
        ......yoy...yoy...yoy......
        .......o.....o.....o.......
        .......a.....p.....v.......
        .......a.....p.....v.......
        .......a.....p.....v.......
        ..wwwwwwwwwwwwwwwwwwwwwww..
        .wwpwwwwwpwwwwwpwwwwwpwwws.
        .wpppwwwpppwwwpppwwwpppwws.
        .spppwwspppwwspppwwspppwss.
        .smmmpppmmmpppmmmpppmmmpps.
        .cccccccccccccccccccccccccs.
        .yyyyyyyyyyyyyyyyyyyyyyyooo.
        .yyyyyyyyyyyyyyyyyyyyyyyooo.
        .mmmmmmmmmmmmmmmmmmmmmmmmmm.
        .yyyyyyyyyyyyyyyyyyyyyyyooo.
        .yyyyyyyyyyyyyyyyyyyyyyyooo.
        .oooooooooooooooooooooooooo.
        sswwwwwwwwwwwwwwwwwwwwwwwwss
        .ssssssssssssssssssssssssss.''', bottom=26, legend={'p': PINK, 'm': STRAWBERRY})


@Item(83, 'lody', 'ice cream')
def _(c):
    Grass(c)
    ShadowBlob(c, 20, 26, 6, 1.2)
    Sprite(c, '''
        ........pp.........
        ......pppppp.......
        .....pwwppppm......
        ....pwppppppmm.....
        ....pppppppmmm.....
        ..wwwmmpppmmwww....
        .wyywwwmmmmwwwws...
        wyyyywwwwwwwwwwss..
        wyyyyyyyywwwwwwss..
        wyyyyyyyyyywwwwss..
        .yyyyyyyyyyssssss..
        ..ooyooyooyoooor...
        ..oyooyooyooyoor...
        ...ooyooyooyoor....
        ...oyooyooyoorr....
        ....ooyooyoor......
        ....oyooyoorr......
        .....ooyoor........
        .....oyoorr........
        ......oor..........
        ......or...........''', bottom=26, legend={'p': PINK, 'm': STRAWBERRY, 'w': WHITE},
        dx=1)


@Item(84, 'ser', 'cheese')
def _(c):
    Grass(c)
    ShadowBlob(c, 20, 25, 14, 1.4)
    Sprite(c, '''
        ..............yy...........
        ...........yyyyyyy.........
        ........yyyyyyyyyyyyy......
        .....yyyyyyoyyyyyyyyyyy....
        ..yyyyyyyyyyyyyyyyyyyyyyyy.
        oooyyyyyyyyyyyyyyyyyyyyyyyy
        yyyooooyyyyyyyyyyyyyyyyyyyy
        yyyyyyyoooooyyyyyyyyyyyyyyy
        yyooyyyyyyyyoooooyyyyyyyooy
        yorryyyyooyyyyyyyooooyyorry
        yyrryyyorrryyyyyyyyyyooyrry
        yyyyyyyyrrryyyyyyyoyyyyyyyo
        yyyyyyyyyyyyyyyyyorryyyyyoo
        yyyyooyyyyyyyyyyyyrryyyyooo
        yyyorryyyyyyyyyyyyyyyyoooo.
        oooooooooooooooooooooooo...''', bottom=24, dx=0)


# People stand facing the viewer. Letters: H hair, S skin, T clothes, U clothes shade,
# L trousers or legs, F shoes.
PERSON_LEGEND = {'S': PINK, 'Z': STRAWBERRY}


def Person(c, text, legend):
    table = dict(PERSON_LEGEND)
    table.update(legend)
    Grass(c)
    ShadowBlob(c, 20, 27.5, 9, 1.2)
    Sprite(c, text, table, bottom=27)


@Item(85, 'chłopiec', 'boy')
def _(c):
    Person(c, '''
        .....HHHHH.....
        ...HHHHHHHHH...
        ..HHHHHHHHHHH..
        ..HHSHHHHSHHH..
        ..HSSSSSSSSSH..
        ..SSkSSSSSkSS..
        ..SSkSSSSSkSS..
        ..SZSSSSSSSZS..
        ...SSSkkkSSS...
        ....SSSSSSS....
        ......SSS......
        ...TTTTTTTTT...
        ..TTTTwTwTTTU..
        .TTTTTTTTTTTUU.
        .TTUTTTTTTTUTU.
        .TTUTTTTTTTUTU.
        .SSUTTTTTTTUSS.
        .SS.TTTTTTT.SS.
        ....LLLLLLL....
        ....LLLLLLL....
        ....LLL.LLL....
        ....LLL.LLL....
        ....LLL.LLL....
        ...FFFF.FFFF...''', {'H': MAROON, 'T': BLUE, 'U': NAVY, 'L': NAVY, 'F': BLACK})


@Item(86, 'dziewczynka', 'girl')
def _(c):
    Person(c, '''
        ....HHHHHHH....
        ...HHHHHHHHH...
        .pHHHHHHHHHHHp.
        pppHHSHHHSHHppp
        .pHSSSSSSSSSHp.
        ..HSkSSSSSkSH..
        .HHSkSSSSSkSHH.
        .HHZSSSSSSSZHH.
        .HHHSSkkkSSHHH.
        .HH.SSSSSSS.HH.
        .H....SSS....H.
        ...TTTTTTTTT...
        ..TTTTwwwTTTU..
        .SSTTTTTTTTUSS.
        .SSTTTTTTTTUSS.
        ...TTTTTTTTUU..
        ..TTTTTTTTTTUU.
        ..TTTTTTTTTTUU.
        .TTTTTTTTTTTTUU
        .wwwwwwwwwwwwww
        .....SS.SS.....
        .....SS.SS.....
        .....SS.SS.....
        ....FFF.FFF....''', {'H': YELLOW, 'T': CYAN, 'U': BLUE, 'F': MAROON,
                             'p': STRAWBERRY})


@Item(87, 'król', 'king')
def _(c):
    Person(c, '''
        ..y...y...y...y..
        ..yy.yyy.yyy.yy..
        ..yoyymyyyayyoy..
        ..yyyyyyyyyyyyy..
        ..ooooooooooooo..
        ...wwSSSSSSSww...
        ...wSkSSSSSkSw...
        ...wSkSSSSSkSw...
        ...wZSSSSSSSZw...
        ...wwwwkkkwwww...
        ...wwwwwwwwwww...
        ....wwwwwwwww....
        ..TTTwwwwwwwTTU..
        .TTTTTwwwwwTTTUU.
        .TTTTTTTyTTTTTUU.
        .TTwTTTTyTTTTwUU.
        .SSwTTTTyTTTTwSS.
        .SSwTTTTyTTTTwSS.
        ...wTTTTyTTTTwU..
        ...wTTTTyTTTTwU..
        ...wTTTTyTTTTwU..
        ..wwTTTTyTTTTwww.
        ..wwwwwwwwwwwwww.
        ...FFFF...FFFF...''', {'T': MAROON, 'U': STRAWBERRY, 'F': BLACK, 'm': PINK,
                               'a': CYAN})


@Item(88, 'królowa', 'queen')
def _(c):
    Person(c, '''
        ....y..y..y..y...
        ....yyyyyyyyyy...
        ....yyamyyavyy...
        ...ooooooooooo...
        ..oooSSSSSSSooo..
        ..ooSkSSSSSkSoo..
        ..ooSkSSSSSkSoo..
        ..ooZSSSSSSSZoo..
        ..oooSSkkkSSooo..
        ..ooo.SSSSS.ooo..
        ..oo...SSS...oo..
        ...TTTTTTTTTTT...
        ..TTTTTTyTTTTTU..
        .SSTTTTTyTTTTUSS.
        .SSTTTTTyTTTTUSS.
        ....TTTTyTTTTU...
        ...TTTTTyTTTTUU..
        ...TTTTTyTTTTUU..
        ..TTTTTTyTTTTTUU.
        ..TTTTTTyTTTTTUU.
        .TTTTTTTyTTTTTTUU
        .TTTTTTTyTTTTTTUU
        .yyyyyyyyyyyyyyyy
        ...FFF.....FFF...''', {'T': VIOLET, 'U': NAVY, 'F': MAROON, 'a': CYAN, 'm': PINK,
                               'v': LIGHT_GREEN})


@Item(89, 'duszek', 'ghost')
def _(c):
    Grass(c)
    ShadowBlob(c, 20, 27.5, 8, 1.2)
    Sprite(c, '''
        .......wwwwww.......
        .....wwwwwwwwww.....
        ....wwwwwwwwwwws....
        ...wwwwwwwwwwwwss...
        ...wwwkkwwwkkwwss...
        ..wwwwkkwwwkkwwwss..
        ..wwwwkkwwwkkwwwss..
        ..wwwwwwwwwwwwwwss..
        ..wwwwwwkkkkwwwwss..
        ..wwwwwwkkkkwwwwss..
        w.wwwwwwwkkwwwwwss.w
        wwwwwwwwwwwwwwwwssww
        .wwwwwwwwwwwwwwwsss.
        ..wwwwwwwwwwwwwwss..
        ..wwwwwwwwwwwwwsss..
        ..wwwwwwwwwwwwwsss..
        ..wwwwwwwwwwwwssss..
        ..wwwwwwwwwwwwssss..
        ..wwwswwwwswwwwssss.
        ..wws.swwws.swwwss..
        ..ws...sws...swss...
        ..s.....s.....ss....''', bottom=25)


# =====================================================================================
# Row 6: people, vehicles, signs
# =====================================================================================

@Item(90, 'klaun', 'clown')
def _(c):
    Person(c, '''
        ........y........
        .......yoy.......
        ......vvvvv......
        .....vvvvvvn.....
        ....vvvyvvvnn....
        ..ooowwwwwwwooo..
        .ooowwkwwwkwwooo.
        .oooawkwwwkwaooo.
        ..oowwwwmwwwwoo..
        ...wwmwmmmwmww...
        ....wwmmmmmww....
        ..yyy.wwwww.yyy..
        ..TTyyyyyyyyyUU..
        .TTTTTTTTUUUUUUU.
        .TTwTTTTTUUUbUUU.
        .TTTTTTyTUUUUUUU.
        .wwTTwTTTUUbUUww.
        .ww.TTTTyUUUUUww.
        ....TTTTTUUUUU...
        ....TTTwTUUbUU...
        ....TTTT.UUUU....
        ...TTTTT.UUUUU...
        ..FFFFFF.FFFFFF..''', {'T': YELLOW, 'U': PINK, 'F': MAROON, 'm': PINK, 'a': BLUE})


@Item(91, 'robot', 'robot')
def _(c):
    Person(c, '''
        .......p.......
        .......d.......
        ...sssssssss...
        ..swwwwwwwwwd..
        ..swaaswaasdd..
        ..swabswabsdd..
        ..swssssssssd..
        ..swsykykyssd..
        ..sssssssssdd..
        ...ddddddddd...
        .....sssss.....
        ..sssssssssss..
        .dswwwwwwwwsdd.
        sdswpsysbsssdds
        sdswssssssssdds
        sdswsdddddssdds
        sdswsssssssddds
        dd.sdddddddddkd
        ...sss...sss...
        ...sds...sds...
        ...sds...sds...
        ...sds...sds...
        ..ssss...sssd..
        ..dddd...dddd..''', {'p': PINK, 'a': CYAN, 'b': BLUE})


def Road(c):
    """Vehicles stand on a piece of horizontal path."""
    Path(c, 'WE')


def Wheel(c, x, y, big=False):
    if big:
        c.Art(x, y, '''
            .kkkk.
            kddddk
            kdsddk
            kddddk
            .kkkk.''')
    else:
        c.Art(x, y, '''
            .kkk.
            kdddk
            kdsdk
            kdddk
            .kkk.''')


@Item(92, 'samochód', 'car')
def _(c):
    Road(c)
    Sprite(c, '''
        ..........rrrrrrrrrr.........
        .........rwaaaarpaaar........
        ........rwaaaaarpaaaar.......
        .......rwaaaaaarpaaaaar......
        .....rrrrrrrrrrrrrrrrrrrrrr..
        ...rrpppppppppppppppppppppprr
        ..rwwpppppppprpppppppppppppyy
        .rwpppppppppprppppppppppppppy
        .ppppppppppppppppppppppppppp.
        .pmmmmmmmmmmmmmmmmmmmmmmmmmm.
        .sssmmmmmmmmmmmmmmmmmmmmmssss
        ..mmm.......mmmmm......mmm...''', y=7, legend={'m': MAROON, 'r': MAROON})
    Wheel(c, 7, 17)
    Wheel(c, 25, 17)


@Item(93, 'autobus', 'bus')
def _(c):
    Road(c)
    Sprite(c, '''
        .oooooooooooooooooooooooooooooooooo.
        oyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyo
        oykkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkyo
        oykwaaakwaaakwaaakwaaakwaaakyyykaayo
        oykaaabkaaabkaaabkaaabkaaabkyyykaaao
        oykaabbkaabbkaabbkaabbkaabbkyyykabbo
        oykkkkkkkkkkkkkkkkkkkkkkkkkkyyykkkko
        oyyyyyyyyyyyyyyyyyyyyyyyyyyyyyykyyyo
        okkkkkkkkkkkkkkkkkkkkkkkkkkkkykyyyyw
        oyyyyyyyyyyyyyyyyyyyyyyyyyyyyykyyyyw
        ooooooooooooooooooooooooooooooooooos
        .oooo.......ooooooooooo.......ooooo.''', y=6)
    Wheel(c, 5, 16, big=True)
    Wheel(c, 27, 16, big=True)


def Rails(c):
    """A railway track along the bottom of the cell, seen a little from above."""
    Grass(c)
    c.Rect(0, 21, W, 7, CREAM)
    for x in range(W):
        if (x * 5) % 7 == 0:
            c.Set(x, 24, GREY)
    c.HLine(0, W - 1, 20, BLACK)
    c.HLine(0, W - 1, 28, BLACK)
    for x in range(1, W, 6):
        c.Rect(x, 21, 3, 7, MAROON)
        c.VLine(x, 21, 27, ORANGE)
    for y in (22, 26):
        c.HLine(0, W - 1, y - 1, BLACK)
        c.HLine(0, W - 1, y, WHITE)
        c.HLine(0, W - 1, y + 1, SILVER)


@Item(94, 'lokomotywa', 'train engine')
def _(c):
    Rails(c)
    Sprite(c, '''
        .......sws....................
        ......swwws...................
        .......sss....................
        ........nn..........rrrrrrrrr.
        ........nn.........rrrrrrrrrrr
        ........nn..........bbbbbbbbb.
        .......nnnn.........baabbaabb.
        .bbbbbbbbbbbbbbbbbbbbawbbawbb.
        .baaabbbbbbbbbbbbbbbbaabbaabb.
        .bbbbbbyybbbbbyybbbbbbbbbbbbb.
        .bnnnnnyynnnnnyynnnnnbbbbbbbb.
        nnnnnnnnnnnnnnnnnnnnnnnnnnnnnn
        yyyyyyyyyyyyyyyyyyyyyyyyyyyyyy
        kkkkkkkkkkkkkkkkkkkkkkkkkkkkkk''', x=5, y=5, legend={'r': MAROON})
    c.Art(1, 17, '''
        kk..
        kkk.
        kkkk''')
    for x in (8, 16, 26):
        c.Art(x, 16, '''
            .kkkk.
            krrrrk
            krykrk
            krrrrk
            .kkkk.''', legend={'r': PINK})
    c.HLine(10, 30, 18, SILVER)
    c.Ellipse(8, 3, 3, 2, SILVER)
    c.Ellipse(4.5, 2.5, 2.5, 1.6, WHITE)


@Item(95, 'wagon', 'railway carriage')
def _(c):
    Rails(c)
    Sprite(c, '''
        ..rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr..
        .rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr.
        .pppppppppppppppppppppppppppppppppm
        .ppkkkkkpkkkkkpkkkkkpkkkkkpkkkkkppm
        .ppkwaakpkwaakpkwaakpkwaakpkwaakppm
        .ppkaabkpkaabkpkaabkpkaabkpkaabkppm
        .ppkkkkkpkkkkkpkkkkkpkkkkkpkkkkkppm
        .pppppppppppppppppppppppppppppppppm
        .yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyym
        .mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmm
        kkkk.kkkkkkkkkkkkkkkkkkkkkkkkkk.kkkk''', y=6, legend={'r': MAROON, 'm': MAROON})
    for x in (5, 11, 23, 29):
        Wheel(c, x, 16)


@Item(96, 'statek', 'ship')
def _(c):
    Water(c)
    Sprite(c, '''
        .................s.......
        ...............sws.......
        ................ss.......
        .............ppppp.......
        .............wwwww.......
        .............ppppp.......
        .............kkkkk.......
        .......ssssssssssssssss..
        .......swkwkwkwkwkwkwks..
        ....wwwwwwwwwwwwwwwwwwwww
        kkkkkkkkkkkkkkkkkkkkkkkkkkkkkk
        .kkkwkkkkwkkkkwkkkkwkkkkwkkkk.
        ..kkkkkkkkkkkkkkkkkkkkkkkkkk..
        ...mmmmmmmmmmmmmmmmmmmmmmmmm..
        ....mmmmmmmmmmmmmmmmmmmmmmm...''', y=6, legend={'m': MAROON, 'p': PINK}, dx=0)
    c.HLine(2, 36, 22, WHITE)
    c.HLine(0, 3, 23, CYAN)
    c.HLine(35, 38, 23, CYAN)


@Item(97, 'żaglówka', 'sailing boat')
def _(c):
    Water(c)
    Sprite(c, '''
        ..........k.........
        ..........kpp.......
        ..........kp........
        ..........kw........
        .........wkww.......
        ........wwkwww......
        .......wwwkwwww.....
        ......wwwwkwwwww....
        .....wwwwwkwwwwws...
        ....wwwwwwkwwwwwss..
        ...wwwwwwwkwwwwwsss.
        ..wwwwwwwwkwwwwwssss
        .wwwwwwwwwkssssssss.
        ..........k.........
        oooooooooooooooooooo
        .yyyyyyyyyyyyyyyyoo.
        ..ooooooooooooooor..
        ...rrrrrrrrrrrrrr...''', y=4, legend={'p': PINK})
    c.HLine(6, 33, 23, WHITE)


@Item(98, 'samolot', 'plane')
def _(c):
    Sky(c)
    c.Ellipse(7, 23, 6, 2.5, WHITE)
    c.Ellipse(31, 6, 5, 2, WHITE)
    Sprite(c, '''
        ..rr.......................
        ..rpr......................
        ..rppr.....................
        ..rpppr......kkkk..........
        ..rppppr....kwaaak.........
        ..rppppppppppppppppppppp...
        .rpppppppppppppppppppppppk.
        .rppppppwwwwwwwwwwwwwwppkyk
        ..rrrrrrrrrrrrrrrrrrrrrrk.k
        ..........rrrrrrr.......kyk
        ...........rrrrr.........k.
        ............k...k..........
        ...........kdk.kdk.........''', y=7, legend={'r': MAROON, 'p': PINK})


@Item(99, 'rower', 'bicycle')
def _(c):
    Road(c)
    body = set()
    for cx in (10.5, 28.5):
        for x, y in c.EllipsePixels(cx, 18.5, 6.5, 6.5):
            if (x + 0.5 - cx) ** 2 + (y + 0.5 - 18.5) ** 2 >= 4.5 ** 2:
                c.Set(x, y, GREY)
                body.add((x, y))
        c.Set(int(cx), 18, SILVER)
    c.OutlineAround(body, BLACK)
    for cx in (10.5, 28.5):
        for a in range(0, 360, 45):
            for t in range(1, 5):
                x = int(cx + math.cos(math.radians(a)) * t)
                y = int(18.5 + math.sin(math.radians(a)) * t)
                if (x, y) not in body:
                    c.Set(x, y, SILVER)
    frame = set()
    for pts in (((10, 18), (17, 18)), ((17, 18), (26, 11)), ((15, 10), (26, 11)),
                ((15, 10), (10, 18)), ((15, 10), (17, 18)), ((26, 11), (28, 18))):
        (x0, y0), (x1, y1) = pts
        c.Line(x0, y0 + 1, x1, y1 + 1, MAROON)
        c.Line(x0, y0, x1, y1, PINK)
        steps = max(abs(x1 - x0), abs(y1 - y0))
        for i in range(steps + 1):
            frame.add((x0 + round((x1 - x0) * i / steps), y0 + round((y1 - y0) * i / steps)))
    c.Art(12, 7, '''
        kkkkk
        .kkk.''')
    c.Art(24, 7, '''
        ..kk
        .kk.
        kk..''')
    c.Set(17, 18, SILVER)
    c.Set(18, 19, BLACK)
    c.Set(16, 17, BLACK)


def SignPlate(c, top=1, size=21):
    """A blue road sign with a white rim on a grey post; returns its centre."""
    x0 = (W - size) // 2
    c.Rect(18, top + size - 1, 3, H - top - size - 1, SILVER)
    c.VLine(20, top + size - 1, H - 3, GREY)
    c.Frame(17, top + size - 2, 5, H - top - size + 1, BLACK)
    c.HLine(16, 22, H - 2, BLACK)
    plate = set()
    for y in range(top, top + size):
        for x in range(x0, x0 + size):
            cornered = (x - x0 in (0, size - 1)) and (y - top in (0, size - 1))
            if not cornered:
                plate.add((x, y))
                rim = x - x0 in (0, size - 1) or y - top in (0, size - 1)
                c.Set(x, y, WHITE if rim else BLUE)
    for y in range(top + 1, top + size - 1):
        c.Set(x0 + size - 2, y, NAVY)
    c.HLine(x0 + 1, x0 + size - 2, top + size - 2, NAVY)
    c.OutlineAround(plate, BLACK)
    return x0 + size / 2, top + size / 2


ARROW = [(-7.5, -2.5), (0.5, -2.5), (0.5, -7.5), (7.5, 0), (0.5, 7.5), (0.5, 2.5), (-7.5, 2.5)]


def ArrowSign(c, dx, dy):
    Grass(c)
    cx, cy = SignPlate(c)
    # rotate the right-pointing arrow so that (1, 0) goes to (dx, dy)
    pts = [(cx + px * dx - py * dy, cy + px * dy + py * dx) for px, py in ARROW]
    c.Polygon([(x + 1, y + 1) for x, y in pts], NAVY)
    c.Polygon(pts, WHITE)


@Item(100, 'strzałka w prawo', 'arrow right')
def _(c):
    ArrowSign(c, 1, 0)


@Item(101, 'strzałka w lewo', 'arrow left')
def _(c):
    ArrowSign(c, -1, 0)


@Item(102, 'strzałka w górę', 'arrow up')
def _(c):
    ArrowSign(c, 0, -1)


@Item(103, 'strzałka w dół', 'arrow down')
def _(c):
    ArrowSign(c, 0, 1)


@Item(104, 'znak stop', 'stop sign')
def _(c):
    Grass(c)
    c.Rect(18, 22, 3, 5, SILVER)
    c.VLine(20, 22, 26, GREY)
    c.Frame(17, 21, 5, 7, BLACK)
    c.HLine(16, 22, 27, BLACK)
    cx, cy, r = 19.5, 11.5, 11.5
    octagon = [(cx + r * math.cos(math.radians(22.5 + 45 * k)),
                cy + r * math.sin(math.radians(22.5 + 45 * k))) for k in range(8)]
    c.Polygon(octagon, BLACK)
    inner = [(cx + (r - 1) * math.cos(math.radians(22.5 + 45 * k)),
              cy + (r - 1) * math.sin(math.radians(22.5 + 45 * k))) for k in range(8)]
    c.Polygon(inner, WHITE)
    core = [(cx + (r - 2.6) * math.cos(math.radians(22.5 + 45 * k)),
             cy + (r - 2.6) * math.sin(math.radians(22.5 + 45 * k))) for k in range(8)]
    c.Polygon(core, MAROON)
    c.Art(12, 9, '''
        www.www.www.www
        w....w..w.w.w.w
        www..w..w.w.www
        ..w..w..w.w.w..
        www..w..www.w..''')


# =====================================================================================
# Row 7: signs and things, digits
# =====================================================================================

@Item(105, 'sygnalizator', 'traffic light')
def _(c):
    Grass(c)
    ShadowBlob(c, 21, 27.5, 5, 1)
    c.Rect(18, 20, 3, 7, GREY)
    c.VLine(18, 20, 26, SILVER)
    c.Frame(17, 19, 5, 9, BLACK)
    Sprite(c, '''
        .kkkkkkkkk.
        kddddddddds
        kdkkkkkkkds
        kkmpwppmkds
        kkpppppmkds
        kkmpppmmkds
        kdkkkkkkkds
        kkoywyyokds
        kkyyyyyokds
        kkooyooo.ds
        kdkkkkkkkds
        kkglwllgkds
        kkllllllkds
        kkggllggkds
        kdkkkkkkkds
        .sssssssss.''', y=1, legend={'m': MAROON, 'p': PINK, 'k': BLACK})


@Item(106, 'skrzynia ze skarbem', 'treasure chest')
def _(c):
    Grass(c)
    ShadowBlob(c, 20, 26.5, 15, 1.5)
    Sprite(c, '''
        ....oooooooooooooooooooooo....
        ..ooyyyyyyyyyyyyyyyyyyyyyyoo..
        .oyrooooyrooooooooooyroooooro.
        .oyrooooyroooooooooyyrooooorro
        oyrooooyroooooooooyyrooooorrrr
        oyyyyyyyyyyyyyyyyyyyyyyyyyyyyo
        oooooooooooooookkoooooooooooor
        oyrrrrrryrrrryykkyyrrrryrrrrro
        oyrooooyrooooyywwyyoooyrooorro
        oyrooooyroooooykkyooooyrooorro
        oyrooooyroooooyykyooooyrooorro
        oyrooooyrooooooyyoooooyrooorro
        oyrooooyrooooooooooooyyrooorro
        oyrooooyrooooooooooooyyrooorro
        oyyyyyyyyyyyyyyyyyyyyyyyyyyyyo
        .ooooooooooooooooooooooooooooo''', bottom=25, legend={'r': MAROON})
    c.Art(1, 22, '''
        .yy..
        yyoy.
        .oo.yy
        ...yyo''', outline=BLACK)
    c.Art(33, 23, '''
        .yy.
        ywyo
        .oo.''', outline=BLACK)


@Item(107, 'klucz', 'key')
def _(c):
    Grass(c)
    ShadowBlob(c, 20, 21.5, 15, 1.2)
    Sprite(c, '''
        ...oooooo.........................
        ..oyyyyyyo........................
        .oywwyyyyyo.......................
        oywyyoooyyyooooooooooooooooooooooo
        oyyyo...oyyyyyyyyyyyyyyyyyyyyyyyyr
        oyyyo...oyyyyyyyyyyyyyyyyyyyyyyyyr
        oyyyyooooyyyrrrrrrrrrrrrrrrryyryyr
        .oyyyyyyyyyr...............yyryyr.
        ..oyyyyyyyr................yyr.yr.
        ...rrrrrrr.................rrr.rr.''', y=9, legend={'r': ORANGE, 'o': ORANGE})


def Star(c, cx, cy, outer, inner, colour, shade, points=5):
    pts = []
    for k in range(points * 2):
        r = outer if k % 2 == 0 else inner
        a = math.radians(-90 + 180 * k / points)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    star = tCanvas(W, H)
    star.Polygon(pts, colour)
    painted = set((x, y) for y in range(H) for x in range(W) if star.Get(x, y) != CLEAR)
    for x, y in painted:
        # shade the half of each point facing the lower right
        a = math.atan2(y + 0.5 - cy, x + 0.5 - cx)
        sector = (math.degrees(a) + 90) % (360 / points) / (360 / points)
        c.Set(x, y, shade if sector > 0.5 else colour)
    c.OutlineAround(painted, BLACK)
    return painted


@Item(108, 'gwiazdka', 'star')
def _(c):
    c.Fill(NAVY)
    Star(c, 19.5, 15, 13.5, 5.8, YELLOW, ORANGE)
    c.Art(15, 12, '''
        w.
        ww''')
    for x, y in ((4, 5), (33, 22), (6, 24), (34, 4)):
        c.Set(x, y, WHITE)


@Item(109, 'serce', 'heart')
def _(c):
    Grass(c)
    ShadowBlob(c, 20, 26.5, 10, 1.3)
    Sprite(c, '''
        ...mmmmm.....mmmmm...
        ..mppppmm...mmppppm..
        .mpwwppppm.mppppppmr.
        mpwwppppppmppppppppmr
        mpwpppppppppppppppprr
        mppppppppppppppppppmr
        mppppppppppppppppppmr
        .mppppppppppppppppmr.
        ..mppppppppppppppmrr.
        ...mppppppppppppmrr..
        ....mppppppppppmrr...
        .....mppppppppmrr....
        ......mppppppmrr.....
        .......mppppmrr......
        ........mppmrr.......
        .........mmrr........
        ..........rr.........''', bottom=25, legend={'p': PINK, 'm': STRAWBERRY, 'r': MAROON})


@Item(110, 'słońce', 'sun')
def _(c):
    Sky(c)
    cx, cy = 19.5, 14.5
    rays = tCanvas(W, H)
    for k in range(12):
        a = math.radians(k * 30 + 15)
        r0, r1 = 9, 14 if k % 2 else 12.5
        tip = (cx + r1 * math.cos(a), cy + r1 * math.sin(a))
        side = 2.0
        b1 = (cx + r0 * math.cos(a) - side * math.sin(a), cy + r0 * math.sin(a) + side * math.cos(a))
        b2 = (cx + r0 * math.cos(a) + side * math.sin(a), cy + r0 * math.sin(a) - side * math.cos(a))
        rays.Polygon([b1, tip, b2], ORANGE)
    painted = set((x, y) for y in range(H) for x in range(W) if rays.Get(x, y) != CLEAR)
    body = set(c.EllipsePixels(cx, cy, 9, 9))
    for x, y in painted | body:
        c.Set(x, y, ORANGE)
    c.OutlineAround(painted | body, BLACK)
    for x, y in body:
        d = ((x + 0.5 - cx) * 0.7 + (y + 0.5 - cy) * 0.7) / 9
        c.Set(x, y, YELLOW if d < 0.45 else ORANGE)
    c.Art(14, 9, '''
        .ww
        ww.
        w..''')
    c.Art(15, 14, '''
        kk...kk
        .......
        k.....k
        .kkkkk.''')


@Item(111, 'księżyc', 'moon')
def _(c):
    c.Fill(NAVY)
    moon = set(c.EllipsePixels(19.5, 14.5, 11, 11)) - set(c.EllipsePixels(25.5, 11.5, 9.5, 9.5))
    for x, y in moon:
        c.Set(x, y, YELLOW)
    for x, y in moon:
        if (x + 1, y + 1) not in moon:
            c.Set(x, y, ORANGE)
    c.OutlineAround(moon, BLACK)
    for x, y in ((30, 22), (33, 6), (6, 4)):
        c.Set(x, y, WHITE)
        for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
            c.Set(x + dx, y + dy, YELLOW)


@Item(112, 'chmurka', 'cloud')
def _(c):
    Sky(c)
    Puffs(c, [(12, 15, 5.5), (20, 11, 7), (28, 14, 6), (8, 19.5, 4.5), (16, 19, 5.5),
              (24, 19, 5.5), (32, 19.5, 4.5)], edge=BLUE)


@Item(113, 'piłka', 'ball')
def _(c):
    Grass(c)
    ShadowBlob(c, 21, 25.5, 11, 1.8)
    cx, cy, r = 19.5, 13.5, 11
    ball = c.EllipsePixels(cx, cy, r, r)
    for x, y in ball:
        a = math.degrees(math.atan2(y + 0.5 - cy, (x + 0.5 - cx) * 1.6)) % 360
        stripe = int(a // 60) % 3
        colour = (PINK, WHITE, BLUE)[stripe]
        d = ((x + 0.5 - cx) + (y + 0.5 - cy)) / r
        if d > 0.75:
            colour = (MAROON, SILVER, NAVY)[stripe]
        c.Set(x, y, colour)
    c.OutlineAround(set(ball), BLACK)
    c.Ellipse(19.5, 13.5, 2.2, 2.2, YELLOW)
    c.Art(12, 6, '''
        .ww
        ww.''')


# =====================================================================================
# Rows 7-9: digits and letters, big glyphs on a plain background
# =====================================================================================

FONT = {
    '0': '.###. #...# #..## #.#.# ##..# #...# .###.',
    '1': '..#.. .##.. ..#.. ..#.. ..#.. ..#.. .###.',
    '2': '.###. #...# ....# ...#. ..#.. .#... #####',
    '3': '##### ...#. ..#.. ...#. ....# #...# .###.',
    '4': '...#. ..##. .#.#. #..#. ##### ...#. ...#.',
    '5': '##### #.... ####. ....# ....# #...# .###.',
    '6': '..##. .#... #.... ####. #...# #...# .###.',
    '7': '##### ....# ...#. ..#.. .#... .#... .#...',
    '8': '.###. #...# #...# .###. #...# #...# .###.',
    '9': '.###. #...# #...# .#### ....# ...#. .##..',
    'A': '.###. #...# #...# ##### #...# #...# #...#',
    'B': '####. #...# #...# ####. #...# #...# ####.',
    'C': '.###. #...# #.... #.... #.... #...# .###.',
    'D': '###.. #..#. #...# #...# #...# #..#. ###..',
    'E': '##### #.... #.... ####. #.... #.... #####',
    'F': '##### #.... #.... ####. #.... #.... #....',
    'G': '.###. #...# #.... #.### #...# #...# .####',
    'H': '#...# #...# #...# ##### #...# #...# #...#',
    'I': '.###. ..#.. ..#.. ..#.. ..#.. ..#.. .###.',
    'J': '..### ...#. ...#. ...#. ...#. #..#. .##..',
    'K': '#...# #..#. #.#.. ##... #.#.. #..#. #...#',
    'L': '#.... #.... #.... #.... #.... #.... #####',
    'M': '#...# ##.## #.#.# #.#.# #...# #...# #...#',
    'N': '#...# #...# ##..# #.#.# #..## #...# #...#',
    'O': '.###. #...# #...# #...# #...# #...# .###.',
    'P': '####. #...# #...# ####. #.... #.... #....',
    'Q': '.###. #...# #...# #...# #.#.# #..#. .##.#',
    'R': '####. #...# #...# ####. #.#.. #..#. #...#',
    'S': '.#### #.... #.... .###. ....# ....# ####.',
    'T': '##### ..#.. ..#.. ..#.. ..#.. ..#.. ..#..',
    'U': '#...# #...# #...# #...# #...# #...# .###.',
    'V': '#...# #...# #...# #...# #...# .#.#. ..#..',
    'W': '#...# #...# #...# #.#.# #.#.# #.#.# .#.#.',
    'X': '#...# #...# .#.#. ..#.. .#.#. #...# #...#',
    'Y': '#...# #...# .#.#. ..#.. ..#.. ..#.. ..#..',
    'Z': '##### ....# ...#. ..#.. .#... #.... #####',
}


def GlyphPixels(char, x0, y0, step=3, pen=1.55):
    """The glyph drawn with a round pen: every dot of its 5 x 7 design becomes a node and
    neighbouring dots (diagonals too) are joined by strokes, so slanted strokes stay as
    thick as straight ones."""
    dots = set()
    for j, row in enumerate(FONT[char].split()):
        for i, ch in enumerate(row):
            if ch == '#':
                dots.add((i, j))
    canvas = tCanvas(W, H)
    painted = set()

    def Centre(i, j):
        return x0 + i * step + step / 2, y0 + j * step + step / 2

    for (i, j) in dots:
        Stroke(canvas, [Centre(i, j), Centre(i, j)], pen, WHITE, painted)
        for di, dj in ((1, 0), (0, 1), (1, 1), (-1, 1)):
            if (i + di, j + dj) in dots:
                diagonal = di != 0 and dj != 0
                # a diagonal beside a straight corner would only blot the corner
                if diagonal and ((i + di, j) in dots or (i, j + dj) in dots):
                    continue
                Stroke(canvas, [Centre(i, j), Centre(i + di, j + dj)], pen, WHITE, painted)
    return painted


def Glyph(c, char, paper, ink, shade, light):
    c.Fill(paper)
    painted = GlyphPixels(char, (W - 15) // 2, (H - 21) // 2)
    for x, y in painted:
        colour = ink
        if (x + 1, y) not in painted or (x, y + 1) not in painted:
            colour = shade
        elif ((x - 1, y) not in painted and (x, y - 1) not in painted) and light is not None:
            colour = light
        c.Set(x, y, colour)
    c.OutlineAround(painted, BLACK)


def RegisterGlyphs():
    for k in range(10):
        Item(114 + k, 'cyfra %d' % k, 'digit %d' % k)(
            lambda c, ch=str(k): Glyph(c, ch, WHITE, PINK, MAROON, None))
    for k in range(26):
        ch = chr(ord('A') + k)
        Item(124 + k, 'litera %s' % ch, 'letter %s' % ch)(
            lambda c, ch=ch: Glyph(c, ch, WHITE, BLUE, NAVY, None))


RegisterGlyphs()
