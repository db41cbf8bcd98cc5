#!/usr/bin/env bash
# The terminal host for real: the probe program and the demonstration run in a
# tmux pane, keys come from send-keys, and the pane's characters and colours,
# read back into pixels, are compared with the machine's own shots. At every
# way out the terminal must be as it was: main screen, cursor shown, cooked
# mode with its signals.
# Usage: terminal_tmux.sh OUT-FOLDER    (exit 77: skipped)
set -u
out=$(cd "${1:?usage: terminal_tmux.sh OUT-FOLDER}" && pwd)
for tool in tmux python3 convert; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is missing"; exit 77; }
done
[ -x "$out/host_probe" ] || { echo "skipped: no $out/host_probe"; exit 77; }

. "$(dirname "$0")/tmux_fixture.sh" terminal

# The pane's cells back into pixels, compared with a shot. FORM is the form
# the host draws in at that size: quarter (two by two pixels a cell, the whole
# screen), braille (two by four), area (Braille of the handheld's screen inside
# the PC's frame) or reduced (Braille of the handheld's screen, or of the area,
# sampled down, with a status line under it). The picture is centred in the
# pane; each pixel read back is taken to the nearest colour of the shot, and the
# pixels that differ from what the host should show are counted. What it should
# show is worked out here on its own: the cropping, the sampling down (its rule
# as described in src/host/terminal/terminal_fit.h) and, in Braille, which pixels are
# the dots (drawn in the foreground colour, the rest of the cell in the
# background colour) and, on the PC, their one colour a cell.
cat >cells.py <<'EOF'
import re, subprocess, sys
capture, shot, cols, rows = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
form = sys.argv[5] if len(sys.argv) > 5 else "quarter"
ppm = subprocess.run(["convert", shot, "ppm:-"], capture_output=True, check=True).stdout
fields = ppm.split(maxsplit=4)
w, h, data = int(fields[1]), int(fields[2]), fields[4]
want = [tuple(data[3 * i:3 * i + 3]) for i in range(w * h)]
palette = sorted(set(want))
pc = w == 320
BLACK = (0, 0, 0)
cga = {BLACK: 0, (85, 255, 255): 1, (255, 85, 255): 2, (255, 255, 255): 3}
def dark(c): return c == BLACK  # black on the PC, a dark pixel on the handheld

if form in ("area", "reduced") and pc:
    want = [want[(33 + y) * w + 40 + x] for y in range(128) for x in range(240)]
    w, h = 240, 128
