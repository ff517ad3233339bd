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
  core params data viewmodel scene render filters scripting dataio pov project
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

# The model (layers core to project, the display-free library) names no drawing type: no
# type of the window toolkit (wxBase's strings, file names and threads are the model's), of
# GL, of the toolkit and view layers (widgets/, scripting/gui/, view/) nor a class of the
# panels and the application (any other <folder>/gui/, app/), not even as a forward
# declaration, so that its users need no display: a model reaches its panel through an
# interface of its own that the panel implements. Comments and strings do not count. A
# member of a model class, or a free function a model header declares, defined in the GUI
# library is named in one comment block of the header that starts with "GUI-only", so a
# reader of the model sees which calls need a display.
model_layers=$((rank[project] + 1))
view_layers=(widgets scripting/gui view)
wx_base="wxString wxFileName wxArrayString wxDateTime wxTimeSpan wxThread wxMutex wxMutexLocker \
wxCriticalSection wxCriticalSectionLocker wxCondition wxSemaphore wxLogNull wxUniChar wxScopedCharBuffer"
wx_base_headers="string filename arrstr datetime thread log intl defs"

is_model() { layer_of "$1"; [ -n "$layer" ] && [ -n "${rank[$layer]+x}" ] && [ "${rank[$layer]}" -lt "$model_layers" ]; }
is_view() { layer_of "$1"; local v; for v in "${view_layers[@]}"; do [ "$layer" = "$v" ] && return 0; done; return 1; }
is_gui_class_layer() { layer_of "$1"; { [[ "$layer" == */gui ]] || [ "$layer" = app ]; } && ! is_view "$1"; }

model_headers=() view_headers=() gui_class_headers=() gui_sources=()
while IFS= read -r -d '' file; do
  rel="${file#"$root"/}"
  layer_of "$rel"
  [ -n "$layer" ] && [ -n "${rank[$layer]+x}" ] || continue
  if is_model "$rel"; then
    case "$rel" in *.h|*.hpp) model_headers+=("$rel") ;; esac
  else
    case "$rel" in
      *.h|*.hpp) if is_view "$rel"; then view_headers+=("$rel"); elif is_gui_class_layer "$rel"; then gui_class_headers+=("$rel"); fi ;;
      *) gui_sources+=("$rel") ;;
    esac
  fi
