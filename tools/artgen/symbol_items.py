"""The icons of the key bank (201) and of the nine symbol banks (202..210). Keys are
keyboard keycaps with their label and the mouse buttons; symbols are a frame in the
colour of their type (integer cyan, real green, string yellow) with a marker of their
kind (constant: a lock, drawer: a drawer, basket: a basket) in the top-left corner. The
free space under the marker is left plain: the program writes the symbol's name there."""

from pixelart import (BLACK, GREEN, BLUE, NAVY, STRAWBERRY, MAROON, CREAM, SILVER, GREY,
                      LIGHT_GREEN, CYAN, VIOLET, PINK, ORANGE, YELLOW, WHITE)
from element_glyphs import (W, H, INPUT, Big, BigCentred, Small, SmallCentred, SmallWidth,
                            Thick, Arrow, Outlined, Keycap, Mouse, Background)

KEY_COUNT = 80

# Labels of the keys 1..80 (bank 201): a string is written on the cap; a tuple names a
# picture ('arrow', angle) or ('mouse', button).
KEY_LABELS = {}
for _i in range(26):
    KEY_LABELS[1 + _i] = chr(ord('A') + _i)
KEY_LABELS.update({27: 'Num', 28: 'Scrl', 29: 'Caps'})
for _i in range(10):
    KEY_LABELS[30 + _i] = str(_i)
KEY_LABELS.update({40: ('arrow', 'up'), 41: ('arrow', 'down'), 42: ('arrow', 'left'),
                   43: ('arrow', 'right'), 44: 'Ins', 45: 'Del', 46: 'Home', 47: 'End',
                   48: 'PgDn', 49: 'PgUp', 50: ('space',), 51: ('backspace',), 52: 'Esc',
                   53: ('enter',), 54: 'Pause', 55: 'Shift', 56: 'Ctrl', 57: 'Alt'})
for _i in range(12):
    KEY_LABELS[58 + _i] = 'F%d' % (_i + 1)
KEY_LABELS.update({70: 'Pause', 76: ('mouse', 'l'), 77: ('mouse', 'm'), 78: ('mouse', 'r')})

KEY_ENGLISH = {27: 'Num Lock', 28: 'Scroll Lock', 29: 'Caps Lock', 40: 'Up', 41: 'Down',
               42: 'Left', 43: 'Right', 44: 'Insert', 45: 'Delete', 46: 'Home', 47: 'End',
               48: 'Page Down', 49: 'Page Up', 50: 'Space', 51: 'Backspace', 52: 'Esc',
               53: 'Enter', 54: 'Pause', 55: 'Shift', 56: 'Ctrl', 57: 'Alt',
               70: 'Pause (second entry)', 76: 'left mouse button', 77: 'middle mouse button',
               78: 'right mouse button'}


def KeyEnglish(number):
    if number in KEY_ENGLISH:
        return KEY_ENGLISH[number]
    label = KEY_LABELS.get(number)
    if isinstance(label, str):
        return 'key ' + label
    return 'user key (named by the program)'


def DrawKey(c, number):
    """Key `number` (1..150): a keycap on the input background; numbers without a fixed
    key get a blank cap for the program to write the key's name on."""
    Background(c, INPUT)
    label = KEY_LABELS.get(number)
    if isinstance(label, tuple) and label[0] == 'mouse':
        Mouse(c, 12, 6, WHITE, BLACK, label[1], MAROON)
        return
    wide = isinstance(label, tuple) and label[0] == 'space'
    if wide:
        Keycap(c, 2, 7, 35, 16)
        c.HLine(8, 30, 17, GREY)
        c.VLine(8, 15, 17, GREY)
        c.VLine(30, 15, 17, GREY)
        return
    Keycap(c, 4, 3, 31, 24)
    if label is None:
        # a free key slot: the little key mark keeps it from being a blank tile
        c.Rect(7, 6, 5, 3, SILVER)
        return
    if isinstance(label, str):
        if len(label) == 1:
            BigCentred(c, label, BLACK, 2, cy=13)
        elif len(label) <= 3 and SmallWidth(label, True) * 2 <= 27:
            SmallCentred(c, label, 7, BLACK, True, scale=2)
        else:
            SmallCentred(c, label, 10, BLACK, True)
        return
    kind = label[0]
    if kind == 'arrow':
        x0, y0, x1, y1 = {'up': (19, 21, 19, 6), 'down': (19, 6, 19, 21),
                          'left': (29, 13, 9, 13), 'right': (9, 13, 29, 13)}[label[1]]
        Arrow(c, x0, y0, x1, y1, BLACK, 3, 7, 5)
    elif kind == 'backspace':
        Arrow(c, 30, 13, 8, 13, BLACK, 2, 6, 4)
    elif kind == 'enter':
        Thick(c, 28, 6, 28, 16, BLACK, 2)
        Arrow(c, 28, 16, 9, 16, BLACK, 2, 6, 4)


