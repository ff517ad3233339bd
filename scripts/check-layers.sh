#!/usr/bin/env bash
# Fails when a source file includes a header of a higher layer (README "Layout").
#   bash scripts/check-layers.sh [ROOT]     ROOT: the source tree, default this repository
# Every folder is one layer, bottom to top as listed below; a gui/ sub-folder is a layer of
# its own above the window toolkit (the script editor that every panel and view opens
# first, then the GL views, then the others), and any other sub-folder belongs to its
# folder. A file
# may include headers of its own layer and of the layers below it. tests/ and bench/ may
# include anything. A folder of sources that the list does not know fails too, so a new
# folder is placed in the order before it is used.
set -euo pipefail

root="$(cd "${1:-$(dirname "$0")/..}" && pwd)"

layers=(
  core params data viewmodel scene render filters scripting dataio pov
  widgets scripting/gui view
  params/gui data/gui viewmodel/gui scene/gui render/gui filters/gui dataio/gui pov/gui
  app
)
skipped=(tests bench tools scripts cmake GL ICONS Texture Resource locale)

declare -A rank
for i in "${!layers[@]}"; do rank[${layers[$i]}]=$i; done

# Sets `layer` for a path relative to the root: "data/gui/X.h" -> data/gui,
# "data/hdf5list/Y.cpp" -> data, a file at the top -> "".
layer_of() {
  local path="$1" rest second
  if [[ "$path" != */* ]]; then layer=""; return; fi
  rest="${path#*/}"
  second="${rest%%/*}"
  if [ "$second" = "gui" ] && [ "$rest" != "$second" ]; then layer="${path%%/*}/gui"; else layer="${path%%/*}"; fi
}

prune=(-name .git -o -name 'build*')
for dir in "${skipped[@]}"; do prune+=(-o -path "$root/$dir"); done

failures=0
unknown=""
while IFS=$'\t' read -r rel line include; do
  layer_of "$rel"
  from="$layer"
  [ -n "$from" ] || continue
  if [ -z "${rank[$from]+x}" ]; then
    case " $unknown " in *" $from "*) ;; *)
      echo "$rel: folder $from is not in the layer list of scripts/check-layers.sh"
      unknown="$unknown $from"
      failures=$((failures + 1)) ;;
    esac
    continue
  fi
  [ -n "$include" ] || continue
  # Plain names ("Foo.h") are the file's own folder.
  if [[ "$include" == */* ]]; then layer_of "$include"; to="$layer"; else to="$from"; fi
  [ -n "${rank[$to]+x}" ] || continue  # not one of ours
  if [ "${rank[$to]}" -gt "${rank[$from]}" ]; then
    echo "$rel:$line: $from includes $include from the higher layer $to"
    failures=$((failures + 1))
  fi
done < <(find "$root" \( "${prune[@]}" \) -prune -o -type f \
           \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' -o -name '*.cc' \) -print0 |
         sort -z | xargs -0 -r awk -v root="$root/" '
           FNR == 1 { rel = substr(FILENAME, length(root) + 1); print rel "\t0\t" }
           /^[ \t]*#[ \t]*include[ \t]*"/ {
             s = $0; sub(/^[^"]*"/, "", s); sub(/".*/, "", s); print rel "\t" FNR "\t" s
           }')

if [ "$failures" -gt 0 ]; then
  echo "check-layers: $failures problem(s) with the layer order (README \"Layout\")"
  exit 1
fi
echo "check-layers: every include runs downwards"
