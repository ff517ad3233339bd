#!/usr/bin/env bash
# The warning check: a planted tree built with CMake and Ninja, as the test command builds,
# fails while one of its files warns and names that file and line, and passes once the file
# is mended; printed builds with a warning inside a library header, from the linker, or
# only quoted from a source line are judged as the check says.
set -u -o pipefail
script="$(cd "$(dirname "$0")/../.." && pwd)/scripts/check-warnings.sh"
tree="$(mktemp -d "${TMPDIR:-/tmp}/warnings.XXXXXX")"
trap 'rm -rf "$tree"' EXIT

failed=0
# expect (pass|fail) LOG [TEXT the report must hold]
expect() {
  local expected="$1" log="$2" text="${3:-}" out status
  out="$(bash "$script" "$log" "$tree" 2>&1)"
  status=$?
  if { [ "$expected" = pass ] && [ $status -ne 0 ]; } || { [ "$expected" = fail ] && [ $status -eq 0 ]; }; then
    echo "FAILED: $(basename "$log") should $expected; the check said:"
    echo "$out"
    failed=1
  elif [ -n "$text" ] && [[ "$out" != *"$text"* ]]; then
    echo "FAILED: the report of $(basename "$log") should say '$text'; it said:"
    echo "$out"
    failed=1
  fi
}

mkdir -p "$tree/core"
cat >"$tree/CMakeLists.txt" <<'C'
cmake_minimum_required(VERSION 3.16)
project(planted CXX)
add_library(planted STATIC core/Clean.cpp core/Unused.cpp)
target_compile_options(planted PRIVATE -Wall -Wextra)
C
printf 'int Clean() { return 1; }\n' >"$tree/core/Clean.cpp"
printf 'int Unused() {\n    int spare = 0;\n    return 2;\n}\n' >"$tree/core/Unused.cpp"
build() {  # build LOG: a fresh build of the planted tree, its output kept as the test command keeps it
  rm -rf "$tree/build"
  cmake -S "$tree" -B "$tree/build" -G Ninja >/dev/null 2>&1 && cmake --build "$tree/build" 2>&1 | cat >"$1"
}
if ! build "$tree/warned.log"; then
  echo "FAILED: the planted tree does not build:"; cat "$tree/warned.log"; failed=1
fi
expect fail "$tree/warned.log" "core/Unused.cpp:2: warning: unused variable"
expect fail "$tree/warned.log" "(in: Building CXX object CMakeFiles/planted.dir/core/Unused.cpp.o)"
printf 'int Unused() { return 2; }\n' >"$tree/core/Unused.cpp"
build "$tree/mended.log"
expect pass "$tree/mended.log"

# A warning inside a library header is put on the last file of the tree named before it; a
# unity batch of the build folder only includes files and is not one.
cat >"$tree/header.log" <<L
[59/237] Building CXX object CMakeFiles/lib.dir/Unity/unity_2_cxx.cxx.o
In file included from /usr/include/c++/12/string:53,
                 from $tree/widgets/Form.h:4,
                 from $tree/build/CMakeFiles/lib.dir/Unity/unity_2_cxx.cxx:3:
In member function 'size_type std::string::length() const',
    inlined from 'std::vector<Value> Form::Copies() const' at $tree/widgets/Form.cpp:71:31:
/usr/include/c++/12/bits/basic_string.h:1071:16: warning: '<anonymous>' may be used uninitialized [-Wmaybe-uninitialized]
 1071 |       { return _M_string_length; }
      |                ^~~~~~~~~~~~~~~~
In file included from $tree/build/CMakeFiles/lib.dir/Unity/unity_2_cxx.cxx:5:
[60/237] Building CXX object CMakeFiles/lib.dir/Unity/unity_3_cxx.cxx.o
L
expect fail "$tree/header.log" "widgets/Form.cpp:71: warning: '<anonymous>' may be used uninitialized"
expect fail "$tree/header.log" "The build printed 1 warning;"
cat >"$tree/linker.log" <<L
[237/237] Linking CXX executable bin/program
/usr/bin/ld: warning: libold.so.1, needed by libnew.so, may conflict with libold.so.2
L
expect fail "$tree/linker.log" "(no file of the tree named): warning: libold.so.1"
# The caret lines of an error quote the source; a text there that reads like a warning is none.
cat >"$tree/quoted.log" <<L
[3/9] Building CXX object CMakeFiles/lib.dir/core/Log.cpp.o
$tree/core/Log.cpp:9:5: note: in expansion of macro 'LOG'
    9 |     LOG("disk: warning: nearly full");
      |     ^~~
L
expect pass "$tree/quoted.log"

[ $failed -eq 0 ] && echo "check-warnings-test: all cases behave"
exit $failed
