#!/usr/bin/env python3
"""Draws the small built-in font that labels icons and writes it to the repository:

  resources/pictures/small_font_N.png  N = 0 regular, 1 bold, 2 narrow (capitals only);
                                       one row of glyphs 7 pixels high, 16-colour palette
  src/gfx/small_font_widths.inc        the 256 glyph widths of each font, as C++ rows

Characters are Windows-1250 bytes: printable ASCII 32..126 and the Polish letters. Every
other byte has width 0 (no glyph). Glyph c starts at the sum of the widths of the bytes
before it; each width includes one blank column on the right. The pixel at (0, 6) is the
background colour (the space glyph comes first), the glyphs are black.

Usage: tools/artgen/gen_font.py [--check] [--preview FILE.png]
  --check    compare the committed files with what is drawn, exit 1 if they differ
  --preview  also write an enlarged sample of all three fonts
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from pixelart import BLACK, WHITE, PALETTE, EncodePng  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.normpath(os.path.join(HERE, '..', '..'))
HEIGHT = 7
INK, PAPER = BLACK, WHITE
FONT_NAMES = ('regular', 'bold', 'narrow')

# Rows of the glyph cell: 0 accents over capitals, 1..5 capitals and digits, 2..5 the
# body of small letters (ascenders from row 1), 6 descenders and ogoneks.


def G(top, *rows):
    """A glyph drawn from row `top` down; '#' is ink. Returns 7 rows of equal width."""
    width = max(len(r) for r in rows)
    cell = ['.' * width] * HEIGHT
    for i, r in enumerate(rows):
        cell[top + i] = r.ljust(width, '.')
    return cell


def Mirror(cell):
    return [r[::-1] for r in cell]


def Over(cell, row, mark):
    """The glyph with `mark` painted into one of its rows (an accent, a dot, an ogonek)."""
    out = list(cell)
    width = max(len(out[0]), len(mark))
    out = [r.ljust(width, '.') for r in out]
    line = list(out[row])
    for i, ch in enumerate(mark):
        if ch == '#':
            line[i] = '#'
    out[row] = ''.join(line)
    return out


REGULAR = {
    ' ': G(0, '..'),
    '!': G(1, '#', '#', '#', '.', '#'),
    '"': G(1, '#.#', '#.#'),
    '#': G(1, '.#.#.', '#####', '.#.#.', '#####', '.#.#.'),
    '$': G(0, '.#.', '.##', '#..', '.#.', '..#', '##.', '.#.'),
    '%': G(1, '#.#', '..#', '.#.', '#..', '#.#'),
    '&': G(1, '.#..', '#.#.', '.#..', '#.#.', '.#.#'),
    "'": G(1, '#', '#'),
    '(': G(1, '.#', '#.', '#.', '#.', '.#'),
    '*': G(2, '#.#', '.#.', '#.#'),
    '+': G(2, '.#.', '###', '.#.'),
    ',': G(5, '.#', '#.'),
    '-': G(3, '###'),
    '.': G(5, '#'),
    '/': G(1, '..#', '..#', '.#.', '#..', '#..'),
    '0': G(1, '.#.', '#.#', '#.#', '#.#', '.#.'),
    '1': G(1, '.#.', '##.', '.#.', '.#.', '###'),
    '2': G(1, '##.', '..#', '.#.', '#..', '###'),
    '3': G(1, '##.', '..#', '.#.', '..#', '##.'),
    '4': G(1, '#.#', '#.#', '###', '..#', '..#'),
    '5': G(1, '###', '#..', '##.', '..#', '##.'),
    '6': G(1, '.##', '#..', '##.', '#.#', '.#.'),
    '7': G(1, '###', '..#', '.#.', '.#.', '.#.'),
    '8': G(1, '.#.', '#.#', '.#.', '#.#', '.#.'),
    '9': G(1, '.#.', '#.#', '.##', '..#', '##.'),
    ':': G(2, '#', '.', '.', '#'),
    ';': G(2, '.#', '..', '..', '.#', '#.'),
    '<': G(1, '..#', '.#.', '#..', '.#.', '..#'),
    '=': G(2, '###', '...', '###'),
    '?': G(1, '##.', '..#', '.#.', '...', '.#.'),
    '@': G(1, '.##.', '#..#', '#.##', '#...', '.###'),
    'A': G(1, '.##.', '#..#', '####', '#..#', '#..#'),
    'B': G(1, '###.', '#..#', '###.', '#..#', '###.'),
    'C': G(1, '.###', '#...', '#...', '#...', '.###'),
    'D': G(1, '###.', '#..#', '#..#', '#..#', '###.'),
    'E': G(1, '###', '#..', '##.', '#..', '###'),
    'F': G(1, '###', '#..', '##.', '#..', '#..'),
    'G': G(1, '.###', '#...', '#.##', '#..#', '.###'),
    'H': G(1, '#..#', '#..#', '####', '#..#', '#..#'),
    'I': G(1, '###', '.#.', '.#.', '.#.', '###'),
    'J': G(1, '..##', '...#', '...#', '#..#', '.##.'),
    'K': G(1, '#..#', '#.#.', '##..', '#.#.', '#..#'),
    'L': G(1, '#..', '#..', '#..', '#..', '###'),
    'M': G(1, '#...#', '##.##', '#.#.#', '#...#', '#...#'),
    'N': G(1, '#..#', '##.#', '#.##', '#..#', '#..#'),
    'O': G(1, '.##.', '#..#', '#..#', '#..#', '.##.'),
    'P': G(1, '###.', '#..#', '###.', '#...', '#...'),
    'Q': G(1, '.##.', '#..#', '#..#', '#.#.', '.#.#'),
    'R': G(1, '###.', '#..#', '###.', '#.#.', '#..#'),
    'S': G(1, '.###', '#...', '.##.', '...#', '###.'),
    'T': G(1, '###', '.#.', '.#.', '.#.', '.#.'),
    'U': G(1, '#..#', '#..#', '#..#', '#..#', '.##.'),
    'V': G(1, '#.#', '#.#', '#.#', '#.#', '.#.'),
    'W': G(1, '#...#', '#...#', '#.#.#', '#.#.#', '.#.#.'),
    'X': G(1, '#.#', '#.#', '.#.', '#.#', '#.#'),
    'Y': G(1, '#.#', '#.#', '.#.', '.#.', '.#.'),
    'Z': G(1, '####', '..#.', '.#..', '#...', '####'),
    '[': G(1, '##', '#.', '#.', '#.', '##'),
    '^': G(1, '.#.', '#.#'),
    '_': G(6, '###'),
    '`': G(1, '#.', '.#'),
    'a': G(2, '.###', '#..#', '#..#', '.###'),
    'b': G(1, '#...', '###.', '#..#', '#..#', '###.'),
    'c': G(2, '.##', '#..', '#..', '.##'),
    'd': G(1, '...#', '.###', '#..#', '#..#', '.###'),
    'e': G(2, '.##.', '####', '#...', '.###'),
    'f': G(1, '.##', '.#.', '###', '.#.', '.#.'),
    'g': G(2, '.###', '#..#', '.###', '...#', '.##.'),
    'h': G(1, '#...', '###.', '#..#', '#..#', '#..#'),
    'i': G(1, '#', '.', '#', '#', '#'),
    'j': G(1, '.#', '..', '.#', '.#', '.#', '#.'),
    'k': G(1, '#..', '#..', '#.#', '##.', '#.#'),
    'l': G(1, '#', '#', '#', '#', '#'),
    'm': G(2, '####.', '#.#.#', '#.#.#', '#.#.#'),
    'n': G(2, '###.', '#..#', '#..#', '#..#'),
    'o': G(2, '.##.', '#..#', '#..#', '.##.'),
    'p': G(2, '###.', '#..#', '###.', '#...', '#...'),
    'q': G(2, '.###', '#..#', '.###', '...#', '...#'),
    'r': G(2, '#.##', '##..', '#...', '#...'),
    's': G(2, '.##', '#..', '..#', '##.'),
    't': G(1, '.#.', '###', '.#.', '.#.', '..#'),
    'u': G(2, '#..#', '#..#', '#..#', '.###'),
    'v': G(2, '#.#', '#.#', '#.#', '.#.'),
    'w': G(2, '#...#', '#...#', '#.#.#', '.#.#.'),
    'x': G(2, '#..#', '.##.', '.##.', '#..#'),
    'y': G(2, '#..#', '#..#', '.###', '...#', '.##.'),
    'z': G(2, '####', '..#.', '.#..', '####'),
    '{': G(1, '.##', '.#.', '#..', '.#.', '.##'),
    '|': G(0, '#', '#', '#', '#', '#', '#', '#'),
    '~': G(2, '.#.#', '#.#.'),
}
REGULAR[')'] = Mirror(REGULAR['('])
REGULAR['>'] = Mirror(REGULAR['<'])
REGULAR['\\'] = Mirror(REGULAR['/'])
REGULAR[']'] = Mirror(REGULAR['['])
REGULAR['}'] = Mirror(REGULAR['{'])

# The Polish letters and their Windows-1250 codes.
POLISH = {
    'ą': 0xB9, 'ć': 0xE6, 'ę': 0xEA, 'ł': 0xB3, 'ń': 0xF1, 'ó': 0xF3, 'ś': 0x9C, 'ź': 0x9F, 'ż': 0xBF,
    'Ą': 0xA5, 'Ć': 0xC6, 'Ę': 0xCA, 'Ł': 0xA3, 'Ń': 0xD1, 'Ó': 0xD3, 'Ś': 0x8C, 'Ź': 0x8F, 'Ż': 0xAF,
}


def AddPolish(font, small_acute, small_dot, capital_acute, capital_dot, ogonek):
    """Adds the Polish letters built from the base letters and the given marks; each mark
    is (row, pattern) and is placed from the glyph's left edge."""
    def Mark(base, mark):
        return Over(font[base], mark[0], mark[1](len(font[base][0])))
    for small, base in (('ć', 'c'), ('ń', 'n'), ('ó', 'o'), ('ś', 's'), ('ź', 'z')):
        font[small] = Mark(base, small_acute)
    font['ż'] = Mark('z', small_dot)
    for capital, base in (('Ć', 'C'), ('Ń', 'N'), ('Ó', 'O'), ('Ś', 'S'), ('Ź', 'Z')):
        font[capital] = Mark(base, capital_acute)
    font['Ż'] = Mark('Z', capital_dot)
    for letter, base in (('ą', 'a'), ('ę', 'e'), ('Ą', 'A'), ('Ę', 'E')):
        font[letter] = Mark(base, ogonek)


