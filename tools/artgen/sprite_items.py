"""The sprite bank: the wizard Kortie and his magic cloud.

Every sprite is drawn onto a CLEAR cell; gen_art.py turns the CLEAR pixels into the
transparent part of the mask. The wizard is assembled from a head (hat, face and beard
top), a body pose and his staff, and gets a black outline around the whole figure."""

from pixelart import (BLACK, BLUE, NAVY, STRAWBERRY, MAROON, SILVER, CYAN, VIOLET,
                      PINK, ORANGE, YELLOW, WHITE, CLEAR, tCanvas, Puffs)

W, H = 39, 29
SPRITES = {}

LEGEND = {
    'H': BLUE, 'h': NAVY, 'y': YELLOW,            # hat with stars and band
    'S': PINK, 'm': STRAWBERRY,                   # skin, nose and cheeks
    'w': WHITE, 's': SILVER,                      # beard
    'V': VIOLET, 'N': NAVY,                       # robe
    'r': MAROON, 'o': ORANGE, 'a': CYAN,          # shoes, staff, gem
    'k': BLACK,
}


def Sprite(index):
    def Register(draw):
        if index in SPRITES:
            raise ValueError('sprite %d drawn twice' % index)
        SPRITES[index] = draw
        return draw
    return Register


# =====================================================================================
# The wizard
# =====================================================================================

def Swap(text, old, new):
    """text with the pixel rows `old` replaced by `new`; `old` must be there."""
    if old not in text:
        raise ValueError('rows to replace not found:' + old)
    return text.replace(old, new)


def FillPockets(c, colour):
    """Paints the unpainted pockets that the figure encloses (between the staff and the
    body, say), so that the ground never shows through gaps inside him."""
    outside = set()
    todo = [(x, y) for x in range(W) for y in (0, H - 1)] + \
           [(x, y) for y in range(H) for x in (0, W - 1)]
    while todo:
        x, y = todo.pop()
        if (x, y) in outside or not c.Inside(x, y) or c.Get(x, y) != CLEAR:
            continue
        outside.add((x, y))
        todo += [(x + 1, y), (x - 1, y), (x, y + 1), (x, y - 1)]
    for y in range(H):
        for x in range(W):
            if c.Get(x, y) == CLEAR and (x, y) not in outside:
                c.Set(x, y, colour)


class tFigure:
    """Collects the parts of one wizard picture on a CLEAR canvas."""

    def __init__(self):
        self.canvas = tCanvas(W, H)

    def Part(self, x, y, text):
        self.canvas.Art(x, y, text, LEGEND)
        return self

    def Staff(self, x0, y0, x1, y1):
        """The staff from its foot (x0, y0) up to (x1, y1), with the gem above its top."""
        c = self.canvas
        c.Line(x0, y0, x1, y1, ORANGE)
        steep = abs(y1 - y0) >= abs(x1 - x0)
        if not steep:
            c.Line(x0, y0 + 1, x1, y1 + 1, MAROON)
        gx, gy = x1, y1 - 2
        c.Art(gx - 1, gy - 1, '''
            .a.
            awa
            .a.''', LEGEND)
        return self

    def Sparkle(self, x, y, big=True):
        """A twinkle drawn outside the outline (its own black edge is left out)."""
        self.sparkles = getattr(self, 'sparkles', [])
        self.sparkles.append((x, y, big))
        return self

    def Draw(self, cell, mirror=False):
        c = self.canvas.Copy()
        painted = set((x, y) for y in range(H) for x in range(W) if c.Get(x, y) != CLEAR)
        c.OutlineAround(painted, BLACK)
        FillPockets(c, BLACK)
        for x, y, big in getattr(self, 'sparkles', []):
            if big:
                c.Art(x - 2, y - 2, '''
                    ..y..
                    ..y..
                    yywyy
                    ..y..
                    ..y..''', LEGEND)
            else:
                c.Art(x - 1, y - 1, '''
                    .y.
                    ywy
                    .y.''', LEGEND)
        if mirror:
            c = c.Mirrored()
        cell.Blit(c, 0, 0)


# --- facing the viewer (south) ----------------------------------------------------------

SOUTH_HEAD = '''
    ..........H.......
    .........HHh......
    ........HHHh......
    ........HyHh......
    .......HyyyHh.....
    .......HHyHHh.....
    ......HHHHHHHh....
    ......HHHHHyHh....
    .....HHyHHHHHHh...
    .....yyyyyyyyyyy..
    ..HHHHHHHHHHHHHHHh
    ...hhhhhhhhhhhhhh.
    ......SSSSSSSS....
    ......SkSSSSkS....
    .....mSSSmmSSSm...
    ....wwwwSmmSwwww..'''