# --- symbol banks -----------------------------------------------------------------------------

TYPE_COLOURS = (CYAN, LIGHT_GREEN, YELLOW)          # integer, real, string
TYPE_EDGES = (BLUE, GREEN, ORANGE)
TYPE_NAMES = ('integer', 'real', 'string')
KIND_NAMES = ('constant', 'drawer', 'basket')

# The rectangle the program writes a symbol's name into: below the kind marker.
NAME_TOP = 10
NAME_LEFT = 2


def SymbolBankOf(type_, kind):
    return 202 + 3 * type_ + kind


SYSTEM_RANGES = {202: range(106, 135), 205: range(121, 127), 208: range(121, 134)}


def KindMarker(c, kind, x=2, y=2):
    if kind == 0:       # a padlock: the value never changes
        c.Rect(x + 1, y + 3, 7, 5, MAROON)
        c.Frame(x + 2, y, 5, 4, BLACK)
        c.Set(x + 4, y + 5, YELLOW)
    elif kind == 1:     # a drawer of the big cupboard: global
        c.Rect(x, y, 9, 7, BLACK)
        c.Rect(x + 1, y + 1, 7, 5, CREAM)
        c.HLine(x + 3, x + 5, y + 3, BLACK)
    else:               # a basket carried by one helper: local
        c.Polygon([(x, y + 2), (x + 9, y + 2), (x + 8, y + 8), (x + 1, y + 8)], ORANGE)
        for xx in range(x + 1, x + 9, 2):
            c.VLine(xx, y + 3, y + 7, MAROON)
        c.HLine(x, x + 8, y + 2, MAROON)
        c.Set(x + 2, y, MAROON)
        c.Set(x + 6, y, MAROON)
        c.HLine(x + 3, x + 5, y - 1, MAROON) if y > 0 else None


def ShapeMarker(c, bank, number):
    """What the symbol holds beyond a single value, drawn in the top-right corner."""
    variable = (bank - 202) % 3 != 0
    x = W - 12
    if 144 <= number <= 148:            # a pair: two dots joined
        c.Rect(x, 3, 3, 3, NAVY)
        c.Rect(x + 6, 3, 3, 3, NAVY)
        c.HLine(x + 3, x + 5, 4, NAVY)
    elif number >= 149:                 # four numbers: a rectangle
        c.Frame(x, 2, 10, 6, NAVY)
        c.Rect(x, 2, 2, 2, MAROON)
        c.Rect(x + 8, 6, 2, 2, MAROON)
    elif variable and 121 <= number <= 135:     # an array: a row of boxes
        for k in range(3):
            c.Frame(x - 2 + k * 4, 2, 4, 6, NAVY)
    elif variable and number == 120:            # a keyed list
        c.HLine(x, x + 9, 3, NAVY)
        c.HLine(x, x + 9, 5, NAVY)
        c.HLine(x, x + 9, 7, NAVY)
    elif bank in SYSTEM_RANGES and number in SYSTEM_RANGES[bank]:
        # system constants carry a small star; the sixteen colours show their colour
        if bank == 202 and 106 <= number <= 121:
            colour = number - 106
            c.Rect(x, 2, 9, 6, BLACK)
            c.Rect(x + 1, 3, 7, 4, colour)
        else:
            for dx, dy in ((4, 2), (3, 3), (4, 3), (5, 3), (2, 4), (3, 4), (4, 4), (5, 4), (6, 4),
                           (3, 5), (5, 5), (2, 6), (6, 6)):
                c.Set(x + dx, dy, ORANGE if dy < 5 else MAROON)


def DrawSymbol(c, bank, number):
    type_, kind = divmod(bank - 202, 3)
    c.Rect(0, 0, W, H, TYPE_EDGES[type_])
    c.Rect(1, 1, W - 2, H - 2, TYPE_COLOURS[type_])
    c.HLine(1, W - 2, 1, WHITE)
    c.VLine(1, 1, H - 2, WHITE)
    KindMarker(c, kind)
    ShapeMarker(c, bank, number)
    # a faint name line under which the program writes the name
    for x in range(NAME_LEFT + 1, W - 3, 2):
        c.Set(x, H - 3, TYPE_EDGES[type_])


def SymbolEnglish(bank, number):
    type_, kind = divmod(bank - 202, 3)
    text = '%s %s' % (TYPE_NAMES[type_], KIND_NAMES[kind])
    variable = kind != 0
    if 144 <= number <= 148:
        text += ', two-part'
    elif number >= 149:
        text += ', four-part'
    elif variable and 121 <= number <= 135:
        text += ', array'
    elif variable and number == 120:
        text += ', keyed list'
    elif bank in SYSTEM_RANGES and number in SYSTEM_RANGES[bank]:
        text += ', system constant'
    return text
