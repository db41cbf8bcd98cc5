#!/usr/bin/env bash
# A session in the terminal host on the real clock, its keys typed by tmux
# send-keys, recorded with VIREO_RECORD_INPUT while VIREO_INPUT takes a shot at
# every tick; the recording with the same shots, replayed headless on the
# virtual clock, must give every one of those shots byte for byte, the same
# final screen, the same recording of the screen and the same exit code.
# Usage: record_input_tmux.sh OUT-FOLDER    (exit 77: skipped)
set -u
out=$(cd "${1:?usage: record_input_tmux.sh OUT-FOLDER}" && pwd)
command -v tmux >/dev/null || { echo "skipped: tmux is missing"; exit 77; }
[ -x "$out/47demo" ] && [ -s "$out/47demo.dat" ] || { echo "skipped: no $out/47demo"; exit 77; }

. "$(dirname "$0")/tmux_fixture.sh" record-input
cp "$out/47demo.dat" .
mkdir live replay

last=600  # ticks of shots, well past the session's end
shots() { for t in $(seq 1 "$last"); do echo "$t shot $work/$1/$t.png"; done; }
shots live >live.events

tmux -L "$sock" new-session -d -s rec -x 170 -y 110 \
  "cd '$work' && unset COLORTERM && VIREO_HOST=terminal VIREO_MACHINE=pc VIREO_INPUT='$work/live.events' \
   VIREO_RECORD_INPUT='$work/session.rec' VIREO_FINAL_SHOT='$work/live-final.png' \
   VIREO_RECORD='$work/live.gif' '$out/47demo'; \
   echo \$? >'$work/live.exit'; sleep 600"
for _ in $(seq 200); do [ -s live/20.png ] && break; sleep 0.05; done
[ -s live/20.png ] || fail "the demonstration did not start in the pane"

# The Intro, the menu, the arrow down twice, the Link section by its letter,
# its help picture and back, a pause (Space holds Ctrl, Space again lets it
# go), the menu again, and Ctrl+C to leave.
for step in Escape:1.2 Down:0.6 Down:0.5 L:1.5 F1:1.2 Down:1.0 Space:0.9 Space:1.0 Escape:1.2 C-c:0; do
  tmux -L "$sock" send-keys -t rec "${step%%:*}"
  sleep "${step##*:}"
done
for _ in $(seq 200); do [ -s live.exit ] && break; sleep 0.05; done
[ -s live.exit ] || fail "the demonstration did not end"

names=$(grep -v '^#' session.rec | cut -d' ' -f2- | tr '\n' ',')
want="key Esc,key Down,key Down,key L,key F1,key Down,ctrl down,ctrl up,key Esc,key Ctrl+C,"
[ "$names" = "$want" ] || fail "recorded '$names', want '$want'"

# The replay: the recording's events and the same shots, in tick order, the
# shots of a tick first as they came first in the session.
{ shots replay; grep -v '^#' session.rec; } | sort -s -n -k1,1 >replay.events
VIREO_HOST=headless VIREO_CLOCK=virtual VIREO_MACHINE=pc VIREO_INPUT="$work/replay.events" \
  VIREO_FINAL_SHOT="$work/replay-final.png" VIREO_RECORD="$work/replay.gif" "$out/47demo" >replay.out
echo $? >replay.exit

cmp -s live.exit replay.exit || fail "exit code $(cat live.exit) live, $(cat replay.exit) replayed"
[ -s live-final.png ] || fail "no final shot of the session"
cmp -s live-final.png replay-final.png || fail "the final screens differ"
[ -s live.gif ] || fail "no recording of the session's screen"
cmp -s live.gif replay.gif || fail "the recordings of the screen differ"
(cd live && ls) >live.list
(cd replay && ls) >replay.list
cmp -s live.list replay.list || fail "the shots taken differ: $(diff live.list replay.list | tr '\n' ' ')"
shot_count=$(wc -l <live.list)
[ "$shot_count" -gt 150 ] || fail "only $shot_count shots: the session was too short to tell"
differ=""
for f in $(cat live.list); do cmp -s "live/$f" "replay/$f" || differ="$differ ${f%.png}"; done
[ -z "$differ" ] || fail "the screens at ticks$differ differ"

[ "$failures" -eq 0 ] && echo "input recording: $shot_count screens replayed the same"
exit $(( failures > 0 ))
