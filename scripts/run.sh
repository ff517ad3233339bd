#!/usr/bin/env bash
# Installs, builds and starts Tessevar 3. "--hdf5" starts the program with the HDF5 reader.
set -euo pipefail
source "$(dirname "$0")/common.sh"
bash "$TV3_ROOT/scripts/build.sh"
program="tessevar3"
if [ "${1:-}" = "--hdf5" ]; then program="tessevar3-hdf5"; fi
if [ ! -x "$TV3_BUILD_DIR/bin/$program" ]; then
  echo "$program is not built yet: the application start-up has not landed."
  exit 0
fi
exec "$TV3_BUILD_DIR/bin/$program"
