#!/usr/bin/env bash
# What recording the input costs. First the whole unattended demonstration (all
# nine sections chosen from the menu by timed input events) on the virtual
# clock, headless, without and with VIREO_RECORD_INPUT: the median wall time of
# RUNS runs. Then SECONDS of the demonstration on the real clock, headless,
# without a recording (the real clock) and with one (the paced clock): the
# processor time, and how the ticks keep to the monotonic clock, read from the
# times at which a shot at every tick was written: the spread of their lateness
# (each tick's lateness less the least of them: median, 99th percentile, most)
# and its drift from the first to the last second.
# Usage: bench/record_input.sh [out-folder] [runs] [seconds]   (default build/out, 5, 10)
set -euo pipefail
out=$(cd "${1:-build/out}" && pwd)
runs=${2:-5}
seconds=${3:-10}
work=$(mktemp -d /tmp/vireo-bench-record-input.XXXXXX)
trap 'rm -rf "$work"' EXIT
cp "$out/47demo.dat" "$work/"
cd "$work"

# Each section by its letter, with time to play to its end: a section that
# ends sooner waits in the menu, which the next letter leaves; one that is
# longer is cut short by it.
tick=1
: >all.events
for letter in I L C A P M F H S; do
  echo "$tick key $letter" >>all.events
  tick=$((tick + 2400))
done
echo "$tick break" >>all.events

median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
wall() {  # env...: the run's wall time in seconds
  local t0 t1
  t0=$(date +%s.%N)
  env "$@" VIREO_HOST=headless VIREO_CLOCK=virtual VIREO_INPUT="$work/all.events" "$out/47demo" >/dev/null || true
  t1=$(date +%s.%N)
  echo "$t1 - $t0" | bc -l
}
for mode in without with; do
  for _ in $(seq "$runs"); do
    if [ $mode = with ]; then wall VIREO_RECORD_INPUT="$work/all.rec"; else wall VIREO_MACHINE=pc; fi
  done | median | xargs printf "virtual clock, all nine sections, %s a recording: %.3f s (median of $runs)\n" $mode
done
echo "  $(grep -vc '^#' all.rec) events recorded over $((tick)) ticks"

last=$(( seconds * 1193182 / 65536 ))
for mode in real paced; do
  rm -rf shots && mkdir shots
  for t in $(seq 1 "$last"); do echo "$t shot $work/shots/$t.png"; done >real.events
  echo "$((last + 1)) break" >>real.events
  extra=()
  [ $mode = paced ] && extra=(VIREO_RECORD_INPUT="$work/real.rec")
  start=$(date +%s.%N)
  cpu=$( { /usr/bin/time -f '%U %S' env "${extra[@]}" VIREO_HOST=headless VIREO_CLOCK=real \
             VIREO_INPUT="$work/real.events" "$out/47demo" >/dev/null; } 2>&1 | tail -n 1 || true)
  python3 - "$start" "$last" "$mode" "$cpu" <<'EOF'
import os, sys
start, last, mode, cpu = float(sys.argv[1]), int(sys.argv[2]), sys.argv[3], sys.argv[4].split()
tick = 65536 / 1193182
late = [os.stat(f"shots/{t}.png").st_mtime_ns / 1e9 - start - t * tick for t in range(1, last + 1)]
base = min(late)
spread = sorted((x - base) * 1000 for x in late)
second = int(1 / tick)
drift = (sum(late[-second:]) - sum(late[:second])) / second * 1000
pick = lambda q: spread[min(len(spread) - 1, int(q * len(spread)))]
print(f"{mode:5} clock, {last} ticks: processor {float(cpu[0]) + float(cpu[1]):.2f} s; tick lateness"
      f" spread median {pick(0.5):.2f} ms, 99% {pick(0.99):.2f} ms, most {spread[-1]:.2f} ms;"
      f" drift {drift:+.2f} ms")
EOF
done
