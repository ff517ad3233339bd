#!/usr/bin/env bash
# The layer check: each case plants one file with one include in an empty tree and expects
# the check to pass or fail; then the real tree must pass.
set -u
script="$(cd "$(dirname "$0")/../.." && pwd)/scripts/check-layers.sh"
work="$(mktemp -d "${TMPDIR:-/tmp}/layers.XXXXXX")"
trap 'rm -rf "$work"' EXIT

failed=0
# case: expected (pass|fail), file, its line, then more files and their lines planted beside it
check() {
  local expected="$1" file="$2" include="$3" tree out status
  tree="$work/tree$RANDOM$RANDOM"
  shift
  while [ $# -ge 2 ]; do
    mkdir -p "$tree/$(dirname "$1")"
    printf '// planted\n%s\n' "$2" >>"$tree/$1"
    shift 2
  done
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
check fail pov/PovScene.cpp         '#include "project/ProjectEntry.h"'
check pass project/Entry.cpp        '#include "pov/PovRayCtrl.h"'
check fail project/Entry.cpp        '#include "widgets/HookItem.h"'
check pass widgets/Form.cpp         '#include "project/ProjectEntry.h"'
check pass render/GLAttribute.h     '#include "data/FrameAttributes.h"'
check pass render/gui/Drawer.cpp    '#include "view/ShaderCtrl.h"'
check pass view/Canvas.cpp          '#include "scripting/gui/TextEntryDialogEX.h"'
check fail view/Canvas.cpp          '#include "render/gui/Drawer.h"'
check pass app/AppCore.cpp          '#include "render/gui/Drawer.h"'
check pass data/hdf5list/Main.cpp   '#include "data/HDF5Reader.h"'
check pass core/TextUtil.cpp        '#include "TextUtil.h"'
check pass core/Platform.cpp        '#include <wx/app.h>'
check pass tests/core/SomeTest.cpp  '#include "app/AppCore.h"'

# Model headers (layers core to project) name no type of the window toolkit, GL or the views.
view_fbo=(view/FrameBufferObject.h 'class FrameBufferObject {')
check fail render/ColorCurve.h      'void DrawGradient(wxDC& dc, const wxRect& rect);'
check fail render/GLAttribute.h     'class wxImage;'
check fail data/hdf5list/Lister.h   'wxWindow* parent = nullptr;'
check fail data/SnapSlot.h          '    GLuint buffer = 0;'
check fail scene/Light.h            'inline void Apply() { glEnable(0x4000); }'
check fail filters/FilterFog.h      'std::uint32_t mode = GL_EXP;'
check fail pov/Preview.h            '#include <GL/gl.h>'
check fail project/Entry.h          'class wxWindow;'
check fail render/Curve.h           '#include <wx/dc.h>'
check fail render/CanvasSettings.h  'FrameBufferObject* faceTargets[6] = {};' "${view_fbo[@]}"
check fail render/GLAttribute.h     'class FrameBufferObject;' "${view_fbo[@]}"
check fail render/Texture.h         'struct Slot { const GLTexture* texture; };' widgets/Tex.h 'struct GLTexture : Base {'
check pass core/Paths.h             'wxString NameOf(const wxFileName& file, const wxArrayString& parts);'
check pass core/Text.h              '#include <wx/string.h>'
check pass render/ColorCurve.h      '// painted on a wxDC by DCGradientCanvas (render/gui); glColor4f stays there'
check pass render/ColorCurve.h      '/* a wxDC and a GLuint */ int x = 0;'
check pass render/ColorCurve.h      'const char* kName = "wxDC GLuint";'
check pass render/GLAttribute.h     'class GLAttribute_cls { std::uint32_t GLRenderType = 0; void glow(); };'
check pass render/gui/Drawer.h      'void Paint(wxDC& dc, GLuint texture, FrameBufferObject* target);' "${view_fbo[@]}"
check pass view/Canvas.h            'class wxGLContext; GLuint name = 0;'
check pass render/CanvasSettings.h  'FrameBufferObject* faceTargets[6] = {};' view/Fbo.h 'class FrameBufferObject;'
check pass render/Settings.h        'int pass = 0;  // FrameBufferObject in view/' "${view_fbo[@]}"

# Nor a class of the panels or the application (any other <folder>/gui/, app/): a model
# reaches its panel through an interface of its own. Whole names only; comments and strings
# do not count, as for the types above; a mere declaration in a GUI header makes no GUI class.
exporter_gui=(dataio/gui/DataExporterGUI.h 'class DataExporterGUI_cls : public GrammerBaseGUI_cls {')
check fail dataio/Exporter.h         'class DataExporterGUI_cls;' "${exporter_gui[@]}"
check fail dataio/Exporter.h         '    DataExporterGUI_cls* Dialog = nullptr;' "${exporter_gui[@]}"
check fail data/DataLoader.h        'std::function<void(DataExporterGUI_cls*)> shown;' "${exporter_gui[@]}"
check fail render/Exposure.h        'ExposureGUI_cls* page = nullptr;' render/gui/ExposureGUI.h $'struct Other {};\nclass ExposureGUI_cls final : public wxPanel {'
check fail core/SettingsFile.h      'AppCore* core = nullptr;' app/AppCore.h 'class AppCore {'
check pass dataio/Exporter.h         'class DataExporter_cls { DataExporterGUIDialog* d; int DataExporterGUI_clsCount; };' "${exporter_gui[@]}"
check pass dataio/gui/DataExporterCtrl.h 'class DataExporterGUI_cls; DataExporterGUI_cls* Gui() const;' "${exporter_gui[@]}"
check pass app/AppCore.h            'DataExporterGUI_cls* exporterDialog = nullptr;' "${exporter_gui[@]}"
check pass dataio/Exporter.h         '// GUI-only: the dialog (DataExporterGUI_cls, dataio/gui) implements DataExporterDialog.' "${exporter_gui[@]}"
check pass dataio/Exporter.h         'const char* kTitle = "DataExporterGUI_cls";' "${exporter_gui[@]}"
check pass render/ColorCurve.h      'class ColorCurve_cls {' render/gui/ColorCurvePanel.h 'class ColorCurve_cls;'
filter_page=(filters/gui/FilterPanelPain.h 'class FilterPanelPain_cls : public wxPanel {')
check fail filters/FilterCtrl.h     'class FilterPanelPain_cls;' "${filter_page[@]}"

# The report says the file, the line, the name and the header that defines it.
says() {
  local expected="$1" tree="$work/says$RANDOM$RANDOM" out
  shift
  while [ $# -ge 2 ]; do
    mkdir -p "$tree/$(dirname "$1")"
    printf '// planted\n%s\n' "$2" >>"$tree/$1"
    shift 2
  done
  out="$(bash "$script" "$tree" 2>&1)"
  if [[ "$out" != *"$expected"* ]]; then
    echo "FAILED: the check should say '$expected'; it said:"
    echo "$out"
    failed=1
  fi
}
says 'dataio/Exporter.h:2: the model header names DataExporterGUI_cls, a GUI class (dataio/gui/DataExporterGUI.h)' \
  dataio/Exporter.h 'class DataExporterGUI_cls;' "${exporter_gui[@]}"
says 'filters/FilterCtrl.h:2: the model header names FilterPanelPain_cls, a GUI class (filters/gui/FilterPanelPain.h)' \
  filters/FilterCtrl.h 'class FilterPanelPain_cls;' "${filter_page[@]}"

# Only a kind's own files cast to its classes (the kinds are the table's).
kind_table=(filters/FilterKind.h '    KIND(Object, FILTER_OBJECT, 2, "FilterObject_cls", "Object", "Object")')
check fail pov/PovScene.cpp          'auto* o = dynamic_cast<FilterObject_cls*>(f);' "${kind_table[@]}"
check fail view/Canvas.cpp           'const auto& d = static_cast<const FilterObjectData_cls&>(data);' "${kind_table[@]}"
check fail filters/FilterCtrl.cpp    'auto* o = dynamic_cast<FilterObject_cls*>(f);' "${kind_table[@]}"
check pass filters/FilterObjectPov.cpp 'auto& o = static_cast<FilterObject_cls&>(f);' "${kind_table[@]}"
check pass filters/gui/FilterObjectGL.cpp 'auto& d = static_cast<FilterObjectData_cls&>(data);' "${kind_table[@]}"
check pass pov/PovScene.cpp          'auto* b = dynamic_cast<FilterBase_cls*>(f);  auto* d = static_cast<FilterData_cls*>(g);' "${kind_table[@]}"
check pass pov/PovScene.cpp          '// no dynamic_cast<FilterObject_cls*>(f) here' "${kind_table[@]}"

# A member of a model class defined in the GUI library is named in the header's "GUI-only" block.
check fail render/Curve.h           'class Curve_cls {' render/gui/CurveGL.cpp 'void Curve_cls::Paint(int x) {'
check fail render/Curve.h           $'class Curve_cls {\n    // Paint draws with GL.\n    void Paint(int x);' render/gui/CurveGL.cpp 'void Curve_cls::Paint(int x) {'
check fail render/Curve.h           $'class Curve_cls {\n    // GUI-only: Paint.\n\n    // Show shows.' view/CurveGL.cpp $'void Curve_cls::Paint(int x) {\nbool Curve_cls::Show() {'
check pass render/Curve.h           $'class Curve_cls {\n    // GUI-only: Paint and\n    // Show (render/gui).' render/gui/CurveGL.cpp $'void Curve_cls::Paint(int x) {\nbool Curve_cls::Show() {'
check pass render/Curve.h           'class Curve_cls {' render/Curve.cpp 'void Curve_cls::Paint(int x) {'
check pass render/Curve.h           'class Curve_cls {' render/gui/CurveGL.cpp 'void Other_cls::Paint(int x) {'

# So is a free function a model header declares and the GUI library defines; one the GUI
# keeps in an unnamed namespace, or a header's own inline one, only shares the name.
check fail filters/FilterCtrl.h     'void DrawGridFilters(double time);' filters/gui/FilterCtrlGL.cpp 'void DrawGridFilters(double time) {'
check fail filters/FilterCtrl.h     $'void DrawGeometryFilters(const LightDataBox* dataBox, int snapshotIndex,\n                         int drawPass);' view/Canvas.cpp $'void DrawGeometryFilters(const LightDataBox* dataBox, int snapshotIndex,\n                         int drawPass) {'
check fail render/Curve.h           $'// Paints with GL.\nconst char* CurvePaint(int x);' app/Curves.cpp 'const char* CurvePaint(int x) {'
check pass render/Curve.h           $'// GUI-only: PaintCurve draws with GL (render/gui).\nvoid PaintCurve(int x);' render/gui/CurveGL.cpp 'void PaintCurve(int x) {'
check pass render/Curve.h           'void PaintCurve(int x);' render/Curve.cpp 'void PaintCurve(int x) {'
check pass render/Curve.h           'void PaintCurve(int x);' render/gui/CurveGL.cpp $'namespace {\nvoid PaintCurve(int x) {\n}\n}  // namespace'
check pass render/Curve.h           'inline double Number(int x) { return x; }' render/gui/CurveGL.cpp 'wxString Number(double value) {'
check pass render/Curve.h           'void PaintCurve(int x);' render/gui/CurveGL.cpp $'void Other() {\n    PaintCurve(1);\n}'
says 'filters/FilterCtrl.h: DrawGridFilters is declared in the model and defined in the GUI library (filters/gui/FilterCtrlGL.cpp:2)' \
  filters/FilterCtrl.h 'void DrawGridFilters(double time);' filters/gui/FilterCtrlGL.cpp 'void DrawGridFilters(double time) {'

if ! bash "$script" >"$work/real.log" 2>&1; then
  echo "FAILED: the source tree itself:"
  cat "$work/real.log"
  failed=1
fi
[ $failed -eq 0 ] && echo "check-layers-test: all cases passed"
exit $failed
