"""The fallback faces cut into small files for the browser, so that a letter the game's own
faces lack fetches only the file that holds it.

Each face keeps only the letters no face before it has: the game takes the first face that
has a letter, so it draws each with the face the desktop would. A bold face keeps the
letters the game's bold faces lack. A script that is shaped (Arabic, Devanagari, ...) stays
whole in one file; the rest (Chinese, Japanese, Korean, symbols) is cut, the most used
letters first, into files of about MAX_BYTES compressed. Needs fontTools (python3-fonttools)."""
import concurrent.futures
import hashlib
import json
import os

from fontTools import subset
from fontTools.ttLib import TTFont

# Compressed bytes one letter may cost to fetch (gzip's, a little more than brotli's);
# outlines compress to about half their size, the tables around them less.
MAX_BYTES = 420_000
OUTLINE_SHRINKS = 0.6
# Letters that join others (joiners, variation selectors): in every file of a face, since
# a sequence is drawn by the face of its first letter.
JOINERS = [(0x200C, 0x200D), (0xFE00, 0xFE0F)]
# Scripts each kept whole in a file of their own.
WHOLE = [
    [(0x0600, 0x06FF), (0x0750, 0x077F), (0x08A0, 0x08FF), (0xFB50, 0xFDFF), (0xFE70, 0xFEFF)],
    [(0x0590, 0x05FF), (0xFB1D, 0xFB4F)],
    [(0x0900, 0x097F), (0xA8E0, 0xA8FF), (0x1CD0, 0x1CFF)],
    [(0x0370, 0x052F), (0x1C80, 0x1C8F), (0x1F00, 0x1FFF), (0x2DE0, 0x2DFF), (0xA640, 0xA69F)],
]
# Kept in every file: cheap, and shaping looks at what stands around a letter.
ASCII = set(range(0x20, 0x7F))
CACHE_VERSION = "1"


def in_ranges(c, ranges):
    return any(a <= c <= b for a, b in ranges)


def legacy_order(codec, rows):
    """The letters of a national character set's rows, in its order."""
    out = []
    for row in rows:
        for cell in range(0xA1, 0xFF):
            try:
                out.append(ord(bytes([row, cell]).decode(codec)))
            except UnicodeDecodeError:
                pass
    return out


def most_used_first():
    """Kana and East Asian punctuation; the first levels of GB 2312 (Chinese), JIS X 0208
    (Japanese) and KS X 1001 (Korean syllables), which hold the letters names and texts use
    most; then their second levels."""
    return (list(range(0x3000, 0x3100)) + list(range(0x31F0, 0x3200)) +
            list(range(0xFF00, 0xFFF0)) +
            legacy_order("gb2312", range(0xB0, 0xD8)) + legacy_order("euc_jp", range(0xB0, 0xD0)) +
            legacy_order("euc_kr", range(0xB0, 0xC9)) + legacy_order("gb2312", range(0xD8, 0xF8)) +
            legacy_order("euc_jp", range(0xD0, 0xF5)) + legacy_order("euc_kr", range(0xCA, 0xFE)))


def open_face(path):
    return TTFont(path, fontNumber=0, lazy=True)


def letters_of(path):
    return set(open_face(path).getBestCmap())


def glyph_costs(font):
    """Bytes each glyph's outline costs compressed."""
    loca = font["loca"]
    order = font.getGlyphOrder()
    return {name: OUTLINE_SHRINKS * (loca[i + 1] - loca[i])
            for i, name in enumerate(order[:len(loca) - 1])}


def parts_of(font):
    """The glyphs each glyph is drawn from, itself included: a Chinese face builds most of
    its letters from shared pieces."""
    glyf = font["glyf"]
    known = {}

    def parts(name):
        if name not in known:
            known[name] = {name}
            glyph = glyf[name]
            if glyph.isComposite():
                for part in glyph.getComponentNames(glyf):
                    known[name] |= parts(part)
        return known[name]
    return parts


def ligatures(font, cmap):
    """Each ligature glyph with the letters it is made of."""
    if "GSUB" not in font:
        return []
    letter = {}
    for c, name in cmap.items():
        letter.setdefault(name, c)
    out = []
    for lookup in font["GSUB"].table.LookupList.Lookup:
        for table in lookup.SubTable:
            table = getattr(table, "ExtSubTable", table)
            for first, made in (getattr(table, "ligatures", None) or {}).items():
                for lig in made:
                    parts = [letter.get(g) for g in [first] + lig.Component]
                    if None not in parts:
                        out.append((frozenset(parts), lig.LigGlyph))
    return out


