# The fixture of the tests that run the program in a tmux pane, sourced by
# them: a work folder of its own made current, a tmux server of its own on the
# socket $sock, both taken down at the exit (the folder kept when a check
# failed, to look at), and fail to count a failed check.
# Usage: . tmux_fixture.sh NAME     (the work folder is /tmp/vireo-NAME.XXXXXX)
work=$(mktemp -d "/tmp/vireo-$1.XXXXXX")
sock="vireo-$1-$$"
failures=0
cleanup() {
  tmux -L "$sock" kill-server 2>/dev/null
  [ "$failures" -eq 0 ] && rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
cd "$work"
