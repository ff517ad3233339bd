#!/usr/bin/env bash
# Runs a command on an X server of its own, so GUI tests that move the pointer, take the
# focus or read the clipboard never meet another test process. Xvfb picks a free display
# number itself (-displayfd), which stays safe when many tests start at once.
# TV3_XVFB_SCREEN sets the screen's size and depth (a scaled desktop needs a large one).
set -u
fifo_dir=$(mktemp -d "${TMPDIR:-/tmp}/tv3x.XXXXXX") || exit 2
trap 'rm -rf "$fifo_dir"' EXIT
mkfifo "$fifo_dir/display"
Xvfb -displayfd 3 -screen 0 "${TV3_XVFB_SCREEN:-1280x1024x24}" -nolisten tcp -noreset 3>"$fifo_dir/display" 2>"$fifo_dir/xvfb.log" &
xvfb_pid=$!
display=""
read -r -t 20 display <"$fifo_dir/display"
if [ -z "$display" ]; then
  echo "with-private-display: Xvfb did not start" >&2
  cat "$fifo_dir/xvfb.log" >&2
  kill "$xvfb_pid" 2>/dev/null
  exit 2
fi
export DISPLAY=":$display"
export MESA_SHADER_CACHE_DISABLE=true NO_AT_BRIDGE=1 GDK_BACKEND=x11 LIBGL_ALWAYS_SOFTWARE=1
"$@"
status=$?
kill "$xvfb_pid" 2>/dev/null
wait "$xvfb_pid" 2>/dev/null
exit $status
