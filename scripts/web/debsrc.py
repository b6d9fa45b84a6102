#!/usr/bin/env python3
"""Prints deb-src entries (deb822) mirroring this machine's Debian binary entries: the same
addresses, suites, components and keyrings, for this release's suites only."""
import glob
import re

codename = ""
for line in open("/etc/os-release"):
    if line.startswith("VERSION_CODENAME="):
        codename = line.split("=", 1)[1].strip().strip('"')


def ours(suites):
    return [s for s in suites if s == codename or s.startswith(codename + "-")]


entries = []
for path in sorted(glob.glob("/etc/apt/sources.list.d/*.sources")):
    for stanza in re.split(r"\n\s*\n", open(path).read()):
        fields = {}
        for line in stanza.splitlines():
            if line.startswith("#") or ":" not in line or line[0].isspace():
                continue
            name, value = line.split(":", 1)
            fields[name.strip().lower()] = value.strip()
        if "deb" not in fields.get("types", "").split():
            continue
        suites = ours(fields.get("suites", "").split())
        if suites:
            entries.append((fields["uris"], suites, fields.get("components", "main"),
                            fields.get("signed-by", "")))
for path in ["/etc/apt/sources.list"] + sorted(glob.glob("/etc/apt/sources.list.d/*.list")):
    try:
        lines = open(path).read().splitlines()
    except OSError:
        continue
    for line in lines:
        words = line.split("#", 1)[0].split()
        if not words or words[0] != "deb":
            continue
        words = words[1:]
        options = ""
        if words and words[0].startswith("["):
            while words and not options.endswith("]"):
                options += " " + words.pop(0)
        if len(words) >= 2 and ours([words[1]]):
            keyring = re.search(r"signed-by=(\S+?)\]?(\s|$)", options)
            entries.append((words[0], [words[1]], " ".join(words[2:]) or "main",
                            keyring.group(1) if keyring else ""))
for uris, suites, components, keyring in entries:
    print("Types: deb-src")
    print("URIs: " + uris)
    print("Suites: " + " ".join(suites))
    print("Components: " + components)
    if keyring:
        print("Signed-By: " + keyring)
    print()
