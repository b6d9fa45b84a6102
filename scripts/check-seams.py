#!/usr/bin/env python3
"""Fails, naming the chain, when a module reaches a header of a layer it must not know.

The race, the answers and the players' records run whole in tests without a window; they
may use the clock and the folders, never the renderer, input, audio, the device or a
backend. The shell is an engine: it knows nothing of the game's records or screens.
Includes are followed through the project's own headers.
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
    src = Path(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).parent.parent / "src")
    files = sorted(str(p.relative_to(src)) for p in src.rglob("*") if p.suffix in (".cpp", ".hpp"))
    bad = []
    for patterns, forbidden in RULES:
        for name in files:
            if any(fnmatch.fnmatch(name, p) for p in patterns):
                chain = first_forbidden(src, name, forbidden)
                if chain:
                    bad.append(" -> ".join(chain))
    if bad:
        print("a module reaches a header of a layer it must not know:", file=sys.stderr)
        for line in bad:
            print("  " + line, file=sys.stderr)
        return 1
    print(f"seams: {len(files)} sources keep to their capabilities")
    return 0


if __name__ == "__main__":
    sys.exit(main())
