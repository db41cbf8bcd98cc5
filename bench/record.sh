#!/usr/bin/env bash
# The whole unattended demonstration recorded as an animated GIF on the virtual
# clock, headless: the Intro, then each of the other eight sections chosen
# from the menu by a key a little after the section before has come back to
# the menu, then the interrupt. For each machine it prints the wall time of
# the run with the recording and without (median of RUNS runs), the
# recording's size and frames, and its length against the run's ticks.
# Usage: bench/record.sh [out-folder] [runs]   (default build/out, 5)
# Needs ImageMagick's identify to count the frames.
set -euo pipefail
out=$(cd "${1:-build/out}" && pwd)
runs=${2:-5}
[ -x "$out/47demo" ] && [ -s "$out/47demo.dat" ] ||
  { echo "record.sh: no program in $out: build it first (scripts/build)" >&2; exit 1; }
work=$(mktemp -d /tmp/vireo-record.XXXXXX)
trap '[ -n "${VIREO_KEEP:-}" ] || rm -rf "$work"' EXIT
cp "$out/47demo.dat" "$work/"
cd "$work"
letters=(L C A P M F H S)  # the sections after the Intro, in the menu's order

run() {  # machine, events file, extra settings...
  local machine=$1 events=$2
  shift 2
  env VIREO_HOST=headless VIREO_CLOCK=virtual VIREO_MACHINE="$machine" VIREO_INPUT="$events" \
    "$@" "$out/47demo" >stdout.txt || true
}

# The first tick, from FROM on in steps of 5, whose screen is one of the
# menu's (menu.sums); the run's events are in the file given.
menu_back_at() {  # machine, events file, from
  local machine=$1 events=$2 from=$3 t
  rm -f s-*.png
  for ((t = from; t <= from + 6000; t += 5)); do echo "$t shot s-$t.png"; done >>"$events"
  echo "$((from + 6001)) break" >>"$events"
  run "$machine" "$events"
  local found
  found=$(md5sum s-*.png | awk 'NR == FNR { menu[$1] = 1; next }
    ($1 in menu) { t = substr($2, 3) + 0; if (best == "" || t < best) best = t }
    END { print best }' menu.sums -)
  if [ -z "$found" ]; then
    echo "record.sh: $machine: no menu within 6000 ticks of tick $from" >&2
    exit 1
  fi
  echo "$found"
}

# The events of the whole demonstration on one machine: each section's length
# found first, from the menu (Esc at tick 1) to the menu again.
plan() {  # machine
  local machine=$1 t
  { echo "1 key Esc"; for ((t = 2; t <= 60; t++)); do echo "$t shot m-$t.png"; done; echo "61 break"; } >menu.txt
  run "$machine" menu.txt
  md5sum m-*.png | awk '{ print $1 }' | sort -u >menu.sums
  : >intro.txt
  t=$(( $(menu_back_at "$machine" intro.txt 5) + 10 ))
  : >"plan-$machine.txt"
  for key in "${letters[@]}"; do
    printf '1 key Esc\n3 key %s\n' "$key" >section.txt
    local back
    back=$(menu_back_at "$machine" section.txt 8)
    echo "$t key $key" >>"plan-$machine.txt"
    t=$(( t + back - 3 + 10 ))
  done
  echo "$t break" >>"plan-$machine.txt"
  echo "$t"
}

since() { awk -v a="$1" -v b="$(date +%s.%N)" 'BEGIN { printf "%.3f", b - a }'; }
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

printf '%-9s %7s %9s %11s %11s %10s %8s %11s\n' machine ticks "length-s" "wall-rec-s" \
  "wall-none-s" "size-KiB" frames "gif-length-s"
for machine in pc handheld; do
  end=$(plan "$machine")
  with=() without=()
  for ((i = 0; i < runs; i++)); do
    start=$(date +%s.%N)
    run "$machine" "plan-$machine.txt" VIREO_RECORD=whole.gif
    with+=("$(since "$start")")
    want=""
    [ "$machine" = pc ] && want=$'\n  Thank you for watching\n  the QK Vireo demo.'
    if [ "$(cat stdout.txt)" != "$want" ]; then
      echo "record.sh: $machine: the run ended otherwise than by the interrupt:" >&2
      cat stdout.txt >&2
      exit 1
    fi
    start=$(date +%s.%N)
    run "$machine" "plan-$machine.txt"
    without+=("$(since "$start")")
  done
  size=$(( $(stat -c %s whole.gif) / 1024 ))
  frames=$(identify -format '%T\n' whole.gif | wc -l)
  gif_cs=$(identify -format '%T\n' whole.gif | awk '{ s += $1 } END { print s }')
  printf '%-9s %7d %9.2f %11.3f %11.3f %10d %8d %11.2f\n' "$machine" "$end" \
    "$(awk -v t="$end" 'BEGIN { print t * 65536 / 1193182 }')" \
    "$(printf '%s\n' "${with[@]}" | median)" "$(printf '%s\n' "${without[@]}" | median)" \
    "$size" "$frames" "$(awk -v c="$gif_cs" 'BEGIN { print c / 100 }')"
done
