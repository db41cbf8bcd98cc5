#!/usr/bin/env bash
# The demonstration left alone for a long time: on the virtual clock, headless,
# it plays the Intro, waits in the menu until the time-out and starts again,
# for HOURS of demonstration time (24 unless told). It must end only by the
# interrupt at the last tick, with the farewell and nothing else, and its
# memory must not grow: the peak resident size of the long run is compared
# with that of a run of one hour.
# Usage: bench/soak.sh [out-folder] [hours]   (default build/out, 24)
# The handheld is soaked with its status bit set (VIREO_STATUS_PORT=0x10), so
# that the menu's time-out does not switch it off.
set -euo pipefail
out=$(cd "${1:-build/out}" && pwd)
hours=${2:-24}
work=$(mktemp -d /tmp/vireo-soak.XXXXXX)
trap 'rm -rf "$work"' EXIT
cp "$out/47demo.dat" "$work/"
cd "$work"

# Ticks of 65536 periods of the 1193182 Hz clock.
ticks_for() { echo $(( $1 * 3600 * 1193182 / 65536 )); }

# Runs one soak; prints "seconds peak-KiB" and checks how it ended.
soak() {
  local machine=$1 hours=$2 port=$3
  printf '%s break\n' "$(ticks_for "$hours")" >events.txt
  /usr/bin/time -f '%e %M' -o time.txt env VIREO_HOST=headless VIREO_CLOCK=virtual \
    VIREO_MACHINE="$machine" VIREO_STATUS_PORT="$port" VIREO_INPUT=events.txt \
    "$out/47demo" >stdout.txt || true
  local want=""
  [ "$machine" = pc ] && want=$'\n  Thank you for watching\n  the QK Vireo demo.'
  if [ "$(cat stdout.txt)" != "$want" ]; then
    echo "soak: $machine, $hours h: the run ended otherwise than by the interrupt:" >&2
    cat stdout.txt >&2
    exit 1
  fi
  tail -n 1 time.txt
}

status=0
printf '%-9s %6s %10s %12s %12s\n' machine hours wall-s peak-KiB "peak 1 h"
for m in pc handheld; do
  read -r short_s short_kib < <(soak "$m" 1 0x10)
  read -r long_s long_kib < <(soak "$m" "$hours" 0x10)
  printf '%-9s %6s %10s %12s %12s\n' "$m" "$hours" "$long_s" "$long_kib" "$short_kib"
  # Some hundred KiB of the loader's and allocator's rounding are no growth; a leak of a
  # few bytes a cycle over a day of cycles is far more.
  if [ "$long_kib" -gt $(( short_kib + 512 )) ]; then
    echo "soak: $m: the peak resident size grew from $short_kib KiB (1 h) to $long_kib KiB ($hours h)" >&2
    status=1
  fi
done
exit $status
