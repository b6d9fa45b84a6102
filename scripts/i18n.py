#!/usr/bin/env python3
"""The game's message catalogue, kept from its source.

  i18n.py pot OUT.pot      the template, as xgettext reads it from src/
  i18n.py check-pot        po/tables-gp.pot is what `pot` would write
  i18n.py check-literals [SRC]  no text a child or parent reads is left outside the catalogue
  i18n.py check-po         every po/<code>.po translates every message, placeholders kept
  i18n.py check-pages      each help page names the buttons as the game's catalogue does
"""
import pathlib
import html
import re
import subprocess
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parent.parent
PO = ROOT / "po"
KEYWORDS = ["-ktr", "-ktrn:1,2", "-kN_"]
# Diagnostics, traces, analytics names and SQL are for developers and machines.
NOT_SHOWN = re.compile(r"warn\(|throw |runtime_error|trace\.line|logEvent|AssetError|"
                       r"\bSELECT\b|\bINSERT\b|\bUPDATE\b|\bDELETE\b|\bCREATE\b|PRAGMA|VACUUM")
LITERAL = re.compile(r'"((?:[^"\\\n]|\\.)*)"')
MARKED = re.compile(r'\b(?:tr|trn|N_)\(\s*$')


def sources(src=ROOT / "src"):
    files = sorted(p for p in src.rglob("*") if p.suffix in (".cpp", ".hpp"))
    # The platform draws and reports; it owns no words of the game.
    return [p for p in files if "platform" not in p.relative_to(src).parts]


def pot(out):
    files = [str(p.relative_to(ROOT)) for p in sources()]
    subprocess.run(["xgettext", "--from-code=UTF-8", "--language=C++", *KEYWORDS,
                    "--add-comments=Translators:", "--add-location=file", "--sort-by-file",
                    "--package-name=tables-gp", "-o", str(out),
                    *files], cwd=ROOT, check=True, stderr=subprocess.DEVNULL)
    text = pathlib.Path(out).read_text(encoding="utf-8")
    # A template that changes at every build would never be current.
    text = re.sub(r'"POT-Creation-Date: [^"]*"', '"POT-Creation-Date: \\\\n"', text)
    text = text.replace('"Content-Type: text/plain; charset=CHARSET\\n"',
                        '"Content-Type: text/plain; charset=UTF-8\\n"')
    pathlib.Path(out).write_text(text, encoding="utf-8")


def check_pot():
    with tempfile.TemporaryDirectory() as tmp:
        fresh = pathlib.Path(tmp) / "fresh.pot"
        pot(fresh)
        if fresh.read_text(encoding="utf-8") != (PO / "tables-gp.pot").read_text(encoding="utf-8"):
            print("po/tables-gp.pot is out of date: run scripts/i18n.py pot po/tables-gp.pot "
                  "and bring the new messages into po/*.po (msgmerge)")
            return 1
    return 0


def looks_like_words(text):
    if not re.search(r"[A-Za-z]{2,}", text):
        return False
    if re.fullmatch(r"[\w./%@:<>-]*", text) and re.search(r"[_./@%-]", text):
        return False  # keys, file names, font names
    if text.startswith("<"):
        return False  # markup
    return bool(re.search(r"[a-z] [a-z]|[!?.]$|^[A-Z][a-z]+|^[A-Z]{2,}$", text))


def stray_literals(src):
    allowed = set((PO / "not-texts.txt").read_text(encoding="utf-8").splitlines())
    found = []
    for path in sources(src):
        previous = ""
        for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            code = line.split("//")[0] if not line.lstrip().startswith("#include") else ""
            for m in LITERAL.finditer(code):
                before = previous + code[:m.start()]
                if MARKED.search(before) or re.search(r'\b(?:tr|trn|N_)\((?:[^()]|"[^"]*")*$',
                                                      before):
                    continue
                if NOT_SHOWN.search(code) or NOT_SHOWN.search(previous):
                    continue
                text = m.group(1)
                # The records' diagnostics and the navigation table's notes are in pieces
                # that start small; what they show a parent is marked for the catalogue.
                quiet = path.parts[-2] in ("records", "navigation") and re.match(
                    r"[ ,;)a-z]|[A-Z ]+$|[A-Z][a-z]+[A-Z]\w*$|.* NOT NULL", text)
                if looks_like_words(text) and not quiet and text not in allowed:
                    found.append(f"{path.relative_to(src)}:{number}: \"{text}\"")
            previous = code.strip()
    return found


def check_literals(src=ROOT / "src"):
    found = stray_literals(pathlib.Path(src))
    for f in found:
        print(f)
    if found:
        print("texts shown to a player go through the catalogue (tr, trn, N_); a literal that "
              "is never shown goes in po/not-texts.txt")
    return 1 if found else 0