SOUTH_HEAD_BLINK = Swap(SOUTH_HEAD, '''
    ......SkSSSSkS....''', '''
    ......kkSSSSkk....''')

SOUTH_BODY = '''
    ....VVwwwwwwwwwwwwVV..
    ...VVVwwwwwwwwwwwwVVV.
    ..VVVVswwwwwwwwwwsVVVV
    ..VVVVVswwwwwwwwsVVVVV
    ..SSVVVVswwwwwwsVVVVSS
    ..SSVVVVVswwwwsVVVVNSS
    ....VVVVVVswwsVVVVVN..
    ....yyyyyyyyyyyyyyyy..
    ....VVVVVVVVVVVVVVNN..
    ...VVVVVVVVVVVVVVVVNN.
    ...VVVVVVVVVVVVVVVNNN.'''

SOUTH_FEET = {
    'stand': '...rrrrr......rrrrr...',
    'left': '...rrrrr..............',
    'right': '..............rrrrr...',
}


def South(feet='stand', head=SOUTH_HEAD, body=SOUTH_BODY, staff_top=6, hem_shift=0):
    f = tFigure()
    f.Staff(10, 27, 10, staff_top)
    f.Part(10, 1, head)
    f.Part(8, 16, body)
    f.Part(8, 27, SOUTH_FEET[feet])
    return f


@Sprite(5)
def _(cell):
    South().Draw(cell)


@Sprite(6)
def _(cell):
    f = South(feet='left', staff_top=5)
    f.Part(8, 26, '...VVVVVVVVVVVVVVVVN..')
    f.Draw(cell)


@Sprite(7)
def _(cell):
    f = South(feet='right', staff_top=7)
    f.Part(8, 26, '....VVVVVVVVVVVVVVVNNN')
    f.Draw(cell)


@Sprite(8)
def _(cell):
    # waiting: eyes shut, the free hand on the hip, taps one foot
    f = tFigure()
    f.Staff(10, 27, 10, 6)
    f.Part(10, 1, SOUTH_HEAD_BLINK)
    f.Part(8, 16, Swap(SOUTH_BODY, '''
    ..SSVVVVswwwwwwsVVVVSS
    ..SSVVVVVswwwwsVVVVNSS
    ....VVVVVVswwsVVVVVN..''', '''
    ..SSVVVVswwwwwwsVVVVVV
    ..SSVVVVVswwwwsVVVVNNV
    ....VVVVVVswwsVVVVVNSS'''))
    f.Part(8, 27, '...rrrrr..............')
    f.Part(8, 26, '...............rrrrr..')
    f.Draw(cell)


@Sprite(9)
def _(cell):
    # conjuring: staff and free hand raised, a sparkle at the gem
    f = tFigure()
    f.Staff(10, 22, 10, 2)
    f.Part(10, 1, SOUTH_HEAD)
    f.Part(8, 16, Swap(SOUTH_BODY, '''
    ..SSVVVVswwwwwwsVVVVSS
    ..SSVVVVVswwwwsVVVVNSS''', '''
    ..VVVVVVswwwwwwsVVVVVV
    ...VVVVVVswwwwsVVVVN..'''))
    f.Part(8, 27, SOUTH_FEET['stand'])
    f.Part(9, 12, '''
        SS
        SS
        VV
        VV''')
    f.Part(27, 10, '''
        S.S
        SSS
        VV.
        VV.
        VV.
        VV.''')
    f.Sparkle(6, 2)
    f.Sparkle(14, 3, big=False)
    f.Draw(cell)


# --- facing right (east); the west pictures are these mirrored --------------------------

EAST_HEAD = '''
    ...H..............
    ...HH.............
    ....HH............
    ....HHh...........
    .....HyHh.........
    .....yyyHh........
    .....HyHHHh.......
    ....HHHHHHHh......
    ....HHHHHyHHh.....
    ....yyyyyyyyyy....
    .HHHHHHHHHHHHHHHh.
    ....hhhhhhhhhhhh..
    ......wwSSSSSSS...
    ......wwSSSSkSSmm.
    ......wwwSSwwwwwm.'''

EAST_HEAD_UP = Swap(EAST_HEAD, '''
    ......wwSSSSSSS...
    ......wwSSSSkSSmm.''', '''
    ......wwSSSSkSS...
    ......wwSSSSSSSmm.''')

EAST_BODY = '''
    .....VVVwwwwwwww......
    ....VVVVVwwwwwwww.....
    ....VVVVVVwwwwwwws....
    ....VVVVVVVwwwwwss....
    ....NVVVVVVVVVVVVVSSS.
    ....NVVVVVVVwwwsVSSS..
    ....NNVVVVVVVwws......
    ....NyyyyyyyyyyyV.....
    ...NNVVVVVVVVVVVV.....
    ...NNVVVVVVVVVVVVV....
    ..NNNVVVVVVVVVVVVVV...'''

