#include "view/GLCanvasCtrl.h"

#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/valgen.h>

#include <algorithm>
#include <cstddef>
#include <vector>

#include "core/Preference.h"
#include "view/MainGLCanvas.h"
#include "widgets/ArtIds.h"
#include "widgets/BitmapPanel.h"
#include "widgets/RowPieces.h"

std::string* SharedMemoText = nullptr;

// clang-format off
wxBEGIN_EVENT_TABLE(GLCanvasCtrl_cls, wxPanel)
    EVT_PAINT(GLCanvasCtrl_cls::OnPaint)
    EVT_KEY_DOWN(GLCanvasCtrl_cls::OnKeyDown)
    EVT_RIGHT_DOWN(GLCanvasCtrl_cls::OnRightDown)
    EVT_SIZE(GLCanvasCtrl_cls::OnSize)
wxEND_EVENT_TABLE()
// clang-format on

namespace {

wxGLAttributes AttributesFromPreferences(const Preference_cls* prefs, bool* stereo, int* depth) {
    const bool depth32 = prefs && prefs->glDepthBit.value == 1;
    // 0 is "Use Quad Buffer if able".
    const bool wantStereo = prefs && prefs->useQuadBuffer.value == 0;
    return ViewGLAttributes(depth32, wantStereo, stereo, depth);
}

}  // namespace

GLCanvasCtrl_cls::GLCanvasCtrl_cls(wxWindow* parent, wxWindow* frame, ViewServices& services, const wxString& name,
                                   int number, int initialDirection)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxWANTS_CHARS, name),
      viewNumber(number),
      frame_(frame) {
    viewNames = {"Free",          "From -X to +X", "From +X to -X", "From -Y to +Y", "From +Y to -Y",
                 "From -Z to +Z", "From +Z to -Z", "MEMO",          "Cam0",          copyName};
    projectionNames = {"Perspective", "Orthographic",    "Fisheye",      "Panoramic",
                       "FisheyeB",    "Equirectangular", "Dual Fisheye", "Spherical Fisheye"};

    bool stereo = false;
    int depth = 24;
    const wxGLAttributes attributes = AttributesFromPreferences(services.preferences, &stereo, &depth);
    view = new MainGLCanvas_cls(this, frame, services, attributes, name, number, initialDirection);
    view->hasStereo = stereo;
    view->depthBits = depth;

    barPanel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxSize(-1, kBarHeight), wxNO_BORDER | wxTAB_TRAVERSAL,
                           "panel");
    rowSizer = new wxBoxSizer(wxHORIZONTAL);

    wxArrayString viewItems;
    for (int i = 0; i < 9; ++i) viewItems.Add(viewNames[static_cast<std::size_t>(i)]);
    if (number == 4) viewItems.Add(copyName);
    viewChoice = new wxComboBox(barPanel, wxID_ANY, "Free", wxDefaultPosition, wxSize(140, -1), viewItems,
                                wxCB_DROPDOWN | wxCB_READONLY);
    viewChoice->SetToolTip("Point of View");
    viewChoice->Bind(wxEVT_COMBOBOX, &GLCanvasCtrl_cls::OnChoice, this);

    wxArrayString projectionItems;
    for (const wxString& text : projectionNames) projectionItems.Add(text);
    projectionChoice = new wxComboBox(barPanel, wxID_ANY, "Perspective", wxDefaultPosition, wxSize(120, -1),
                                      projectionItems, wxCB_DROPDOWN | wxCB_READONLY);
    projectionChoice->SetToolTip("Geometry");
    projectionChoice->Bind(wxEVT_COMBOBOX, &GLCanvasCtrl_cls::OnChoice, this);
    // No narrower than their longest texts: GTK's arrow takes more than the widths allow.
    for (wxComboBox* choice : {viewChoice, projectionChoice}) choice->SetMinSize(wxDefaultSize);

    pivotCheck = new wxCheckBox(barPanel, wxID_ANY, "Pivot Follows Anchor", wxDefaultPosition, wxDefaultSize, 0,
                                wxGenericValidator(&view->canvasSettings.PivotMode.value), "checkBox");
    pivotCheck->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        pivotCheck->GetValidator()->TransferFromWindow();
        view->Refresh(false);
    });

    const wxString arts[5][2] = {{wxART_MESSAGE_ON, wxART_MESSAGE_OFF},
                                 {wxART_DATA_ON, wxART_DATA_OFF},
                                 {wxART_ITEM_ON, wxART_ITEM_OFF},
                                 {wxART_GRID_ON, wxART_GRID_OFF},
                                 {wxART_NAVIGATOR_ON, wxART_NAVIGATOR_OFF}};
    for (std::size_t i = 0; i < stateButtons.size(); ++i) {
        auto* button = new BitmapPanel_cls(barPanel, wxID_ANY, wxDefaultPosition, wxSize(kBarHeight, kBarHeight));
        button->AddArt(arts[i][0]);
        button->AddArt(arts[i][1]);
        button->notifyTarget = this;
        Bind(wxEVT_LEFT_UP, &GLCanvasCtrl_cls::OnToggle, this, button->GetId());
        stateButtons[i] = button;
    }

    rowSizer->Add(viewChoice, 0);
    rowSizer->AddSpacer(10);
    rowSizer->Add(projectionChoice, 0);
    rowSizer->AddStretchSpacer(1);
    rowSizer->Add(pivotCheck, 0, wxALIGN_CENTER_VERTICAL);
    for (BitmapPanel_cls* button : stateButtons) rowSizer->Add(button, 0);
    barPanel->SetSizer(rowSizer);
    barPanel->Bind(wxEVT_SIZE, [this](wxSizeEvent&) { LayOutBar(); });

    memoText = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_MULTILINE,
                              wxDefaultValidator, "text");
    RefreshMemoFromShared();
    memoText->Bind(wxEVT_TEXT, &GLCanvasCtrl_cls::OnMemoText, this);

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(barPanel, 0, wxEXPAND);
    column->Add(view, 1, wxEXPAND);
    column->Add(memoText, 1, wxEXPAND);
    SetSizer(column);

    barControls = {viewChoice, projectionChoice, pivotCheck, stateButtons[0], stateButtons[1],
                   stateButtons[2], stateButtons[3], stateButtons[4]};
    barMenu = new wxMenu;
    UpdateViewChoice();
    UpdateToggles();
}

