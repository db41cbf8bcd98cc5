#!/usr/bin/env bash
# Processor use of the window while the demonstration runs unattended: the
# real data file and the real clock, the window under a virtual X server of its
# own, nothing pressed; the processor time of the program (and, beside it, of
# the X server) read from /proc over SECONDS, after the first second. Each run
# is a fresh start; the median of RUNS is printed last.
# Usage: bench/window_cpu.sh [out-folder] [seconds] [runs]
#        (default build/out, 60, 3); machine from VIREO_MACHINE (default pc)
set -euo pipefail
out=$(cd "${1:-build/out}" && pwd)
seconds=${2:-60}
runs=${3:-3}
machine=${VIREO_MACHINE:-pc}
work=$(mktemp -d /tmp/vireo-window-cpu.XXXXXX)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
cp "$out/47demo.dat" "$work/"
cd "$work"

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
server=$!
pids+=($server)
for _ in $(seq 100); do [ -s display ] && break; sleep 0.05; done
[ -s display ] || { echo "window_cpu: Xvfb did not start"; exit 1; }

cpu() { read -r -a f <"/proc/$1/stat"; echo $(( f[13] + f[14] )); }
hz=$(getconf CLK_TCK)
percent() { awk -v d="$1" -v hz="$hz" -v s="$seconds" 'BEGIN { printf "%.2f", 100 * d / hz / s }'; }
median() { tr ' ' '\n' | grep . | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

program=() server_use=()
for run in $(seq "$runs"); do
  DISPLAY=":$(cat display)" VIREO_HOST=window VIREO_MACHINE=$machine "$out/47demo" \
    </dev/null >/dev/null 2>&1 &
  pid=$!
  pids+=($pid)
  sleep 1  # past the start-up and the first picture
  p0=$(cpu "$pid"); s0=$(cpu "$server")
  sleep "$seconds"
  p1=$(cpu "$pid"); s1=$(cpu "$server")
  kill -0 "$pid" || { echo "window_cpu: the program ended early"; exit 1; }
  kill -TERM "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  program+=("$(percent $(( p1 - p0 )))")
  server_use+=("$(percent $(( s1 - s0 )))")
  echo "window_cpu: run $run: the program ${program[-1]}%, the X server ${server_use[-1]}% of a core"
done
echo "window_cpu: $machine, unattended in the window over $seconds s, median of $runs:" \
  "the program $(echo "${program[*]}" | median)% of a core," \
  "the X server $(echo "${server_use[*]}" | median)%"
