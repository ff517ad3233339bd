#!/usr/bin/env bash
# The build prints no warning: reads what a build printed (a file, or the standard input)
# and fails when the compiler or the linker warned, naming for each warning the file of the
# tree it stands in (for a warning inside a library header: the file of ours that the
# compiler names last before it), what it says and the build step that printed it.
#   bash scripts/check-warnings.sh build/build.log [ROOT]
# Only what was compiled in that build is seen: check the output of a fresh build.
set -euo pipefail
log="${1:--}"
root="${2:-$(cd "$(dirname "$0")/.." && pwd)}"

awk -v root="$root/" '
  # "path:line" of the first file of the tree that the line names, or "" (the build
  # folder'"'"'s own unity sources do not count: they only include ours).
  function ours(line,    at, rest) {
    at = index(line, root)
    if (at == 0) return ""
    rest = substr(line, at + length(root))
    if (!match(rest, /^[^ :'"'"'",]+:[0-9]+/)) return ""
    rest = substr(rest, 1, RLENGTH)
    if (rest ~ /(^|\/)CMakeFiles\//) return ""
    return rest
  }
  /^\[[0-9]+\/[0-9]+\] / { step = substr($0, index($0, "] ") + 2); near = ""; next }
  /^ *[0-9]* *\| / { next }  # the source line a diagnostic quotes
  /: warning: / {
    where = ours(substr($0, 1, index($0, ": warning: ")))
    if (where == "") where = near
    if (where == "") where = "(no file of the tree named)"
    text = substr($0, index($0, ": warning: ") + 11)
    if (length(text) > 200) text = substr(text, 1, 200) "..."
    printf "%s: warning: %s\n    (in: %s)\n", where, text, step
    ++count
    next
  }
  { here = ours($0); if (here != "") near = here }
  END {
    if (count > 0) {
      printf "The build printed %d warning%s; each must be mended where it stands.\n", count, count == 1 ? "" : "s"
      exit 1
    }
  }
' "$log"
