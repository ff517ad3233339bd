#!/usr/bin/env bash
# The include check: a planted tree where one file compiles only after another file of a
# unity batch has included its header must fail and name that file; the same tree with the
# include in place must pass.
set -u
script="$(cd "$(dirname "$0")/../.." && pwd)/scripts/check-includes.py"
tree="$(mktemp -d "${TMPDIR:-/tmp}/includes.XXXXXX")"
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/core" "$tree/build"
cat >"$tree/core/Widget.h" <<'H'
#pragma once
struct Widget { int size = 3; };
H
printf '#include "core/Widget.h"\nint First() { return Widget{}.size; }\n' >"$tree/core/First.cpp"
printf 'int Second() { return Widget{}.size; }\n' >"$tree/core/Second.cpp"
cat >"$tree/build/compile_commands.json" <<J
[
 {"directory": "$tree/build", "file": "$tree/core/First.cpp",
  "command": "c++ -I$tree -std=c++17 -o First.o -c $tree/core/First.cpp"},
 {"directory": "$tree/build", "file": "$tree/core/Second.cpp",
  "command": "c++ -I$tree -std=c++17 -o Second.o -c $tree/core/Second.cpp"}
]
J
failed=0
out="$(python3 "$script" "$tree/build" --root "$tree" 2>&1)"
if [ $? -eq 0 ] || [[ "$out" != *"core/Second.cpp: does not compile on its own"* ]] || [[ "$out" == *"core/First.cpp:"* ]]; then
  echo "FAILED: the file without its include should fail alone; the check said:"; echo "$out"; failed=1
fi
printf '#include "core/Widget.h"\n' | cat - "$tree/core/Second.cpp" >"$tree/Second.tmp" && mv "$tree/Second.tmp" "$tree/core/Second.cpp"
out="$(python3 "$script" "$tree/build" --root "$tree" 2>&1)"
if [ $? -ne 0 ]; then
  echo "FAILED: with its include the file compiles; the check said:"; echo "$out"; failed=1
fi
if [ $failed -eq 0 ]; then echo "check-includes: all cases behave"; fi
exit $failed
