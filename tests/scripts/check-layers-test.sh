#!/usr/bin/env bash
# The layer check: each case plants one file with one include in an empty tree and expects
# the check to pass or fail; then the real tree must pass.
set -u
script="$(cd "$(dirname "$0")/../.." && pwd)/scripts/check-layers.sh"
work="$(mktemp -d "${TMPDIR:-/tmp}/layers.XXXXXX")"
trap 'rm -rf "$work"' EXIT

failed=0
# case: expected (pass|fail), file, include line
check() {
  local expected="$1" file="$2" include="$3" tree out status
  tree="$work/tree$RANDOM$RANDOM"
  mkdir -p "$tree/$(dirname "$file")"
  printf '// planted\n%s\n' "$include" >"$tree/$file"
  out="$(bash "$script" "$tree" 2>&1)"
  status=$?
  if { [ "$expected" = pass ] && [ $status -ne 0 ]; } || { [ "$expected" = fail ] && [ $status -eq 0 ]; }; then
    echo "FAILED: $file with '$include' should $expected; the check said:"
    echo "$out"
    failed=1
  elif [ "$expected" = fail ] && [[ "$out" != *"$file"* ]]; then
    echo "FAILED: the report of $file does not name it: $out"
    failed=1
  fi
}

check fail core/CommandPost.cpp     '#include "app/MainMenuId.h"'
check fail data/SnapFrame.cpp       '#include "render/GLAttribute.h"'
check fail params/ParamGroup.h      '  #  include "widgets/HookItem.h"  // spaced'
check fail data/DataLoader.cpp      '#include "data/gui/DataLoaderGUI.h"'
check fail widgets/Form.cpp         '#include "params/gui/CreateKeyDialog.h"'
check fail render/gui/Drawer.cpp    '#include "app/AppCore.h"'
check fail newfolder/Thing.cpp      '#include "core/TextUtil.h"'
check pass data/SnapFrame.cpp       '#include "params/TimeLine.h"'
check pass render/GLAttribute.h     '#include "data/FrameAttributes.h"'
check pass render/gui/Drawer.cpp    '#include "view/ShaderCtrl.h"'
check pass view/Canvas.cpp          '#include "scripting/gui/TextEntryDialogEX.h"'
check fail view/Canvas.cpp          '#include "render/gui/Drawer.h"'
check pass app/AppCore.cpp          '#include "render/gui/Drawer.h"'
check pass data/hdf5list/Main.cpp   '#include "data/HDF5Reader.h"'
check pass core/TextUtil.cpp        '#include "TextUtil.h"'
check pass core/Platform.cpp        '#include <wx/app.h>'
check pass tests/core/SomeTest.cpp  '#include "app/AppCore.h"'

if ! bash "$script" >"$work/real.log" 2>&1; then
  echo "FAILED: the source tree itself:"
  cat "$work/real.log"
  failed=1
fi
[ $failed -eq 0 ] && echo "check-layers-test: all cases passed"
exit $failed
