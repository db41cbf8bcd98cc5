#!/usr/bin/env bash
# The live preview (scripts/preview) as it is used: run in a tmux pane on a
# small content folder of its own (tests/fixtures/preview), its window on a virtual X server. The page is held on its
# finished screen, the very screen an unattended run shows there; a text
# screen changed on disk shows in the window; a broken one prints the
# toolkit's error and leaves the window and its program as they were; a
# closed window ends only its run, and the next save starts it again; Ctrl+C
# ends the preview, its program and its watch. Bad command lines first.
# Usage: preview_xvfb.sh OUT-FOLDER    (exit 77: skipped)
set -u
out=$(cd "${1:?usage: preview_xvfb.sh OUT-FOLDER}" && pwd)
src=$(cd "$(dirname "$0")/../.." && pwd)
preview=$src/scripts/preview
for tool in Xvfb xdotool tmux inotifywait import convert compare; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is missing"; exit 77; }
done
[ -x "$out/47demo" ] && [ -x "$out/vireo-data" ] || { echo "skipped: no program in $out"; exit 77; }

. "$(dirname "$0")/tmux_fixture.sh" preview
xvfb=""
trap '[ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null; cleanup' EXIT
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>display 2>xvfb.err &
xvfb=$!
for _ in $(seq 100); do [ -s display ] && break; sleep 0.05; done
[ -s display ] || { echo "skipped: Xvfb did not start"; cat xvfb.err; exit 77; }
export DISPLAY=":$(cat display)"
unset WAYLAND_DISPLAY SDL_VIDEODRIVER VIREO_HOST
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"  # as in window_xvfb.sh

cp -r "$src/tests/fixtures/preview" content  # a small content folder of its own
screen=content/screens/004-preview-keys.txt  # the Intro's page 15 shows it
data_sum=$(md5sum <"$out/47demo.dat")