GLCanvasCtrl_cls::~GLCanvasCtrl_cls() { delete barMenu; }

void GLCanvasCtrl_cls::ShowControlBar(bool show) {
    barPanel->Show(show);
    Layout();
}

bool GLCanvasCtrl_cls::IsControlBarShown() const { return barPanel->IsShown(); }

wxString GLCanvasCtrl_cls::ModeName() const {
    const int mode = view->canvasSettings.DisplayMode.value;
    if (mode == VIEW_MEMO) return "Memo";
    if (mode >= 0 && mode <= VIEW_COPY_OF_VIEW_0) return viewNames[static_cast<std::size_t>(mode)];
    return viewNames[0];
}

void GLCanvasCtrl_cls::UpdateViewChoice() {
    // The choice matches item texts without regard to case ("Memo" selects "MEMO").
    const int found = viewChoice->FindString(ModeName(), false);
    if (found != wxNOT_FOUND) viewChoice->SetSelection(found);
    UpdateMemoControls();
    UpdateProjectionChoice();
}

void GLCanvasCtrl_cls::UpdateProjectionChoice() {
    const int projection = view->canvasSettings.GLGeometry.value;
    if (projection >= 0 && projection < static_cast<int>(projectionNames.size())) {
        projectionChoice->SetSelection(projection);
    }
    RefreshMemoFromShared();
}

void GLCanvasCtrl_cls::ApplyChoices(bool makeCurrent) {
    // A new direction brings its planar projection along; the projection choice, which
    // still shows the old one then, is read only when the direction stayed. (Reading both
    // every time would undo the direction's projection at once.)
    bool directionChanged = false;
    const wxString viewText = viewChoice->GetValue();
    for (int i = 0; i < static_cast<int>(viewNames.size()); ++i) {
        if (viewText != viewNames[static_cast<std::size_t>(i)]) continue;
        directionChanged = view->canvasSettings.DisplayMode.value != i;
        view->canvasSettings.SetDirection(i);
        view->linkedCamera = nullptr;
        view->linkedAnchor = nullptr;
        view->Refresh(false);
    }
    const wxString projectionText = projectionChoice->GetValue();
    for (int j = 0; j < static_cast<int>(projectionNames.size()) && !directionChanged; ++j) {
        if (projectionText == projectionNames[static_cast<std::size_t>(j)]) view->canvasSettings.GLGeometry.value = j;
    }
    UpdateProjectionChoice();
    if (viewText == viewNames[VIEW_CAM]) view->LinkToCamera();
    UpdateMemoControls();
    if (makeCurrent && MainView != view) {
        if (MainView && MainView->Window()) MainView->Window()->Refresh(false);
        MainView = view;
    }
    view->Refresh(false);
}

void GLCanvasCtrl_cls::UpdateMemoControls() {
    const bool memo = view->canvasSettings.DisplayMode.value == VIEW_MEMO;
    view->Show(!memo);
    memoText->Show(memo);
    if (memo) RefreshMemoFromShared();
    // The bar's controls are chosen before the layout places them: the mode's controls may
    // overflow a narrow bar; the choices' handler and a view's first frame come here too,
    // not only the size handler.
    FitMemoButtons();
    Layout();
}

