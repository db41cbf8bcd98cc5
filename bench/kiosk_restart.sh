#!/usr/bin/env bash
# How quickly the kiosk's loop (qk-vireo-kiosk) brings the demonstration back,
# installed with cmake --install into a folder of its own:
#
#   window   under a virtual X server, the demonstration full screen; each
#            round, 2.5 s after it came back, it is ended by the interrupt (as
#            Ctrl+C or a closed window end it) and the time until its new
#            window is on the screen is read
#   quick    a program that ends at once, over and over (a program that cannot
#            start): from each end to the next start
#   later    a program that ends after 2.5 s of running (Esc at the menu, a
#            crash after a while): from each end to the next start
#
# Usage: bench/kiosk_restart.sh [build-folder] [rounds]   (default build, 5)
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
rounds=${2:-5}
work=$(mktemp -d /tmp/vireo-kiosk-bench.XXXXXX)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
cmake --install "$build" --prefix "$work/usr" >/dev/null
kiosk="$work/usr/bin/qk-vireo-kiosk"
export HOME="$work/home" XDG_RUNTIME_DIR="$work/run"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
now() { date +%s.%N; }
report() {  # name, file of gaps in seconds
  sort -n "$2" | awk -v name="$1" '{ g[NR] = $1 } END {
    printf "%-7s %d restarts: min %.3f s, median %.3f s, max %.3f s\n", name, NR, g[1], g[int((NR + 1) / 2)], g[NR] }'
}

# The stand-in programs: each start and end noted with its time.
cat >"$work/ends.sh" <<'SH'
#!/bin/sh
echo "start $(date +%s.%N)" >>"$1"
[ -n "${2:-}" ] && sleep "$2"
echo "end $(date +%s.%N)" >>"$1"
exit 1
SH
chmod +x "$work/ends.sh"
for kind in quick later; do
  log="$work/$kind.log"
  arg=""
  [ "$kind" = later ] && arg=2.5
  "$kiosk" "$work/ends.sh" "$log" $arg 2>/dev/null &
  loop=$!
  pids+=($loop)
  until [ "$(cat "$log" 2>/dev/null | grep -c '^start')" -gt "$rounds" ]; do sleep 0.05; done
  "$kiosk" --stop
  wait "$loop" 2>/dev/null || true
  awk '/^end/ { e = $2 } /^start/ && e { printf "%.6f\n", $2 - e; e = 0 }' "$log" >"$work/$kind.gaps"
  report "$kind" "$work/$kind.gaps"
done

if command -v Xvfb >/dev/null && command -v xdotool >/dev/null && [ -f "$build/out/47demo-window.so" ]; then
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
  pids+=($!)
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
  export DISPLAY=":$(cat "$work/display")"
  "$kiosk" >/dev/null 2>&1 &
  loop=$!
  pids+=($loop)
  # The process whose window is on the screen (a new connection may be given
  # the window's old id, so the process tells the windows apart).
  shown() {
    local w
    w=$(xdotool search --onlyvisible --name '^QK Vireo$' 2>/dev/null | head -1)
    [ -n "$w" ] && xdotool getwindowpid "$w" 2>/dev/null
  }
  until [ -n "$(shown)" ]; do sleep 0.01; done
  sleep 2.5
  : >"$work/window.gaps"
  for _ in $(seq "$rounds"); do
    pid=$(shown)
    t0=$(now)
    kill -INT "$pid"
    while n=$(shown); [ -z "$n" ] || [ "$n" = "$pid" ]; do sleep 0.01; done
    t1=$(now)
    echo "$t1 - $t0" | bc -l >>"$work/window.gaps"
    sleep 2.5  # a run of some length: the loop's usual pause, not the quick one
  done
  "$kiosk" --stop
  wait "$loop" 2>/dev/null || true
  report window "$work/window.gaps"
else
  echo "window  left out: it needs Xvfb, xdotool and the window's module"
fi
