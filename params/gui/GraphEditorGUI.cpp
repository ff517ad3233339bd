/*
 * Assembles the graph editor dialog and pushes stored settings into its curve page. The
 * constructor registers the curve page in settings->panel, and ApplyGraphEditorSettings later
 * finds it there, so the two share no other link. Page order matters: the curve page is index 0
 * and the colour page index 1, which OnPageChanged uses to pick the icon.
 */
#include "params/gui/GraphEditorGUI.h"

#include <wx/artprov.h>
#include <wx/checkbox.h>
#include <wx/intl.h>
#include <wx/notebook.h>
#include <wx/sizer.h>

#include "params/GraphEditorSettings.h"
#include "params/gui/GraphEditorPanel.h"
#include "params/gui/GraphPanel.h"
#include "widgets/ArtIds.h"
#include "widgets/EventForward.h"

namespace {

constexpr int kNotebookId = 9012;

}  // namespace

GraphEditorGUI_cls::GraphEditorGUI_cls(GraphEditorSettings* editorSettings, const ColorCurvePageFactory& makeColorPage,
                                       TimeLine_cls* timeLine, const Preference_cls* preferences, wxWindow* parent)
    : wxDialogEXKey(parent, _("Graph Editor"), wxDefaultPosition, wxDefaultSize,
                    wxArtProvider::GetBitmap(wxART_GRAPH_P, wxART_FRAME_ICON),
                    wxCAPTION | wxCLOSE_BOX | wxSYSTEM_MENU | wxRESIZE_BORDER, "dialogBox"),
      settings(editorSettings),
      graphIcon(wxArtProvider::GetBitmap(wxART_GRAPH_P, wxART_FRAME_ICON)),
      colorIcon(wxArtProvider::GetBitmap(wxART_COLOR, wxART_FRAME_ICON)) {
    SetBackgroundColour(wxColour(191, 216, 216));
    notebook = new wxNotebook(this, kNotebookId, wxDefaultPosition, wxDefaultSize, 0, "notebook");
    graphPage = new GraphEditorPanel_cls(settings, notebook, timeLine);
    notebook->AddPage(graphPage, _("Graph Editor") + " : NULL");
    // Calling an empty std::function would throw, so the factory is tested first.
    colorPage = makeColorPage ? makeColorPage(notebook) : nullptr;
    // Without a maker of the colour curve page (the graph page alone): an empty page.
    if (!colorPage) colorPage = new GraphEditorPanelBase_cls(notebook);
    notebook->AddPage(colorPage, _("Color Curve Editor") + " : NULL");
    graphPage->graphPanel->preferences = preferences;
    // The plain base page has no curve panel, so its pointer stays null.
    if (colorPage->graphPanel) colorPage->graphPanel->preferences = preferences;
    if (settings) settings->panel = graphPage;

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(notebook, 1, wxEXPAND);
    SetSizer(sizer);
    Fit();
    Layout();
    // Bound after both pages are added, so page changes during setup do not reach OnPageChanged.
    Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, &GraphEditorGUI_cls::OnPageChanged, this, kNotebookId);
    // Keys the pages forward to the dialog are the main frame's shortcuts.
    Bind(wxEVT_KEY_DOWN, [](wxKeyEvent& event) { SendKeyShortcut(event); });
}

void GraphEditorGUI_cls::OnPageChanged(wxBookCtrlEvent& event) {
    event.Skip();
    wxIcon icon;
    icon.CopyFromBitmap(event.GetSelection() == 1 ? colorIcon : graphIcon);
    SetIcon(icon);
}

void ApplyGraphEditorSettings(GraphEditorSettings& settings) {
    // The cast relies on settings.panel holding only a GraphEditorPanel_cls or null.
    auto* page = static_cast<GraphEditorPanel_cls*>(settings.panel);
    if (!page) return;
    // ZoomToFit repaints the curves and value ruler itself; without automatic zoom the range stays
    // and both are repainted here.
    if (settings.GraphEditorZoomAuto.value) {
        page->ZoomToFit();
    } else {
        page->graphPanel->Refresh();
        page->valueRuler->Refresh();
    }
    page->timeRuler->Refresh();
    page->UpdateCursorReadouts();
    page->snapCheck->SetValue(settings.GraphEditorUseSnap.value);
    // SetValue sends no checkbox event, so OnSnapping does not run and the panel's own flag is set
    // here.
    page->graphPanel->snapKeys = settings.GraphEditorUseSnap.value;
    page->UpdateControlStates();
}
