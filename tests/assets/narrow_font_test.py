#!/usr/bin/env python3
"""narrow_font_test.py NARROW_FONT_PY CFF_FONT TRUETYPE_FONT KEPT_FONT

Checks the narrowing of a face: widths, outlines and kerning scaled, heights untouched, the
face renamed with its licence kept, the same bytes at every run and in the face the
repository keeps, and bad requests refused without writing anything.
"""

import filecmp
import os
import subprocess
import sys
import tempfile
import unittest

from fontTools.ttLib import TTFont

SCRIPT, CFF_FONT, TRUETYPE_FONT, KEPT_FONT = sys.argv[1:5]
WIDTH = 0.8
FAMILY = "Test Narrow"


def narrow(source, out, width, family=FAMILY):
    return subprocess.run([sys.executable, SCRIPT, source, out, str(width), family],
                          capture_output=True, text=True, check=False)


def x_advances(table, found, seen):
    """Every XAdvance of a GPOS table, in the order the table holds them."""
    if id(table) in seen:
        return found
    seen.add(id(table))
    if isinstance(table, list):
        for item in table:
            x_advances(item, found, seen)
        return found
    for key, value in sorted(getattr(table, "__dict__", {}).items()):
        if key == "XAdvance" and isinstance(value, int):
            found.append(value)
        elif not isinstance(value, (int, float, str, bytes)):
            x_advances(value, found, seen)
    return found


def bounds(font, name):
    charstrings = font["CFF "].cff.topDictIndex[0].CharStrings
    return charstrings[name].calcBounds(charstrings)


class Narrowed(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.TemporaryDirectory()
        cls.out = os.path.join(cls.dir.name, "narrow.otf")
        result = narrow(CFF_FONT, cls.out, WIDTH)
        assert result.returncode == 0, result.stderr
        cls.source = TTFont(CFF_FONT)
        cls.font = TTFont(cls.out)

    @classmethod
    def tearDownClass(cls):
        cls.dir.cleanup()

    def test_every_advance_is_scaled(self):
        before, after = self.source["hmtx"].metrics, self.font["hmtx"].metrics
        self.assertEqual(before.keys(), after.keys())
        for name, (advance, _) in before.items():
            self.assertEqual(after[name][0], round(advance * WIDTH), name)

    def test_outlines_narrow_and_keep_their_height(self):
        for char in "HOWgy!5":
            name = self.source.getBestCmap()[ord(char)]
            x0, y0, x1, y1 = bounds(self.source, name)
            nx0, ny0, nx1, ny1 = bounds(self.font, name)
            self.assertAlmostEqual(nx0, x0 * WIDTH, delta=1, msg=char)
            self.assertAlmostEqual(nx1, x1 * WIDTH, delta=1, msg=char)
            self.assertEqual((ny0, ny1), (y0, y1), char)
            self.assertEqual(self.font["hmtx"].metrics[name][1], round(nx0), char)
        for table, field in [("hhea", "ascent"), ("hhea", "descent"), ("OS/2", "sTypoAscender"),
                             ("head", "unitsPerEm")]:
            self.assertEqual(getattr(self.font[table], field), getattr(self.source[table], field))

    def test_kerning_is_scaled(self):
        before = x_advances(self.source["GPOS"].table, [], set())
        after = x_advances(self.font["GPOS"].table, [], set())
        self.assertTrue(any(before), "the source face has no kerning to check")
        self.assertEqual(after, [round(v * WIDTH) for v in before])

    def test_face_is_renamed_and_keeps_its_licence(self):
        names = self.font["name"]
        self.assertEqual(names.getDebugName(1), FAMILY)
        self.assertEqual(names.getDebugName(6), "TestNarrow")
        self.assertEqual(self.font["CFF "].cff.fontNames, ["TestNarrow"])
        original = self.source["name"].getDebugName(1)
        for record in names.names:
            if record.nameID in (1, 3, 4, 6, 16, 17):
                self.assertNotIn(original, record.toUnicode())
        for licence in (0, 13, 14):
            self.assertEqual(names.getDebugName(licence),
                             self.source["name"].getDebugName(licence))
        self.assertLess(self.font["OS/2"].usWidthClass, 5)


class Kept(unittest.TestCase):
    def test_the_kept_face_is_what_the_script_makes(self):
        with tempfile.TemporaryDirectory() as scratch:
            outs = [os.path.join(scratch, f"{run}.otf") for run in range(2)]
            for out in outs:
                result = narrow(CFF_FONT, out, 0.8, "Grand Prix Narrow")
                self.assertEqual(result.returncode, 0, result.stderr)
            self.assertTrue(filecmp.cmp(outs[0], outs[1], shallow=False), "two runs differ")
            self.assertTrue(filecmp.cmp(outs[0], KEPT_FONT, shallow=False),
                            f"{KEPT_FONT} is not what narrow_font.py makes of {CFF_FONT} now: "
                            "make it again with the line in tools/assetgen/fonts.cmake")


class Refused(unittest.TestCase):
    def test_bad_requests_write_nothing(self):
        cases = [("width 0", CFF_FONT, 0), ("width 1", CFF_FONT, 1), ("wider", CFF_FONT, 1.5),
                 ("negative", CFF_FONT, -0.2), ("TrueType outlines", TRUETYPE_FONT, WIDTH)]
        with tempfile.TemporaryDirectory() as scratch:
            out = os.path.join(scratch, "out.otf")
            for label, source, width in cases:
                with self.subTest(label):
                    result = narrow(source, out, width)
                    self.assertNotEqual(result.returncode, 0)
                    self.assertFalse(os.path.exists(out))

    def test_missing_arguments_print_the_usage(self):
        result = subprocess.run([sys.executable, SCRIPT, CFF_FONT], capture_output=True,
                                text=True, check=False)
        self.assertNotEqual(result.returncode, 0)
        self.assertIn("narrow_font.py SOURCE.otf OUT.otf WIDTH FAMILY", result.stderr)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