void GLCanvasCtrl_cls::FitMemoButtons() {
    const int mode = view->canvasSettings.DisplayMode.value;
    std::vector<RowPiece> pieces;
    for (int i = 1; i < kBarControlCount; ++i) {
        RowPiece piece;
        piece.items.push_back(rowSizer->GetItem(barControls[static_cast<std::size_t>(i)]));
        piece.wanted = mode != VIEW_MEMO && !(i == 1 && mode == VIEW_CAM);
        pieces.push_back(piece);
    }
    ShowRowPiecesThatFit(*rowSizer, pieces, GetClientSize().x);  // the bar spans the whole width
    LayOutBar();
}

void GLCanvasCtrl_cls::LayOutBar() {
    // A bar narrower than the view choice alone keeps the choice's width; its right end is cut.
    const wxSize size = barPanel->GetClientSize();
    rowSizer->SetDimension(wxPoint(0, 0), wxSize(std::max(size.x, rowSizer->CalcMin().x), size.y));
}

void GLCanvasCtrl_cls::UpdateToggles() {
    const ViewCanvasSettings& s = view->canvasSettings;
    const bool on[5] = {s.ShowMessage.value, s.ShowData.value, s.ShowItems.value, s.ShowGrid.value,
                        s.ShowNavigator.value};
    for (std::size_t i = 0; i < stateButtons.size(); ++i) {
        stateButtons[i]->state = on[i] ? 0 : 1;
        stateButtons[i]->Refresh();
    }
    view->eyeProjection.perspective = s.GLGeometry.value != PROJECTION_ORTHOGRAPHIC;
}

void GLCanvasCtrl_cls::OnChoice(wxCommandEvent&) {
    ApplyChoices();
    view->SetFocus();
}

void GLCanvasCtrl_cls::OnToggle(wxMouseEvent& event) {
    ViewCanvasSettings& s = view->canvasSettings;
    ConfItemBOOL_cls* switches[5] = {&s.ShowMessage, &s.ShowData, &s.ShowItems, &s.ShowGrid, &s.ShowNavigator};
    for (std::size_t i = 0; i < stateButtons.size(); ++i) {
        if (stateButtons[i]->GetId() != event.GetId()) continue;
        switches[i]->value = stateButtons[i]->state == 0;
        if (i == 0) view->recompositeOnly = true;
    }
    view->Refresh(false);
}

void GLCanvasCtrl_cls::RefreshMemoFromShared() {
    // Only a shown memo is refreshed (a memo is refreshed when it is shown): GTK's text view
    // aborts when a hidden one, or one of a window being destroyed, gets new text.
    wxWindow* top = wxGetTopLevelParent(this);
    if (!SharedMemoText || !memoText->IsShown() || IsBeingDeleted() || (top && top->IsBeingDeleted())) return;
    const wxString text = wxString::FromUTF8(*SharedMemoText);
    // ChangeValue: no text event, so refreshing never passes the text on again.
    if (memoText->GetValue() != text) memoText->ChangeValue(text);
}

void GLCanvasCtrl_cls::OnMemoText(wxCommandEvent&) {
    if (building || !SharedMemoText) return;
    *SharedMemoText = memoText->GetValue().utf8_string();
    for (MainGLCanvas_cls* other : view->otherViews) {
        if (!other || !other->owner) continue;
        other->owner->building = true;
        other->owner->RefreshMemoFromShared();
        other->owner->building = false;
    }
}

void GLCanvasCtrl_cls::OnPaint(wxPaintEvent& event) {
    event.Skip();
    const int found = viewChoice->FindString(ModeName(), false);
    if (found != wxNOT_FOUND && viewChoice->GetSelection() != found) viewChoice->SetSelection(found);
}

void GLCanvasCtrl_cls::OnKeyDown(wxKeyEvent& event) {
    // The main frame's shortcuts work over the bar.
    wxWindow* top = wxGetTopLevelParent(this);
    if (!top) return;
    event.SetId(top->GetId());
    top->GetEventHandler()->ProcessEvent(event);
}

void GLCanvasCtrl_cls::OnRightDown(wxMouseEvent&) { PopupMenu(barMenu); }

void GLCanvasCtrl_cls::OnSize(wxSizeEvent& event) {
    // A pane lower than the bar (a view the split hides, the frame's first allocation)
    // is not laid out: GTK refuses to give the bar's controls less than their height.
    if (event.GetSize().y < barPanel->GetBestSize().y) return;
    UpdateMemoControls();  // fits the bar too
    event.Skip();
}
