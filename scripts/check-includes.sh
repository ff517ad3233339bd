#!/usr/bin/env bash
# Compiles every source file and header on its own (syntax only), as the default build
# does, in a tree configured without unity batches (build-alone/; nothing is built there).
set -euo pipefail
source "$(dirname "$0")/common.sh"
alone_dir="${TV3_ALONE_DIR:-$TV3_ROOT/build-alone}"
tv3_configure "$alone_dir" -DTV3_UNITY=OFF -DTV3_PCH=OFF -DTV3_BUILD_TESTS=ON -DTV3_BUILD_BENCH=ON
python3 "$TV3_ROOT/scripts/check-includes.py" "$alone_dir" --jobs "$TV3_JOBS" --headers "$@"