EAST_FEET = {
    'stand': '....rrrr..rrrrrr......',
    'stride': '.rrrr.........rrrrr...',
    'pass': '......rrrrrrr.........',
}


def East(feet='stand', head=EAST_HEAD, staff=(28, 27, 28, 6)):
    f = tFigure()
    f.Staff(*staff)
    f.Part(10, 1, head)
    f.Part(8, 16, EAST_BODY)
    f.Part(8, 27, EAST_FEET[feet])
    return f


def DrawEast(index, make):
    @Sprite(index)
    def _(cell):
        make().Draw(cell)

    @Sprite(index + 10)
    def _(cell):
        make().Draw(cell, mirror=True)


def EastStand():
    return East()


def EastStride():
    f = East(feet='stride', staff=(29, 27, 28, 6))
    f.Part(8, 26, '..NNNVVVVVVVVVVVVVVVV.')
    return f


def EastPass():
    f = East(feet='pass', staff=(27, 27, 28, 5))
    f.Part(8, 26, '...NNVVVVVVVVVVVVVV...')
    f.Part(8, 25, '..rr..................')
    return f


def EastWait():
    # waiting: lets go of the staff, strokes his beard, looks up and taps his foot
    f = tFigure()
    f.Staff(28, 27, 28, 6)
    f.Part(10, 1, EAST_HEAD_UP)
    f.Part(8, 16, Swap(EAST_BODY, '''
    ....NVVVVVVVVVVVVVSSS.
    ....NVVVVVVVwwwsVSSS..''', '''
    ....NVVVVVVVVVSSwss...
    ....NVVVVVVVVVSSss....'''))
    f.Part(8, 27, EAST_FEET['stand'])
    f.canvas.Rect(18, 27, 6, 1, CLEAR)
    f.Part(18, 26, '...rrr')
    f.Part(18, 27, 'rr....')
    return f


def EastConjure():
    f = tFigure()
    f.Staff(23, 25, 31, 3)
    f.Part(10, 1, EAST_HEAD)
    f.Part(8, 16, Swap(EAST_BODY, '''
    ....NVVVVVVVVVVVVVSSS.
    ....NVVVVVVVwwwsVSSS..''', '''
    ....NVVVVVVVwwwwsVV...
    ....NVVVVVVVwwwsV.....'''))
    f.Part(8, 27, EAST_FEET['stand'])
    f.Part(21, 12, '''
        ......SSS
        .....VSSS
        ....VVV..
        ...VVV...
        ..VVV....
        .VVV.....
        VVV......''')
    f.Sparkle(33, 2)
    f.Sparkle(27, 4, big=False)
    f.Sparkle(35, 8, big=False)
    return f


DrawEast(0, EastStand)
DrawEast(1, EastStride)
DrawEast(2, EastPass)
DrawEast(3, EastWait)
DrawEast(4, EastConjure)


# --- seen from behind (north) -----------------------------------------------------------

NORTH_HEAD = Swap(SOUTH_HEAD, '''
    ......SSSSSSSS....
    ......SkSSSSkS....
    .....mSSSmmSSSm...
    ....wwwwSmmSwwww..''', '''
    .....wwwwwwwwww...
    .....wwwwwwwwws...
    .....swwwwwwwss...
    ......swwwwwss....''')

NORTH_BODY = '''
    ....VVVVVVVVVVVVVV....
    ...VVVVVVVVVVVVVVVN...
    ..VVVVVVVVVVVVVVVVNN..
    ..VVVVVNVVVVVVVVVVNNN.
    ..SSVVVNVVVVVVVVVNNSS.
    ..SSVVVNVVVVVVVVVNNSS.
    ....VVVNVVVVVVVVVVNN..
    ....yyyyyyyyyyyyyyyy..
    ....VVVVVVVVVVVVVVNN..
    ...VVVVVVVVVVVVVVVVNN.
    ...VVVVVVVVVVVVVVVNNN.'''


def North(feet='stand', staff_top=6, body=NORTH_BODY):
    f = tFigure()
    f.Staff(27, 27, 27, staff_top)
    f.Part(10, 1, NORTH_HEAD)
    f.Part(8, 16, body)
    f.Part(8, 27, SOUTH_FEET[feet])
    return f


@Sprite(15)
def _(cell):
    North().Draw(cell)


@Sprite(16)
def _(cell):
    f = North(feet='left', staff_top=7)
    f.Part(8, 26, '...VVVVVVVVVVVVVVVVN..')
    f.Draw(cell)


@Sprite(17)
def _(cell):
    f = North(feet='right', staff_top=5)
    f.Part(8, 26, '....VVVVVVVVVVVVVVVNNN')
    f.Draw(cell)


