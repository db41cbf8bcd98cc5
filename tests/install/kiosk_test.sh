#!/usr/bin/env bash
# The kiosk's loop as far as a machine without a desktop session allows:
# installed with cmake --install into a folder of its own, qk-vireo-kiosk brings
# back a program that ends (by itself at once, and after a while), the
# demonstration itself ended by Esc at the menu, and one killed by a signal;
# --stop ends the loop and its program; --enable and --disable put the
# autostart entry in place and take it away. How quickly it comes back is
# measured by bench/kiosk_restart.sh; here only that it does, within a
# generous bound.
# Usage: kiosk_test.sh BUILD-FOLDER    (exit 77: skipped)
set -u
build=$(cd "${1:?usage: kiosk_test.sh BUILD-FOLDER}" && pwd)
command -v desktop-file-validate >/dev/null || { echo "skipped: desktop-file-validate is missing"; exit 77; }

work=$(mktemp -d /tmp/vireo-kiosk.XXXXXX)
failures=0
loop=""
cleanup() {
  [ -n "$loop" ] && kill "$loop" 2>/dev/null
  [ "$failures" -eq 0 ] && rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

cmake --install "$build" --prefix "$work/usr" >"$work/install.log" 2>&1 || { cat "$work/install.log"; fail "cmake --install"; exit 1; }
kiosk="$work/usr/bin/qk-vireo-kiosk"
export HOME="$work/home" XDG_RUNTIME_DIR="$work/run" XDG_CONFIG_HOME="$work/home/.config"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
unset DISPLAY WAYLAND_DISPLAY

count() { [ -f "$1" ] && wc -l <"$1" || echo 0; }
wait_for_lines() {  # file, lines, seconds
  for _ in $(seq $(( $3 * 20 ))); do [ "$(count "$1")" -ge "$2" ] && return 0; sleep 0.05; done
  return 1
}
run_loop() {  # command...
  "$kiosk" "$@" 2>>"$work/loop.err" &
  loop=$!
}
end_loop() {
  "$kiosk" --stop || fail "--stop found no loop"
  for _ in $(seq 100); do kill -0 "$loop" 2>/dev/null || break; sleep 0.05; done
  kill -0 "$loop" 2>/dev/null && fail "the loop did not end at --stop"
  wait "$loop" 2>/dev/null
  loop=""
}

# A program that ends at once, one that ends after a while, one killed by a
# signal: each is started again, in the user's home, full screen asked for.
cat >"$work/ends.sh" <<'SH'
#!/bin/sh
echo "$(pwd) $VIREO_HOST $VIREO_FULLSCREEN" >>"$1"
[ -n "${2:-}" ] && sleep "$2"
[ "${3:-}" = crash ] && kill -SEGV $$
exit 1
SH
chmod +x "$work/ends.sh"
for how in "now" "2.2" "0 crash"; do
  : >"$work/starts"
  read -r after crash <<<"$how"
  [ "$after" = now ] && after=""
  run_loop "$work/ends.sh" "$work/starts" $after $crash
  wait_for_lines "$work/starts" 3 20 || fail "a program that ends ($how) was not started again: $(count "$work/starts") starts"
  end_loop
  [ "$(sort -u "$work/starts")" = "$HOME window 1" ] || fail "started as: $(sort -u "$work/starts")"
done

# The demonstration itself, ended by Esc at the menu (headless, on the virtual
# clock): it comes back.
printf '5 key Esc\n10 key Esc\n' >"$work/events.txt"
: >"$work/farewells"
run_loop sh -c "VIREO_HOST=headless VIREO_CLOCK=virtual VIREO_INPUT='$work/events.txt' '$work/usr/bin/qk-vireo-demo' | grep -c 'Thank you' >>'$work/farewells'"
wait_for_lines "$work/farewells" 3 30 || fail "the demonstration ended by Esc did not come back: $(count "$work/farewells")"
end_loop
grep -qv '^1$' "$work/farewells" && fail "a run without its farewell: $(cat "$work/farewells")"

# --stop ends a program that runs on.
run_loop sleep 300
sleep 0.3
child=$(pgrep -P "$loop" -x sleep)
end_loop
[ -n "$child" ] && kill -0 "$child" 2>/dev/null && fail "the program outlived the loop's --stop"
"$kiosk" --stop 2>/dev/null && fail "--stop without a loop says it stopped one"

# The autostart entry.
"$kiosk" --enable >/dev/null
entry="$XDG_CONFIG_HOME/autostart/qk-vireo-kiosk.desktop"
[ -f "$entry" ] && desktop-file-validate "$entry" || fail "--enable put no valid entry in $entry"
grep -q '^Exec=qk-vireo-kiosk$' "$entry" || fail "the entry runs $(grep '^Exec' "$entry")"
"$kiosk" --disable >/dev/null
[ -e "$entry" ] && fail "--disable left $entry"

[ "$failures" -eq 0 ] && echo "kiosk loop: all passed"
exit $(( failures > 0 ))
