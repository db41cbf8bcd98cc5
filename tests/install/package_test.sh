#!/usr/bin/env bash
# The packages as a user gets them: CPack builds them from this build, they are
# unpacked into a folder of their own (dpkg-deb -x) and run from there. The
# installed command runs from an unrelated folder on the virtual clock: the
# demonstration runs, a print run writes its file into that folder and nothing
# else is left there; the tools find the program beside them; every manual
# page renders with man -l, the desktop entries validate, the icons have their
# sizes, the dependencies are what they must be, and lintian finds no error.
# Usage: package_test.sh BUILD-FOLDER    (exit 77: skipped)
set -u
build=$(cd "${1:?usage: package_test.sh BUILD-FOLDER}" && pwd)
src=$(cd "$(dirname "$0")/../.." && pwd)
for tool in cpack dpkg-deb dpkg-shlibdeps lintian desktop-file-validate man python3; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is missing"; exit 77; }
done

work=$(mktemp -d /tmp/vireo-package.XXXXXX)
failures=0
trap '[ "$failures" -eq 0 ] && rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

if ! cpack --config "$build/CPackConfig.cmake" -B "$work/pkg" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log"
  fail "cpack"
  exit 1
fi
version=$(cat "$src/VERSION")
main=$(ls "$work"/pkg/qk-vireo-demo_"$version"_*.deb 2>/dev/null)
window=$(ls "$work"/pkg/qk-vireo-demo-window_"$version"_*.deb 2>/dev/null)
tools=$(ls "$work"/pkg/qk-vireo-demo-tools_"$version"_*.deb 2>/dev/null)
[ -n "$main" ] && [ -n "$tools" ] || { fail "no packages of version $version: $(ls "$work/pkg")"; exit 1; }
root="$work/root"
for deb in "$work"/pkg/*.deb; do dpkg-deb -x "$deb" "$root"; done

# --- dependencies: the demonstration's package pulls in no SDL, X or Wayland
depends=$(dpkg-deb -f "$main" Depends)
echo "qk-vireo-demo Depends: $depends"
echo "qk-vireo-demo Recommends: $(dpkg-deb -f "$main" Recommends)"
grep -Eqi 'sdl|x11|xcb|wayland|cairo' <<<"$depends" && fail "the demonstration depends on $depends"
grep -q 'libc6' <<<"$depends" || fail "no dependency found from the program's binary: $depends"
dpkg-deb -c "$main" | grep -q '47demo-window.so' && fail "the window's module is in the demonstration's package"
if [ -n "$window" ]; then
  dpkg-deb -f "$window" Depends | grep -q 'libsdl2' || fail "the window's package does not depend on SDL2"
  dpkg-deb -f "$main" Recommends | grep -q 'qk-vireo-demo-window' || fail "the window is not recommended"
fi

# --- the installed command, from an unrelated folder
user="$work/somewhere/else"
mkdir -p "$user"
cd "$user"
printf '30 shot %s/intro.png\n60 key Esc\n90 key Esc\n' "$user" >events.txt
env -u DISPLAY -u WAYLAND_DISPLAY XDG_RUNTIME_DIR="$work" VIREO_HOST=headless VIREO_CLOCK=virtual \
  VIREO_INPUT=events.txt "$root/usr/bin/qk-vireo-demo" >"$work/run.out" 2>&1
rc=$?
[ "$rc" -eq 1 ] || fail "the demonstration ended with $rc, not 1"
grep -q "Thank you for watching" "$work/run.out" || fail "no farewell: $(cat "$work/run.out")"
[ "$(head -c 8 intro.png 2>/dev/null | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] ||
  fail "no shot of the Intro (VIREO_INPUT given relative to the user's folder)"
[ "$(ls)" = "$(printf 'events.txt\nintro.png')" ] || fail "left in the user's folder: $(ls | tr '\n' ' ')"

echo y | env -u DISPLAY -u WAYLAND_DISPLAY XDG_RUNTIME_DIR="$work" VIREO_HOST=headless \
  VIREO_CLOCK=virtual "$root/usr/bin/qk-vireo-demo" print >"$work/print.out" 2>&1
[ -s 47demo.pcl ] || fail "the print run wrote no 47demo.pcl into the user's folder"
# The same print run in the build tree gives the same file: the installed data
# file is the one built.
mkdir "$work/tree" && ln -s "$build/out/47demo.dat" "$work/tree/47demo.dat"
(cd "$work/tree" && echo y | VIREO_HOST=headless VIREO_CLOCK=virtual "$build/out/47demo" print >/dev/null 2>&1)
cmp -s 47demo.pcl "$work/tree/47demo.pcl" || fail "the installed print run differs from the build tree's"
[ "$(ls "$work" | grep -c '^qk-vireo-demo\.')" -le 1 ] || fail "private folders of ended runs are not cleared"

# Started as the menu starts it (no terminal, a display named), it asks for the
# window by name: where none can be opened it stops with its line at once
# instead of running unseen, headless, for ever.
timeout 20 env -u WAYLAND_DISPLAY DISPLAY=:9999 XDG_RUNTIME_DIR="$work" "$root/usr/bin/qk-vireo-demo" \
  </dev/null >"$work/menu.out" 2>&1
rc=$?
[ "$rc" -eq 1 ] && grep -q "VIREO_HOST=window, but the window host cannot be opened" "$work/menu.out" ||
  fail "started as from the menu without a display: exit $rc, $(cat "$work/menu.out")"

# --- the tools find the program beside them
"$root/usr/bin/vireo-data" check "$root/usr/share/qk-vireo-demo/47demo.dat" >"$work/check.out" 2>&1 ||
  fail "vireo-data check: $(cat "$work/check.out")"
"$root/usr/bin/vireo-data" timeline "$root/usr/share/qk-vireo-demo/47demo.dat" --section 0 >"$work/timeline.out" 2>&1
[ -s "$work/timeline.out" ] && ! grep -qi "cannot run the program" "$work/timeline.out" ||
  fail "vireo-data timeline: $(head -3 "$work/timeline.out")"
"$root/usr/bin/vireo-pcl-preview" --pdf "$work/printout.pdf" --png-prefix "$work/page" 47demo.pcl >/dev/null 2>&1 &&
  [ "$(head -c 5 "$work/printout.pdf")" = "%PDF-" ] || fail "vireo-pcl-preview made no PDF"
if command -v montage >/dev/null; then
  "$root/usr/bin/vireo-contact-sheet" "$root/usr/share/qk-vireo-demo/47demo.dat" --sections 8 --pages \
    -o "$work/sheet.png" >"$work/sheet.out" 2>&1 || fail "vireo-contact-sheet: $(cat "$work/sheet.out")"
fi

# --- manual pages: one for every command, each rendering without a warning
for cmd in "$root"/usr/bin/*; do
  name=$(basename "$cmd")
  ls "$root"/usr/share/man/man[16]/"$name".[16].gz >/dev/null 2>&1 || fail "no manual page for $name"
done
for page in "$root"/usr/share/man/man*/*; do
  LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" >"$work/page.txt" 2>"$work/page.err"
  [ -s "$work/page.err" ] && fail "$(basename "$page"): $(cat "$work/page.err")"
  grep -q '^NAME' "$work/page.txt" || fail "$(basename "$page") renders no NAME"