def entries(path):
    """(msgid, [msgstr...], comments) for each message of a .po file."""
    out, current, key, comments = [], None, None, []

    def flush():
        if current is not None:
            out.append(current)

    for raw in path.read_text(encoding="utf-8").splitlines():
        line = raw.strip()
        if line.startswith("#"):
            if current is not None and key is not None:
                flush()
                current, key = None, None
            comments.append(line)
            continue
        m = re.match(r'(msgid|msgid_plural|msgstr(?:\[\d+\])?)\s+"(.*)"$', line)
        if m:
            if m.group(1) == "msgid":
                flush()
                current = {"msgid": "", "plural": None, "msgstr": [], "comments": comments}
                comments = []
            key = m.group(1)
            value = m.group(2)
            if key == "msgid":
                current["msgid"] = value
            elif key == "msgid_plural":
                current["plural"] = value
            else:
                current["msgstr"].append(value)
            continue
        m = re.match(r'"(.*)"$', line)
        if m and current is not None:
            if key == "msgid":
                current["msgid"] += m.group(1)
            elif key == "msgid_plural":
                current["plural"] += m.group(1)
            else:
                current["msgstr"][-1] += m.group(1)
        elif not line and current is not None:
            flush()
            current, key = None, None
    flush()
    return [e for e in out if e["msgid"]]


def check_po():
    wanted = {e["msgid"]: e for e in entries(PO / "tables-gp.pot")}
    problems = []
    codes = sorted(p.stem for p in PO.glob("*.po"))
    for code in codes:
        path = PO / f"{code}.po"
        result = subprocess.run(["msgfmt", "--check", "-o", "/dev/null", str(path)],
                                capture_output=True, text=True)
        if result.returncode != 0:
            problems.append(f"{code}: {result.stderr.strip()}")
        have = {e["msgid"]: e for e in entries(path)}
        for msgid in wanted:
            e = have.get(msgid)
            if e is None:
                problems.append(f"{code}: missing \"{msgid}\"")
                continue
            if any("fuzzy" in c for c in e["comments"]):
                problems.append(f"{code}: fuzzy \"{msgid}\"")
            for s in e["msgstr"]:
                same = s == msgid or (e["plural"] is not None and s == e["plural"])
                kept = any("kept as in English" in c for c in e["comments"])
                if not s or (same and not kept):
                    problems.append(f"{code}: untranslated \"{msgid}\"")
                names = set(re.findall(r"\{(\w+)\}", msgid))
                if set(re.findall(r"\{(\w+)\}", s)) != names:
                    problems.append(f"{code}: placeholders differ in \"{msgid}\"")
        for msgid in have:
            if msgid not in wanted:
                problems.append(f"{code}: \"{msgid}\" is no longer in the game")
    for p in problems:
        print(p)
    if not codes:
        print("no catalogues in po/")
        return 1
    return 1 if problems else 0


# What the help pages tell a child to tap, or name as the race types: the page must use the
# words the button or the race selection shows in that language.
PAGE_TERMS = {"info-help.html": ["Change", "GO", "Hint", "Try again", "In Order", "Random",
                                 "Missing Number"]}


def page_text(path):
    return html.unescape(re.sub(r"<[^>]+>", "", path.read_text(encoding="utf-8")))


def check_pages(pages=ROOT / "assets" / "html"):
    problems = []
    for code in sorted(p.stem for p in PO.glob("*.po")):
        words = {e["msgid"]: e["msgstr"][0] for e in entries(PO / f"{code}.po") if e["msgstr"]}
        for page, terms in PAGE_TERMS.items():
            path = pages / code / page
            if not path.exists():
                continue  # shown in English
            text = page_text(path)
            for term in terms:
                if words.get(term, term) not in text:
                    problems.append(f"{code}/{page}: \"{term}\" reads \"{words.get(term)}\" in "
                                    "the game, not on the page")
    for page, terms in PAGE_TERMS.items():
        text = page_text(pages / page)
        problems += [f"{page}: no \"{t}\"" for t in terms if t not in text]
    for p in problems:
        print(p)
    return 1 if problems else 0


def main(argv):
    if len(argv) >= 2 and argv[1] == "pot" and len(argv) == 3:
        pot(argv[2])
        return 0
    commands = {"check-pot": check_pot, "check-literals": check_literals, "check-po": check_po,
                "check-pages": check_pages}
    if len(argv) == 2 and argv[1] in commands:
        return commands[argv[1]]()
    if len(argv) == 3 and argv[1] == "check-literals":
        return check_literals(argv[2])
    print(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
