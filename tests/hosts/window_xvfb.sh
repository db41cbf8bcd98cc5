#!/usr/bin/env bash
# The window host for real: under a virtual X server the probe program and the
# demonstration run in a window, keys come from xdotool, and screenshots of the
# window, scaled back down, are compared with the machine's own shots.
# Usage: window_xvfb.sh OUT-FOLDER    (exit 77: skipped)
set -u
out=$(cd "${1:?usage: window_xvfb.sh OUT-FOLDER}" && pwd)
for tool in Xvfb xdotool xwininfo import compare convert; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is missing"; exit 77; }
done
[ -x "$out/host_probe" ] || { echo "skipped: no $out/host_probe"; exit 77; }

. "$(dirname "$0")/../support/xvfb_fixture.sh" window 1280x1024

# WM_DELETE_WINDOW, as a window manager sends it when the viewer closes a
# window; built here when a C compiler and Xlib's header are at hand.
close_window=""
if command -v cc >/dev/null && [ -f /usr/include/X11/Xlib.h ]; then
  cat >"$work/close_window.c" <<'EOF'
#include <X11/Xlib.h>
#include <stdlib.h>
int main(int argc, char **argv) {
    Display *d = XOpenDisplay(NULL);
    if (!d || argc < 2) return 1;
    Window w = strtoul(argv[1], NULL, 0);
    XEvent e = {0};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = XInternAtom(d, "WM_DELETE_WINDOW", False);
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, w, False, NoEventMask, &e);
    XCloseDisplay(d);
    return 0;
}
EOF
  cc -o "$work/close_window" "$work/close_window.c" -lX11 2>/dev/null && close_window="$work/close_window"
fi
# Another client destroying the window, as a broken window manager might.
destroy_window=""
if [ -n "$close_window" ]; then
  cat >"$work/destroy_window.c" <<'EOF'
#include <X11/Xlib.h>
#include <stdlib.h>
int main(int argc, char **argv) {
    Display *d = XOpenDisplay(NULL);
    if (!d || argc < 2) return 1;
    XDestroyWindow(d, strtoul(argv[1], NULL, 0));
    XCloseDisplay(d);
    return 0;
}
EOF
  cc -o "$work/destroy_window" "$work/destroy_window.c" -lX11 2>/dev/null && destroy_window="$work/destroy_window"
fi

wait_for_line() {  # file, line, seconds
  for _ in $(seq $(( $3 * 20 ))); do grep -qx "$2" "$1" 2>/dev/null && return 0; sleep 0.05; done
  return 1
}
find_window() { timeout 10 xdotool search --sync --onlyvisible --name "QK Vireo" 2>/dev/null | head -1; }
window_size() { xwininfo -id "$1" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}'; }
# The window's picture at the machine's resolution: one sample from the middle
# of each of the machine's pixels.
window_shot() {  # window, width, height, file
  import -window "$1" "$4.big.png" && convert "$4.big.png" -sample "$2x$3!" "$4"
}
same_pixels() {  # a, b: the number of pixels that differ, to stdout
  compare -metric AE "$1" "$2" null: 2>&1 | cut -d' ' -f1
}
# Dark and light only, for the LCD, whose window colours are those of the glass.
two_tone() { convert "$1" -colorspace gray -threshold 50% "$2"; }
# The pixels in which the window differs from a shot, once it has had up to
# three seconds to show it.
window_differs() {  # window, width, height, shot, name, [two-tone]
  local d=
  for _ in $(seq 20); do
    window_shot "$1" "$2" "$3" "$5.png"
    if [ "${6:-}" = two-tone ]; then
      two_tone "$5.png" "$5.2.png"; two_tone "$4" "$5.want.png"; d=$(same_pixels "$5.2.png" "$5.want.png")
    else
      d=$(same_pixels "$5.png" "$4")
    fi
    [ "$d" = 0 ] && break
    sleep 0.15
  done
  echo "$d"
}
key_words() { grep '^key ' "$1" | cut -d' ' -f2 | tr '\n' ' '; }

