#!/usr/bin/env bash
# The live preview's time from a save to the change on the screen: the preview
# (scripts/preview) shows the Intro's page 15 in a window on a virtual X
# server, from a copy of content/; RUNS times a line of that page's text
# screen is changed and saved as editors save (a new file renamed over the
# old one), and a small X client times from the rename to the moment the new
# window shows the changed text (a pixel of it, read back from the X server).
# Prints each run and the median; then, for what the time is made of, the
# median of the build and of the timeline the preview runs after each save.
# Usage: bench/live_preview.sh [out-folder] [runs]   (default build/out, 7)
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
out=$(cd "${1:-build/out}" && pwd)
runs=${2:-7}
for tool in Xvfb cc inotifywait convert compare; do
  command -v "$tool" >/dev/null || { echo "live_preview: $tool is missing" >&2; exit 1; }
done
work=$(mktemp -d /tmp/vireo-live.XXXXXX)
xvfb="" preview=""
trap '[ -n "$preview" ] && kill "$preview" 2>/dev/null && wait "$preview"; [ -n "$xvfb" ] && kill "$xvfb"; rm -rf "$work"' EXIT
cd "$work"

# Renames the saved file over the source, then waits for the program's window
# to have the colour wanted at a place of the machine's screen (the window
# before, held on the other text, has the other colour there: a new window
# can have the old one's id); prints the milliseconds.
cat >saved_to_screen.c <<'EOF'
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
static int ignore(Display *d, XErrorEvent *e) { (void)d; (void)e; return 0; }
static double now_ms(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}
int main(int argc, char **argv) {
    if (argc != 6) { fprintf(stderr, "usage: saved_to_screen NEW SOURCE X Y RRGGBB\n"); return 2; }
    Display *d = XOpenDisplay(NULL);
    if (!d) return 1;
    XSetErrorHandler(ignore);
    int x = atoi(argv[3]), y = atoi(argv[4]);
    unsigned long want = strtoul(argv[5], NULL, 16);
    double start = now_ms();
    if (rename(argv[1], argv[2]) != 0) { perror("rename"); return 1; }
    while (now_ms() - start < 10000) {
        Window root_ret, parent, *kids = NULL;
        unsigned n = 0;
        XQueryTree(d, DefaultRootWindow(d), &root_ret, &parent, &kids, &n);
        for (unsigned i = 0; i < n; ++i) {
            char *name = NULL;
            XWindowAttributes a;
            if (!XFetchName(d, kids[i], &name) || !name) continue;
            int ours = strcmp(name, "QK Vireo") == 0;
            XFree(name);
            if (!ours || !XGetWindowAttributes(d, kids[i], &a) || a.map_state != IsViewable) continue;
            // The middle of the machine's pixel, at the window's whole factor.
            int px = (int)((x + 0.5) * a.width / 320), py = (int)((y + 0.5) * a.height / 200);
            XImage *img = XGetImage(d, kids[i], px, py, 1, 1, AllPlanes, ZPixmap);
            if (!img) continue;
            unsigned long got = XGetPixel(img, 0, 0) & 0xFFFFFF;
            XDestroyImage(img);
            if (got == want) {
                printf("%.1f\n", now_ms() - start);
                return 0;
            }
        }
        if (kids) XFree(kids);
        struct timespec pause = {0, 1000000};
        nanosleep(&pause, NULL);
    }
    fprintf(stderr, "saved_to_screen: no window showed the change within 10 s\n");
    return 1;
}
EOF
cc -O2 -o saved_to_screen saved_to_screen.c -lX11

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>display 2>xvfb.err &
xvfb=$!
for _ in $(seq 100); do [ -s display ] && break; sleep 0.05; done
[ -s display ] || { echo "live_preview: Xvfb did not start" >&2; cat xvfb.err >&2; exit 1; }
export DISPLAY=":$(cat display)"
unset WAYLAND_DISPLAY SDL_VIDEODRIVER VIREO_HOST

# The two texts of the page's first line of text that the saves switch between,
# and a pixel of the screen where they differ, with its colour in each: from
# shots of the page on the virtual clock (the text screen is its first action).
cp -r "$src/content" content
source=content/screens/004-intro-page-keys.txt
cp "$source" a.txt
sed 's/the next page/THE NEXT PAGE/' a.txt >b.txt
shot() {  # source text, shot
  local dir
  dir=$(mktemp -d "$work/shot.XXXX")
  cp -r content "$dir/c" && cp "$1" "$dir/c/screens/${source##*/}"
  "$out/vireo-data" build "$dir/c" -o "$dir/47demo.dat" >/dev/null 2>&1
  t=$("$out/vireo-data" timeline "$dir/47demo.dat" --section 0 --tsv 2>/dev/null | awk -F'\t' '
    NR == 1 { for (i = 1; i <= NF; i++) c[$i] = i; next }
    $c["action"] == "page" && $c["page"] == 16 { print $c["tick"]; exit }')
  printf '%s shot %s\n%s break\n' "$t" "$2" "$((t + 1))" >"$dir/events"
  (cd "$dir" && VIREO_HOST=headless VIREO_CLOCK=virtual VIREO_INPUT=events "$out/47demo" >/dev/null) || true
}
shot a.txt "$work/a.png"
shot b.txt "$work/b.png"
read -r x y ca cb < <(paste -d' ' <(convert a.png txt:- | tail -n +2) <(convert b.png txt:- | tail -n +2) |
  awk '{ split($1, p, /[,:]/); if ($3 != $7) { print p[1], p[2], substr($3, 2, 6), substr($7, 2, 6); exit } }') || true
[ -n "${cb:-}" ] || { echo "live_preview: the two texts look the same" >&2; exit 1; }

"$src/scripts/preview" intro:15 --content "$work/content" --out "$out" >preview.out 2>&1 </dev/null &
preview=$!
for _ in $(seq 300); do grep -q 'is held' preview.out && break; sleep 0.1; done
grep -q 'is held' preview.out || { echo "live_preview: the preview did not start:" >&2; cat preview.out >&2; exit 1; }

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
echo "live_preview: save to the changed text in the window, $runs runs"
for i in $(seq "$runs"); do
  if [ $((i % 2)) = 1 ]; then text=b.txt colour=$cb; else text=a.txt colour=$ca; fi
  cp "$text" content/screens/.saved
  ms=$(./saved_to_screen content/screens/.saved "$source" "$x" "$y" "$colour") ||
    { echo "live_preview: the change did not show; the preview said:" >&2; cat preview.out >&2; exit 1; }
  echo "$ms" | tee -a times.txt | sed 's/^/  run: /; s/$/ ms/'
  sleep 1.5
done
echo "median: $(median <times.txt) ms from the save to the change on the screen"

# What it is made of: the preview's settle time (0.1 s), then these two, then
# the old run's end and the new one's start, fast-forwarded to the page.
for i in $(seq "$runs"); do
  s=$(date +%s%N)
  "$out/vireo-data" build content -o parts.dat >/dev/null 2>&1
  m=$(date +%s%N)
  "$out/vireo-data" timeline parts.dat --section 0 --tsv >/dev/null 2>&1
  e=$(date +%s%N)
  echo $(( (m - s) / 1000000 )) >>build.txt
  echo $(( (e - m) / 1000000 )) >>timeline.txt
done
echo "of which: build $(median <build.txt) ms, timeline of the section $(median <timeline.txt) ms (medians)"
