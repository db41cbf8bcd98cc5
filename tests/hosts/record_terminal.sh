#!/usr/bin/env bash
# The recording on the terminal host, on the real clock, in a tmux pane: the
# run ended by Ctrl+C leaves a GIF that another decoder (ImageMagick) reads,
# its last frame the machine's shot of the screen standing still at the end; a
# recording that cannot be written never shows on the pane while the
# demonstration draws there, and is told once on the main screen afterwards.
# Usage: record_terminal.sh OUT-FOLDER    (exit 77: skipped)
set -u
out=$(cd "${1:?usage: record_terminal.sh OUT-FOLDER}" && pwd)
for tool in tmux convert compare identify; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is missing"; exit 77; }
done
[ -s "$out/47demo.dat" ] || { echo "skipped: no $out/47demo.dat"; exit 77; }

. "$(dirname "$0")/tmux_fixture.sh" record-terminal
cp "$out/47demo.dat" .
# Ticks 4 to 36 of the PC's Intro show one screen: the shot of tick 30 is the
# screen the run ends on once Ctrl+C comes after it.
printf '30 shot %s/still.png\n' "$work" >events

start_pane() {  # name, settings
  tmux -L "$sock" new-session -d -s "$1" -x 170 -y 110 \
    "cd '$work' && $2 VIREO_HOST=terminal VIREO_MACHINE=pc VIREO_INPUT='$work/events' '$out/47demo'; echo EXIT=\$?; sleep 600"
}
wait_for_file() { for _ in $(seq $(( $2 * 20 ))); do [ -s "$1" ] && return 0; sleep 0.05; done; return 1; }
pane_text() { tmux -L "$sock" capture-pane -p -t "$1"; }
ended() {  # pane: true once the program has ended
  for _ in $(seq 100); do pane_text "$1" | grep -q 'EXIT=' && return 0; sleep 0.1; done
  return 1
}

# ---- a whole recording ------------------------------------------------------
start_pane rec "VIREO_RECORD='$work/run.gif'"
wait_for_file still.png 10 || fail "recording: the demonstration did not reach its shot"
tmux -L "$sock" send-keys -t rec C-c
ended rec || fail "recording: Ctrl+C did not end the program"
pane_text rec | grep -q 'EXIT=1' || fail "recording: exit code not 1"
frames=$(identify run.gif 2>/dev/null | wc -l)
[ "$frames" -ge 2 ] || fail "recording: ImageMagick reads $frames frames"
convert run.gif -coalesce frame-%d.png 2>/dev/null || fail "recording: ImageMagick cannot compose the frames"
last="frame-$((frames - 1)).png"
d=$(compare -metric AE "$last" still.png null: 2>&1)
[ "$d" = 0 ] || fail "recording: the last frame differs from the shot of tick 30 in $d pixels"

# ---- a recording that cannot be written -------------------------------------
rm -f still.png
start_pane full "VIREO_RECORD=/dev/full"
wait_for_file still.png 10 || fail "full disk: the demonstration did not reach its shot"
pane_text full | grep -q 'VIREO' && fail "full disk: the line shows on the demonstration's screen"
tmux -L "$sock" send-keys -t full C-c
ended full || fail "full disk: Ctrl+C did not end the program"
n=$(pane_text full | grep -c 'VIREO: cannot write the recording /dev/full (No space left on device)')
[ "$n" = 1 ] || fail "full disk: the line is on the main screen $n times, not once"
pane_text full | grep -q 'Thank you for watching' || fail "full disk: no farewell"
pane_text full | grep -q 'EXIT=1' || fail "full disk: exit code not 1"

[ "$failures" -eq 0 ] && echo "ok: the recording on the terminal host"
exit $((failures > 0))