def AcuteFlat(width):
    return '.' * (width - 2) + '##'


def AcuteSmall(width):
    return '.' * (width - 2) + '#'


def AcuteSmallLow(width):
    return '.' * (width - 3) + '#'


def CentreDot(width):
    return '.' * ((width - 1) // 2) + '#'


def Ogonek(width):
    return '.' * (width - 1) + '#'


AddPolish(REGULAR,
          small_acute=(0, AcuteSmall), small_dot=(0, CentreDot),
          capital_acute=(0, AcuteFlat), capital_dot=(0, CentreDot),
          ogonek=(6, Ogonek))
# An acute of two pixels reads better over the small letters, which leave row 1 free.
for small in 'ćńóśź':
    REGULAR[small] = Over(REGULAR[small], 1, AcuteSmallLow(len(REGULAR[small][0])))
REGULAR['ł'] = G(1, '.#.', '.#.', '.##', '##.', '.#.')
REGULAR['Ł'] = G(1, '.#..', '.#..', '.##.', '##..', '.###')


def Bolden(cell):
    """A bold glyph: one-pixel gaps between strokes are widened first, then every stroke is
    thickened one pixel to the right."""
    width = len(cell[0])
    columns = []
    for x in range(width):
        column = [row[x] for row in cell]
        columns.append(column)
        if 0 < x < width - 1 and any(row[x - 1] == '#' and row[x] == '.' and row[x + 1] == '#' for row in cell):
            columns.append(column)
    wide = [''.join(col[y] for col in columns) for y in range(HEIGHT)]
    return [''.join('#' if (x < len(row) and row[x] == '#') or (x > 0 and row[x - 1] == '#') else '.'
                    for x in range(len(row) + 1)) for row in wide]


BOLD = {ch: Bolden(cell) for ch, cell in REGULAR.items()}
BOLD[' '] = G(0, '...')

NARROW_CAPITALS = {
    'A': G(1, '.#.', '#.#', '###', '#.#', '#.#'),
    'B': G(1, '##.', '#.#', '##.', '#.#', '##.'),
    'C': G(1, '.##', '#..', '#..', '#..', '.##'),
    'D': G(1, '##.', '#.#', '#.#', '#.#', '##.'),
    'G': G(1, '.##', '#..', '#.#', '#.#', '.##'),
    'H': G(1, '#.#', '#.#', '###', '#.#', '#.#'),
    'J': G(1, '..#', '..#', '..#', '#.#', '.#.'),
    'K': G(1, '#.#', '#.#', '##.', '#.#', '#.#'),
    'O': G(1, '###', '#.#', '#.#', '#.#', '###'),
    'P': G(1, '##.', '#.#', '##.', '#..', '#..'),
    'Q': G(1, '.#.', '#.#', '#.#', '##.', '.##'),
    'R': G(1, '##.', '#.#', '##.', '#.#', '#.#'),
    'S': G(1, '.##', '#..', '.#.', '..#', '##.'),
    'U': G(1, '#.#', '#.#', '#.#', '#.#', '###'),
    'Z': G(1, '###', '..#', '.#.', '#..', '###'),
    '#': G(1, '#.#', '###', '#.#', '###', '#.#'),
    '&': G(1, '.#.', '#.#', '.#.', '#.#', '.##'),
    '@': G(1, '.#.', '#.#', '###', '#..', '.##'),
    '~': G(2, '.##', '##.'),
}


def BuildNarrow():
    """Capitals 3 pixels wide where that stays readable (M, N, W keep their regular shapes);
    small letters are drawn as the capitals."""
    font = {ch: cell for ch, cell in REGULAR.items() if not ch.isalpha()}
    for ch in 'ABCDEFGHIJKLMNOPQRSTUVWXYZ':
        font[ch] = NARROW_CAPITALS.get(ch, REGULAR[ch])
    font.update({ch: cell for ch, cell in NARROW_CAPITALS.items() if not ch.isalpha()})
    for ch in 'abcdefghijklmnopqrstuvwxyz':
        font[ch] = font[ch.upper()]
    AddPolish(font, (0, AcuteFlat), (0, CentreDot), (0, AcuteFlat), (0, CentreDot), (6, Ogonek))
    font['Ł'] = G(1, '#..', '#..', '##.', '#..', '###')
    for small in 'ąćęłńóśźż':
        font[small] = font[small.upper()]
    return font


NARROW = BuildNarrow()
FONTS = (REGULAR, BOLD, NARROW)


def CodeOf(ch):
    return POLISH[ch] if ch in POLISH else ord(ch)


def Layout(font):
    """(widths, strip rows): widths[c] for every byte, the strip as rows of palette indices;
    each glyph gets one blank column on its right."""
    cells = {}
    for ch, cell in font.items():
        code = CodeOf(ch)
        if not 32 <= code < 256 or len(cell) != HEIGHT or len({len(r) for r in cell}) != 1:
            raise SystemExit('bad glyph %r' % ch)
        cells[code] = [r + '.' for r in cell]
    if cells[32][HEIGHT - 1][0] != '.':
        raise SystemExit('the space glyph must leave its lower-left pixel blank')
    widths = [len(cells[c][0]) if c in cells else 0 for c in range(256)]
    rows = [bytearray() for _ in range(HEIGHT)]
    for code in sorted(cells):
        for y in range(HEIGHT):
            rows[y].extend(INK if p == '#' else PAPER for p in cells[code][y])
    return widths, rows


def WidthsSource(layouts):
    lines = ['// Generated by tools/artgen/gen_font.py: the 256 glyph widths of each small font,',
             '// in pixels, indexed by Windows-1250 byte. Do not edit; run the script instead.']
    for n, (widths, _) in enumerate(layouts):
        lines.append('{  // %d: %s' % (n, FONT_NAMES[n]))
        for row in range(0, 256, 16):
            lines.append('    ' + ', '.join('%d' % w for w in widths[row:row + 16]) + ',')
        lines.append('},')
    return '\n'.join(lines) + '\n'


def Outputs():
    """{path relative to the repository: bytes} of everything the script writes."""
    layouts = [Layout(font) for font in FONTS]
    out = {}
    for n, (widths, rows) in enumerate(layouts):
        out['resources/pictures/small_font_%d.png' % n] = EncodePng(len(rows[0]), HEIGHT, rows, PALETTE)
    out['src/gfx/small_font_widths.inc'] = WidthsSource(layouts).encode()
    return out


def Render(font, text):
    """The text as rows of '#'/'.', as the program draws it (Windows-1250 codes)."""
    cells = [[r + '.' for r in font[ch]] for ch in text if ch in font]
    return [''.join(cell[y] for cell in cells) for y in range(HEIGHT)]


SAMPLE = ['Ala ma kota. 0123456789', 'ZAJAC Krowa kot_3 x+y=z',
          'ąćęłńóśźż ĄĆĘŁŃÓŚŹŻ', 'Źdźbło Żółw Łódź Świeca',
          'The quick brown fox jumps', 'over lazy dog! (a,b) [c] {d}',
          'ABCDEFGHIJKLMNOPQRSTUVWXYZ', 'abcdefghijklmnopqrstuvwxyz',
          '!"#$%&\'()*+,-./:;<=>?@[\\]^_`{|}~']


def WritePreview(path, scale=8):
    lines = []
    for font in FONTS:
        for text in SAMPLE:
            lines.append(Render(font, text))
        lines.append(['.'] * HEIGHT)
    width = max(len(l[0]) for l in lines) + 2
    image = []
    for l in lines:
        for r in l + ['']:
            row = r.ljust(width, '.')
            image.append([(0, 0, 0) if p == '#' else (255, 170, 0) for p in row])
    rgb = []
    for row in image:
        line = b''.join(bytes(c) * scale for c in row)
        rgb.extend([line] * scale)
    with open(path, 'wb') as f:
        f.write(EncodePng(width * scale, len(image) * scale, rgb))


def main(argv):
    outputs = Outputs()
    if '--preview' in argv:
        WritePreview(argv[argv.index('--preview') + 1])
    if '--check' in argv:
        stale = []
        for rel, data in outputs.items():
            try:
                with open(os.path.join(REPO, rel), 'rb') as f:
                    same = f.read() == data
            except OSError:
                same = False
            if not same:
                stale.append(rel)
        for rel in stale:
            print('%s is stale: run tools/artgen/gen_font.py' % rel)
        return 1 if stale else 0
    for rel, data in outputs.items():
        with open(os.path.join(REPO, rel), 'wb') as f:
            f.write(data)
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
