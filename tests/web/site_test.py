#!/usr/bin/env python3
"""site_test.py SITE_PY

Checks how the browser build's pictures are made small: a bleed loses only the middle the
game never draws, pictures of another form pass untouched, and the palette pass keeps the
picture whenever it cannot do better, and the second deflate keeps every pixel.
"""

import os
import random
import struct
import sys
import tempfile
import types
import unittest
import zlib

# The site script is a program, not a package: run its file into a module of its own, with
# its folder's modules in reach.
sys.path.insert(0, os.path.dirname(os.path.abspath(sys.argv[1])))
site = types.ModuleType("site_under_test")
site.__file__ = sys.argv[1]
with open(sys.argv[1], encoding="utf-8") as source:
    exec(compile(source.read(), sys.argv[1], "exec"), site.__dict__)


def chunk(name, body):
    return struct.pack(">I", len(body)) + name + body + struct.pack(">I", zlib.crc32(name + body))


def png(w, h, rows, kind=3, filters=None, palette=16):
    """A PNG of 8-bit samples; rows is a list of bytes, one sample (or pixel) per byte."""
    channels = {3: 1, 6: 4}[kind]
    raw = b"".join(bytes([(filters or [0] * h)[y]]) + rows[y] for y in range(h))
    out = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, kind, 0, 0, 0))
    if kind == 3:
        out += chunk(b"PLTE", bytes(range(palette * 3)))
        out += chunk(b"tRNS", bytes([0, 128]))
    assert all(len(r) == w * channels for r in rows)
    return out + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b"")


def pixels(data):
    chunks = list(site.png_chunks(data))
    w, h = struct.unpack(">II", chunks[0][1][:8])
    raw = zlib.decompress(b"".join(body for name, body in chunks if name == b"IDAT"))
    return [raw[y * (w + 1) + 1:(y + 1) * (w + 1)] for y in range(h)], chunks


def noise(w, h, seed=1):
    rng = random.Random(seed)
    return [bytes(rng.randrange(16) for _ in range(w)) for _ in range(h)]


class BleedHole(unittest.TestCase):
    W, H, HOLE_W, HOLE_H = 60, 30, 30, 16

    def test_only_the_hidden_middle_changes(self):
        rows = noise(self.W, self.H)
        out = site.without_hole(png(self.W, self.H, rows), self.HOLE_W, self.HOLE_H)
        got, chunks = pixels(out)
        m = site.HOLE_MARGIN
        left, right = (self.W - self.HOLE_W) // 2 + m, (self.W + self.HOLE_W) // 2 - m
        top, bottom = (self.H - self.HOLE_H) // 2 + m, (self.H + self.HOLE_H) // 2 - m
        for y in range(self.H):
            for x in range(self.W):
                inside = left <= x < right and top <= y < bottom
                want = rows[y][left - 1] if inside else rows[y][x]
                self.assertEqual(got[y][x], want, (x, y))
        self.assertEqual([name for name, _ in chunks], [b"IHDR", b"PLTE", b"tRNS", b"IDAT", b"IEND"])
        self.assertLess(len(out), len(png(self.W, self.H, rows)))

    def test_a_hole_within_the_margins_changes_nothing(self):
        rows = noise(self.W, self.H)
        out = site.without_hole(png(self.W, self.H, rows), 2 * site.HOLE_MARGIN, self.H)
        self.assertEqual(pixels(out)[0], rows)

    def test_other_forms_pass_untouched(self):
        plain = png(self.W, self.H, noise(self.W, self.H))
        cases = [
            ("RGBA", png(4, 2, [bytes(16)] * 2, kind=6), 2, 2),
            ("filtered rows", png(self.W, self.H, noise(self.W, self.H),
                                  filters=[0] * (self.H - 1) + [2]), 2, 2),
            ("a picture wider than its bleed", plain, self.W + 2, 2),
            ("a picture taller than its bleed", plain, 2, self.H + 2),
        ]
        for name, data, hole_w, hole_h in cases:
            with self.subTest(name):
                self.assertIs(site.without_hole(data, hole_w, hole_h), data)