# ---- the PC --------------------------------------------------------------
# The headless shot of the moment the display has started.
cd "$work"
printf '1 shot %s/head.png\n2 key Esc\n' "$work" >head.events
VIREO_HOST=headless VIREO_CLOCK=virtual VIREO_MACHINE=pc VIREO_INPUT="$work/head.events" \
  "$out/host_probe" "$work/head.log" >/dev/null
[ -f head.png ] || fail "no headless shot"

VIREO_HOST=window VIREO_MACHINE=pc "$out/host_probe" "$work/pc.log" >"$work/pc.out" 2>"$work/pc.err" &
probe=$!
pids+=($probe)
wait_for_line pc.log ready 10 || fail "the PC probe did not start"
win=$(find_window)
if [ -z "$win" ]; then
  fail "no window for the PC"
else
  [ "$(window_size "$win")" = "960x720" ] || fail "PC window is $(window_size "$win"), not 960x720 (320x200 at 3, pixels 1.2 times as tall)"
  # The window draws in its own surface: no GL stack is mapped for it.
  gl=$(grep -oE '[^/]*(libGL|libEGL|libLLVM|_dri\.so|libvulkan)[^/]*$' "/proc/$probe/maps" | sort -u | tr '\n' ' ')
  [ -z "$gl" ] || fail "the window maps a GL stack: $gl"
  grep -q '/47demo-window\.so$' "/proc/$probe/maps" || fail "the window host's module is not mapped"
  d=$(window_differs "$win" 320 200 head.png start)
  [ "$d" = "0" ] || fail "the window at the start differs from the headless shot in $d pixels"

  xdotool windowfocus --sync "$win" 2>/dev/null
  xdotool key --delay 60 F1 F4 F8 F10 F12 a A s S 7 question Return KP_Enter Up Down Left Right \
    alt+s alt+x ctrl+c shift+F1 Tab BackSpace space Home Next
  want="3B00 3E00 4200 4400 8600 1E61 1E41 1F73 1F53 0837 353F 1C0D 1C0D 4800 5000 4B00 4D00 1F00 2D00 2E03 5400 0F09 0E08 3920 4700 5100 "
  for _ in $(seq 40); do [ "$(key_words pc.log)" = "$want" ] && break; sleep 0.05; done
  [ "$(key_words pc.log)" = "$want" ] || fail "PC key words: got '$(key_words pc.log)', want '$want'"

  # Ctrl held and let go, seen by the machine's shift state.
  xdotool keydown ctrl; sleep 0.4; xdotool keyup ctrl; sleep 0.4
  grep -q '^ctrl 1$' pc.log && grep -q '^ctrl 0$' pc.log || fail "Ctrl held was not seen"

  # After the marks the keys drew: the window shows what the machine shoots.
  xdotool key p
  wait_for_line pc.log shot 5 || fail "no shot from the probe"
  d=$(window_differs "$win" 320 200 pc.log.png marks)
  [ "$d" = "0" ] || fail "the window after the keys differs from the machine's shot in $d pixels"

  # Resized, it keeps a whole factor and is drawn again.
  xdotool windowsize "$win" 700 400
  for _ in $(seq 20); do
    sleep 0.15
    import -window "$win" resized.png
    d=$(convert resized.png -crop 320x240+190+80 +repage -sample 320x200\! png:- | compare -metric AE - pc.log.png null: 2>&1 | cut -d' ' -f1)
    [ "$d" = 0 ] && break
  done
  [ "$d" = "0" ] || fail "the window at 700x400 does not show the screen at scale 1 in its middle ($d pixels differ)"

  # Closing the window is the interrupt signal.
  if [ -n "$close_window" ]; then
    "$close_window" "$win"
    wait "$probe"; rc=$?
    [ "$rc" = "3" ] && grep -qx break pc.log || fail "closing the window gave exit code $rc, log: $(tail -1 pc.log)"
  else
    echo "note: no C compiler with Xlib; closing the window not tried"
    xdotool key Escape
    wait "$probe"
  fi
fi

