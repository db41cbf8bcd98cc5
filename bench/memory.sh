#!/usr/bin/env bash
# Peak resident memory of the program on each host, the median of RUNS fresh
# starts each, and what the resident size is made of (bench/memory.sh
# --breakdown): the program, the C and C++ runtime, the PNG code, SDL, X, the
# sound and GPU libraries SDL brings, the window's surface, the heap.
#
#   headless   the unattended run on the virtual clock to tick 30000 (27
#              minutes of demonstration), the same with two shots, the
#              print-out, and a long pause on the real clock
#   terminal   a long pause in a tmux pane of 170 by 110
#   window     the unattended run in a window under a virtual X server of its
#              own, for SECONDS on the real clock
#
# Usage: bench/memory.sh [--breakdown] [out-folder] [runs] [seconds]
#        (default build/out, 5, 10); machine from VIREO_MACHINE (default pc)
set -euo pipefail
breakdown=
[ "${1:-}" = --breakdown ] && { breakdown=1; shift; }
out=$(cd "${1:-build/out}" && pwd)
runs=${2:-5}
seconds=${3:-10}
machine=${VIREO_MACHINE:-pc}
work=$(mktemp -d /tmp/vireo-memory.XXXXXX)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  tmux -L "vireo-memory-$$" kill-server 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
mkdir "$work/real" "$work/still"
cp "$out/47demo.dat" "$work/real/"
"$out/host_probe" --data "$work/still/47demo.dat"  # a picture, then only waits
printf '30000 break\n' >"$work/run.events"
printf '100 shot %s/a.png\n2000 shot %s/b.png\n30000 break\n' "$work" "$work" >"$work/shots.events"

median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
mib() { awk -v k="$1" 'BEGIN { printf "%.1f MiB", k / 1024 }'; }

# Peak resident KiB of a run to its end.
run_peak() {  # folder, [stdin text], env... -- args...
  local folder=$1 input=$2; shift 2
  (cd "$folder" && printf '%s' "$input" | /usr/bin/time -f %M -o "$work/time.txt" \
     env VIREO_MACHINE="$machine" VIREO_CLOCK=virtual "$@" >/dev/null 2>&1) || true
  tail -n 1 "$work/time.txt"
}

