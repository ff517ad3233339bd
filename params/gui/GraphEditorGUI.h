#pragma once
// The "Graph Editor" tool dialog: a notebook with the key-frame curve page and the colour
// curve page.
#include <wx/bitmap.h>

#include <functional>

#include "widgets/wxDialogEXKey.h"

class GraphEditorPanelBase_cls;
class GraphEditorPanel_cls;
class GraphEditorSettings;
class Preference_cls;
class TimeLine_cls;
class wxBookCtrlEvent;
class wxNotebook;

// Makes the colour curve page in the notebook; the colour curve editor installs it (the
// page lives above this folder). Without one the page is an empty base page.
using ColorCurvePageFactory = std::function<GraphEditorPanelBase_cls*(wxNotebook* notebook)>;

class GraphEditorGUI_cls : public wxDialogEXKey {
public:
    // The preferences (mouse bindings of the curve panels; null: the defaults) outlive the dialog.
    GraphEditorGUI_cls(GraphEditorSettings* settings, const ColorCurvePageFactory& makeColorPage,
                       TimeLine_cls* timeLine, const Preference_cls* preferences, wxWindow* parent);

    GraphEditorSettings* settings = nullptr;
    wxNotebook* notebook = nullptr;
    GraphEditorPanel_cls* graphPage = nullptr;
    GraphEditorPanelBase_cls* colorPage = nullptr;
    wxBitmap graphIcon;
    wxBitmap colorIcon;

private:
    void OnPageChanged(wxBookCtrlEvent& event);
};

// After a project is read and on every time change: the curve page's range, rulers,
// readouts, "Snapping" and toggles from the settings and the group. Nothing before the
// page exists.
void ApplyGraphEditorSettings(GraphEditorSettings& settings);