# ---- bad command lines: a line saying what is wrong, and the exit code -------
while IFS='|' read -r settings args code says; do
  got=$(env $settings "$preview" ${args//@/$work} </dev/null 2>&1)
  rc=$?
  [ "$rc" = "$code" ] || fail "preview $args: exit code $rc, not $code"
  says=${says//@/$work}
  grep -qF -- "$says" <<<"$got" || fail "preview $args: '$got', not '$says'"
done <<'EOF'
||2|which section?
|1 --colour|2|unknown option --colour
|1 --machine vax|2|--machine is pc or handheld, not vax
|nosuch --content @/content|1|no section 'nosuch'
|sheet:two --content @/content|1|no page 'two'
|sheet --content @/nowhere|1|no content folder @/nowhere
|sheet --content @/content --out @|1|no program and toolkit in @
|sheet:99 --content @/content|1|there is no page 99.
-u DISPLAY|sheet --content @/content|1|nowhere to show the screen
EOF

# ---- the references: the Intro's page 15 finished, in an unattended run ------
# The screen just before page 16's marker, shot on the virtual clock from the
# data file built of a folder.
reference() {  # folder, shot
  local dir t
  dir=$(mktemp -d "$work/ref.XXXX")
  "$out/vireo-data" build "$1" -o "$dir/47demo.dat" >/dev/null 2>&1 || return 1
  t=$("$out/vireo-data" timeline "$dir/47demo.dat" --section 0 --tsv 2>/dev/null | awk -F'\t' '
    NR == 1 { for (i = 1; i <= NF; i++) c[$i] = i; next }
    $c["action"] == "page" && $c["page"] == 16 { print $c["tick"]; exit }')
  printf '%s shot %s\n%s break\n' "$t" "$2" "$((t + 1))" >"$dir/events"
  (cd "$dir" && VIREO_HOST=headless VIREO_CLOCK=virtual VIREO_MACHINE=pc VIREO_INPUT=events \
    "$out/47demo" >/dev/null)
  [ -s "$2" ]
}
cp -r content changed
sed -i 's/the next page/THE NEXT PAGE/' "changed/${screen#content/}"
reference content "$work/ref-orig.png" || fail "no reference shot of the sources"
reference changed "$work/ref-changed.png" || fail "no reference shot of the changed sources"
d=$(compare -metric AE ref-orig.png ref-changed.png null: 2>&1)
[ "$d" != 0 ] || fail "the change does not show in the references"

# A save as editors make it: a whole new file renamed over the old one.
save_as() {  # file whose text the screen's source gets
  cp "$1" "content/screens/.tmp-save" && mv "content/screens/.tmp-save" "$screen"
}

pane_log() { tmux -L "$sock" capture-pane -p -J -S - -t pv; }
says() {  # text, times, seconds: true once the pane has said it that many times
  for _ in $(seq $(( $3 * 10 ))); do
    [ "$(pane_log | grep -cF -- "$1")" -ge "$2" ] && return 0
    sleep 0.1
  done
  return 1
}
find_window() { timeout 10 xdotool search --sync --onlyvisible --name "QK Vireo" 2>/dev/null | head -1; }
# The pixels in which the window differs from a shot, once it has had up to
# the given seconds to show it.
window_differs() {  # window, shot, seconds
  local d=
  [ -n "$1" ] || { echo "no window"; return; }
  for _ in $(seq $(( $3 * 4 ))); do
    timeout 10 import -window "$1" win.big.png 2>/dev/null &&
      convert win.big.png -sample '320x200!' win.png &&
      d=$(compare -metric AE win.png "$2" null: 2>&1 | cut -d' ' -f1)
    [ "$d" = 0 ] && break
    sleep 0.25
  done
  echo "${d:-no picture}"
}
held="is held on its finished screen"

# ---- the page, held --------------------------------------------------------------
tmux -L "$sock" new-session -d -s pv -x 200 -y 50 \
  "cd '$work' && '$preview' intro:15 --content '$work/content' --out '$out'; echo EXIT=\$?; sleep 600"
# What follows needs the first run: without it, the rest is not tried.
says "$held" 1 60 || { fail "the page was never said to be held: $(pane_log)"; exit 1; }
win=$(find_window)
[ -n "$win" ] || { fail "no window"; exit 1; }
program=$(xdotool getwindowpid "$win" 2>/dev/null)
# The preview's own folder, named after its process, the child of the pane's shell.
folder=$out/../preview/$(pgrep -P "$(tmux -L "$sock" display -p -t pv '#{pane_pid}')" -f scripts/preview)
[ -d "$folder" ] || fail "no folder of the preview's own in $out/../preview"
d=$(window_differs "$win" ref-orig.png 5)
[ "$d" = 0 ] || fail "the held page differs from the unattended run's in $d pixels"
# The preview's own data file, not the build's.
[ "$(md5sum <"$out/47demo.dat")" = "$data_sum" ] || fail "build/out's data file was changed"

# ---- a change saved --------------------------------------------------------------
save_as "changed/${screen#content/}"
says "$held" 2 60 || fail "the changed page was never said to be held"
win=$(find_window)
d=$(window_differs "$win" ref-changed.png 5)
[ "$d" = 0 ] || fail "after the save the window differs from the changed page in $d pixels"
program=$(xdotool getwindowpid "$win" 2>/dev/null)

# ---- a broken source, written in place ----------------------------------------------
sed 's/THE NEXT PAGE/THE NEXT PAGE!!/' "changed/${screen#content/}" >broken.txt
cat broken.txt >"$screen"
says "42 characters between the bars" 1 30 || fail "no error line from the toolkit: $(pane_log)"
pane_log | grep -q "^error: .*004-preview-keys.txt:5: 42 characters between the bars, a row has 40" ||
  fail "not the toolkit's error line: $(pane_log | grep error)"
says "the build failed; the screen stays as it was" 1 10 || fail "the failed build was not told"
[ "$(find_window)" = "$win" ] || fail "the broken source changed the window"
kill -0 "$program" 2>/dev/null || fail "the broken source ended the program"
d=$(window_differs "$win" ref-changed.png 1)
[ "$d" = 0 ] || fail "with the broken source the window differs from the last good page in $d pixels"

# ---- mended: the page again ----------------------------------------------------------
save_as "$src/tests/fixtures/preview/${screen#content/}"
says "$held" 3 60 || fail "the mended page was never said to be held"
win=$(find_window)
d=$(window_differs "$win" ref-orig.png 5)
[ "$d" = 0 ] || fail "after the mend the window differs from the page in $d pixels"
kill -0 "$program" 2>/dev/null && fail "the program of the run before is still running"
program=$(xdotool getwindowpid "$win" 2>/dev/null)

# ---- the window closed: only its run ends; a save starts it again ---------------------
if command -v cc >/dev/null && [ -f /usr/include/X11/Xlib.h ]; then
  cat >close_window.c <<'EOF'
#include <X11/Xlib.h>
#include <stdlib.h>
int main(int argc, char **argv) {  /* WM_DELETE_WINDOW, as a window manager sends it */
    Display *d = XOpenDisplay(NULL);
    if (!d || argc < 2) return 1;
    XEvent e = {0};
    e.xclient.type = ClientMessage;
    e.xclient.window = strtoul(argv[1], NULL, 0);
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = XInternAtom(d, "WM_DELETE_WINDOW", False);
    XSendEvent(d, e.xclient.window, False, NoEventMask, &e);
    XCloseDisplay(d);
    return 0;
}
EOF
  if cc -o close_window close_window.c -lX11 2>/dev/null; then
    ./close_window "$win"
    says "the run ended" 1 10 || fail "the closed window was not told"
    for _ in $(seq 50); do kill -0 "$program" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$program" 2>/dev/null && fail "the closed window's program still runs"
    pane_log | grep -q 'EXIT=' && fail "closing the window ended the preview"
    : >>"$screen"  # opened for writing and closed: a save that changes nothing
    says "$held" 4 60 || fail "a save after the window closed started no run"
    win=$(find_window)
    d=$(window_differs "$win" ref-orig.png 5)
    [ "$d" = 0 ] || fail "the run started again differs from the page in $d pixels"
    program=$(xdotool getwindowpid "$win" 2>/dev/null)
  fi
else
  echo "note: no C compiler with Xlib; closing the window not tried"
fi

# ---- Ctrl+C ends everything ------------------------------------------------------------
tmux -L "$sock" send-keys -t pv C-c
says "EXIT=0" 1 10 || fail "Ctrl+C did not end the preview with 0: $(pane_log | tail -3)"
pane_log | grep -q "preview: ended." || fail "the end was not told"
for _ in $(seq 50); do kill -0 "$program" 2>/dev/null || break; sleep 0.1; done
kill -0 "$program" 2>/dev/null && fail "the program outlived the preview"
pgrep -f "inotifywait.*$work/content" >/dev/null && fail "the watch outlived the preview"
[ -e "$folder" ] && fail "the preview left its folder $folder"
[ "$(md5sum <"$out/47demo.dat")" = "$data_sum" ] || fail "build/out's data file was changed"

[ "$failures" -eq 0 ] && echo "live preview: all checks passed"
exit $((failures > 0))
