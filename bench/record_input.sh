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

# measure.py NAME=VALUE...: runs the program with those settings added, prints
# its start (seconds of the epoch), wall time and processor time in seconds.
cat >measure.py <<'EOF'
import os, subprocess, sys, time
env = dict(os.environ)
for kv in sys.argv[2:]:
    k, v = kv.split("=", 1)
    env[k] = v
start, t0 = time.time(), time.monotonic()
p = subprocess.Popen([sys.argv[1]], env=env, stdout=subprocess.DEVNULL)
_, _, use = os.wait4(p.pid, 0)
print(f"{start:.6f} {time.monotonic() - t0:.4f} {use.ru_utime + use.ru_stime:.3f}")
EOF
measure() { python3 measure.py "$out/47demo" "$@"; }
median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

virtual=(VIREO_HOST=headless VIREO_CLOCK=virtual VIREO_INPUT="$work/all.events")
for mode in without with; do
  extra=()
  [ $mode = with ] && extra=(VIREO_RECORD_INPUT="$work/all.rec")
  for _ in $(seq "$runs"); do measure "${virtual[@]}" "${extra[@]}" | cut -d' ' -f2; done | median |
    xargs printf "virtual clock, all nine sections, %s a recording: %.3f s (median of $runs)\n" $mode
done
echo "  $(grep -vc '^#' all.rec) events recorded over $tick ticks"

last=$(( seconds * 1193182 / 65536 ))
for mode in real paced; do
  rm -rf shots && mkdir shots
  for t in $(seq 1 "$last"); do echo "$t shot $work/shots/$t.png"; done >real.events
  echo "$((last + 1)) break" >>real.events
  extra=()
  [ $mode = paced ] && extra=(VIREO_RECORD_INPUT="$work/real.rec")
  read -r start _ cpu < <(measure "${extra[@]}" VIREO_HOST=headless VIREO_CLOCK=real \
                                  VIREO_INPUT="$work/real.events")
  python3 - "$start" "$last" "$mode" "$cpu" <<'EOF'
import os, sys
start, last, mode, cpu = float(sys.argv[1]), int(sys.argv[2]), sys.argv[3], float(sys.argv[4])
tick = 65536 / 1193182
late = [os.stat(f"shots/{t}.png").st_mtime_ns / 1e9 - start - t * tick for t in range(1, last + 1)]
base = min(late)
spread = sorted((x - base) * 1000 for x in late)
second = int(1 / tick)
drift = (sum(late[-second:]) - sum(late[:second])) / second * 1000
pick = lambda q: spread[min(len(spread) - 1, int(q * len(spread)))]
print(f"{mode:5} clock, {last} ticks: processor {cpu:.2f} s; tick lateness"
      f" spread median {pick(0.5):.2f} ms, 99% {pick(0.99):.2f} ms, most {spread[-1]:.2f} ms;"
      f" drift {drift:+.2f} ms")
EOF
done
