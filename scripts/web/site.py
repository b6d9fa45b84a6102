#!/usr/bin/env python3
"""Lays out the browser build's static folder: the page, the game's files packed so that
a device fetches only its own pictures' variant, and a service worker whose cache name
changes with every build.

usage: site.py ASSETS PAGE_DIR BUILT_DIR OUT_DIR
  ASSETS    a desktop build's assets folder
  PAGE_DIR  src/platform/web (the page, its script, the manifest, the worker)
  BUILT_DIR where emcc wrote tables-gp.js and tables-gp.wasm
"""
import concurrent.futures
import gettext
import hashlib
import json
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

import faces

# Sounds travel as Ogg Vorbis under their own names (the mixer tells a file's kind by its
# content): the tune is a seventeenth of its size, the effects a tenth.
SOUNDS = "audio/"
VARIANTS = ["", "@2x", "@4x"]
# Faces for letters the game's own fonts lack (emoji, other scripts): many times the size
# of everything else, so they are cut into files fetched as letters need them (faces.py).
FALLBACK_FONTS = "fonts/Fallback-"
FALLBACK_DIR = "fallback"
# The bold Chinese face is 20 MB: a browser's Chinese titles are drawn in the regular one.
# The browser draws emoji in the device's own face (WebPlatform).
DESKTOP_ONLY_FONTS = {"fonts/Fallback-Bold-2-Han-Kana-Hangul.ttc", "fonts/Fallback-1-Emoji.ttf"}
# Fewer palette colours than the desktop's pictures, undithered: a phone's first visit
# halves, and side by side at full size the two cannot be told apart.
QUANTISE = ["--quality=75-92", "--nofs", "--speed", "1"]
# Then deflated again, harder, the same pixels: a twentieth off, which a phone's first visit
# needs to stay under 4 MB. Harder levels take ten times longer for another twentieth.
RECOMPRESS = ["advpng", "--recompress", "-2", "--quiet"]
# Last, the same pixels as lossless WebP (SDL_image decodes it in the browser build), about
# a fifth smaller again; under its PNG name, as the game asks for it. -exact keeps the
# colours under transparent pixels, which the filtering at a picture's edges reads.
LOSSLESS_WEBP = ["cwebp", "-quiet", "-lossless", "-z", "9", "-exact"]
WINDOW_ICON = "icon/tables-gp@4x.png"
MASKABLE_BACKGROUND = "#5ec2f2"  # the icon's sky
# Files whose compressed copies the server sends (scripts/web/serve.py, or any host told so
# in the README): the PNG icons are deflated already.
COMPRESSED = (".wasm", ".js", ".pack", ".html", ".css", ".json", ".webmanifest", ".otf",
              ".ttf")
# brotli's best level takes minutes on the large fallback faces; a lower one is close.
BROTLI_BEST_UP_TO = 4_000_000
# Pixels kept inside a bleed's hole, for the filtering at its edges.
HOLE_MARGIN = 4
CACHE = os.path.join(os.environ.get("XDG_CACHE_HOME", os.path.expanduser("~/.cache")),
                     "tables-gp", "web-pictures")


def language_of(path):
    """"-fr" for a picture drawn in French (locale/fr/...), "" for the English ones: a device
    fetches only its own language's pictures, beside the English ones."""
    match = re.match(r"locale/([\w]+)/", path)
    return "-" + match.group(1) if match else ""


def variant_of(path):
    if not path.endswith(".png"):
        return None
    match = re.search(r"(@[24]x)\.png$", path)
    return match.group(1) if match else ""


def small_sound(path):
    with tempfile.TemporaryDirectory() as tmp:
        ogg = os.path.join(tmp, "sound.ogg")
        try:
            subprocess.run(["sox", path, "-C", "1", ogg], check=True, capture_output=True)
        except (OSError, subprocess.CalledProcessError) as error:
            print(f"site.py: {path} stays as it is ({error})", file=sys.stderr)
            return open(path, "rb").read()
        return open(ogg, "rb").read()


def png_chunks(data):
    at = 8
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        yield kind, data[at + 8:at + 8 + length]
        at += 12 + length


def png_size(data):
    return struct.unpack(">II", data[16:24])


