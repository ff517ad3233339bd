# Shared settings of the build scripts (sourced, not run).
TV3_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
TV3_JOBS="${TV3_JOBS:-$(nproc)}"
TV3_BUILD_DIR="${TV3_BUILD_DIR:-$TV3_ROOT/build}"
TV3_ASAN_DIR="${TV3_ASAN_DIR:-$TV3_ROOT/build-asan}"

tv3_configure() {  # tv3_configure BUILD_DIR [cmake options...]
  local dir="$1"; shift
  cmake -S "$TV3_ROOT" -B "$dir" -G Ninja "$@" >/dev/null
}

# Builds a configured tree, keeping what the build printed in DIR/build.log; fails when the
# build fails or printed a warning (scripts/check-warnings.sh says which file warned).
tv3_build_without_warnings() {  # tv3_build_without_warnings BUILD_DIR
  local dir="$1"
  cmake --build "$dir" -j "$TV3_JOBS" 2>&1 | tee "$dir/build.log"
  bash "$TV3_ROOT/scripts/check-warnings.sh" "$dir/build.log"
}

# Runs a command under a private X server with Mesa's software renderer.
tv3_with_display() {
  env MESA_SHADER_CACHE_DISABLE=true NO_AT_BRIDGE=1 GDK_BACKEND=x11 LIBGL_ALWAYS_SOFTWARE=1 \
    xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "$@"
}