# What the resident size of process $1 is made of, in KiB per kind of mapping.
rss_parts() {
  awk -v program="$out/" '
    /^[0-9a-f]+-[0-9a-f]+ / { name = $6 }
    /^Rss:/ {
      n = name; kind = "other libraries"
      if (n == "" || n ~ /^\[(heap|anon)/) kind = "heap and anonymous"
      else if (n ~ /^\[stack/) kind = "stack"
      else if (n ~ /^\[/) kind = "kernel pages (vdso, vvar)"
      else if (index(n, program) == 1 && n ~ /47demo-window\.so$/) kind = "the window module"
      else if (index(n, program) == 1) kind = "the program"
      else if (n ~ /\/(libc|libm|ld-linux-x86-64|libstdc\+\+|libgcc_s)[.-]/) kind = "C and C++ runtime"
      else if (n ~ /\/(libpng|libz)[.0-9]/) kind = "PNG code (libpng, zlib)"
      else if (n ~ /\/libgif[.]/) kind = "GIF code (giflib)"
      else if (n ~ /\/libSDL2/) kind = "SDL"
      else if (n ~ /\/(libX|libxcb|libxkb|libwayland|libdecor)/) kind = "X11, Wayland"
      else if (n ~ /\/(libasound|libpulse|libsndfile|libvorbis|libFLAC|libopus|libogg|libmpg123|libmp3lame|libsamplerate|pulseaudio)/) kind = "sound libraries"
      else if (n ~ /\/(libGL|libEGL|libLLVM|libglapi|libgbm|libdrm|dri\/|libvulkan|libz3|libicu|libxml2|mesa_shader)/) kind = "GPU libraries (GL, DRM, GBM)"
      else if (n ~ /^\/SYSV/) kind = "the window surface (shared with X)"
      else if (n ~ /\/locale\//) kind = "locale"
      rss[kind] += $2; total += $2
    }
    END {
      for (k in rss) if (rss[k] > 0) printf "    %7d KiB  %s\n", rss[k], k | "sort -rn"
      close("sort -rn")
      printf "    %7d KiB  in all\n", total
    }' "/proc/$1/smaps"
}

# Peak resident KiB of a process that runs until stopped, read after a while;
# with --breakdown the parts are printed as well.
live_peak() {  # pid, seconds, label
  sleep "$2"
  kill -0 "$1" 2>/dev/null || { echo "memory: $3: the program ended early" >&2; echo 0; return; }
  if [ -n "$breakdown" ]; then
    { echo "  $3, resident after $2 s:"; rss_parts "$1"; } >&2
  fi
  awk '/^VmHWM:/ { print $2 }' "/proc/$1/status"
  kill -TERM "$1" 2>/dev/null || true
}

report() {  # label, values...
  local label=$1; shift
  printf '%s\n' "$@" | median >"$work/median"
  printf 'memory: %-44s median of %d: %s  (runs: %s KiB)\n' "$label" "$#" "$(mib "$(cat "$work/median")")" "$*"
}

# ---- headless ----------------------------------------------------------------
a=() b=() c=() d=()
for _ in $(seq "$runs"); do
  a+=("$(run_peak "$work/real" "" VIREO_HOST=headless VIREO_INPUT="$work/run.events" "$out/47demo")")
  b+=("$(run_peak "$work/real" "" VIREO_HOST=headless VIREO_INPUT="$work/shots.events" "$out/47demo")")
  c+=("$(run_peak "$work/real" y VIREO_HOST=headless "$out/47demo" print)")
done
report "headless, unattended run (virtual clock)" "${a[@]}"
report "headless, the same with two shots" "${b[@]}"
report "headless, the print-out" "${c[@]}"
for run in $(seq "$runs"); do
  (cd "$work/still" && exec env VIREO_HOST=headless VIREO_MACHINE="$machine" "$out/47demo" </dev/null >/dev/null) &
  pid=$!
  pids+=($pid)
  d+=("$( [ "$run" = 1 ] || breakdown= ; live_peak "$pid" 2 "headless, a long pause")")
  wait "$pid" 2>/dev/null || true
done
report "headless, a long pause (real clock)" "${d[@]}"

# ---- terminal ----------------------------------------------------------------
if command -v tmux >/dev/null; then
  t=()
  for run in $(seq "$runs"); do
    rm -f "$work/pid"
    # The program itself started in the background (a list would be a subshell).
    tmux -L "vireo-memory-$$" new-session -d -x 170 -y 110 -c "$work/still" \
      "VIREO_HOST=terminal VIREO_MACHINE=$machine '$out/47demo' & echo \$! >'$work/pid'; wait"
    for _ in $(seq 100); do [ -s "$work/pid" ] && break; sleep 0.05; done
    t+=("$( [ "$run" = 1 ] || breakdown= ; live_peak "$(cat "$work/pid")" 2 "terminal, a long pause")")
    tmux -L "vireo-memory-$$" kill-server 2>/dev/null || true
  done
  report "terminal, a long pause" "${t[@]}"
else
  echo "memory: terminal skipped (no tmux)"
fi

# ---- window ------------------------------------------------------------------
if command -v Xvfb >/dev/null && { [ -f "$out/47demo-window.so" ] || ldd "$out/47demo" | grep -q libSDL2; }; then
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
  pids+=($!)
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
  w=()
  for run in $(seq "$runs"); do
    (cd "$work/real" && exec env DISPLAY=":$(cat "$work/display")" VIREO_HOST=window \
       VIREO_MACHINE="$machine" "$out/47demo" </dev/null >/dev/null 2>&1) &
    pid=$!
    pids+=($pid)
    w+=("$( [ "$run" = 1 ] || breakdown= ; live_peak "$pid" "$seconds" "window, unattended run")")
    wait "$pid" 2>/dev/null || true
  done
  report "window under Xvfb, unattended run ($seconds s)" "${w[@]}"
else
  echo "memory: window skipped (no Xvfb or no window module)"
fi
