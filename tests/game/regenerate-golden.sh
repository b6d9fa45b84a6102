#!/usr/bin/env bash
# Rewrites tests/game/journey.trace from the built game after a deliberate change of
# screens, transitions or race flow; review `git diff` before committing it.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${1:-$here/build}"
cmake --build "$build" --target test_game -j"$(nproc)"
TGP_REGENERATE_GOLDEN=1 "$build/tests/test_game" --gtest_filter='GoldenTrace.AFixedJourney*'
git -C "$here" diff --stat -- tests/game/journey.trace
