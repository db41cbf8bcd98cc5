#!/usr/bin/env bash
# The kiosk's window (VIREO_FULLSCREEN=1) under a virtual X server with no
# window manager, as a kiosk's X server may run: the window covers the whole
# screen, each corner of it is the window's, the picture is in it, and the
# mouse pointer over it is hidden; once the program ends the pointer is back.
# The same run without the setting is the control: a window smaller than the
# screen, with the pointer shown over it.
# Usage: fullscreen_xvfb.sh OUT-FOLDER    (exit 77: skipped)
set -u
out=$(cd "${1:?usage: fullscreen_xvfb.sh OUT-FOLDER}" && pwd)
for tool in Xvfb xdotool xwininfo import convert cc; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is missing"; exit 77; }
done
[ -f /usr/include/X11/extensions/Xfixes.h ] || { echo "skipped: no Xfixes header"; exit 77; }
[ -x "$out/47demo" ] && [ -f "$out/47demo-window.so" ] || { echo "skipped: no window module in $out"; exit 77; }

. "$(dirname "$0")/../support/xvfb_fixture.sh" fullscreen 1024x768

# The pointer as the X server shows it now: the highest alpha of its image
# (0: no pointer to be seen).
cat >"$work/pointer.c" <<'C'
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#include <stdio.h>
int main(void) {
    Display *d = XOpenDisplay(NULL);
    if (!d) return 1;
    XFixesCursorImage *c = XFixesGetCursorImage(d);
    unsigned long alpha = 0;
    for (int i = 0; c && i < c->width * c->height; ++i)
        if (((c->pixels[i] >> 24) & 0xff) > alpha) alpha = (c->pixels[i] >> 24) & 0xff;
    printf("%lu\n", alpha);
    XCloseDisplay(d);
    return 0;
}
C
cc -o "$work/pointer" "$work/pointer.c" -lX11 -lXfixes 2>"$work/cc.err" ||
  { echo "skipped: cannot build the pointer probe: $(cat "$work/cc.err")"; exit 77; }
pointer() { xdotool mousemove "$1" "$2"; sleep 0.2; "$work/pointer"; }

mkdir "$work/run"
ln -s "$out/47demo.dat" "$work/run/47demo.dat"
start_demo() {  # settings...
  (cd "$work/run" && exec env "$@" VIREO_HOST=window "$out/47demo" >"$work/demo.out" 2>&1) &
  demo=$!
  pids+=($demo)
  window=""
  for _ in $(seq 100); do
    window=$(xdotool search --name '^QK Vireo$' 2>/dev/null | head -1)
    [ -n "$window" ] && break
    sleep 0.05
  done
  [ -n "$window" ] || fail "no window ($*): $(cat "$work/demo.out")"
  sleep 0.5  # its first picture drawn
}
stop_demo() {
  kill -INT "$demo"
  for _ in $(seq 100); do kill -0 "$demo" 2>/dev/null || break; sleep 0.05; done
  kill -0 "$demo" 2>/dev/null && fail "the program did not end at the interrupt"
  wait "$demo" 2>/dev/null
}
geometry() { xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
                                       /Width:/ {w=$NF} /Height:/ {h=$NF} END {print w "x" h "+" x "+" y}'; }

[ "$(pointer 512 384)" -gt 0 ] || fail "the probe sees no pointer on the bare screen"

# The control: an ordinary window, smaller than the screen, the pointer over it shown.
start_demo VIREO_FULLSCREEN=0
if [ -n "$window" ]; then
  g=$(geometry "$window")
  [ "$g" != "1024x768+0+0" ] || fail "the ordinary window covers the screen"
  [ "$(pointer 512 384)" -gt 0 ] || fail "no pointer over the ordinary window"
fi
stop_demo

start_demo VIREO_FULLSCREEN=1
if [ -n "$window" ]; then
  g=$(geometry "$window")
  [ "$g" = "1024x768+0+0" ] || fail "the full-screen window is $g, not the screen's 1024x768+0+0"
  for corner in "0 0" "1023 0" "0 767" "1023 767" "512 384"; do
    read -r x y <<<"$corner"
    xdotool mousemove "$x" "$y"
    under=$(xdotool getmouselocation --shell | sed -n 's/^WINDOW=//p')
    [ "$under" = "$window" ] || fail "at ($x, $y) the screen shows window $under, not the program's $window"
    [ "$(pointer "$x" "$y")" -eq 0 ] || fail "the pointer is shown at ($x, $y)"
  done
  import -window root "$work/screen.png"
  [ "$(convert "$work/screen.png" -format '%wx%h' info:)" = "1024x768" ] || fail "the screenshot's size"
  # The PC's frame: light cyan on black, at the largest factor (3) centred.
  colours=$(convert "$work/screen.png" -crop 960x720+32+24 +repage -unique-colors -depth 8 txt:- | grep -c '#')
  [ "$colours" -ge 3 ] || fail "the picture is not on the screen ($colours colours)"
fi
stop_demo
grep -q "Thank you for watching" "$work/demo.out" || fail "no farewell: $(cat "$work/demo.out")"
[ "$(pointer 512 384)" -gt 0 ] || fail "the pointer is not back once the program ended"

[ "$failures" -eq 0 ] && echo "fullscreen window: all passed"
exit $(( failures > 0 ))