def without_hole(bleed, hole_w, hole_h):
    """The bleed with the part the game never draws, under its picture, made one run of a
    colour per row. Only the generator's own form is read (8-bit palette, rows unfiltered,
    larger than its picture); any other stays as it is."""
    chunks = list(png_chunks(bleed))
    w, h, depth, kind, _, _, interlaced = struct.unpack(">IIBBBBB", chunks[0][1])
    if (depth, kind, interlaced) != (8, 3, 0) or hole_w > w or hole_h > h:
        return bleed
    raw = zlib.decompress(b"".join(body for name, body in chunks if name == b"IDAT"))
    stride = w + 1
    rows = [bytearray(raw[y * stride:(y + 1) * stride]) for y in range(h)]
    if any(row[0] != 0 for row in rows):
        return bleed
    left, right = (w - hole_w) // 2 + HOLE_MARGIN, (w + hole_w) // 2 - HOLE_MARGIN
    top, bottom = (h - hole_h) // 2 + HOLE_MARGIN, (h + hole_h) // 2 - HOLE_MARGIN
    for row in rows[top:bottom]:
        # row[0] is the filter byte, so row[left] is the last pixel kept on the left.
        if left < right:
            row[1 + left:1 + right] = bytes([row[left]]) * (right - left)

    def chunk(name, body):
        return struct.pack(">I", len(body)) + name + body + struct.pack(">I", zlib.crc32(name + body))

    out = bleed[:8]
    for name, body in chunks:
        if name != b"IDAT":
            out += chunk(name, body)
        elif b"IDAT" not in out[8:]:
            out += chunk(b"IDAT", zlib.compress(b"".join(rows), 9))
    return out


def recompressed(data):
    """The same pixels deflated by advpng; the picture as it is when advpng fails or is
    missing."""
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "picture.png")
        with open(path, "wb") as f:
            f.write(data)
        try:
            subprocess.run([*RECOMPRESS, path], check=True, capture_output=True)
        except (OSError, subprocess.CalledProcessError):
            return data
        small = open(path, "rb").read()
        return small if len(small) < len(data) else data


def as_webp(data):
    """The same pixels as lossless WebP when that is smaller; the picture as it is when
    cwebp fails or is missing."""
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "picture.png")
        with open(path, "wb") as f:
            f.write(data)
        try:
            subprocess.run([*LOSSLESS_WEBP, path, "-o", path + ".webp"], check=True,
                           capture_output=True)
        except (OSError, subprocess.CalledProcessError):
            return data
        with open(path + ".webp", "rb") as f:
            small = f.read()
        return small if len(small) < len(data) else data


def remembered(steps, make, data):
    """make(data), kept in the cache by the steps and the content."""
    key = hashlib.sha256(json.dumps(steps).encode() + data).hexdigest()
    kept = os.path.join(CACHE, key + ".png")
    if os.path.exists(kept):
        return open(kept, "rb").read()
    made = make(data)
    os.makedirs(CACHE, exist_ok=True)
    with tempfile.NamedTemporaryFile(dir=CACHE, delete=False) as f:
        f.write(made)
    os.replace(f.name, kept)
    return made


def quantised(data):
    """The picture with pngquant's palette, deflated again, remembered by content; the same
    picture when pngquant cannot keep its quality or makes it no smaller."""
    def make(data):
        result = subprocess.run(["pngquant", *QUANTISE, "--skip-if-larger", "-"], input=data,
                                capture_output=True)
        return recompressed(result.stdout if result.returncode == 0 and result.stdout else data)
    return remembered([QUANTISE, RECOMPRESS], make, data)


def web_picture(assets, rel):
    data = open(os.path.join(assets, rel), "rb").read()
    if "_bleed" in rel:
        picture = os.path.join(assets, rel.replace("_bleed", "", 1))
        if os.path.exists(picture):
            data = without_hole(data, *png_size(open(picture, "rb").read()))
    return remembered(LOSSLESS_WEBP, as_webp, quantised(data))


def write_pack(path, files):
    """[index length, little-endian u32][index JSON: path and size of each][the bytes]"""
    index = json.dumps([{"path": name, "size": len(data)} for name, data in files]).encode()
    with open(path, "wb") as out:
        out.write(struct.pack("<I", len(index)))
        out.write(index)
        for _, data in files:
            out.write(data)


