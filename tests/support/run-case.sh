#!/usr/bin/env bash
# run-case.sh --batch-dir DIR [--display] PROGRAM --gtest_filter=NAME [ARGS...]: the ctest entry of one test.
# When the program's batch (run-batch.sh) ran the test, prints that test's part of the
# batch log and ends as the test did. When the batch did not reach it (skipped with
# TV3_TEST_BATCH=0, or ended early by a crash in an earlier test), runs the test alone, on an
# X server of its own with --display. Any other command (listing the tests) runs as given.
set -u
here="$(cd "$(dirname "$0")" && pwd)"
batch_dir=""
if [ "${1:-}" = "--batch-dir" ]; then batch_dir="$2"; shift 2; fi
display=0
if [ "${1:-}" = "--display" ]; then display=1; shift; fi
program="$1"
name=""
for arg in "$@"; do
  case "$arg" in --gtest_filter=*) name="${arg#--gtest_filter=}" ;; esac
done
run_alone() {
  if [ "$display" = 1 ]; then exec "$here/with-private-display.sh" "$@"; fi
  exec "$@"
}
if [ -z "$name" ] || [ -z "$batch_dir" ]; then run_alone "$@"; fi
dir="$batch_dir/$(basename "$program")"
record="$dir/${name//\//@}"
if [ ! -f "$record" ] || [ ! -f "$dir/log" ]; then run_alone "$@"; fi
read -r verdict from to <"$record"
if [ "$verdict" = started ]; then
  tail -c +"$((from + 1))" "$dir/log"
  echo "run-case: $name did not end: the batch run of $(basename "$program") stopped during it (exit status $(cat "$dir/exit" 2>/dev/null || echo unknown))"
  exit 1
fi
tail -c +"$((from + 1))" "$dir/log" | head -c "$((to - from))"
case "$verdict" in
  passed|skipped) exit 0 ;;
  *) exit 1 ;;
esac