# ---- the window's module missing ---------------------------------------------
# A copy of the probe without the module beside it: the window asked for stops
# with the line naming the cause; left to the automatic choice, the probe runs
# without a window (its output is no terminal: headless), the display there.
mkdir -p alone
cp "$out/host_probe" alone/
VIREO_HOST=window VIREO_MACHINE=pc alone/host_probe "$work/alone.log" >alone.out 2>&1
rc=$?
[ "$rc" = 1 ] && [ "$(cat alone.out)" = "VIREO: VIREO_HOST=window, but the window host cannot be opened: its module 47demo-window.so is not beside the program." ] ||
  fail "no module, the window asked for: exit code $rc, '$(cat alone.out)'"
printf '1 shot %s/alone.png\n2 key Esc\n' "$work" >alone.events
VIREO_HOST= VIREO_MACHINE=pc VIREO_CLOCK=virtual VIREO_INPUT="$work/alone.events" \
  timeout 20 alone/host_probe "$work/alone.log" >alone.out 2>&1
rc=$?
[ "$rc" = 0 ] && grep -qx bye alone.log && cmp -s alone.png head.png ||
  fail "no module, the automatic choice: exit code $rc, not the headless run ('$(cat alone.out)')"

# ---- the handheld ----------------------------------------------------------
VIREO_HOST=window VIREO_MACHINE=handheld "$out/host_probe" "$work/hh.log" >"$work/hh.out" 2>&1 &
probe=$!
pids+=($probe)
wait_for_line hh.log ready 10 || fail "the handheld probe did not start"
win=$(find_window)
if [ -z "$win" ]; then
  fail "no window for the handheld"
else
  [ "$(window_size "$win")" = "960x512" ] || fail "handheld window is $(window_size "$win"), not 960x512"
  xdotool windowfocus --sync "$win" 2>/dev/null
  xdotool key --delay 60 alt+1 alt+6 alt+8 F9 F12 shift+F9 shift+F12 F1 p
  wait_for_line hh.log shot 5 || fail "no shot from the handheld probe"
  want="A800 BC00 A400 A800 B400 B800 A400 3B00 1970 "
  [ "$(key_words hh.log)" = "$want" ] || fail "handheld key words: got '$(key_words hh.log)', want '$want'"
  d=$(window_differs "$win" 240 128 hh.log.png hh two-tone)
  [ "$d" = "0" ] || fail "the handheld window differs from the machine's shot in $d pixels"
  xdotool key Escape
  wait "$probe" || fail "the handheld probe did not end with Esc"
fi

# ---- the demonstration itself ----------------------------------------------
# A data file whose first section shows a picture and waits; Ctrl is held from
# the start, so the demonstration stands still after its first action. The
# window shows what the machine shoots; Ctrl+C from the window ends the run, and
# the farewell and the final shot are those of the headless host.
mkdir -p demo-window demo-headless
"$out/host_probe" --data demo-window/47demo.dat || fail "no data file from the probe"
cp demo-window/47demo.dat demo-headless/47demo.dat
printf '0 ctrl down\n30 shot %s/demo-window/paused.png\n' "$work" >demo-window/events
printf '0 ctrl down\n30 shot %s/demo-headless/paused.png\n40 break\n' "$work" >demo-headless/events
(cd demo-headless && VIREO_HOST=headless VIREO_MACHINE=pc VIREO_CLOCK=virtual VIREO_INPUT="$work/demo-headless/events" \
   VIREO_FINAL_SHOT="$work/demo-headless/final.png" timeout 20 "$out/47demo" >out.txt 2>&1)
(cd demo-window && VIREO_HOST=window VIREO_MACHINE=pc VIREO_INPUT="$work/demo-window/events" \
   VIREO_FINAL_SHOT="$work/demo-window/final.png" timeout 30 "$out/47demo" >out.txt 2>err.txt) &
demo=$!
pids+=($demo)
win=$(find_window)
if [ -z "$win" ]; then
  fail "no window for the demonstration"
else
  for _ in $(seq 100); do [ -f demo-window/paused.png ] && break; sleep 0.05; done
  d=$(window_differs "$win" 320 200 demo-window/paused.png demo-window/window)
  [ "$d" = "0" ] || fail "the paused demonstration's window differs from its shot in $d pixels"
  d=$(same_pixels demo-window/window.png demo-headless/paused.png)
  [ "$d" = "0" ] || fail "the paused demonstration's window differs from the headless shot in $d pixels"
  xdotool windowfocus --sync "$win" 2>/dev/null
  xdotool key ctrl+c