def main():
    assets, page_dir, built, out = sys.argv[1:5]
    if os.path.isdir(out):
        shutil.rmtree(out)
    os.makedirs(out)
    packs = {"common": []}
    fallbacks = []
    packs.update({"pictures" + v: [] for v in VARIANTS})
    pictures = {}
    for root, _, names in os.walk(assets):
        for name in names:
            full = os.path.join(root, name)
            rel = os.path.relpath(full, assets).replace(os.sep, "/")
            if rel.startswith("icon/"):
                # The window's icon is the one picture asked for by name, whatever the
                # screen; the manifest's icons are served from icon/ beside the packages.
                if rel == WINDOW_ICON:
                    packs["common"].append((rel, open(full, "rb").read()))
            elif variant_of(rel) is not None:
                pictures[rel] = "pictures" + language_of(rel) + variant_of(rel)
                packs.setdefault(pictures[rel], [])
            elif (rel.startswith("fonts/") and rel.endswith(".txt")) or rel in DESKTOP_ONLY_FONTS:
                continue  # the licences are read by people: they stay beside the fonts
            elif rel.startswith(FALLBACK_FONTS):
                fallbacks.append(full)
            else:
                small = rel.startswith(SOUNDS) and rel.endswith(".wav")
                packs["common"].append((rel, small_sound(full) if small else
                                        open(full, "rb").read()))
    with concurrent.futures.ThreadPoolExecutor(int(os.environ.get("TGP_JOBS", os.cpu_count()))) as pool:
        shrunk = pool.map(lambda rel: web_picture(assets, rel), pictures)
        for rel, data in zip(pictures, shrunk):
            packs[pictures[rel]].append((rel, data))
    for name, files in packs.items():
        write_pack(os.path.join(out, name + ".pack"), sorted(files))
    language_faces = cut_fallback_faces(assets, sorted(fallbacks), out)

    # Help pages are shown by the browser itself, straight from the folder.
    shutil.copytree(os.path.join(assets, "html"), os.path.join(out, "html"))
    shutil.copytree(os.path.join(assets, "icon"), os.path.join(out, "icon"))
    maskable_icon(os.path.join(out, "icon"))
    shutil.copytree(os.path.join(assets, "fonts"), os.path.join(out, "fonts"),
                    ignore=shutil.ignore_patterns("Fallback-*"))
    for name in ["index.html", "manifest.webmanifest"]:
        shutil.copy(os.path.join(page_dir, name), out)
    for name in ["tables-gp.js", "tables-gp.wasm"]:
        shutil.copy(os.path.join(built, name), out)
    # The loading bar counts the bytes of the files the page waits for.
    sizes = {name: os.path.getsize(os.path.join(out, name)) for name in os.listdir(out)
             if name.endswith((".wasm", ".pack"))}
    page = open(os.path.join(page_dir, "page.js")).read()
    with open(os.path.join(out, "page.js"), "w") as f:
        f.write(page.replace("@SIZES@", json.dumps(sizes, sort_keys=True))
                .replace("@LANGUAGE_FACES@", json.dumps(language_faces, sort_keys=True)))

    # Every file but the pictures and the fonts is kept for offline starts at install; a
    # device's own pictures (and fonts) join the cache when it first fetches them. The help
    # pages reach their frame from the game's package: of html/ the frame fetches only the
    # style sheet, and the English pages stay for a link opened outside the game.
    files = []
    for root, _, names in os.walk(out):
        for name in names:
            files.append(os.path.relpath(os.path.join(root, name), out).replace(os.sep, "/"))
    files.sort()
    digest = hashlib.sha256()
    for name in files:
        digest.update(name.encode())
        digest.update(open(os.path.join(out, name), "rb").read())
    version = digest.hexdigest()[:12]
    precache = ["./"] + [f for f in files if not f.startswith(("pictures", "fonts/",
                                                               FALLBACK_DIR + "/")) and
                         not re.match(r"html/[^/]+/", f)]
    worker = open(os.path.join(page_dir, "sw.js")).read()
    worker = worker.replace("@VERSION@", version).replace("@FILES@", json.dumps(precache))
    with open(os.path.join(out, "sw.js"), "w") as f:
        f.write(worker)
    compress_all(out)
    print(f"site.py: {out} version {version}")
    report(out, precache)


def catalogue_letters(assets):
    """Each language's letters that some face of the game lacks (its own faces but the
    seven-segment digits), from its message catalogue."""
    table = json.load(open(os.path.join(assets, "fonts", "faces.json")))
    text_faces = [os.path.join(assets, "fonts", file) for name, file in table.items()
                  if not name.startswith("Digital")]
    everywhere = set.intersection(*[faces.letters_of(path) for path in text_faces])
    out = {}
    locale = os.path.join(assets, "locale")
    for name in sorted(os.listdir(locale)) if os.path.isdir(locale) else []:
        if name.endswith(".mo"):
            with open(os.path.join(locale, name), "rb") as f:
                messages = gettext.GNUTranslations(f)._catalog.values()
            out[name[:-3]] = sorted(set(map(ord, "".join(messages))) - everywhere)
    return out