done < <(find "$root" \( "${prune[@]}" \) -prune -o -type f \
           \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' -o -name '*.cc' \) -print0 | sort -z)

# Type names headers define at their top level (not mere declarations), each with the
# header that defines it: "Name=folder/Header.h".
defined_types() {
  [ $# -gt 0 ] || return 0
  (cd "$root" && awk '/^(class|struct|union|enum)[ \t]/ && !/^(class|struct|enum)[ \t]+[A-Za-z_0-9]+[ \t]*;/ {
      s = $0; sub(/^(class|struct|union|enum)[ \t]+((class|struct)[ \t]+)?/, "", s)
      if (match(s, /^[A-Za-z_][A-Za-z0-9_]*/)) print substr(s, 1, RLENGTH) "=" FILENAME
    }' "$@") | sort -u -t= -k1,1 | tr '\n' ' '
}
view_types="$(defined_types "${view_headers[@]}")"
gui_types="$(defined_types "${gui_class_headers[@]}")"

if [ ${#model_headers[@]} -gt 0 ]; then
  while IFS= read -r problem; do
    echo "$problem"
    failures=$((failures + 1))
  done < <(cd "$root" && awk -v viewTypes="$view_types" -v guiTypes="$gui_types" -v wxBase="$wx_base" -v wxHeaders="$wx_base_headers" '
    BEGIN {
      n = split(viewTypes, a, " "); for (i = 1; i <= n; i++) { split(a[i], t, "="); view[t[1]] = 1 }
      n = split(guiTypes, a, " "); for (i = 1; i <= n; i++) { split(a[i], t, "="); gui[t[1]] = t[2] }
      n = split(wxBase, a, /[ \t\n\\]+/); for (i = 1; i <= n; i++) base[a[i]] = 1
      n = split(wxHeaders, a, " "); for (i = 1; i <= n; i++) baseHeader["wx/" a[i] ".h"] = 1
    }
    FNR == 1 { inBlock = 0 }
    {
      line = $0
      if (match(line, /^[ \t]*#[ \t]*include[ \t]*<[^>]*>/)) {
        h = line; sub(/^[^<]*</, "", h); sub(/>.*/, "", h)
        if (h ~ /^(GL|GLES[0-9]*|EGL)\//) print FILENAME ":" FNR ": the model header includes <" h ">, a GL header"
        else if (h ~ /^wx\// && !(h in baseHeader)) print FILENAME ":" FNR ": the model header includes <" h ">, a window toolkit header"
        next
      }
      # Code only: block comments, line comments and string literals go.
      code = ""
      while (line != "") {
        if (inBlock) { p = index(line, "*/"); if (p == 0) { line = "" } else { line = substr(line, p + 2); inBlock = 0 } ; continue }
        if (match(line, /\/\*|\/\/|"/) == 0) { code = code line; break }
        code = code substr(line, 1, RSTART - 1); tok = substr(line, RSTART, RLENGTH); line = substr(line, RSTART + RLENGTH)
        if (tok == "//") break
        if (tok == "/*") { inBlock = 1; continue }
        if (match(line, /^([^"\\]|\\.)*"/)) line = substr(line, RLENGTH + 1); else line = ""
        code = code "\"\""
      }
      while (match(code, /[A-Za-z_][A-Za-z0-9_]*/)) {
        w = substr(code, RSTART, RLENGTH); rest = substr(code, RSTART + RLENGTH); code = rest
        what = ""
        if (w ~ /^wx[A-Z]/ && !(w in base)) what = "a window toolkit type"
        else if (w ~ /^GL(enum|boolean|bitfield|byte|short|int|sizei|ubyte|ushort|uint|float|clampf|double|clampd|void|char|intptr|sizeiptr|int64|uint64|sync|half)$/ || w ~ /^GLU[a-z]/ || w ~ /^GLX[A-Z]/ || w ~ /^GL_[A-Z0-9_]+$/) what = "a GL name"
        else if (w ~ /^gl[A-Z]/ && rest ~ /^[ \t]*\(/) what = "a GL call"
        else if (w in view) what = "a type of the views"
        else if (w in gui) what = "a GUI class (" gui[w] ")"
        if (what != "" && !((FILENAME, w) in seen)) { seen[FILENAME, w] = 1; print FILENAME ":" FNR ": the model header names " w ", " what }
      }
    }' "${model_headers[@]}")

  # GUI-only members: Class::Member definitions in the GUI library, for classes the model
  # headers define, must be named in the header's "GUI-only" comment block; so must a free
  # function a model header declares and the GUI library defines.
  if [ ${#gui_sources[@]} -gt 0 ]; then
    while IFS= read -r problem; do
      echo "$problem"
      failures=$((failures + 1))
    done < <(cd "$root" && awk '
      NR == FNR { models[$0] = 1; next }
      FNR == 1 { header = (FILENAME ~ /\.(h|hpp)$/) && (FILENAME in models); inList = 0 }
      header {
        if (match($0, /^(class|struct)[ \t]+[A-Za-z_][A-Za-z0-9_]*/) && $0 !~ /^(class|struct)[ \t]+[A-Za-z_0-9]+[ \t]*;/) {
          s = $0; sub(/^(class|struct)[ \t]+/, "", s); match(s, /^[A-Za-z_][A-Za-z0-9_]*/); owner[substr(s, 1, RLENGTH)] = FILENAME
        }
        if ($0 ~ /^[ \t]*\/\//) {
          if ($0 ~ /GUI-only/) inList = 1
          if (inList) { s = $0; while (match(s, /[A-Za-z_~][A-Za-z0-9_]*/)) { listed[FILENAME, substr(s, RSTART, RLENGTH)] = 1; s = substr(s, RSTART + RLENGTH) } }
        } else inList = 0
        # A free function declared at the top level of the header (members are indented);
        # one the header defines itself (inline, constexpr, a template) is none of the GUI.
        if (match($0, /^[A-Za-z_][^(=;{}"]*[ *&][A-Za-z_][A-Za-z0-9_]*\(/) && $0 !~ /^(class|struct|union|enum|using|typedef|namespace|template|friend|return|inline|constexpr|static)[ \t]/ && previous !~ /^template/) {
          s = substr($0, 1, RSTART + RLENGTH - 2); sub(/^.*[ *&]/, "", s)
          if (!(s in declared)) declared[s] = FILENAME
        }
        previous = $0
        next
      }
      !header && FILENAME !~ /\.(h|hpp)$/ && match($0, /^[A-Za-z].*[ *&]~?[A-Za-z_][A-Za-z0-9_]*::~?[A-Za-z_][A-Za-z0-9_]*\(/) {
        s = substr($0, 1, RSTART + RLENGTH - 2); sub(/^.*[ *&]/, "", s)
        split(s, part, "::"); defs[++count] = part[1] SUBSEP part[2] SUBSEP FILENAME SUBSEP FNR
        next
      }
      # What an unnamed namespace of a source file defines is its own.
      FNR == 1 { unnamed = 0 }
      /^namespace[ \t]*\{/ { unnamed = 1 }
      /^\}[ \t]*\/\/[ \t]*namespace[ \t]*$/ { unnamed = 0 }
      !header && !unnamed && FILENAME !~ /\.(h|hpp)$/ && $0 !~ /;[ \t]*$/ && match($0, /^[A-Za-z_][^(=;{}"]*[ *&][A-Za-z_][A-Za-z0-9_]*\(/) && $0 !~ /^(return|else|static_assert)[ \t(]/ {
        s = substr($0, 1, RSTART + RLENGTH - 2); sub(/^.*[ *&]/, "", s)
        frees[++freeCount] = s SUBSEP FILENAME SUBSEP FNR
      }
      END {
        for (i = 1; i <= count; i++) {
          split(defs[i], d, SUBSEP)
          if (!(d[1] in owner) || ((owner[d[1]], d[2]) in listed)) continue
          if ((d[1], d[2]) in told) continue
          told[d[1], d[2]] = 1
          print owner[d[1]] ": " d[1] "::" d[2] " is defined in the GUI library (" d[3] ":" d[4] ") and not named in the header'"'"'s \"GUI-only\" comment block"
        }
        for (i = 1; i <= freeCount; i++) {
          split(frees[i], d, SUBSEP)
          if (!(d[1] in declared) || ((declared[d[1]], d[1]) in listed) || (d[1] in toldFree)) continue
          toldFree[d[1]] = 1
          print declared[d[1]] ": " d[1] " is declared in the model and defined in the GUI library (" d[2] ":" d[3] "); name it in a \"GUI-only\" comment block or declare it in the GUI library"
        }
      }' <(printf '%s\n' "${model_headers[@]}") "${model_headers[@]}" "${gui_sources[@]}")
  fi
fi

# A filter kind is reached through the kind table, its drawing and its roles: only the
# kind's own files (filters/Filter<Kind>*, filters/gui/Filter<Kind>*) cast to its classes
# Filter<Kind>_cls and Filter<Kind>Data_cls. The kinds are the kind list's (filters/FilterKind.h).
kinds=""
if [ -f "$root/filters/FilterKind.h" ]; then
  kinds="$(grep -o '"Filter[A-Za-z0-9]*_cls"' "$root/filters/FilterKind.h" | sed 's/^"Filter//; s/_cls"$//' | tr '\n' ' ')"
fi
if [ -n "$kinds" ]; then
  while IFS= read -r problem; do
    echo "$problem"
    failures=$((failures + 1))
  done < <(find "$root" \( "${prune[@]}" \) -prune -o -type f \( -name '*.cpp' -o -name '*.h' \) -print | sort |
    while IFS= read -r path; do
      awk -v file="${path#"$root"/}" -v kinds="$kinds" '
        BEGIN { n = split(kinds, k, " "); for (i = 1; i <= n; i++) kind[k[i]] = 1 }
        { line = $0; sub(/\/\/.*/, "", line)
          while (match(line, /_cast<[ \t]*(const[ \t]+)?Filter[A-Za-z0-9]+_cls[ \t]*[*&]/)) {
            cls = substr(line, RSTART, RLENGTH); line = substr(line, RSTART + RLENGTH)
            sub(/^_cast<[ \t]*(const[ \t]+)?Filter/, "", cls); sub(/_cls.*$/, "", cls)
            name = cls; if (!(name in kind)) sub(/Data$/, "", name)
            if (!(name in kind) || file ~ ("^filters/(gui/)?Filter" name "[A-Z.]")) continue
            print file ":" FNR ": casts to Filter" cls "_cls outside the " name " kind'"'"'s own files (reach it through the kind table)"
          }
        }' "$path"
    done)
fi

if [ "$failures" -gt 0 ]; then
  echo "check-layers: $failures problem(s) with the layer order or the model's headers (README \"Layout\")"
  exit 1
fi
echo "check-layers: every include runs downwards; the model's headers name no drawing type"
