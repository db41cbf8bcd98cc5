#!/usr/bin/env bash
# Processor use of the page in headless Chromium while the demonstration waits
# (the menu, the help picture, a pause held with Ctrl, the page hidden), from
# the browser's own figures, with a blank page and the intro playing beside
# them; then the size of the page's folder, as it is and compressed. The goals: under 1% of a core while waiting, under
# 1 MB in all.
# Usage: bench/web_cpu.sh [page-folder] [runs] [seconds]
#        (default build-web/out, 5, 10; npm ci in tests/web first)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
page=$(cd "${1:-$root/build-web/out}" && pwd)
runs=${2:-5}
seconds=${3:-10}
[ -d "$root/tests/web/node_modules/playwright-core" ] || {
  echo "web_cpu: the test's npm packages are missing: (cd tests/web && npm ci)"; exit 1; }
node "$root/tests/web/cpu.mjs" --page "$page" --runs "$runs" --seconds "$seconds"
bytes=$(find "$page" -type f -printf '%s\n' | awk '{ s += $1 } END { print s + 0 }')
files=$(cd "$page" && find . -type f -printf '%P %s\n' | sort | awk '{ printf "%s%s %d", (NR > 1 ? ", " : ""), $1, $2 }')
# As a server that compresses sends it: each file by gzip -9.
zipped=$(find "$page" -type f -exec sh -c 'gzip -9c "$1" | wc -c' _ {} \; | awk '{ s += $1 } END { print s + 0 }')
awk -v b="$bytes" -v f="$files" 'BEGIN { printf "web_cpu: the page folder holds %d bytes (%.1f%% of 1 MB): %s\n", b, 100 * b / 1048576, f }'
awk -v z="$zipped" 'BEGIN { printf "web_cpu: compressed file by file (gzip -9): %d bytes (%.1f%% of 1 MB)\n", z, 100 * z / 1048576 }'