def cut_fallback_faces(assets, fallbacks, out):
    """The fallback faces cut small in out/fallback/, with the table the page looks a
    letter up in (faces.json): the bold ones first, as the game tries them; the letters of
    the game's own texts come first in the cut, so that a language's texts need few files.
    Gives the files each language's texts need, fetched before the game starts in it."""
    table = json.load(open(os.path.join(assets, "fonts", "faces.json")))
    bold_faces = [os.path.join(assets, "fonts", file) for name, file in table.items()
                  if "Bold" in name]
    ordered = [f for f in fallbacks if "/Fallback-Bold-" in f] + \
        [f for f in fallbacks if "/Fallback-Bold-" not in f]
    languages = catalogue_letters(assets)
    files = faces.cut_faces(ordered, bold_faces, os.path.join(out, FALLBACK_DIR),
                            os.path.join(os.path.dirname(CACHE), "web-faces"),
                            int(os.environ.get("TGP_JOBS", os.cpu_count())),
                            sorted(set().union(*languages.values())))
    with open(os.path.join(out, FALLBACK_DIR, "faces.json"), "w") as f:
        json.dump(files, f, separators=(",", ":"))
    holding = {}
    for entry in files:
        at = 0
        pairs = entry["letters"]
        for gap, count in zip(pairs[::2], pairs[1::2]):
            for c in range(at + gap, at + gap + count):
                holding.setdefault(c, set()).add(entry["file"])
            at += gap + count
    return {code: sorted(set().union(*(holding.get(c, set()) for c in letters)))
            for code, letters in languages.items()}


def maskable_icon(icons):
    """The 256 px icon in the middle of a 512 px square of its sky: inside any mask a phone
    cuts its home screen's icons to."""
    subprocess.run(["convert", os.path.join(icons, "tables-gp@2x.png"),
                    "-background", MASKABLE_BACKGROUND, "-gravity", "center",
                    "-extent", "512x512", os.path.join(icons, "tables-gp-maskable.png")],
                   check=True)


def compress(path):
    """name.gz and name.br beside the file, with Debian's gzip and brotli, kept when smaller."""
    size = os.path.getsize(path)
    level = "11" if size <= BROTLI_BEST_UP_TO else "9"
    for suffix, command in [(".gz", ["gzip", "-9", "-n", "-k", "-f", path]),
                            (".br", ["brotli", "-q", level, "-k", "-f", path])]:
        subprocess.run(command, check=True)
        if os.path.getsize(path + suffix) >= size:
            os.remove(path + suffix)


def compress_all(out):
    paths = [os.path.join(root, name) for root, _, names in os.walk(out) for name in names
             if name.endswith(COMPRESSED)]
    with concurrent.futures.ThreadPoolExecutor(int(os.environ.get("TGP_JOBS", os.cpu_count()))) as pool:
        list(pool.map(compress, paths))


def report(out, precache):
    """What a device downloads on its first visit, as stored and as sent (brotli)."""
    def sizes(name):
        path = os.path.join(out, name)
        sent = next((path + s for s in (".br", ".gz") if os.path.isfile(path + s)), path)
        return os.path.getsize(path), os.path.getsize(sent)

    for name in sorted(n for n in os.listdir(out) if re.fullmatch(r"pictures-\w+@2x\.pack", n)):
        raw, packed = sizes(name)
        print(f"  {name:20} {raw / 1e6:6.2f} MB  {packed / 1e6:6.2f} MB compressed "
              "(its language's, at @2x)")
    shared = [sizes(name) for name in precache if name != "./"]
    for name in ["tables-gp.wasm", "tables-gp.js", "common.pack"] + \
            ["pictures" + v + ".pack" for v in VARIANTS]:
        raw, packed = sizes(name)
        print(f"  {name:20} {raw / 1e6:6.2f} MB  {packed / 1e6:6.2f} MB compressed")
    cut = [sizes(os.path.join(FALLBACK_DIR, name))
           for name in os.listdir(os.path.join(out, FALLBACK_DIR)) if name.endswith(".ttf")]
    print(f"  fallback faces: {len(cut)} files, {sum(r for r, _ in cut) / 1e6:.2f} MB, "
          f"the largest {max(p for _, p in cut) / 1e6:.2f} MB compressed")
    for v in VARIANTS:
        raw, packed = sizes("pictures" + v + ".pack")
        total = sum(p for _, p in shared) + packed
        print(f"  first visit, pictures{v or ' plain'}: {total / 1e6:.2f} MB compressed")


if __name__ == "__main__":
    main()