def cut(path, letters, first):
    """The letters in groups, each a file: the whole scripts, then the others in the order
    `first` gives (the rest by code), a new group where the last would pass MAX_BYTES.
    A ligature counts in the group holding all its letters."""
    font = open_face(path)
    cmap = font.getBestCmap()
    cost = glyph_costs(font)
    parts_of_glyph = parts_of(font)
    joiners = {c for a, b in JOINERS for c in range(a, b + 1)} & set(cmap)
    groups = []
    rest = set(letters) - joiners - ASCII
    for ranges in WHOLE:
        whole = {c for c in rest if in_ranges(c, ranges)}
        if whole:
            groups.append(whole)
            rest -= whole
    ranked = list(dict.fromkeys(c for c in first if c in rest)) + sorted(rest - set(first))
    position = {c: i for i, c in enumerate(ranked)}
    closing = {}  # letter -> the ligatures its group may complete
    for parts, glyph in ligatures(font, cmap):
        parts = parts - joiners
        if parts and parts <= position.keys():
            closing.setdefault(max(parts, key=position.get), []).append((parts, glyph))

    def glyphs_of(c, group):
        made = {cmap[c]} | {g for parts, g in closing.get(c, []) if parts <= group | {c}}
        return set().union(*(parts_of_glyph(g) for g in made))

    group, size, have = set(), 0, set()
    for c in ranked:
        glyphs = glyphs_of(c, group)
        add = sum(cost.get(g, 0) for g in glyphs - have)
        if group and size + add > MAX_BYTES:
            groups.append(group)
            group, size, have = set(), 0, set()
            glyphs = glyphs_of(c, group)
            add = sum(cost.get(g, 0) for g in glyphs)
        group.add(c)
        size += add
        have |= glyphs
    if group:
        groups.append(group)
    return groups, joiners | (ASCII & set(cmap))


def subset_file(path, keep, out):
    options = subset.Options()
    options.layout_features = ["*"]
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    options.notdef_outline = True
    options.font_number = 0
    options.drop_tables += ["FFTM"]  # FontForge's timestamps
    font = subset.load_font(path, options, dontLoadGlyphNames=True)
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=sorted(keep))
    subsetter.subset(font)
    subset.save_font(font, out, options)


def made(job):
    """One cut file, remembered by what it is made of; its name ends in its content's hash,
    so that an offline copy never mixes a file of an older cut with a newer table."""
    path, keep, out, base, cache = job
    digest = hashlib.sha256(CACHE_VERSION.encode() + open(path, "rb").read() +
                            json.dumps(sorted(keep)).encode()).hexdigest()
    kept = os.path.join(cache, digest + ".ttf")
    if not os.path.exists(kept):
        os.makedirs(cache, exist_ok=True)
        part = kept + f".{os.getpid()}.part"
        subset_file(path, keep, part)
        os.replace(part, kept)
    data = open(kept, "rb").read()
    name = f"{base}-{hashlib.sha256(data).hexdigest()[:8]}.ttf"
    with open(os.path.join(out, name), "wb") as f:
        f.write(data)
    return name


def ranges(letters):
    """Sorted letters as [first, count] pairs, each first counted from the last range's end."""
    out, end = [], 0
    for c in sorted(letters):
        if out and c == end:
            out[-1][1] += 1
        else:
            out.append([c - end, 1])
        end = c + 1
    return [n for pair in out for n in pair]


def cut_faces(faces, bold_faces, out, cache, jobs, first=()):
    """The fallback faces (paths in the game's order; bold_faces the game's own bold faces)
    cut into files in `out`, the letters `first` before the most used ones. The table the
    page looks a letter up in: per file, its name, whether it stands behind bold text, and
    the letters it is fetched for."""
    bold_common = None
    for path in bold_faces:
        have = letters_of(path)
        bold_common = have if bold_common is None else bold_common & have
    first = list(first) + most_used_first()
    seen = {True: set(), False: set()}
    work, table = [], []
    for path in faces:
        name = os.path.splitext(os.path.basename(path))[0]
        bold = name.startswith("Fallback-Bold-")
        letters = letters_of(path) - seen[bold]
        if bold:
            letters -= bold_common or set()
        seen[bold] |= letters
        groups, everywhere = cut(path, letters, first)
        for n, group in enumerate(groups, 1):
            work.append((path, group | everywhere, out, f"{name}-{n:02}", cache))
            table.append({"bold": bold, "letters": ranges(group)})
    os.makedirs(out, exist_ok=True)
    with concurrent.futures.ProcessPoolExecutor(jobs) as pool:
        for entry, file in zip(table, pool.map(made, work)):
            entry["file"] = file
    return table