fi
wait "$demo"; rc=$?
[ "$rc" = "1" ] || fail "the demonstration in a window ended with $rc, not 1"
cmp -s demo-window/out.txt demo-headless/out.txt ||
  fail "window and headless runs printed differently: '$(cat demo-window/out.txt)'"
cmp -s demo-window/final.png demo-headless/final.png || fail "window and headless final shots differ"
grep -q $'\e' demo-window/out.txt && fail "escape sequences on standard output"

# ---- ending signals, and the display lost ---------------------------------------
# Every ending signal closes the window as the interrupt does.
ends_within() {  # pid, seconds: rc is the exit code, or empty when still running then
  rc=
  for _ in $(seq $(( $2 * 20 ))); do
    kill -0 "$1" 2>/dev/null || { wait "$1"; rc=$?; return; }
    sleep 0.05
  done
}
for sig in HUP QUIT PIPE TERM USR1; do
  rm -f "sig.log"
  VIREO_HOST=window VIREO_MACHINE=pc "$out/host_probe" "$work/sig.log" >"$work/sig.out" 2>&1 &
  probe=$!
  pids+=($probe)
  wait_for_line sig.log ready 10 || fail "SIG$sig: the probe did not start"
  [ -n "$(find_window)" ] || fail "SIG$sig: no window"
  kill -s "$sig" "$probe"
  ends_within "$probe" 5
  [ "$rc" = 3 ] && grep -qx break sig.log || fail "SIG$sig: exit code '$rc', log: $(tail -1 sig.log)"
  for _ in $(seq 40); do xdotool search --onlyvisible --name "QK Vireo" >/dev/null 2>&1 || break; sleep 0.05; done
  xdotool search --onlyvisible --name "QK Vireo" >/dev/null 2>&1 && fail "SIG$sig: the window stayed"
done

# The X server killed under the window, or the window's client killed from
# outside (xdotool windowkill): the program ends at once with one line, the
# exit handlers (and SDL's teardown on the dead connection) not run.
lost_display() {  # how
  Xvfb -displayfd 4 -screen 0 1280x1024x24 -nolisten tcp 4>"$work/display2" 2>/dev/null &
  local server=$!
  pids+=($server)
  for _ in $(seq 100); do [ -s "$work/display2" ] && break; sleep 0.05; done
  rm -f lost.log
  DISPLAY=":$(cat "$work/display2")" VIREO_HOST=window VIREO_MACHINE=handheld \
    "$out/host_probe" "$work/lost.log" >"$work/lost.out" 2>&1 &
  probe=$!
  pids+=($probe)
  wait_for_line lost.log ready 10 || fail "$1: the probe did not start"
  sleep 0.3
  local win want="^VIREO: the window's display was lost"
  win=$(DISPLAY=":$(cat "$work/display2")" xdotool search --sync --onlyvisible --name "QK Vireo" | head -1)
  case "$1" in
    "server killed") kill "$server" ;;
    "client killed") DISPLAY=":$(cat "$work/display2")" xdotool windowkill "$win" ;;
    "window destroyed")
      DISPLAY=":$(cat "$work/display2")" "$destroy_window" "$win"
      want="^VIREO: the window was destroyed from outside" ;;
  esac
  ends_within "$probe" 5
  if [ -z "$rc" ]; then
    fail "$1: the program still runs 5 seconds later"
    kill -s KILL "$probe"
  else
    [ "$rc" = 1 ] || fail "$1: exit code $rc, not 1"
    [ "$(grep -c . lost.out)" = 1 ] && grep -q "$want" lost.out ||
      fail "$1: not the one line about the lost window: '$(cat lost.out)'"
  fi
  kill "$server" 2>/dev/null; wait "$server" 2>/dev/null
  rm -f "$work/display2"
}
for _ in 1 2 3; do lost_display "server killed"; done
lost_display "client killed"
[ -n "$destroy_window" ] && lost_display "window destroyed"

[ "$failures" -eq 0 ] && echo "window host: all checks passed"
exit $(( failures > 0 ))
