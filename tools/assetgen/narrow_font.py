#!/usr/bin/env python3
"""narrow_font.py SOURCE.otf OUT.otf WIDTH FAMILY

Writes a narrowed copy of a CFF OpenType face: every outline, advance and kerning value
scaled horizontally by WIDTH (0 < WIDTH < 1), renamed to FAMILY so that it is never taken
for the face it was made from. The same source gives the same bytes: the face keeps its
source's time stamps. Heavy weights keep their colour this way: the vertical stems
thin by WIDTH, so a black weight narrowed reads as a condensed extra bold of its family.
"""

import sys

from fontTools.misc.transform import Transform
from fontTools.pens.t2CharStringPen import T2CharStringPen
from fontTools.pens.transformPen import TransformPen
from fontTools.ttLib import TTFont

X_FIELDS = ("XPlacement", "XAdvance", "XCoordinate", "XPlaDevice", "XAdvDevice")


def scale_outlines(font, width):
    cff = font["CFF "].cff
    top = cff.topDictIndex[0]
    private = top.Private
    glyphs = font.getGlyphSet()
    metrics = font["hmtx"].metrics
    scaled = {}
    for name in font.getGlyphOrder():
        advance = round(metrics[name][0] * width)
        pen = T2CharStringPen(advance - private.nominalWidthX, glyphs)
        glyphs[name].draw(TransformPen(pen, Transform(width, 0, 0, 1, 0, 0)))
        scaled[name] = (pen.getCharString(private, cff.GlobalSubrs), advance)
    for name, (charstring, advance) in scaled.items():
        top.CharStrings[name] = charstring
        charstring.compile()
        bounds = charstring.calcBounds(top.CharStrings)
        metrics[name] = (advance, round(bounds[0]) if bounds else 0)
    # The new outlines call no subroutines; the old ones would only add weight.
    cff.GlobalSubrs.items.clear()
    if hasattr(private, "Subrs"):
        del private.rawDict["Subrs"]
        del private.Subrs
    top.FontBBox = [round(top.FontBBox[0] * width), top.FontBBox[1],
                    round(top.FontBBox[2] * width), top.FontBBox[3]]


def scale_positions(table, width, seen):
    """Scales every horizontal placement, advance and anchor in a GPOS table."""
    if id(table) in seen:
        return
    seen.add(id(table))
    if isinstance(table, list):
        for item in table:
            scale_positions(item, width, seen)
        return
    fields = getattr(table, "__dict__", None)
    if fields is None:
        return
    for key, value in list(fields.items()):
        if key in X_FIELDS and isinstance(value, int):
            setattr(table, key, round(value * width))
        elif not isinstance(value, (int, float, str, bytes)):
            scale_positions(value, width, seen)


def rename(font, family):
    postscript = family.replace(" ", "")
    names = {1: family, 2: "Regular", 3: postscript, 4: family, 6: postscript}
    name_table = font["name"]
    for record in list(name_table.names):
        if record.nameID in (16, 17):
            name_table.removeNames(nameID=record.nameID)
    for name_id, text in names.items():
        name_table.setName(text, name_id, 3, 1, 0x409)
    cff = font["CFF "].cff
    cff.fontNames = [postscript]
    top = cff.topDictIndex[0]
    top.FullName = family
    top.FamilyName = family


def main(argv):
    if len(argv) != 5:
        sys.exit(__doc__)
    source, out, width, family = argv[1], argv[2], float(argv[3]), argv[4]
    if not 0 < width < 1:
        sys.exit(f"width {width} is not between 0 and 1")
    font = TTFont(source, recalcTimestamp=False)
    if "CFF " not in font:
        sys.exit(f"{source} has no CFF outlines")
    scale_outlines(font, width)
    if "GPOS" in font:
        scale_positions(font["GPOS"].table, width, set())
    os2 = font["OS/2"]
    os2.xAvgCharWidth = round(os2.xAvgCharWidth * width)
    os2.usWidthClass = max(1, min(9, round(5 - (1 - width) * 10)))
    rename(font, family)
    font.save(out)


if __name__ == "__main__":
    main(sys.argv)
