#!/usr/bin/env bash
# run-batch.sh --batch-dir DIR [--display] PROGRAM: runs every test of a test program in one
# process (and, with --display, on one X server of its own) instead of one process and server
# per test. It leaves a log and one record per test in DIR/<program>/, from which the tests'
# own ctest entries report (run-case.sh); ctest runs it before them as their fixture. It
# succeeds even when tests fail: their entries report them.
# run-batch.sh --batch-dir DIR --end PROGRAM: run by ctest after those entries; fails when the
# program ended badly outside any failed test (a leak report at exit, a crash while tearing
# down, a hang), showing the log after the last test.
# TV3_TEST_BATCH=0 skips the batch, so every test runs in a process of its own
# (e.g. `TV3_TEST_BATCH=0 ctest -R Name` runs only that test).
set -u
here="$(cd "$(dirname "$0")" && pwd)"
batch_dir=""
if [ "${1:-}" = "--batch-dir" ]; then batch_dir="$2"; shift 2; fi
mode=run
case "${1:-}" in
  --display) mode=display; shift ;;
  --end) mode=end; shift ;;
esac
program="$1"
dir="${batch_dir:?run-batch.sh: no --batch-dir}/$(basename "$program")"

if [ "$mode" = end ]; then
  [ -f "$dir/exit" ] || { echo "run-batch: no batch run of $(basename "$program")"; exit 0; }
  status=$(cat "$dir/exit")
  failed=$(grep -l '^failed ' "$dir"/*.* 2>/dev/null | head -n 1)
  if [ "$status" = 0 ] || { [ "$status" = 1 ] && [ -n "$failed" ]; }; then exit 0; fi
  last=$(cat "$dir"/*.* 2>/dev/null | awk '$3 > m { m = $3 } END { print m + 0 }')
  tail -c +"$((last + 1))" "$dir/log"
  echo "run-batch: $(basename "$program") ended with status $status (log: $dir/log)"
  exit 1
fi

rm -rf "$dir"
mkdir -p "$dir"
if [ "${TV3_TEST_BATCH:-1}" = "0" ]; then
  echo "run-batch: TV3_TEST_BATCH=0, every test runs alone"
  exit 0
fi
start=$(date +%s)
if [ "$mode" = display ]; then
  TV3_BATCH_REPORT="$dir" "$here/with-private-display.sh" "$program" >"$dir/log" 2>&1
else
  TV3_BATCH_REPORT="$dir" "$program" >"$dir/log" 2>&1
fi
status=$?
echo "$status" >"$dir/exit"
echo "run-batch: $(basename "$program") exited with $status after $(( $(date +%s) - start )) s; log: $dir/log"
exit 0
