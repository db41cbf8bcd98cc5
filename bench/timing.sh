#!/usr/bin/env bash
# How punctual the machine's time is, measured by the machine itself
# (VIREO_TIMING_LOG): on the real clock, headless, a long pause (Ctrl held from
# tick 20, so that the program waits tick by tick) and an unattended run of the
# demonstration, MINUTES each (10 unless told), then a minute in the menu with a
# key every ten ticks. Prints for each run how late the ticks and the waits that
# reached their due time came (median, 99th percentile, largest), the drift of
# the ticks against the monotonic clock (the slope of their lateness, in ppm),
# and for the keys the time from a key's arrival to the next present of the
# screen. Beside each run, as a yardstick, a bare loop sleeps to the same tick
# times (vireo_sleep_loop): what the system's sleeps alone cost meanwhile, as
# other work on the machine makes them late too. The runs go one after the
# other, so that they do not disturb each other.
# Usage: bench/timing.sh [minutes] [out-folder]   (default 10, build/out)
set -euo pipefail
minutes=${1:-10}
[[ $minutes =~ ^[1-9][0-9]{0,4}$ ]] || { echo "timing: minutes is a whole number from 1" >&2; exit 2; }
out=$(cd "${2:-build/out}" && pwd)
work=$(mktemp -d /tmp/vireo-timing.XXXXXX)
trap 'rm -rf "$work"' EXIT
cp "$out/47demo.dat" "$work/"
cd "$work"

# Ticks of 65536 periods of the 1193182 Hz clock in a number of seconds.
ticks_for() { echo $(( $1 * 1193182 / 65536 )); }
end=$(ticks_for $(( minutes * 60 )))

run() {  # name, events, ticks
  printf '%s' "$2" >"$1.events"
  "$out/vireo_sleep_loop" "$3" >"$1.loop" &
  local loop=$!
  VIREO_HOST=headless VIREO_CLOCK=real VIREO_INPUT="$1.events" VIREO_TIMING_LOG="$1.log" \
    "$out/47demo" </dev/null >"$1.out" || true
  wait "$loop"
  grep -q 'Thank you for watching' "$1.out" || { echo "timing: the $1 run did not end by its break:" >&2; cat "$1.out" >&2; exit 1; }
}

echo "timing: $minutes min of a long pause, $minutes min unattended, 1 min of keys; real clock, headless"
run pause "20 ctrl down
$end break
" "$end"
run unattended "$end break
" "$end"
keys="10 key Esc
"
key_end=$(ticks_for 60)
for (( t = 40; t < key_end; t += 10 )); do
  if (( t / 10 % 2 )); then keys+="$t key Down"$'\n'; else keys+="$t key Up"$'\n'; fi
done
run keys "$keys$key_end break
" "$key_end"

python3 - pause.log unattended.log keys.log <<'PY'
import sys

PERIOD_MS = 1000.0 / 1193182

def read(path):
    ticks, waits, keys, presents = [], [], [], []
    for line in open(path):
        f = line.split()
        if f[0] == "T":
            ticks.append((int(f[2]), int(f[3])))
        elif f[0] == "W" and f[1] != "-" and f[3] == "d":
            waits.append((int(f[1]), int(f[2])))
        elif f[0] == "K":
            keys.append(int(f[2]))
        elif f[0] == "P":
            presents.append(int(f[1]))
    return ticks, waits, keys, presents

def pct(values, p):
    v = sorted(values)
    return v[min(len(v) - 1, int(p / 100 * len(v)))] if v else float("nan")

def late(pairs):
    return [(at - due) * PERIOD_MS for due, at in pairs]

def drift_ppm(pairs):
    # The least-squares slope of lateness against the due time.
    n = len(pairs)
    if n < 2:
        return float("nan")
    mx = sum(d for d, _ in pairs) / n
    my = sum(a - d for d, a in pairs) / n
    sxx = sum((d - mx) ** 2 for d, _ in pairs)
    sxy = sum((d - mx) * ((a - d) - my) for d, a in pairs)
    return sxy / sxx * 1e6

fmt = "{:<11} {:>7} {:>8} {:>8} {:>8}  {:>7} {:>8} {:>8} {:>8}  {:>9}"
print(fmt.format("run", "ticks", "median", "p99", "max", "waits", "median", "p99", "max", "drift"))
print(fmt.format("", "", "ms late", "ms", "ms", "", "ms late", "ms", "ms", "ppm"))
for name, path in zip(("pause", "unattended", "keys"), sys.argv[1:]):
    ticks, waits, keys, presents = read(path)
    t, w = late(ticks), late(waits)
    print(fmt.format(name, len(t), "%.3f" % pct(t, 50), "%.3f" % pct(t, 99), "%.3f" % max(t),
                     len(w), "%.3f" % pct(w, 50), "%.3f" % pct(w, 99), "%.3f" % max(w),
                     "%.3f" % drift_ppm(ticks)))
    n, median, p99, most = open(path[:-len(".log")] + ".loop").read().split()
    print(fmt.format("  sleep loop", n, median, p99, most, "", "", "", "", ""))
    if name == "keys":
        shown, i = [], 0
        for k in keys:
            while i < len(presents) and presents[i] < k:
                i += 1
            if i < len(presents):
                shown.append((presents[i] - k) * PERIOD_MS)
        print("key to screen: %d keys, median %.3f ms, p99 %.3f ms, max %.3f ms"
              % (len(shown), pct(shown, 50), pct(shown, 99), max(shown)))
PY
