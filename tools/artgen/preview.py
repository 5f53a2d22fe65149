#!/usr/bin/env python3
"""Writes enlarged previews of the built-in pictures (nearest neighbour, with a thin grid
between cells) and a sample scene with the wizard on it, to look at while drawing.

Usage: tools/artgen/preview.py [--out DIR] [--scale N] [--per N] [--draft]
  --out    folder for the previews (default /tmp/kortie_art)
  --scale  enlargement of the item strips (default 4)
  --per    items per strip (default 15: one strip per bank row)
  --draft  tolerate items that are not drawn yet
  --zoom   A-B: also write zoom.png, standard items A to B at x8
  --szoom  A-B: also write szoom.png, sprites A to B composed on grass at x8
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import gen_art  # noqa: E402
from pixelart import PALETTE, WriteRgbPng, tCanvas  # noqa: E402

GRID = (255, 0, 255)


def Cell(bank, index):
    cell = tCanvas(gen_art.CELL_W, gen_art.CELL_H)
    ox, oy = gen_art.CellOrigin(index)
    for y in range(gen_art.CELL_H):
        for x in range(gen_art.CELL_W):
            cell.Set(x, y, bank.Get(ox + x, oy + y))
    return cell


def WriteStrip(path, cells, scale, columns=None):
    """Cells side by side (wrapping after `columns`), enlarged, with a 1-pixel grid."""
    columns = columns or len(cells)
    rows = (len(cells) + columns - 1) // columns
    cw, ch = gen_art.CELL_W * scale, gen_art.CELL_H * scale
    width, height = columns * (cw + 1) + 1, rows * (ch + 1) + 1
    image = [bytearray(GRID * width) for _ in range(height)]
    for k, cell in enumerate(cells):
        gx, gy = 1 + (k % columns) * (cw + 1), 1 + (k // columns) * (ch + 1)
        for y in range(ch):
            line = image[gy + y]
            for x in range(cw):
                rgb = PALETTE[cell.Get(x // scale, y // scale)]
                line[(gx + x) * 3:(gx + x) * 3 + 3] = bytes(rgb)
    WriteRgbPng(path, width, height, image)


def Composite(background, picture, mask):
    """What the program shows: the background ANDed with the mask, ORed with the picture."""
    out = tCanvas(background.width, background.height)
    for y in range(background.height):
        for x in range(background.width):
            b = background.Get(x, y) & mask.Get(x, y)
            out.Set(x, y, b | picture.Get(x, y))
    return out


# A village scene of 15 x 10 fields: standard item indices, row by row.
SCENE = [
    [31, 30, 31, 0, 47, 50, 49, 0, 1, 0, 31, 30, 34, 30, 31],
    [30, 0, 44, 0, 52, 53, 52, 56, 57, 56, 56, 0, 35, 42, 30],
    [0, 32, 0, 60, 0, 5, 0, 0, 0, 2, 0, 0, 0, 62, 0],
    [4, 4, 4, 4, 4, 10, 4, 4, 4, 4, 4, 4, 4, 7, 0],
    [0, 37, 38, 0, 0, 5, 0, 74, 0, 21, 17, 17, 22, 5, 13],
    [61, 0, 0, 0, 0, 5, 0, 0, 0, 19, 68, 26, 20, 5, 0],
    [0, 40, 41, 0, 65, 5, 0, 0, 0, 23, 18, 18, 24, 5, 14],
    [0, 0, 0, 0, 0, 8, 4, 4, 4, 4, 4, 4, 4, 9, 0],
    [35, 0, 67, 0, 58, 0, 63, 0, 106, 0, 71, 0, 72, 0, 30],
    [30, 31, 0, 0, 0, 2, 0, 0, 0, 0, 0, 70, 0, 31, 30],
]
WIZARD_FIELD = (7, 3)


def BuildScene(standard, sprites, wizard_picture=5):
    scene = tCanvas(gen_art.BANK_W, gen_art.BANK_H)
    for r, line in enumerate(SCENE):
        for col, index in enumerate(line):
            scene.Blit(Cell(standard, index), col * gen_art.CELL_W, r * gen_art.CELL_H)
    x0, y0 = WIZARD_FIELD[0] * gen_art.CELL_W, WIZARD_FIELD[1] * gen_art.CELL_H
    under = tCanvas(gen_art.CELL_W, gen_art.CELL_H)
    for y in range(gen_art.CELL_H):
        for x in range(gen_art.CELL_W):
            under.Set(x, y, scene.Get(x0 + x, y0 + y))
    shown = Composite(under, Cell(sprites, wizard_picture),
                      Cell(sprites, wizard_picture + gen_art.MASK_OFFSET))
    scene.Blit(shown, x0, y0)
    return scene


def WriteScaled(path, canvas, scale):
    width, height = canvas.width * scale, canvas.height * scale
    rows = []
    for y in range(height):
        line = bytearray()
        for x in range(canvas.width):
            line += bytes(PALETTE[canvas.Get(x, y // scale)]) * scale
        rows.append(line)
    WriteRgbPng(path, width, height, rows)


def main(argv):
    parser = argparse.ArgumentParser()
    parser.add_argument('--out', default='/tmp/kortie_art')
    parser.add_argument('--scale', type=int, default=4)
    parser.add_argument('--per', type=int, default=15)
    parser.add_argument('--draft', action='store_true')
    parser.add_argument('--zoom', help='also write zoom.png of standard items A-B at x8')
    parser.add_argument('--szoom', help='also write szoom.png of sprites A-B on grass at x8')
    args = parser.parse_args(argv[1:])
    os.makedirs(args.out, exist_ok=True)

    standard = gen_art.BuildStandardBank(draft=args.draft)
    sprites = gen_art.BuildSpriteBank()

    for start in range(0, gen_art.ITEM_COUNT, args.per):
        cells = [Cell(standard, i) for i in range(start, min(start + args.per, gen_art.ITEM_COUNT))]
        WriteStrip(os.path.join(args.out, 'standard_%03d.png' % start), cells, args.scale)

    if args.zoom:
        first, last = (int(v) for v in args.zoom.split('-'))
        WriteStrip(os.path.join(args.out, 'zoom.png'),
                   [Cell(standard, i) for i in range(first, last + 1)], 8, 4)

    if args.szoom:
        first, last = (int(v) for v in args.szoom.split('-'))
        grass = Cell(standard, 0)
        WriteStrip(os.path.join(args.out, 'szoom.png'),
                   [Composite(grass, Cell(sprites, i), Cell(sprites, i + gen_art.MASK_OFFSET))
                    for i in range(first, last + 1)], 8, 5)

    # Sprites as pictures, as masks, and as the program composes them onto grass.
    grass = Cell(standard, 0)
    for name, items in (('wizard', range(0, 20)), ('cloud', range(30, 37))):
        pictures = [Cell(sprites, i) for i in items]
        masks = [Cell(sprites, i + gen_art.MASK_OFFSET) for i in items]
        shown = [Composite(grass, p, m) for p, m in zip(pictures, masks)]
        per_row = 5 if name == 'wizard' else 7
        WriteStrip(os.path.join(args.out, 'sprite_%s.png' % name), shown, args.scale, per_row)
        WriteStrip(os.path.join(args.out, 'sprite_%s_raw.png' % name), pictures + masks,
                   2, per_row)

    WriteScaled(os.path.join(args.out, 'scene.png'), BuildScene(standard, sprites), 2)
    WriteScaled(os.path.join(args.out, 'standard_bank_x2.png'), standard, 2)
    WriteScaled(os.path.join(args.out, 'sprite_bank_x2.png'), sprites, 2)
    print('previews written to', args.out)
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
