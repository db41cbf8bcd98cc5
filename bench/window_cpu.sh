#!/usr/bin/env bash
# Processor use of the window while the demonstration runs unattended: the
# real data file and the real clock, the window under a virtual X server of its
# own, nothing pressed; the processor time of the program (and, beside it, of
# the X server) read from /proc over SECONDS, after the first second. Each run
# is a fresh start; the median of RUNS is printed last.
# With --profile, one run under perf (linux-perf) instead: the shares of the
# program's processor time spent in the window's presents (present: finding
# what changed; draw: scaling it and sending it to the X server), in its waits
# for events and in the machine's ticks.
# Usage: bench/window_cpu.sh [--profile] [out-folder] [seconds] [runs]
#        (default build/out, 60, 3); machine from VIREO_MACHINE (default pc)
set -euo pipefail
profile=
[ "${1:-}" = --profile ] && { profile=1; shift; }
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

# Nanoseconds on a processor, of every thread (the kernel's scheduler
# statistics, finer than the clock ticks of /proc/PID/stat).
cpu() { local t=0 f a; for f in /proc/"$1"/task/*/schedstat; do read -r a _ <"$f" && t=$((t + a)); done; echo "$t"; }
percent() { awk -v d="$1" -v s="$seconds" 'BEGIN { printf "%.3f", 100 * d / 1e9 / s }'; }
median() { tr ' ' '\n' | grep . | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

if [ -n "$profile" ]; then
  command -v perf >/dev/null || { echo "window_cpu: --profile needs perf (linux-perf)"; exit 1; }
  DISPLAY=":$(cat display)" VIREO_HOST=window VIREO_MACHINE=$machine timeout -s TERM "$seconds" \
    perf record -q -F 2000 --call-graph dwarf,16384 -o "$work/perf.data" "$out/47demo" \
    </dev/null >/dev/null 2>&1 || true
  perf report -i "$work/perf.data" --comm 47demo --children --sort sym -g none --percent-limit 0 \
    2>/dev/null >"$work/report.txt"
  samples=$(perf report -i "$work/perf.data" --comm 47demo --stdio 2>/dev/null | awk '/^# Samples:/ && !n++ { print $3 }')
  echo "window_cpu: $machine, one run of $seconds s under perf, $samples samples of the program's"
  echo "processor time; the share of each function with what it calls, and by itself:"
  grep -E '\] (demo_main|Machine::sync|\(anonymous namespace\)::WindowHost::|SDL_UpdateWindowSurface|XShmPutImage)' \
    "$work/report.txt" | sed 's/(anonymous namespace):://; s/^ */  /' || true
  echo "  (the rest of the time has no call chain in the program: the kernel's side of its waits and reads)"
  exit 0
fi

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