if form == "reduced":
    room_w, room_h = 2 * cols, 4 * (rows - 1)
    if w * room_h >= h * room_w: pw = min(room_w, w); ph = h * pw // w
    else: ph = min(room_h, h); pw = w * ph // h
    def spans(n_src, n_out):  # output o covers [o*n_src, (o+1)*n_src), source s [s*n_out, (s+1)*n_out)
        out = []
        for o in range(n_out):
            a, b = o * n_src, (o + 1) * n_src
            out.append([(s, min(b, (s + 1) * n_out) - max(a, s * n_out))
                        for s in range(a // n_out, n_src) if s * n_out < b])
        return out
    xs, ys = spans(w, pw), spans(h, ph)
    whole = w * h
    share, lit = [], []
    for oy in range(ph):
        for ox in range(pw):
            acc = {}
            for sy, wy in ys[oy]:
                for sx, wx in xs[ox]:
                    c = want[sy * w + sx]; acc[c] = acc.get(c, 0) + wy * wx
            share.append(sum(v for c, v in acc.items() if dark(c)))
            lits = sorted((c for c in acc if not dark(c)), key=lambda c: (-acc[c], cga.get(c, 0)))
            lit.append(lits[0] if lits else (255, 255, 255))
    small = []
    for oy in range(ph):
        for ox in range(pw):
            n = [share[y * pw + x] for y in range(max(oy - 1, 0), min(oy + 2, ph))
                 for x in range(max(ox - 1, 0), min(ox + 2, pw))]
            d = share[oy * pw + ox]; diff = len(n) * d - sum(n)
            is_dark = 2 * d > whole if 100 * abs(diff) <= 8 * len(n) * whole else diff > 0
            small.append(BLACK if is_dark else lit[oy * pw + ox])
    want, w, h = small, pw, ph
braille = form != "quarter"
# In Braille the dots must be the pixels not of the cell's background: on the
# handheld the dark ones; on the PC those not of the cell's commonest colour
# (on a tie light cyan, black, magenta, white), all in the commonest of the
# others (the lower value on a tie).
front = [dark(c) for c in want]
if braille and pc:
    behind_first = [1, 0, 2, 3]
    for r in range((h + 3) // 4):
        for c in range((w + 1) // 2):
            cell = [y * w + x for y in range(4 * r, min(4 * r + 4, h)) for x in range(2 * c, min(2 * c + 2, w))]
            vals = [cga[want[i]] for i in cell]
            bg = sorted(set(vals), key=lambda v: (-vals.count(v), behind_first.index(v)))[0]
            others = [v for v in vals if v != bg]
            if others:
                fg = sorted(set(others), key=lambda v: (-others.count(v), v))[0]
                colour = next(k for k, v in cga.items() if v == fg)
            for i in cell:
                front[i] = cga[want[i]] != bg
                if front[i]: want[i] = colour
blocks = " ▘▝▀▖▌▞▛▗▚▐▜▄▙▟█"
dots = [(0, 0), (0, 1), (0, 2), (1, 0), (1, 1), (1, 2), (0, 3), (1, 3)]  # bits 0x01 .. 0x80
def xterm(n):
    if n < 16: return (0, 0, 0) if n == 0 else (255, 255, 255)
    if n < 232:
        n -= 16; lv = [0, 95, 135, 175, 215, 255]
        return (lv[n // 36], lv[n // 6 % 6], lv[n % 6])
    g = 8 + 10 * (n - 232); return (g, g, g)
def nearest(c):
    return min(palette, key=lambda p: sum((a - b) ** 2 for a, b in zip(p, c)))
cell_h = 4 if braille else 2
pic_cols, pic_rows = (w + 1) // 2, (h + cell_h - 1) // cell_h
left, top = (cols - pic_cols) // 2, (rows - (form == "reduced") - pic_rows) // 2
got = [None] * (w * h)
got_front = [None] * (w * h)
DEFAULT_FG, DEFAULT_BG = (255, 255, 255), (0, 0, 0)
fg, bg = DEFAULT_FG, DEFAULT_BG  # the colours carry on from line to line
for r, line in enumerate(open(capture, encoding="utf-8").read().split("\n")):
    c, i = 0, 0
    while i < len(line):
        m = re.match(r"\x1b\[([0-9;]*)m", line[i:])
        if m:
            ps = [int(p or 0) for p in m.group(1).split(";")]
            j = 0
            while j < len(ps):
                p = ps[j]
                if p == 0: fg, bg = DEFAULT_FG, DEFAULT_BG
                elif p == 39: fg = DEFAULT_FG
                elif p == 49: bg = DEFAULT_BG
                elif p in (38, 48):
                    if ps[j + 1] == 5: col = xterm(ps[j + 2]); j += 2
                    else: col = tuple(ps[j + 2:j + 5]); j += 4
                    if p == 38: fg = col
                    else: bg = col
                j += 1
            i += m.end(); continue
        ch = line[i]; i += 1
        if braille:  # a space is the empty pattern
            bits = 0 if ch == " " else ord(ch) - 0x2800
            cell = [((x, y), 0 <= bits < 256 and bits >> k & 1) for k, (x, y) in enumerate(dots)]
        else:
            pattern = blocks.find(ch)
            cell = [((k & 1, k >> 1), pattern > 0 and pattern >> k & 1) for k in range(4)]
        for (dx, dy), dot in cell:
            x, y = 2 * (c - left) + dx, cell_h * (r - top) + dy
            if 0 <= x < w and 0 <= y < h:
                got[y * w + x] = fg if dot else bg
                got_front[y * w + x] = bool(dot)
        c += 1
# A pixel is wrong in the wrong colour, or in Braille as a dot where it should
# be background or the other way round.
print(sum(1 for a, b, g, f in zip(got, want, got_front, front)
          if a is None or nearest(a) != b or (braille and g != f)))
EOF

# Runs a command in a fresh pane of the given size; afterwards the pane shows
# its exit code and the terminal's modes.
start_pane() {  # name, cols, rows, command
  tmux -L "$sock" new-session -d -s "$1" -x "$2" -y "$3" \
    "cd '$work' && unset COLORTERM && $4; echo EXIT=\$?; stty -a | tr '\n' ' ' >'$work/$1.stty'; sleep 600"
}
wait_for_line() {  # file, line, seconds
  for _ in $(seq $(( $3 * 20 ))); do grep -qx "$2" "$1" 2>/dev/null && return 0; sleep 0.05; done
  return 1
}
wait_for_file() { for _ in $(seq $(( $2 * 20 ))); do [ -s "$1" ] && return 0; sleep 0.05; done; return 1; }
pane_state() { tmux -L "$sock" display -p -t "$1" 'alternate=#{alternate_on} cursor=#{cursor_flag}'; }
pane_text() { tmux -L "$sock" capture-pane -p -t "$1"; }
pane_shows() {  # pane, text, [no]: true once the pane shows the text (or, with no, does not)
  for _ in $(seq 40); do
    if pane_text "$1" | grep -q -- "$2"; then [ "${3:-}" != no ] && return 0
    else [ "${3:-}" = no ] && return 0; fi
    sleep 0.1
  done
  return 1
}
# The pixels in which the pane differs from a shot, once it has had up to three
# seconds to show it.
differing() {  # pane, shot, cols, rows, [form]
  local d=
  for _ in $(seq 20); do
    tmux -L "$sock" capture-pane -e -N -p -t "$1" >"$1.cells"
    d=$(python3 cells.py "$1.cells" "$2" "$3" "$4" "${5:-quarter}")
    [ "$d" = 0 ] && break
    sleep 0.15
  done
  echo "$d"
}
key_words() { grep '^key ' "$1" | cut -d' ' -f2 | tr '\n' ' '; }
restored() {  # pane: main screen, cursor shown, cooked mode with signals
  wait_for_file "$work/$1.stty" 10 || { fail "$1: the program did not end"; return; }
  [ "$(pane_state "$1")" = "alternate=0 cursor=1" ] || fail "$1: terminal left as $(pane_state "$1")"
  for mode in icanon echo isig icrnl ixon; do
    grep -q -- " $mode " "$work/$1.stty" || fail "$1: $mode not restored"
  done
}

# ---- the PC ----------------------------------------------------------------
printf '1 shot %s/head.png\n2 key Esc\n' "$work" >head.events
VIREO_HOST=headless VIREO_CLOCK=virtual VIREO_MACHINE=pc VIREO_INPUT="$work/head.events" \
  "$out/host_probe" "$work/head.log" >/dev/null

start_pane pc 170 110 "VIREO_HOST=terminal VIREO_MACHINE=pc '$out/host_probe' '$work/pc.log'"
wait_for_line pc.log ready 10 || fail "the PC probe did not start"
sleep 0.3
[ "$(pane_state pc)" = "alternate=1 cursor=0" ] || fail "PC: screen open but $(pane_state pc)"
pane_text pc | grep -q '▄' || fail "PC: no block characters in the pane"
d=$(differing pc head.png 170 110)
[ "$d" = "0" ] || fail "PC: the pane at the start differs from the headless shot in $d pixels"

for k in F1 F4 F8 F10 F12 a A s S 7 '?' Enter Up Down Left Right M-s M-x C-c S-F1 Tab BSpace Home NPage; do
  tmux -L "$sock" send-keys -t pc "$k"; sleep 0.08
done
want="3B00 3E00 4200 4400 8600 1E61 1E41 1F73 1F53 0837 353F 1C0D 4800 5000 4B00 4D00 1F00 2D00 2E03 5400 0F09 0E08 4700 5100 "
for _ in $(seq 40); do [ "$(key_words pc.log)" = "$want" ] && break; sleep 0.05; done
[ "$(key_words pc.log)" = "$want" ] || fail "PC key words: got '$(key_words pc.log)', want '$want'"
# A lone Esc is a key after its short time-out; it ends the probe, so later.

# Space holds Ctrl until it is pressed again, with a line saying so.
tmux -L "$sock" send-keys -t pc Space
wait_for_line pc.log 'ctrl 1' 5 || fail "PC: Space did not hold Ctrl"
pane_shows pc 'Paused' || fail "PC: no line telling of the pause"
tmux -L "$sock" send-keys -t pc Space
wait_for_line pc.log 'ctrl 0' 5 || fail "PC: Space again did not let Ctrl go"
pane_shows pc 'Paused' no || fail "PC: the pause line stayed"

tmux -L "$sock" send-keys -t pc p
wait_for_line pc.log shot 5 || fail "PC: no shot from the probe"
sleep 0.3
d=$(differing pc pc.log.png 170 110)
[ "$d" = "0" ] || fail "PC: the pane after the keys differs from the machine's shot in $d pixels"

# Smaller terminals: the whole screen in Braille, then the handheld's screen
# inside the frame, then that sampled down with a status line saying so; only
# below 40x12 a line about the size instead of the picture. The picture comes
# back at full size once there is room.
fits() {  # pane, shot, cols, rows, form, what
  tmux -L "$sock" resize-window -t "$1" -x "$3" -y "$4"
  local d
  d=$(differing "$1" "$2" "$3" "$4" "$5")
  [ "$d" = "0" ] || fail "$6 at $3x$4 ($5): the pane differs from the shot in $d pixels"
  if [ "$5" = reduced ]; then
    pane_shows "$1" 'Reduced .*:1' || fail "$6 at $3x$4: no status line saying the picture is reduced"
  else
    pane_text "$1" | grep -q 'Reduced' && fail "$6 at $3x$4: said to be reduced at full size"
  fi
  pane_text "$1" | grep -q 'picture needs' && fail "$6 at $3x$4: the size line with the picture"
}
too_small() {  # pane, cols, rows, what
  tmux -L "$sock" resize-window -t "$1" -x "$2" -y "$3"
  pane_shows "$1" 'needs at least 40x12' || fail "$4: no line about the terminal's size at $2x$3"
  pane_text "$1" | LC_ALL=C grep -q '[^ -~]' && fail "$4: a picture in a $2x$3 terminal"
}
fits pc pc.log.png 160 50 braille PC
fits pc pc.log.png 120 40 area PC
fits pc pc.log.png 80 24 reduced PC
fits pc pc.log.png 40 12 reduced PC
too_small pc 39 12 PC
too_small pc 40 11 PC
fits pc pc.log.png 170 110 quarter PC

tmux -L "$sock" send-keys -t pc Escape
wait_for_line pc.log bye 5 || fail "PC: a lone Esc was not the Esc key"
restored pc
pane_text pc | grep -q 'EXIT=0' || fail "PC: the probe did not end with 0"

# ---- the handheld, in 24-bit colour; Ctrl+\ is the interrupt ----------------
printf '1 shot %s/hhead.png\n2 key Esc\n' "$work" >hhead.events
VIREO_HOST=headless VIREO_CLOCK=virtual VIREO_MACHINE=handheld VIREO_INPUT="$work/hhead.events" \
  "$out/host_probe" "$work/hhead.log" >/dev/null
start_pane hh 130 70 "COLORTERM=truecolor VIREO_HOST=terminal VIREO_MACHINE=handheld '$out/host_probe' '$work/hh.log'"
wait_for_line hh.log ready 10 || fail "the handheld probe did not start"
sleep 0.3
d=$(differing hh hhead.png 130 70)
[ "$d" = "0" ] || fail "handheld: the pane differs from the headless shot in $d pixels"
for k in M-1 M-6 M-8 F9 F12 S-F9 S-F12 F1; do tmux -L "$sock" send-keys -t hh "$k"; sleep 0.08; done
want="A800 BC00 A400 A800 B400 B800 A400 3B00 "
for _ in $(seq 40); do [ "$(key_words hh.log)" = "$want" ] && break; sleep 0.05; done
[ "$(key_words hh.log)" = "$want" ] || fail "handheld key words: got '$(key_words hh.log)', want '$want'"
tmux -L "$sock" send-keys -t hh p
wait_for_line hh.log shot 5 || fail "handheld: no shot from the probe"
fits hh hh.log.png 120 40 braille handheld
fits hh hh.log.png 80 24 reduced handheld
too_small hh 39 11 handheld
fits hh hh.log.png 130 70 quarter handheld
tmux -L "$sock" send-keys -t hh 'C-\'
wait_for_line hh.log break 5 || fail "handheld: Ctrl+\\ was not the interrupt"
restored hh
pane_text hh | grep -q 'EXIT=3' || fail "handheld: the interrupt did not end the probe with 3"

# ---- the demonstration -------------------------------------------------------
# Standing still after its first action (Ctrl held from the start), the pane
# shows what the machine shoots; Ctrl+C ends it with the farewell on the main
# screen and the terminal restored.
mkdir demo
"$out/host_probe" --data demo/47demo.dat || fail "no data file from the probe"
printf '0 ctrl down\n30 shot %s/demo/paused.png\n' "$work" >demo/events
start_pane demo 170 110 "cd demo && VIREO_HOST=terminal VIREO_MACHINE=pc VIREO_INPUT='$work/demo/events' '$out/47demo'"
wait_for_file demo/paused.png 10 || fail "the demonstration did not reach its shot"
sleep 0.3
d=$(differing demo demo/paused.png 170 110)
[ "$d" = "0" ] || fail "demonstration: the pane differs from its shot in $d pixels"
# A terminal of the usual size, over a plain shell.
fits demo demo/paused.png 80 24 reduced demonstration
# Ctrl was held by an input event; Space holds it too, Space again lets it go,
# and the waiting Ctrl+C is taken.
tmux -L "$sock" send-keys -t demo C-c Space; sleep 0.2
tmux -L "$sock" send-keys -t demo Space
restored demo
pane_text demo | grep -q 'Thank you for watching' || fail "demonstration: no farewell on the main screen"
pane_text demo | grep -q 'EXIT=1' || fail "demonstration: exit code not 1"

# ---- signals -------------------------------------------------------------------
# Every signal that ends the process ends it as the interrupt does: the
# farewell on the main screen, exit code 1, the terminal restored. SIGTSTP gives
# the terminal back and stops; SIGCONT takes it again and draws the whole screen.
program_pid() {  # pane: the program's process, the child of the pane's shell
  local shell p
  shell=$(tmux -L "$sock" display -p -t "$1" '#{pane_pid}')
  for _ in $(seq 100); do
    p=$(pgrep -P "$shell" | head -n 1)
    [ -n "$p" ] && { echo "$p"; return 0; }
    sleep 0.05
  done
  return 1
}
tty_modes() { stty -a <"$(tmux -L "$sock" display -p -t "$1" '#{pane_tty}')" | tr '\n' ' '; }
start_demo() {  # pane
  rm -f "$work/demo/paused.png"
  start_pane "$1" 170 110 "cd demo && VIREO_HOST=terminal VIREO_MACHINE=pc VIREO_INPUT='$work/demo/events' '$out/47demo'"
  wait_for_file demo/paused.png 10 || fail "$1: the demonstration did not reach its shot"
  sleep 0.3
}
for sig in HUP QUIT PIPE ALRM USR1 USR2 TERM XCPU XFSZ SYS RTMIN; do
  start_demo "sig$sig"
  pid=$(program_pid "sig$sig") || { fail "SIG$sig: no program in the pane"; continue; }
  kill -s "$sig" "$pid"
  restored "sig$sig"
  pane_text "sig$sig" | grep -q 'Thank you for watching' || fail "SIG$sig: no farewell on the main screen"
  pane_text "sig$sig" | grep -q 'EXIT=1' || fail "SIG$sig: exit code not 1"
done

start_demo stop
pid=$(program_pid stop) || fail "SIGTSTP: no program in the pane"
kill -s TSTP "$pid"
for _ in $(seq 40); do [ "$(ps -o stat= -p "$pid" | cut -c1)" = T ] && break; sleep 0.05; done
[ "$(ps -o stat= -p "$pid" | cut -c1)" = T ] || fail "SIGTSTP: the program did not stop"
[ "$(pane_state stop)" = "alternate=0 cursor=1" ] || fail "SIGTSTP: terminal left as $(pane_state stop)"
modes=" $(tty_modes stop) "
for mode in icanon echo isig icrnl ixon; do
  case "$modes" in *" $mode "*) ;; *) fail "SIGTSTP: $mode not restored while stopped" ;; esac
done
kill -s CONT "$pid"
for _ in $(seq 40); do [ "$(pane_state stop)" = "alternate=1 cursor=0" ] && break; sleep 0.05; done
[ "$(pane_state stop)" = "alternate=1 cursor=0" ] || fail "SIGCONT: the screen not taken again ($(pane_state stop))"
modes=" $(tty_modes stop) "
for mode in -icanon -echo -isig; do
  case "$modes" in *" $mode "*) ;; *) fail "SIGCONT: $mode not set again" ;; esac
done
d=$(differing stop demo/paused.png 170 110)
[ "$d" = "0" ] || fail "SIGCONT: the pane differs from the shot in $d pixels"
kill -s HUP "$pid"
restored stop
pane_text stop | grep -q 'EXIT=1' || fail "SIGTSTP then SIGCONT then SIGHUP: exit code not 1"

# A real hang-up: the terminal goes away; the program ends at once, its writes
# to the gone terminal ignored.
start_demo gone
pid=$(program_pid gone) || fail "hang-up: no program in the pane"
tmux -L "$sock" kill-pane -t gone
for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
if kill -0 "$pid" 2>/dev/null; then fail "hang-up: the program still runs"; kill -s KILL "$pid"; fi

[ "$failures" -eq 0 ] && echo "terminal host: all checks passed"
exit $(( failures > 0 ))
