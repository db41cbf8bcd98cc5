#!/usr/bin/env bash
# Processor use of the demonstration while it only waits: runs the program on the
# real clock for a few seconds and reads its processor time from /proc.
# Usage: bench/idle_cpu.sh [out-folder] [seconds] [host]   (default build/out, 5, headless)
set -euo pipefail
out=${1:-build/out}
seconds=${2:-5}
host=${3:-headless}
cd "$out"
[ -f 47demo.dat ] || { echo "idle_cpu: no 47demo.dat in $out"; exit 1; }
VIREO_HOST=$host VIREO_MACHINE=${VIREO_MACHINE:-handheld} ./47demo </dev/null >/dev/null &
pid=$!
sleep 1  # past the start-up
read -r -a a < "/proc/$pid/stat"
t0=$(( a[13] + a[14] ))
sleep "$seconds"
read -r -a b < "/proc/$pid/stat"
t1=$(( b[13] + b[14] ))
kill -TERM "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
hz=$(getconf CLK_TCK)
awk -v d=$(( t1 - t0 )) -v hz="$hz" -v s="$seconds" -v h="$host" \
  'BEGIN { printf "idle_cpu: %s host, %.2f%% of a core over %d s\n", h, 100 * d / hz / s, s }'
