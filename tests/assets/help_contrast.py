#!/usr/bin/env python3
"""help_contrast.py HTML_DIR

Every text colour of the help pages' style sheets, and every colour written into a page,
stands at least 4.5:1 against the page's white, as WCAG AA asks of normal text.
"""

import glob
import os
import re
import sys

MINIMUM = 4.5


def luminance(hex_colour):
    channels = [int(hex_colour[i:i + 2], 16) / 255 for i in (0, 2, 4)]
    linear = [c / 12.92 if c <= 0.03928 else ((c + 0.055) / 1.055) ** 2.4 for c in channels]
    return 0.2126 * linear[0] + 0.7152 * linear[1] + 0.0722 * linear[2]


def contrast(a, b):
    la, lb = sorted((luminance(a), luminance(b)), reverse=True)
    return (la + 0.05) / (lb + 0.05)


def main(html_dir):
    files = glob.glob(os.path.join(html_dir, "**", "*.css"), recursive=True) + \
        glob.glob(os.path.join(html_dir, "**", "*.html"), recursive=True)
    checked, low = 0, []
    for path in files:
        with open(path, encoding="utf-8") as f:
            text = f.read()
        # "color:" alone, not "background-color:" nor "border-...-color:".
        for match in re.finditer(r"(?<![-\w])color\s*:\s*#([0-9a-fA-F]{6})", text):
            checked += 1
            ratio = contrast(match.group(1), "ffffff")
            if ratio < MINIMUM:
                low.append(f"{os.path.relpath(path, html_dir)}: #{match.group(1)} is "
                           f"{ratio:.2f}:1 on white")
    if checked == 0:
        sys.exit(f"no text colour found under {html_dir}")
    for line in low:
        print(line)
    print(f"{checked} text colours, {len(low)} below {MINIMUM}:1")
    sys.exit(1 if low else 0)


if __name__ == "__main__":
    main(sys.argv[1])
