# The fixture of a test that runs the program on a virtual X server of its own,
# sourced by it: a work folder /tmp/vireo-NAME.XXXXXX, an Xvfb of the size
# given (its number picked by Xvfb itself) as DISPLAY, the processes in pids
# ended and the folder removed at the exit (kept when a check failed, to look
# at), fail to count a failed check. Exits 77 (skipped) when Xvfb cannot start.
# Usage: . xvfb_fixture.sh NAME WIDTHxHEIGHT
work=$(mktemp -d "/tmp/vireo-$1.XXXXXX")
failures=0
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  [ "$failures" -eq 0 ] && rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

Xvfb -displayfd 3 -screen 0 "$2x24" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.err" &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
[ -s "$work/display" ] || { echo "skipped: Xvfb did not start"; cat "$work/xvfb.err"; exit 77; }
export DISPLAY=":$(cat "$work/display")"
unset WAYLAND_DISPLAY SDL_VIDEODRIVER
# In a sanitizer build: the GL driver and D-Bus that SDL loads keep some memory
# to the end, unloaded before the leak check can name them.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
