#!/usr/bin/env python3
"""Lays out the browser build's static folder: the page, the game's files packed so that
a device fetches only its own pictures' variant, and a service worker whose cache name
changes with every build.

usage: site.py ASSETS PAGE_DIR BUILT_DIR OUT_DIR
  ASSETS    a desktop build's assets folder
  PAGE_DIR  src/platform/web (the page, its script, the manifest, the worker)
  BUILT_DIR where emcc wrote tables-gp.js and tables-gp.wasm
"""
import gzip
import hashlib
import json
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile

# Sounds travel as Ogg Vorbis under their own names (the mixer tells a file's kind by its
# content): the tune is a seventeenth of its size, the effects a tenth.
SOUNDS = "audio/"
VARIANTS = ["", "@2x", "@4x"]
# Faces for letters the game's own fonts lack (emoji, other scripts): many times the size
# of everything else, so they come in a package of their own after the game has started.
FALLBACK_FONTS = "fonts/Fallback-"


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
    packs = {"common": [], "fallback-fonts": []}
    packs.update({"pictures" + v: [] for v in VARIANTS})
    for root, _, names in os.walk(assets):
        for name in names:
            full = os.path.join(root, name)
            rel = os.path.relpath(full, assets).replace(os.sep, "/")
            # The window's icon is the one picture asked for by name, whatever the screen.
            variant = None if rel.startswith("icon/") else variant_of(rel)
            small = rel.startswith(SOUNDS) and rel.endswith(".wav")
            data = small_sound(full) if small else open(full, "rb").read()
            if rel.startswith(FALLBACK_FONTS):
                packs["fallback-fonts"].append((rel, data))
            else:
                packs["common" if variant is None else "pictures" + variant].append((rel, data))
    for name, files in packs.items():
        write_pack(os.path.join(out, name + ".pack"), sorted(files))

    # Help pages are shown by the browser itself, straight from the folder.
    shutil.copytree(os.path.join(assets, "html"), os.path.join(out, "html"))
    shutil.copytree(os.path.join(assets, "icon"), os.path.join(out, "icon"))
    shutil.copytree(os.path.join(assets, "fonts"), os.path.join(out, "fonts"),
                    ignore=shutil.ignore_patterns("*.txt", "Fallback-*"))
    for name in ["index.html", "page.js", "manifest.webmanifest"]:
        shutil.copy(os.path.join(page_dir, name), out)
    for name in ["tables-gp.js", "tables-gp.wasm"]:
        shutil.copy(os.path.join(built, name), out)

    # Every file but the pictures and the fonts is kept for offline starts at install; a
    # device's own pictures (and fonts) join the cache when it first fetches them.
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
    precache = ["./"] + [f for f in files if not f.startswith(("pictures", "fonts/", "fallback-"))]
    worker = open(os.path.join(page_dir, "sw.js")).read()
    worker = worker.replace("@VERSION@", version).replace("@FILES@", json.dumps(precache))
    with open(os.path.join(out, "sw.js"), "w") as f:
        f.write(worker)
    print(f"site.py: {out} version {version}")
    report(out, precache)


def report(out, precache):
    """What a device downloads on its first visit, as stored and compressed (gzip -9)."""
    def sizes(name):
        data = open(os.path.join(out, name), "rb").read()
        return len(data), len(gzip.compress(data, 9))

    shared = [sizes(name) for name in precache if name != "./"]
    for name in ["tables-gp.wasm", "tables-gp.js", "common.pack", "fallback-fonts.pack"] + \
            ["pictures" + v + ".pack" for v in VARIANTS]:
        raw, packed = sizes(name)
        print(f"  {name:20} {raw / 1e6:6.2f} MB  {packed / 1e6:6.2f} MB compressed")
    for v in VARIANTS:
        raw, packed = sizes("pictures" + v + ".pack")
        total = sum(p for _, p in shared) + packed
        print(f"  first visit, pictures{v or ' plain'}: {total / 1e6:.2f} MB compressed")


if __name__ == "__main__":
    main()
