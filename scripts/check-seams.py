#!/usr/bin/env python3
"""Fails, naming the chain, when a module reaches a header of a layer it must not know.

The race, the answers and the players' records run whole in tests without a window; they
may use the clock and the folders, never the renderer, input, audio, the device or a
backend. The shell is an engine: it knows nothing of the game's records or screens.
Includes are followed through the project's own headers.

Then each folder's own includes and forward declarations are held to the layer matrix of
docs/ARCHITECTURE.md (the table after the "layer matrix" marker): a folder may name only
itself and the folders its row lists. A forward declaration names the folder whose header
defines that class. Usage: check-seams.py [SRC [MATRIX]].
"""
import fnmatch
import re
import sys
from pathlib import Path

# Which sources, and the headers none of them may reach.
RULES = [
    (
        ["questions/*", "race/RaceState.*", "players/profiles.*"],
        [
            "platform/Platform.hpp",
            "platform/Renderer.hpp",
            "platform/Input.hpp",
            "platform/Audio.hpp",
            "platform/System.hpp",
            "platform/sdl/*",
            "platform/headless/*",
            "platform/web/*",
            "shell/Display.hpp",
            "<SDL*",
        ],
    ),
    (
        ["shell/*"],
        ["records/*", "players/*", "race/*", "progression/*", "help/*", "parents/*", "game/*"],
    ),
]

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"][^>"]+[>"])', re.MULTILINE)
FORWARD = re.compile(r"^(?:class|struct) (\w+);", re.MULTILINE)
DEFINITION = re.compile(r"^(?:class|struct) (\w+)(?: final)?\s*(?:\{|:(?!:))", re.MULTILINE)
MARKER = "<!-- layer matrix -->"


def folder_of(name: str) -> str:
    """platform/sdl/x.hpp -> platform/sdl, entry/web/x.cpp -> entry/web, race/x.hpp -> race."""
    parts = Path(name).parts
    if parts[0] in ("platform", "entry") and len(parts) > 2:
        return "/".join(parts[:2])
    return parts[0] if len(parts) > 1 else name


def read_matrix(path: Path):
    """Each folder's allowed neighbours."""
    text = path.read_text()
    if MARKER not in text:
        sys.exit(f"{path}: no '{MARKER}' table")
    allowed = {}
    for line in text.split(MARKER, 1)[1].splitlines()[1:]:
        if not line.startswith("|"):
            if allowed:
                break
            continue
        cells = [c.strip() for c in line.strip().strip("|").split("|")]
        names = [re.findall(r"`([^`]+)`", c) for c in cells]
        if not names[0] or cells[0].startswith("-"):
            continue
        allowed[names[0][0]] = set(names[1]) if len(names) > 1 else set()
    return allowed


def matrix_breaches(src: Path, files, allowed):
    """Includes and forward declarations outside a folder's row."""
    defined = {}
    for name in files:
        if name.endswith(".hpp"):
            for cls in DEFINITION.findall((src / name).read_text(errors="replace")):
                defined.setdefault(cls, set()).add(folder_of(name))
    bad = []
    for name in files:
        own = folder_of(name)
        if own not in allowed:
            bad.append(f"{name}: folder {own} has no row in the layer matrix")
            continue
        ok = allowed[own] | {own}
        text = (src / name).read_text(errors="replace")
        named = [(folder_of(i[1:-1]), i[1:-1]) for i in INCLUDE.findall(text)
                 if i[0] == '"' and (src / i[1:-1]).is_file()]
        for cls in FORWARD.findall(text):
            homes = defined.get(cls, set())
            if homes and not homes & ok:
                named.append((sorted(homes)[0], "class " + cls))
        for target, what in named:
            if target not in ok:
                bad.append(f"{name} -> {what}: {own} may not name {target}")
    return bad


def includes(src: Path, name: str):
    """The includes of one project file: project ones by path, system ones as <name>."""
    out = []
    for token in INCLUDE.findall((src / name).read_text(errors="replace")):
        inner = token[1:-1]
        if token[0] == '"' and (src / inner).is_file():
            out.append(inner)
        elif token[0] == "<":
            out.append("<" + inner + ">")
    return out


def first_forbidden(src: Path, start: str, forbidden):
    """The include chain from start to a forbidden header, or None."""
    seen = {start}
    todo = [[start]]
    while todo:
        chain = todo.pop()
        for inc in includes(src, chain[-1]):
            if any(fnmatch.fnmatch(inc, f) for f in forbidden):
                return chain + [inc]
            if not inc.startswith("<") and inc not in seen:
                seen.add(inc)
                todo.append(chain + [inc])
    return None


def main():
    root = Path(__file__).parent.parent
    src = Path(sys.argv[1]) if len(sys.argv) > 1 else root / "src"
    matrix = Path(sys.argv[2]) if len(sys.argv) > 2 else root / "docs" / "ARCHITECTURE.md"
    files = sorted(str(p.relative_to(src)) for p in src.rglob("*") if p.suffix in (".cpp", ".hpp"))
    bad = []
    for patterns, forbidden in RULES:
        for name in files:
            if any(fnmatch.fnmatch(name, p) for p in patterns):
                chain = first_forbidden(src, name, forbidden)
                if chain:
                    bad.append(" -> ".join(chain))
    bad += matrix_breaches(src, files, read_matrix(matrix))
    if bad:
        print("a module reaches a header of a layer it must not know:", file=sys.stderr)
        for line in bad:
            print("  " + line, file=sys.stderr)
        return 1
    print(f"seams: {len(files)} sources keep to their capabilities and the layer matrix")
    return 0


if __name__ == "__main__":
    sys.exit(main())
