#!/usr/bin/env bash
# Processor use of the demonstration while its window (or terminal) shows a
# long pause: the real clock, a data file whose first section shows a picture
# and then only waits (made by the host probe), the processor time read from
# /proc over a few seconds. The window runs under a virtual X server of its
# own, the terminal in a tmux pane.
# Usage: bench/cpu_idle.sh [out-folder] [seconds] [window|terminal|headless]
#        (default build/out, 5, window); machine from VIREO_MACHINE (default pc)
set -euo pipefail
out=$(cd "${1:-build/out}" && pwd)
seconds=${2:-5}
host=${3:-window}
machine=${VIREO_MACHINE:-pc}
work=$(mktemp -d /tmp/vireo-idle.XXXXXX)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  [ "$host" = terminal ] && tmux -L "vireo-idle-$$" kill-server 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
"$out/host_probe" --data "$work/47demo.dat"
cd "$work"

case $host in
  window)
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
    pids+=($!)
    for _ in $(seq 100); do [ -s display ] && break; sleep 0.05; done
    DISPLAY=":$(cat display)" VIREO_HOST=window VIREO_MACHINE=$machine "$out/47demo" >/dev/null 2>&1 &
    pid=$!
    pids+=($pid)
    ;;
  terminal)
    # The program itself started in the background (a list would be a subshell).
    tmux -L "vireo-idle-$$" new-session -d -x 170 -y 110 -c "$work" \
      "VIREO_HOST=terminal VIREO_MACHINE=$machine '$out/47demo' & echo \$! >'$work/pid'; wait"
    for _ in $(seq 100); do [ -s pid ] && break; sleep 0.05; done
    pid=$(cat pid)
    ;;
  headless)
    VIREO_HOST=headless VIREO_MACHINE=$machine "$out/47demo" </dev/null >/dev/null &
    pid=$!
    pids+=($pid)
    ;;
  *) echo "cpu_idle: host is window, terminal or headless"; exit 1 ;;
esac

sleep 1  # past the start-up and the first picture
# Nanoseconds on a processor, of every thread (the kernel's scheduler
# statistics, finer than the clock ticks of /proc/PID/stat).
cpu() { local t=0 f a; for f in /proc/"$pid"/task/*/schedstat; do read -r a _ <"$f" && t=$((t + a)); done; echo "$t"; }
t0=$(cpu)
sleep "$seconds"
t1=$(cpu)
kill -0 "$pid" || { echo "cpu_idle: the program ended early"; exit 1; }
kill -TERM "$pid" 2>/dev/null || true
awk -v d=$(( t1 - t0 )) -v s="$seconds" -v h="$host" -v m="$machine" \
  'BEGIN { printf "cpu_idle: %s on the %s host, %.3f%% of a core over %d s in a long pause\n", m, h, 100 * d / 1e9 / s, s }'
