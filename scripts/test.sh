#!/usr/bin/env bash
# Installs, builds and runs every test:
#  1. both programs, all tests and benchmarks (optimised); tests run under Xvfb;
#  2. the display-free library and its tests again with AddressSanitizer and
#     UndefinedBehaviorSanitizer.
# Both are unity builds (cmake/Unity.cmake); each test program runs its tests in one
# process (tests/CMakeLists.txt).
# First of all, no include may run upwards (README "Layout"), and every file compiles on
# its own: a unity batch would hide a missing include that breaks the default build.
# Neither build may print a compiler or linker warning (scripts/check-warnings.sh).
set -euo pipefail
source "$(dirname "$0")/common.sh"
bash "$TV3_ROOT/scripts/check-layers.sh"
bash "$TV3_ROOT/scripts/install-deps.sh" --tests
bash "$TV3_ROOT/scripts/check-includes.sh"

tv3_configure "$TV3_BUILD_DIR" -DCMAKE_BUILD_TYPE=Release -DTV3_BUILD_TESTS=ON -DTV3_BUILD_BENCH=ON -DTV3_PCH=OFF \
  -DTV3_UNITY=ON
tv3_build_without_warnings "$TV3_BUILD_DIR"
tv3_with_display ctest --test-dir "$TV3_BUILD_DIR" -j "$TV3_JOBS" --output-on-failure

# Line tables (-g1) are all the sanitizers' reports need and compile faster than full -g.
tv3_configure "$TV3_ASAN_DIR" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" \
  -DTV3_SANITIZE=ON -DTV3_BUILD_GUI=OFF -DTV3_BUILD_BENCH=OFF -DTV3_UNITY=ON
tv3_build_without_warnings "$TV3_ASAN_DIR"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir "$TV3_ASAN_DIR" -j "$TV3_JOBS" --output-on-failure
