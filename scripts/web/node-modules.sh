#!/usr/bin/env bash
# web/node-modules.sh: installs the browser tests' npm packages, as tests/web's lockfile
# pins them, into a cache outside the checkout (one folder per lockfile) and prints the
# folder holding node_modules. Quick once done.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
lock="$here/tests/web/package-lock.json"
key=$(cat "$here/tests/web/package.json" "$lock" | sha256sum | cut -c1-12)
dir="${XDG_CACHE_HOME:-$HOME/.cache}/tables-gp/node/$key"
if [ ! -f "$dir/done" ]; then
    mkdir -p "$dir"
    exec 9>"$dir.lock"
    flock 9
    if [ ! -f "$dir/done" ]; then
        cp "$here/tests/web/package.json" "$lock" "$dir/"
        # No install scripts: the tests drive Debian's own browsers, none is downloaded.
        (cd "$dir" && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error >&2)
        touch "$dir/done"
    fi
fi
echo "$dir"
