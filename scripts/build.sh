#!/usr/bin/env bash
# Installs the build dependencies and builds both programs (optimised, in unity batches as
# the test command builds them) into build/.
set -euo pipefail
source "$(dirname "$0")/common.sh"
bash "$TV3_ROOT/scripts/install-deps.sh"
tv3_configure "$TV3_BUILD_DIR" -DCMAKE_BUILD_TYPE=Release -DTV3_BUILD_TESTS=OFF -DTV3_BUILD_BENCH=OFF -DTV3_UNITY=ON
cmake --build "$TV3_BUILD_DIR" -j "$TV3_JOBS"
