#!/usr/bin/env bash
# man_help_check.sh MANPAGE BINARY
# The manual page and --help tell of the same options and the same files: every option of
# one is in the other, and every file --help lists is an entry of the page's FILES.
set -euo pipefail
man="$1" binary="$2"
fail() { echo "FAIL: $*" >&2; exit 1; }

help="$("$binary" --help)"
# The page's text with its escapes and fonts undone.
page="$(sed 's/\\-/-/g; s/\\f[BIRP]//g' "$man")"
help_options="$(grep -o -- '--[a-z][a-z-]*' <<<"$help" | sort -u)"
page_options="$(grep -o -- '--[a-z][a-z-]*' <<<"$page" | sort -u)"
[ -n "$help_options" ] || fail "--help names no option"
missing="$(comm -23 <(echo "$help_options") <(echo "$page_options"))"
[ -z "$missing" ] || fail "options of --help missing from the manual page:" $missing
extra="$(comm -13 <(echo "$help_options") <(echo "$page_options"))"
[ -z "$extra" ] || fail "options of the manual page that --help does not know:" $extra

# --help's files: the first word of each line below its "files" line.
help_files="$(sed -n '/^files/,$ s/^  \([^ ][^ ]*\).*/\1/p' <<<"$help" | sort -u)"
# The page's: the item heads of its FILES section.
page_files="$(awk '/^\.SH FILES/ {on = 1; next} /^\.SH/ {on = 0}
                   on && prev == ".TP" && /^\.I / {print $2} {prev = $0}' <<<"$page" | sort -u)"
[ "$(wc -l <<<"$help_files")" -ge 5 ] || fail "--help lists too few files: $help_files"
[ "$help_files" = "$page_files" ] ||
    fail "files differ: --help has" $help_files "and the manual page" $page_files
echo "manual page and --help: $(wc -l <<<"$help_options") options, $(wc -l <<<"$help_files") files"