done
ls "$root"/usr/share/man/man6/qk-vireo-demo.6.gz >/dev/null || fail "the demonstration's page is not in section 6"
for page in "$root"/usr/share/man/man*/*; do
  zcat "$page" | head -1 | grep -q "\"qk-vireo-demo $version\"" || fail "$(basename "$page") is not of version $version"
done

# --- the version in one place: the changelog's latest entry names VERSION's
zcat "$root/usr/share/doc/qk-vireo-demo/changelog.gz" | head -1 | grep -q "^qk-vireo-demo ($version) " ||
  fail "the changelog's latest entry is not $version: $(zcat "$root/usr/share/doc/qk-vireo-demo/changelog.gz" | head -1)"
# The launcher makes absolute every setting that names a file: the machine's
# table's path rows, all of them.
table=$(grep -o '{"VIREO_[A-Z_]*", &MachineSettings::' "$src/src/machine/settings.cpp" | grep -o 'VIREO_[A-Z_]*' | sort)
made=$(sed -n 's/^for v in \(VIREO_.*\); do$/\1/p' "$src/packaging/qk-vireo-demo.in" | tr ' ' '\n' | sort)
[ -n "$table" ] && [ "$table" = "$made" ] || fail "the launcher's path settings ($(echo $made)) are not the table's ($(echo $table))"

# --- the desktop entries and the icon
for entry in "$root/usr/share/applications/qk-vireo-demo.desktop" "$root/usr/share/qk-vireo-demo/qk-vireo-kiosk.desktop"; do
  desktop-file-validate "$entry" || fail "$entry does not validate"
done
for size in 16 24 32 48 64 128 256; do
  icon="$root/usr/share/icons/hicolor/${size}x${size}/apps/qk-vireo-demo.png"
  got=$(python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(24); print("%dx%d" % struct.unpack(">II", d[16:24]))' "$icon" 2>/dev/null)
  [ "$got" = "${size}x${size}" ] || fail "icon $size: $got"
done
grep -q '<svg' "$root/usr/share/icons/hicolor/scalable/apps/qk-vireo-demo.svg" || fail "no scalable icon"

# --- lintian
lintian --fail-on error "$work"/pkg/*.deb >"$work/lintian.out" 2>&1 || fail "lintian: $(cat "$work/lintian.out")"
grep -v 'root privileges' "$work/lintian.out"

echo "packages: $(cd "$work/pkg" && du -h ./*.deb | tr '\n' ' ')"
[ "$failures" -eq 0 ] && echo "package test: all passed"
exit $(( failures > 0 ))