class Quantised(unittest.TestCase):
    def setUp(self):
        self.cache = tempfile.TemporaryDirectory()
        self.kept_cache = site.CACHE
        site.CACHE = self.cache.name

    def tearDown(self):
        site.CACHE = self.kept_cache
        self.cache.cleanup()

    def test_a_picture_of_few_colours_gets_a_palette_and_is_remembered(self):
        w, h = 64, 64
        colours = [(255, 0, 0, 255), (0, 128, 255, 255), (0, 0, 0, 0)]
        rows = [bytes(v for x in range(w) for v in colours[(x // 8 + y // 8) % 3])
                for y in range(h)]
        data = png(w, h, rows, kind=6)
        small = site.quantised(data)
        self.assertLess(len(small), len(data))
        self.assertEqual(struct.unpack(">B", small[25:26])[0], 3, "a palette picture")
        self.assertEqual(len(os.listdir(self.cache.name)), 1)
        self.assertEqual(site.quantised(data), small, "the remembered copy")

    def test_what_pngquant_refuses_stays_as_it_is(self):
        self.assertEqual(site.quantised(b"not a PNG at all"), b"not a PNG at all")


class Recompressed(unittest.TestCase):
    def loose(self):
        """A palette picture deflated without compression, as a careless encoder might."""
        w, h = 64, 32
        rows = [bytes((x // 4 + y) % 16 for x in range(w)) for y in range(h)]
        chunks = list(site.png_chunks(png(w, h, rows)))
        raw = b"".join(bytes([0]) + r for r in rows)
        out = b"\x89PNG\r\n\x1a\n"
        for name, body in chunks:
            out += chunk(name, zlib.compress(raw, 0) if name == b"IDAT" else body)
        return out, rows

    def test_the_same_pixels_in_fewer_bytes(self):
        data, rows = self.loose()
        small = site.recompressed(data)
        self.assertLess(len(small), len(data) // 4)
        got, chunks = pixels(small)
        self.assertEqual(got, rows)
        self.assertEqual([name for name, _ in chunks][:3], [b"IHDR", b"PLTE", b"tRNS"])

    def test_without_the_tool_or_with_what_it_refuses_the_picture_stays(self):
        data, _ = self.loose()
        kept = site.RECOMPRESS
        try:
            site.RECOMPRESS = ["no-such-recompressor"]
            self.assertIs(site.recompressed(data), data)
        finally:
            site.RECOMPRESS = kept
        self.assertEqual(site.recompressed(b"not a PNG at all"), b"not a PNG at all")


class CutFaces(unittest.TestCase):
    """The fallback faces cut for the browser, from two of the faces the game ships."""
    FONTS = "/usr/share/fonts/truetype"
    SANS = FONTS + "/dejavu/DejaVuSans.ttf"
    DEVANAGARI = FONTS + "/lohit-devanagari/Lohit-Devanagari.ttf"
    BOLD = FONTS + "/dejavu/DejaVuSans-Bold.ttf"

    def setUp(self):
        for path in (self.SANS, self.DEVANAGARI, self.BOLD):
            if not os.path.exists(path):
                self.skipTest(path + " is not installed")

    def test_each_letter_in_one_file_of_the_first_face_that_has_it(self):
        with tempfile.TemporaryDirectory() as tmp:
            out = os.path.join(tmp, "out")
            table = site.faces.cut_faces([self.SANS, self.DEVANAGARI], [self.BOLD], out,
                                         os.path.join(tmp, "cache"), 2)
            owner = {}
            for entry in table:
                self.assertFalse(entry["bold"])
                letters = set()
                at = 0
                pairs = entry["letters"]
                for gap, count in zip(pairs[::2], pairs[1::2]):
                    letters |= set(range(at + gap, at + gap + count))
                    at += gap + count
                for c in letters:
                    self.assertNotIn(c, owner, hex(c))
                    owner[c] = entry["file"]
                path = os.path.join(out, entry["file"])
                self.assertLessEqual(letters, site.faces.letters_of(path))
                self.assertLess(os.path.getsize(path), 2 * site.faces.MAX_BYTES)
            sans = site.faces.letters_of(self.SANS)
            devanagari = site.faces.letters_of(self.DEVANAGARI)
            # Devanagari is whole in one file of the second face; what DejaVu has stays its.
            files = {owner[c] for c in devanagari - sans if 0x900 <= c <= 0x97F}
            self.assertEqual(len(files), 1)
            self.assertTrue(next(iter(files)).startswith("Lohit-Devanagari-"))
            self.assertTrue(all(owner[c].startswith("DejaVuSans-") for c in sans if c in owner))
            self.assertEqual(set(owner), (sans | devanagari) - set(range(0x20, 0x7F)) -
                             {0x200C, 0x200D} - set(range(0xFE00, 0xFE10)))


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
