#!/usr/bin/env python3
"""Checks of the built-in pictures: the committed files are what the generator draws, and
they keep the layout and the sprite rules the program relies on.

Run: python3 -m unittest discover -s tools/artgen -p 'test_*.py'
"""

import os
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import gen_art  # noqa: E402
import gen_elements  # noqa: E402
import element_items  # noqa: E402
import symbol_items  # noqa: E402
from pixelart import PALETTE, BLACK, WHITE, ReadIndexedPng, EncodePng  # noqa: E402

PICTURES = os.path.join(HERE, '..', '..', 'resources', 'pictures')


def CellPixels(rows, index):
    ox, oy = gen_art.CellOrigin(index)
    return [bytes(rows[oy + y][ox:ox + gen_art.CELL_W]) for y in range(gen_art.CELL_H)]


class tGeneratedPictures(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        gen_art.main(['gen_art.py', cls.tmp.name])
        cls.standard = ReadIndexedPng(os.path.join(cls.tmp.name, 'standard_bank.png'))
        cls.sprites = ReadIndexedPng(os.path.join(cls.tmp.name, 'sprite_bank.png'))

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def test_committed_files_match_the_generator(self):
        for name in ('standard_bank.png', 'sprite_bank.png', 'standard_bank.md'):
            with open(os.path.join(self.tmp.name, name), 'rb') as f:
                fresh = f.read()
            with open(os.path.join(PICTURES, name), 'rb') as f:
                committed = f.read()
            self.assertEqual(fresh, committed, '%s is stale: run tools/artgen/gen_art.py' % name)

    def test_size_and_palette(self):
        for width, height, palette, rows in (self.standard, self.sprites):
            self.assertEqual((width, height), (585, 290))
            self.assertEqual(palette, PALETTE)
            self.assertTrue(all(max(row) < 16 for row in rows))

    def test_standard_items_are_distinct_pictures(self):
        rows = self.standard[3]
        seen = {}
        for index in range(gen_art.ITEM_COUNT):
            cell = CellPixels(rows, index)
            key = b''.join(cell)
            dominant = max(key.count(bytes([c])) for c in set(key))
            self.assertLess(dominant, 0.97 * len(key), 'item %d is nearly a solid square' % index)
            self.assertNotIn(key, seen, 'items %d and %d are identical' % (seen.get(key, -1), index))
            seen[key] = index

    def test_sprite_pictures_are_black_where_the_mask_is_transparent(self):
        rows = self.sprites[3]
        for index in range(gen_art.MASK_OFFSET):
            picture = CellPixels(rows, index)
            mask = CellPixels(rows, index + gen_art.MASK_OFFSET)
            for y in range(gen_art.CELL_H):
                for x in range(gen_art.CELL_W):
                    self.assertIn(mask[y][x], (BLACK, WHITE), 'mask %d' % index)
                    if mask[y][x] == WHITE:
                        self.assertEqual(picture[y][x], BLACK,
                                         'sprite %d at (%d, %d) shows through' % (index, x, y))

    def Opaque(self, index):
        mask = CellPixels(self.sprites[3], index + gen_art.MASK_OFFSET)
        return [(x, y) for y in range(gen_art.CELL_H) for x in range(gen_art.CELL_W)
                if mask[y][x] == BLACK]

    def test_drawn_and_empty_sprites(self):
        drawn = set(gen_art.WIZARD_ITEMS) | set(gen_art.CLOUD_ITEMS)
        for index in range(gen_art.MASK_OFFSET):
            if index in drawn:
                self.assertGreater(len(self.Opaque(index)), 20, 'sprite %d is empty' % index)
            else:
                self.assertEqual(self.Opaque(index), [], 'sprite %d should be empty' % index)
        rows = self.sprites[3]
        for index in range(2 * gen_art.MASK_OFFSET, gen_art.ITEM_COUNT):
            self.assertEqual(set(b''.join(CellPixels(rows, index))), {BLACK})

    def test_wizard_fits_and_stands_centred(self):
        for index in gen_art.WIZARD_ITEMS:
            xs = [x for x, y in self.Opaque(index)]
            ys = [y for x, y in self.Opaque(index)]
            width, height = max(xs) - min(xs) + 1, max(ys) - min(ys) + 1
            self.assertLessEqual(width, 30, 'wizard %d is too wide' % index)
            self.assertGreaterEqual(height, 26, 'wizard %d is too short' % index)
            self.assertGreaterEqual(max(ys), gen_art.CELL_H - 2, 'wizard %d floats' % index)
            # his feet (the lowest rows) stay near the middle of the cell
            feet = [x for x, y in self.Opaque(index) if y >= max(ys) - 1]
            middle = (min(feet) + max(feet)) / 2
            self.assertLess(abs(middle - (gen_art.CELL_W - 1) / 2), 4, 'wizard %d is off centre' % index)

    def test_wizard_has_no_see_through_pockets(self):
        for index in gen_art.WIZARD_ITEMS:
            opaque = set(self.Opaque(index))
            w, h = gen_art.CELL_W, gen_art.CELL_H
            todo = [(x, y) for x in range(w) for y in (0, h - 1)] + \
                   [(x, y) for y in range(h) for x in (0, w - 1)]
            outside = set()
            while todo:
                p = todo.pop()
                x, y = p
                if p in outside or p in opaque or not (0 <= x < w and 0 <= y < h):
                    continue
                outside.add(p)
                todo += [(x + 1, y), (x - 1, y), (x, y + 1), (x, y - 1)]
            self.assertEqual(len(outside) + len(opaque), w * h,
                             'the ground shows through wizard %d' % index)

    def test_wizard_poses_differ_and_west_mirrors_east(self):
        rows = self.sprites[3]
        for direction in range(4):
            pictures = [b''.join(CellPixels(rows, direction * 5 + pose)) for pose in range(5)]
            self.assertEqual(len(set(pictures)), 5, 'direction %d repeats a pose' % direction)
        for pose in range(5):
            east = CellPixels(rows, pose)
            west = CellPixels(rows, 10 + pose)
            self.assertEqual([line[::-1] for line in east], west)

    def test_cloud_grows_then_scatters(self):
        sizes = [len(self.Opaque(i)) for i in gen_art.CLOUD_ITEMS]
        full = sizes.index(max(sizes))
        self.assertTrue(0 < full < len(sizes) - 1)
        self.assertEqual(sizes[:full + 1], sorted(sizes[:full + 1]))
        self.assertEqual(sizes[full:], sorted(sizes[full:], reverse=True))

    def test_catalogue_lists_every_item_once(self):
        with open(os.path.join(self.tmp.name, 'standard_bank.md'), encoding='utf-8') as f:
            lines = [ln for ln in f if ln.startswith('| ') and ln[2].isdigit()]
        self.assertEqual(len(lines), gen_art.ITEM_COUNT)
        english = []
        for index, line in enumerate(lines):
            cells = [c.strip() for c in line.strip().strip('|').split('|')]
            self.assertEqual(cells[0], str(index))
            self.assertEqual(cells[1], str(index + 1))
            self.assertTrue(cells[2] and cells[3])
            english.append(cells[3])
        self.assertEqual(len(set(english)), len(english))


class tElementPictures(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        gen_elements.main(['gen_elements.py', cls.tmp.name])
        cls.names = sorted(n for n in os.listdir(cls.tmp.name) if n.endswith('.png'))
        cls.pictures = {n: ReadIndexedPng(os.path.join(cls.tmp.name, n)) for n in cls.names}

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def Cell(self, name, index):
        return b''.join(CellPixels(self.pictures[name][3], index))

    def test_committed_files_match_the_generator(self):
        self.assertEqual(len(self.names), 12)
        for name in self.names + ['element_banks.md']:
            with open(os.path.join(self.tmp.name, name), 'rb') as f:
                fresh = f.read()
            with open(os.path.join(PICTURES, name), 'rb') as f:
                committed = f.read()
            self.assertEqual(fresh, committed, '%s is stale: run tools/artgen/gen_elements.py' % name)

    def test_size_and_palette(self):
        for name, (width, height, palette, rows) in self.pictures.items():
            self.assertEqual((width, height), (585, 290), name)
            self.assertEqual(palette, PALETTE, name)
            self.assertTrue(all(max(row) < 16 for row in rows), name)

    def test_commands_are_distinct_pictures(self):
        seen = {}
        for number in sorted(element_items.ITEMS):
            page = 'element_bank_200.png' if number <= 150 else gen_elements.EDITOR_PAGE
            key = self.Cell(page, (number - 1) % 150)
            dominant = max(key.count(bytes([c])) for c in set(key))
            self.assertLess(dominant, 0.93 * len(key), 'command %d is nearly a plain square' % number)
            self.assertNotIn(key, seen, 'commands %d and %d look the same' % (seen.get(key, -1), number))
            seen[key] = number
        self.assertTrue(all(1 <= n <= 300 for n in element_items.ITEMS))

    def test_keys_are_distinct_and_free_slots_are_blank_caps(self):
        fixed = [n for n in range(1, symbol_items.KEY_COUNT + 1) if n in symbol_items.KEY_LABELS]
        cells = {n: self.Cell('element_bank_201.png', n - 1) for n in range(1, 151)}
        distinct = {cells[n] for n in fixed if n != 70}   # 70 is Pause a second time
        self.assertEqual(len(distinct), len(fixed) - 1)
        free = [n for n in range(1, 151) if n not in symbol_items.KEY_LABELS]
        self.assertIn(150, free)
        self.assertEqual({cells[n] for n in free}, {cells[150]})
        self.assertNotIn(cells[150], distinct)

    def test_symbol_name_area_is_plain_type_colour(self):
        # The program writes names in black from NAME_TOP down; nothing may be drawn there.
        for bank in range(202, 211):
            colour = symbol_items.TYPE_COLOURS[(bank - 202) // 3]
            rows = self.pictures['element_bank_%d.png' % bank][3]
            for index in range(150):
                cell = CellPixels(rows, index)
                area = {cell[y][x] for y in range(symbol_items.NAME_TOP, gen_art.CELL_H - 3)
                        for x in range(2, gen_art.CELL_W - 2)}
                self.assertEqual(area, {colour}, 'bank %d number %d' % (bank, index + 1))

    def test_symbol_banks_differ_by_type_and_kind(self):
        firsts = {self.Cell('element_bank_%d.png' % bank, 0) for bank in range(202, 211)}
        self.assertEqual(len(firsts), 9)
        # a drawer, a two-part drawer, an array and the colour constants are told apart
        drawer = self.Cell('element_bank_203.png', 0)
        self.assertNotEqual(drawer, self.Cell('element_bank_203.png', 143))
        self.assertNotEqual(drawer, self.Cell('element_bank_203.png', 120))
        colours = {self.Cell('element_bank_202.png', n - 1) for n in range(106, 122)}
        self.assertEqual(len(colours), 16)

    def test_catalogue_lists_every_command_once(self):
        with open(os.path.join(self.tmp.name, 'element_banks.md'), encoding='utf-8') as f:
            codes = [int(ln.split('|')[1]) for ln in f if ln.startswith('| 200')]
        self.assertEqual(codes, sorted(200000 + n for n in element_items.ITEMS))


class tPngRoundTrip(unittest.TestCase):
    def test_indexed_png_reads_back(self):
        rows = [bytes([(x + y) % 16 for x in range(7)]) for y in range(5)]
        with tempfile.NamedTemporaryFile(suffix='.png', delete=False) as f:
            f.write(EncodePng(7, 5, rows, PALETTE))
            path = f.name
        try:
            width, height, palette, back = ReadIndexedPng(path)
        finally:
            os.unlink(path)
        self.assertEqual((width, height, palette), (7, 5, PALETTE))
        self.assertEqual([bytes(r) for r in back], rows)


if __name__ == '__main__':
    unittest.main()
