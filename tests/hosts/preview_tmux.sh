#!/usr/bin/env bash
# The live preview where no display is named: the page drawn in the terminal
# itself (a tmux pane), the preview's lines at its bottom rows. The held page
# is the same picture whenever the same sources are saved, another after a
# change; a broken source leaves the picture and shows the toolkit's error
# line; Ctrl+\ ends only the run, Ctrl+C then the preview, the terminal given
# back.
# Usage: preview_tmux.sh OUT-FOLDER    (exit 77: skipped)
set -u
out=$(cd "${1:?usage: preview_tmux.sh OUT-FOLDER}" && pwd)
src=$(cd "$(dirname "$0")/../.." && pwd)
for tool in tmux inotifywait; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is missing"; exit 77; }
done
[ -x "$out/47demo" ] && [ -x "$out/vireo-data" ] || { echo "skipped: no program in $out"; exit 77; }

. "$(dirname "$0")/tmux_fixture.sh" preview-terminal
cp -r "$src/tests/fixtures/preview" content  # a small content folder of its own
screen=content/screens/004-preview-keys.txt  # the Intro's page 15 shows it
cp "$screen" a.txt
sed 's/the next page/THE NEXT PAGE/' a.txt >b.txt
sed 's/the next page/THE NEXT PAGE!!/' a.txt >broken.txt  # a row of 42 characters
save_as() { cp "$1" content/screens/.saved && mv content/screens/.saved "$screen"; }

rows=110
tmux -L "$sock" new-session -d -s pv -x 170 -y "$rows" \
  "cd '$work' && unset DISPLAY WAYLAND_DISPLAY VIREO_HOST COLORTERM; '$src/scripts/preview' intro:15 \
   --content '$work/content' --out '$out'; echo EXIT=\$?; stty -a | tr '\n' ' ' >'$work/stty'; sleep 600"
pane() { tmux -L "$sock" capture-pane -p -e -t pv; }
# The picture: the pane without its last three rows, where the preview's lines go.
picture() { pane | head -n $((rows - 3)); }
shows() {  # text, seconds: true once the pane shows it
  for _ in $(seq $(( $2 * 10 ))); do
    tmux -L "$sock" capture-pane -p -J -S - -t pv | grep -qF -- "$1" && return 0
    sleep 0.1
  done
  return 1
}
# The held picture, once the line saying so has come (and gone before: each
# restart draws a whole new screen over the line).
held_picture() {  # file
  shows "is held" 60 || return 1
  sleep 0.3
  picture >"$1"
}
gone() {  # text, seconds: true once the pane no longer shows it
  for _ in $(seq $(( $2 * 10 ))); do
    tmux -L "$sock" capture-pane -p -t pv | grep -qF -- "$1" || return 0
    sleep 0.1
  done
  return 1
}

held_picture a.cells || { fail "the page was never said to be held: $(pane | tail -5)"; exit 1; }
grep -q '▄\|▀\|█' a.cells || fail "no picture in the pane"
tmux -L "$sock" capture-pane -p -t pv | tail -1 | grep -q "page 15 is held" ||
  fail "the held line is not on the pane's last row"

save_as b.txt
gone "is held" 10 || fail "the save did not start the page again"
held_picture b.cells || fail "the changed page was never held"
cmp -s a.cells b.cells && fail "the change does not show in the pane"

cat broken.txt >"$screen"
shows "42 characters between the bars, a row has 40" 30 || fail "no error line from the toolkit"
tmux -L "$sock" capture-pane -p -t pv | grep -q "^error: .*004-preview-keys.txt:5: " ||
  fail "the error line does not start a row of the pane"
picture >broken.cells
cmp -s b.cells broken.cells || fail "the broken source changed the picture"

save_as a.txt
gone "42 characters" 10 || fail "the mended source did not start the page again"
held_picture again.cells || fail "the mended page was never held"
cmp -s a.cells again.cells || fail "the same sources do not give the same held picture"

tmux -L "$sock" send-keys -t pv 'C-\'
shows "the run ended" 10 || fail "Ctrl+\\ did not end the run"
shows "EXIT=" 1 && fail "Ctrl+\\ ended the preview too"
tmux -L "$sock" send-keys -t pv C-c
shows "EXIT=0" 10 || fail "Ctrl+C did not end the preview with 0"
for _ in $(seq 50); do [ -s stty ] && break; sleep 0.1; done
for mode in icanon echo isig; do
  grep -q -- " $mode " stty || fail "the terminal was left without $mode"
done

[ "$failures" -eq 0 ] && echo "live preview in the terminal: all checks passed"
exit $((failures > 0))