@Sprite(18)
def _(cell):
    # waiting: the free hand on the hip and a tapping foot
    f = North(feet='right', body=Swap(NORTH_BODY, '''
    ..SSVVVNVVVVVVVVVNNSS.
    ..SSVVVNVVVVVVVVVNNSS.
    ....VVVNVVVVVVVVVVNN..''', '''
    .VVVVVVNVVVVVVVVVNNSS.
    .VSSVVVNVVVVVVVVVNNSS.
    ..SSVVVNVVVVVVVVVVNN..'''))
    f.Part(8, 26, '...rrrrr..............')
    f.Draw(cell)


@Sprite(19)
def _(cell):
    f = tFigure()
    f.Staff(27, 22, 27, 2)
    f.Part(10, 1, NORTH_HEAD)
    f.Part(8, 16, Swap(NORTH_BODY, '''
    ..SSVVVNVVVVVVVVVNNSS.
    ..SSVVVNVVVVVVVVVNNSS.''', '''
    ..VVVVVNVVVVVVVVVNNN..
    ...VVVVNVVVVVVVVVNN...'''))
    f.Part(8, 27, SOUTH_FEET['stand'])
    f.Part(26, 12, '''
        SS
        SS
        VN
        VN''')
    f.Part(9, 10, '''
        S.S
        SSS
        .VV
        .VV
        .VV
        .VN''')
    f.Sparkle(31, 2)
    f.Sparkle(23, 3, big=False)
    f.Draw(cell)


# =====================================================================================
# The magic cloud: from a spark to a full cloud and back to scattered puffs
# =====================================================================================

TWINKLE_TIPS = {YELLOW: ORANGE, CYAN: BLUE, WHITE: SILVER}


def Twinkle(c, x, y, size, colour=YELLOW):
    """A four-pointed twinkle: a white heart, arms of `colour` with darker tips."""
    tip = TWINKLE_TIPS[colour]
    for k in range(1, size + 1):
        for dx, dy in ((k, 0), (-k, 0), (0, k), (0, -k)):
            c.Set(x + dx, y + dy, tip if k == size and size > 1 else colour)
    if size >= 3:
        for dx, dy in ((1, 1), (-1, 1), (1, -1), (-1, -1)):
            c.Set(x + dx, y + dy, colour)
    c.Set(x, y, WHITE)


CLOUD_FRAMES = [
    # 0: a small spark
    ([], [(19, 14, 3, YELLOW), (23, 11, 1, WHITE)]),
    # 1: a burst of sparkles
    ([(19.5, 15, 2.5)],
     [(19, 14, 4, YELLOW), (12, 9, 2, CYAN), (27, 10, 2, YELLOW), (14, 21, 1, WHITE),
      (26, 20, 2, CYAN)]),
    # 2: a small puff
    ([(16, 16, 4.5), (22, 14, 5), (20, 18, 4.5)],
     [(9, 9, 2, YELLOW), (30, 8, 2, CYAN), (30, 21, 1, WHITE), (8, 21, 1, YELLOW)]),
    # 3: growing
    ([(11, 17, 5), (18, 12, 7), (26, 14, 6), (15, 20, 6), (23, 20, 6), (30, 19, 4.5)],
     [(5, 7, 2, YELLOW), (34, 6, 2, CYAN), (34, 25, 1, WHITE)]),
    # 4: the full cloud
    ([(8, 17, 6), (15, 10, 7), (24, 9, 7.5), (31, 14, 6.5), (12, 21, 7), (20, 17, 8),
      (28, 21, 7), (34, 21, 4.5), (5, 22, 4.5)],
     [(15, 9, 2, YELLOW), (27, 12, 2, CYAN), (19, 20, 2, YELLOW), (9, 18, 1, WHITE),
      (31, 20, 1, WHITE), (36, 5, 2, YELLOW), (3, 6, 1, CYAN)]),
    # 5: breaking up
    ([(8, 19, 5.5), (14, 11, 5.5), (27, 9, 6), (32, 19, 5.5), (20, 21, 5.5)],
     [(20, 13, 2, YELLOW), (5, 7, 1, CYAN), (36, 27, 1, WHITE), (26, 27, 1, YELLOW)]),
    # 6: scattered puffs
    ([(6, 21, 3.5), (12, 7, 3), (30, 6, 3.5), (34, 21, 3), (20, 24, 2.5)],
     [(20, 12, 1, YELLOW), (25, 18, 1, WHITE)]),
]


def DrawCloud(index, balls, twinkles):
    @Sprite(30 + index)
    def _(cell):
        if balls:
            Puffs(cell, balls)
        for x, y, size, colour in twinkles:
            Twinkle(cell, x, y, size, colour)


for _k, (_balls, _twinkles) in enumerate(CLOUD_FRAMES):
    DrawCloud(_k, _balls, _twinkles)
