/*
 * Lays out two notebooks of forms whose controls hold pointers straight into the views, the camera
 * and anchor tracks and the shared settings, so an edit lands in the live variable without a copy
 * in between. After an edit the forms call the numbered hooks, which key the edited tracks, show
 * or hide dependent rows and ask the parent window for a redraw. Changes made elsewhere come back
 * through UpdateValues, which makes the forms read their variables again. The bound objects
 * therefore have to outlive the dialog, and the item numbers kept while building must match the
 * forms' layout.
 */
#include "scene/gui/CameraPathGUI.h"

#include <wx/artprov.h>
#include <wx/fontdlg.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/textdlg.h>
#include <wx/translation.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/CommandItem.h"
#include "core/CommandSetValue.h"
#include "core/MainMenuId.h"
#include "core/NumberFormat.h"
#include "core/Preference.h"
#include "params/KeyTiming.h"
#include "params/ParamGroup.h"
#include "params/TimeLine.h"
#include "render/CanvasSettings.h"
#include "render/ColorCurve.h"
#include "scene/CameraPath.h"
#include "scene/gui/CameraPathCtrl.h"
#include "scene/gui/TrackValue.h"
#include "view/EditDepthExpression.h"
#include "view/GLCanvasCtrl.h"
#include "view/ImgSequence.h"
#include "view/MainGLCanvas.h"
#include "view/StereoGramPanel.h"
#include "view/StereoSettings.h"
#include "widgets/ArtIds.h"
#include "widgets/CommandEvents.h"
#include "widgets/CurveSwatch.h"
#include "widgets/MultiInputPanel.h"
#include "widgets/UiFonts.h"
#include "widgets/WindowPlacement.h"

namespace {

// Undoing an edit of the dialog redraws the views and refreshes the dialog.
constexpr RefreshFlags kDialogRefreshFlags = REFRESH_REDRAW_VIEWS | REFRESH_CAMERA_DIALOG;


// Three double entries on one line, tinted x, y, z.
int AddXYZRow(MultiInputPanel_cls& form, const wxString& label, double* x, double* y, double* z) {
    // The three entries carry no label of their own because the row has it. The row number is
    // returned so that the caller can tint the entries after Build().
    const int row = form.AddRow(3, label);
    for (double* value : {x, y, z}) form.AddItem(KindDoubleText, value, wxString());
    return row;
}

// A check box with its text inside a row, as wide as its box and text need.
int AddRowCheck(MultiInputPanel_cls& form, bool* value, const char* label) {
    const wxString text = wxGetTranslation(label);
    // controlWidth belongs to the whole form, so it is changed for this one item and put back;
    // otherwise the entries added later would inherit the width. A text 60 pixels wide gives an
    // item of 108.
    const int width = form.controlWidth;
    form.controlWidth = TextPixelWidth(text) + 48;
    const int item = form.AddItem(KindCheck, value, text);
    form.controlWidth = width;
    return item;
}

wxArrayString ProjectionLabels(const MainGLCanvas_cls* view) {
    wxArrayString labels;
    // A missing view or owner gives an empty list, so the pages can be built before there is a
    // projection list to show.
    if (view && view->owner) {
        for (const wxString& name : view->owner->projectionNames) labels.Add(name);
    }
    return labels;
}

// The whole answer read as a number (surrounding blanks allowed).
bool ReadWholeNumber(const std::string& text, double& value) {
    // end receives the place where the number stopped, and only blanks and tabs may follow it:
    // "2.5 " is accepted, while "2.5 m" is refused at the m.
    std::size_t end = 0;
    if (!numfmt::ParseDouble(text.c_str(), value, &end)) return false;
    return text.find_first_not_of(" \t", end) == std::string::npos;
}

}  // namespace

// Tab changes, the Default button and relayout requests arrive as window events, while edits
// inside the forms arrive through the hooks added by the Build functions. The view pages share one
// Default button id, so its handler finds the view from the selected tab.
wxBEGIN_EVENT_TABLE(CameraPathGUI_cls, wxDialogEXKey)
    EVT_NOTEBOOK_PAGE_CHANGED(CameraPathGUI_cls::kUpperNotebookId, CameraPathGUI_cls::OnViewPageChanged)
    EVT_BUTTON(CameraPathGUI_cls::kDefaultCameraId, CameraPathGUI_cls::OnDefaultCamera)
    EVT_MENU(ID_RELAYOUT_DIALOG, CameraPathGUI_cls::OnRelayout)
wxEND_EVENT_TABLE()

CameraPathGUI_cls::CameraPathGUI_cls(CameraPathCtrl_cls* ctrl, wxWindow* parent)
    : wxDialogEXKey(parent, wxGetTranslation("View and Camera Config"), wxDefaultPosition, wxDefaultSize,
                    wxArtProvider::GetBitmap(wxART_CAMERA, wxART_FRAME_ICON),
                    wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX, "dialogBox"),
      owner(ctrl) {
    auto* column = new wxBoxSizer(wxVERTICAL);
    wxFont font;
    MakeDefaultFont(font);
    upperNotebook = new wxNotebook(this, kUpperNotebookId, wxDefaultPosition, wxDefaultSize, wxNB_MULTILINE, "notebook");
    lowerNotebook = new wxNotebook(this, kLowerNotebookId, wxDefaultPosition, wxDefaultSize, 0, "notebook");
    for (wxNotebook* notebook : {upperNotebook, lowerNotebook}) {
        if (font.IsOk()) notebook->SetFont(font);
    }
    upperNotebook->SetPadding(wxSize(2, 4));

    // Every page's form is made before any tab is added, so the tab order below can be chosen
    // apart from the building order.
    for (int page = 0; page < kViewPageCount; ++page) BuildViewPage(page);
    BuildPathPage();
    BuildCameraPage();
    BuildBGPage();
    BuildRenderPage();
    stereoPage = std::make_unique<StereoGramPanel_cls>(owner->targets.stereo);
    stereoPage->refreshParameterRows = owner->targets.refreshParameterRows;
    // The panel object exists even without stereo settings, but its form is built only when there
    // are settings to bind. Later code therefore tests stereoPage->form as well as stereoPage.
    if (stereoPage->stereo) {
        BuildStereoGramPage(*stereoPage, lowerNotebook);
        stereoPage->UpdateEnables();
    }
    BuildEnsemblePage();

    const char* const upperTabs[] = {"V0", "V1", "V2", "V3", "EX"};
    // The view pages must come first and in this order, because ViewOfPage uses the tab's index
    // directly as the index of the view. Path and Camera follow as 5 and 6, outside that range.
    for (int page = 0; page < kViewPageCount; ++page) upperNotebook->AddPage(viewForms[page], upperTabs[page]);
    upperNotebook->AddPage(pathForm, wxGetTranslation("Path"));
    upperNotebook->AddPage(cameraForm, wxGetTranslation("Camera"));
    lowerNotebook->AddPage(bgForm, wxGetTranslation("BG"));
    lowerNotebook->AddPage(renderForm, wxGetTranslation("Render"));
    // Without this page Ensemble moves from index 3 to 2, so a lower page should be found by its
    // window and not by a fixed number.
    if (stereoPage->form) lowerNotebook->AddPage(stereoPage->form, wxGetTranslation("Stereogram"));
    lowerNotebook->AddPage(ensembleForm, wxGetTranslation("Ensemble"));

    column->Add(upperNotebook, 0, wxEXPAND, 0);
    column->Add(lowerNotebook, 0, wxEXPAND, 0);
    SetSizer(column);
    // Has to follow SetSizer, since Relayout uses GetSizer() without a null test.
    FitNotebooks();
}

CameraPathGUI_cls::~CameraPathGUI_cls() {
    // The owner is null when the controller was destroyed first; otherwise it has to drop its
    // pointer to this dialog now.
    if (owner) owner->DialogGone();
}

// The form is created as a child of the notebook that will show it, which wxNotebook requires of
// its pages. The common widths keep labels and entries aligned from page to page.
MultiInputPanel_cls* CameraPathGUI_cls::NewForm(wxWindow* notebook) {
    auto* form = new MultiInputPanel_cls(notebook);
    form->labelWidth = 100;
    form->controlWidth = 80;
    form->rowChoiceWidth = 130;
    form->refreshFlags = kDialogRefreshFlags;
    return form;
}

void CameraPathGUI_cls::SelectStereoPage() {
    if (!stereoPage || !stereoPage->form) return;
    const int page = lowerNotebook->FindPage(stereoPage->form);
    if (page != wxNOT_FOUND) lowerNotebook->SetSelection(static_cast<size_t>(page));
}

MainGLCanvas_cls* CameraPathGUI_cls::ViewOfPage(int page) const {
    const auto& views = owner->targets.views;
    // Selections that name no view fall back to view 0: the Path tab (5), the Camera tab (6) and
    // wxNOT_FOUND (-1). The entry itself can still be null, so callers test the result.
    if (page < 0 || page >= kViewPageCount) page = 0;
    return views[static_cast<size_t>(page)];
}

void CameraPathGUI_cls::BuildViewPage(int page) {
    // Stored before the view is tested, so that the constructor has a form to add as a tab even
    // when the view is missing.
    MultiInputPanel_cls& form = *(viewForms[static_cast<size_t>(page)] = NewForm(upperNotebook));
    MainGLCanvas_cls* view = ViewOfPage(page);
    if (!view) {
        form.Build();  // no view to bind (a test frame): an empty page keeps the tab order
        return;
    }
    form.AddRow(2, wxGetTranslation("Geometry"));
    form.AddChoice(AsChoiceIndex(view->canvasSettings.GLGeometry.value), 8, ProjectionLabels(view), wxString());
    form.AddButton(kDefaultCameraId, "Default");
    const int translateRow = AddXYZRow(form, "Translate", &view->renderPose.position[0],
                                       &view->renderPose.position[1], &view->renderPose.position[2]);
    Orientation& turn = view->renderPose.orientation;
    const int rotateRow = AddXYZRow(form, "Rotate", &turn.roll, &turn.pitch, &turn.heading);
    // PivotBlock is not a field of the view: all view pages bind the same three numbers, so a
    // pivot typed on one page is the pivot of the others too.
    const int pivotRow = AddXYZRow(form, "Pivot", &PivotBlock[0], &PivotBlock[1], &PivotBlock[2]);
    form.AddValueSlider(KindFloatText, &view->depthSettings.GLPersAngle.value, wxGetTranslation("View Angle"), -2, -2);
    form.SetItemRange(-1, 1, 180, 1);
    form.AddRow(3, wxGetTranslation("DepthMIN/MAX"));
    form.AddItem(KindFloatText, &view->depthSettings.GLDepthMin.value, wxString());
    form.AddItem(KindFloatText, &view->depthSettings.GLDepthMax.value, wxString());
    // This number and fisheyeRow are overwritten by each page built. One value serves them all
    // because each page with a view adds the same items in the same order; an item added for one
    // view alone would make UpdateFisheyeRows show or hide the wrong row on the others.
    editorButtonItem = form.AddButton(wxID_ANY, wxGetTranslation("Editor"));
    fisheyeRow = form.AddRow(2, wxString());
    AddRowCheck(form, &view->canvasSettings.Distortion.value, "Distortion");
    AddRowCheck(form, &view->canvasSettings.FisheyeGrid.value, "Fisheye Grid");
    form.Build();

    for (int row : {translateRow, rotateRow, pivotRow}) form.TintXYZ(row + 1);
    // A new choice can change which rows apply (OnHook6) and has to reach the parent window's view
    // choices (OnHook1). The Editor button passes its view as hook data, so OnHook2 does not
    // depend on the selected tab.
    form.AddHook(this, &HookItem_cls::OnHook6, HookChoiceEvent, -1);
    form.AddHook(this, &HookItem_cls::OnHook1, HookChoiceEvent, -1);
    form.AddHook(this, &HookItem_cls::OnHook2, HookButton, editorButtonItem, view);
    form.AddHook(this, &HookItem_cls::OnHook5, HookItemApplied, -1);

    const bool shown = view->canvasSettings.GLGeometry.value == PROJECTION_FISHEYE ||
                       view->canvasSettings.GLGeometry.value == PROJECTION_FISHEYE_B;
    // Records the state applied here, so that the next UpdateFisheyeRows does not take an
    // unchanged row for a new one and refit the whole dialog.
    fisheyeRowShown[static_cast<size_t>(page)] = shown ? 1 : 0;
    form.ShowItem(fisheyeRow, shown);
    form.Layout();
}

void CameraPathGUI_cls::BuildPathPage() {
    MultiInputPanel_cls& form = *(pathForm = NewForm(upperNotebook));
    CameraPath_cls* camera = owner->cameraPath;
    AnchorPath_cls* anchor = owner->anchorPath;
    // Typed into the tracks' current values: the hook keys them, so the key is the one step.
    form.undoMode = UndoDirect;
    std::vector<int> rows;
    const struct {
        const char* label;
        ParamGroup_cls* group;
    } groups[] = {{"Translae", camera ? camera->translateGroup.get() : nullptr},
                  {"Rotation", camera ? camera->rotationGroup.get() : nullptr},
                  {"Scale", camera ? camera->scaleGroup.get() : nullptr},
                  {"Anchor", anchor ? anchor->translateGroup.get() : nullptr}};
    // A group that does not exist gets no row, and only the rows really made are remembered for
    // tinting. Without a camera the page holds the Anchor row and the distance button.
    for (const auto& row : groups) {
        if (!row.group) continue;
        rows.push_back(AddXYZRow(form, row.label, TrackValue(*row.group, 0), TrackValue(*row.group, 1),
                                 TrackValue(*row.group, 2)));
    }
    form.undoMode = UndoValueSteps;
    anchorDistanceItem = form.AddButton(wxID_ANY, wxGetTranslation("Anchor Distance"));
    form.Build();
    for (int row : rows) form.TintXYZ(row + 1);
    form.AddHook(this, &HookItem_cls::OnHook5, HookItemApplied, -1);
    form.AddHook(this, &HookItem_cls::OnHook4, HookButton, anchorDistanceItem);
}

void CameraPathGUI_cls::BuildCameraPage() {
    MultiInputPanel_cls& form = *(cameraForm = NewForm(upperNotebook));
    CameraPath_cls* camera = owner->cameraPath;
    if (!camera) {
        form.Build();
        return;
    }
    ParamGroup_cls& property = *camera->cameraProperty;
    form.AddRow(2, wxGetTranslation("Camera Geom."));
    // The projection names are borrowed from view 0, because the camera object has no list of its
    // own.
    form.AddChoice(AsChoiceIndex(camera->CameraGeometry.value), 8, ProjectionLabels(ViewOfPage(0)), wxString());
    AddRowCheck(form, &camera->CareraLookAnchor.value, "Look Anchor");
    // The undo mode is switched item by item. Entries bound to the property tracks use UndoDirect
    // because OnHook5 keys them; entries bound to plain variables go back to UndoValueSteps. A new
    // item needs the mode that fits what it is bound to.
    form.undoMode = UndoDirect;
    form.AddValueSlider(KindDoubleText, TrackValue(property, 0), wxGetTranslation("View Angle"), -2, -2);
    form.SetItemRange(-1, 1, 180, 1);
    form.undoMode = UndoValueSteps;
    // Bound to a member of the dialog, not to the camera: UpdateValues computes it from the
    // vertical angle and the output size.
    horizontalAngleItem = form.AddItem(KindFloatText, &horizontalAngle, wxGetTranslation("Hor. Angle"), false);
    form.undoMode = UndoDirect;
    form.AddRow(2, wxGetTranslation("DepthMIN/MAX"));
    form.AddItem(KindDoubleText, TrackValue(property, 1), wxString());
    form.AddItem(KindDoubleText, TrackValue(property, 2), wxString());
    form.undoMode = UndoValueSteps;
    form.AddValueSlider(KindFloatText, &camera->FishEyeOffset.value, wxGetTranslation("Fisheye Offset"), -2, -2);
    form.SetItemRange(-1, -90, 90, 1);
    form.Build();
    form.AddHook(this, &HookItem_cls::OnHook5, HookItemApplied, -1);
}

void CameraPathGUI_cls::BuildBGPage() {
    MultiInputPanel_cls& form = *(bgForm = NewForm(lowerNotebook));
    CanvasSettings* canvas = TheCanvasSettings;
    // Serves the grid type alone, the one value here that belongs to a single view.
    // OnViewPageChanged binds that item to another view when the upper tab changes; the rest of
    // the page edits the shared settings.
    MainGLCanvas_cls* view = ViewOfPage(0);
    if (!canvas || !view) {
        form.Build();
        return;
    }
    const struct {
        ColorCurve_cls* curve;
        const char* tip;
    } swatches[] = {{canvas->BGColor.get(), "Background Color"},
                    {canvas->OutColor.get(), "Mask Color"},
                    {canvas->TagColor.get(), "Tag Color"}};
    form.AddRow(3, wxGetTranslation("BG Colors"));
    for (const auto& swatch : swatches) {
        // The swatch class lives in a layer above this dialog: the application installs it.
        wxWindow* button = MakeCurveSwatch(&form, swatch.curve, true, true, false);
        // A blank panel takes the place when no swatch could be made, so the row keeps its three
        // windows and the tool tip still has something to sit on.
        if (button == nullptr) button = new wxPanel(&form, wxID_ANY, wxDefaultPosition, wxSize(20, 20));
        // The form places a window as it is: a swatch of default width would hold its
        // on/off icon alone.
        button->SetInitialSize(wxSize(form.controlWidth, 20));
        button->SetToolTip(wxGetTranslation(swatch.tip));
        form.AddItem(KindWindow, button, wxString());
    }
    form.AddRow(3, wxGetTranslation("Grid and Width"));
    gridTypeItem = form.AddChoice(&view->canvasSettings.GridType.value, 3,
                                  TranslatedTexts({"Grid", "Circle", "Polar"}), wxString());
    form.AddItem(KindFloatText, &canvas->LineWidth.value, wxString());
    form.AddItem(KindFloatSlider, &canvas->LineWidth.value, wxString());
    form.SetItemRange(-1, 1, 10, 1);
    wxArrayString fonts;
    for (const char* name : {"HELVETICA_10", "HELVETICA_12", "HELVETICA_18", "TIMES_ROMAN_10", "TIMES_ROMAN_24"}) {
        fonts.Add(name);
    }
    form.AddChoice(&canvas->TagFontIndex.value, 5, fonts, wxGetTranslation("GL Font"));
    form.AddRow(3, wxGetTranslation("Tag Font"));
    // The description can be typed here or picked with the Font button; both end in the same
    // string.
    form.AddItem(KindText, &canvas->TagFontDesc.valueText, wxString());
    fontButtonItem = form.AddButton(wxID_ANY, wxGetTranslation("Font"));
    form.AddItem(KindFloatText, &canvas->TagScale.value, wxString());
    form.Build();
    form.AddHook(this, &HookItem_cls::OnHook5, HookItemApplied, -1);
    form.AddHook(this, &HookItem_cls::OnHook3, HookButton, fontButtonItem);
}

void CameraPathGUI_cls::BuildRenderPage() {
    MultiInputPanel_cls& form = *(renderForm = NewForm(lowerNotebook));
    CanvasSettings* canvas = TheCanvasSettings;
    Preference_cls* preferences = owner->targets.preferences;
    if (!canvas || !preferences) {
        form.Build();
        return;
    }
    form.AddChoice(&preferences->useFbo.value, 3,
                   TranslatedTexts({"Direct Drawing", "Use 16bit FBO as buffers", "Use 8bit FBO as buffers"}), "FBO");
    // Matters when drawing goes through an FBO: OnHook6 hides this row when useFbo is 0, "Direct
    // Drawing".
    bufferSizeRow = form.AddRow(2, wxGetTranslation("Buffer Size"));
    wxArrayString edges;
    // Labels and choice count both come from kBufferEdges, so they cannot drift apart when an edge
    // is added; an edge of 1024 reads "1024x1024".
    for (int edge : CanvasSettings::kBufferEdges) edges.Add(wxString::Format("%dx%d", edge, edge));
    form.AddChoice(&canvas->FBOBufferSize.value, static_cast<std::uint32_t>(edges.size()), edges, wxString());
    wxArrayString fisheyeEdges;
    for (const char* name : {"FishEye 2K", "FishEye 4K", "FishEye 8K"}) fisheyeEdges.Add(name);
    form.AddChoice(&canvas->FBOBufferFishEye.value, 3, fisheyeEdges, wxString());
    wxArrayString renderTypes;
    renderTypes.Add("RGB");
    renderTypes.Add("RGBA");
    renderTypes.Add(wxGetTranslation("Depth Buffer"));
    form.AddChoice(&canvas->GLRenderType.value, 3, renderTypes, wxGetTranslation("RenderType"));
    wxArrayString blends;
    blends.Add(wxGetTranslation("accurate"));
    blends.Add("classic");
    // OnHook6 shows this item for render type 1, "RGBA", and hides it for the other two.
    alphaBlendItem = form.AddChoice(&preferences->blendType.value, 2, blends, wxGetTranslation("AlphaBlend"));
    form.Build();
    form.AddHook(this, &HookItem_cls::OnHook5, HookItemApplied, -1);
}

void CameraPathGUI_cls::BuildEnsemblePage() {
    MultiInputPanel_cls& form = *(ensembleForm = NewForm(lowerNotebook));
    TimeLine_cls* line = owner->targets.timeLine;
    if (!line) {
        form.Build();
        return;
    }
    form.AddRow(3, wxString());
    AddRowCheck(form, &line->TimeUseEnsemble.value, "Ensemble");
    // The time line keeps one sample count for its ensemble and motion-blur samples.
    form.AddItem(KindIntText, &line->blurSamples, wxString());
    // The entry and the slider share one variable, and the slider runs from 1 to 256 samples.
    form.AddItem(KindIntSlider, &line->blurSamples, wxString());
    form.SetItemRange(-1, 1, 256, 1);
    form.AddRow(2, wxString());
    AddRowCheck(form, &line->TimeUseGammaEnsemble.value, "Gamma Correction");
    AddRowCheck(form, &line->TimeUseTransparentShadowEnsemble.value, "Transparent Shadow");
    AddTranslatedChoice(form, &line->EnsembleDownsize.value, TranslatedTexts({"do not use", "Adjust size", "Downsize"}),
                        "Downsize points");
    form.Build();
    form.AddHook(this, &HookItem_cls::OnHook5, HookItemApplied, -1);
}

std::array<MultiInputPanel_cls*, 10> CameraPathGUI_cls::AllForms() const {
    // The stereo form is absent because stereoPage holds it and its refresh must be followed by
    // UpdateEnables. A form added to the dialog has to be listed here and the array size raised,
    // or UpdateValues will leave it showing old values.
    return {viewForms[0], viewForms[1], viewForms[2], viewForms[3], viewForms[4],
            bgForm,       renderForm,   ensembleForm, pathForm,     cameraForm};
}

void CameraPathGUI_cls::UpdateValues() {
    CameraPath_cls* camera = owner ? owner->cameraPath : nullptr;
    const ImgSequence_cls* sequence = owner ? owner->targets.imageSequence : nullptr;
    // Without a positive output height there is no aspect ratio to divide out, and the last angle
    // stays.
    if (camera && sequence && sequence->outputHeight > 0) {
        const float v = static_cast<float>(camera->cameraProperty->tracks.at(0).currentValue);
        const float r = static_cast<float>(sequence->outputWidth) / static_cast<float>(sequence->outputHeight);
        // Half the vertical angle is turned into a tangent, widened by the aspect ratio and turned
        // back into a full angle in degrees. For 90 degrees at 1920x1080 the tangent is 1, the
        // ratio about 1.78, the half angle about 60.6 and the result about 121.3. It is computed
        // before the forms refresh, so the Camera page shows the new figure at once.
        horizontalAngle = std::atan(static_cast<float>(std::tan(v / 180 * 3.14159 * 0.5)) * r) * 180 / 3.14159f * 2;
    }
    for (MultiInputPanel_cls* form : AllForms()) {
        if (form) form->RefreshAll();
    }
    if (stereoPage && stereoPage->form) {
        stereoPage->form->RefreshAll();
        stereoPage->UpdateEnables();
    }
}

bool CameraPathGUI_cls::UpdateFisheyeRows() {
    bool changed = false;
    for (int page = 0; page < kViewPageCount; ++page) {
        MainGLCanvas_cls* view = ViewOfPage(page);
        MultiInputPanel_cls* form = viewForms[static_cast<size_t>(page)];
        if (!view || !form) continue;
        const int geometry = view->canvasSettings.GLGeometry.value;
        const int shown = geometry == PROJECTION_FISHEYE || geometry == PROJECTION_FISHEYE_B ? 1 : 0;
        // Pages whose state is unchanged are left alone, so the caller refits the dialog only
        // after a real change. The initial -1 equals neither 0 nor 1 and so counts as a change.
        if (shown == fisheyeRowShown[static_cast<size_t>(page)]) continue;
        fisheyeRowShown[static_cast<size_t>(page)] = shown;
        form->ShowItem(fisheyeRow, shown != 0);
        form->Layout();
        changed = true;
    }
    return changed;
}

void CameraPathGUI_cls::FitNotebooks() {
    // The notebooks come first, because the dialog's sizer then takes its size from theirs.
    for (wxNotebook* notebook : {upperNotebook, lowerNotebook}) FitNotebookToPages(notebook);
    Relayout();
}

void CameraPathGUI_cls::Relayout() {
    GetSizer()->Layout();
    // The minimum size is renewed before Fit, as an older, larger minimum could keep the dialog
    // from shrinking after a row was hidden.
    GetSizer()->SetSizeHints(this);
    Fit();
    Refresh();
}

void CameraPathGUI_cls::OnHook0(std::int32_t, void*) { Relayout(); }

void CameraPathGUI_cls::OnHook1(std::int32_t, void*) {
    if (owner && owner->parentWindow) SendMenuEvent(owner->parentWindow, ID_REFRESH_VIEW_CHOICES);
}

void CameraPathGUI_cls::OnHook2(std::int32_t, void* data) {
    auto* view = static_cast<MainGLCanvas_cls*>(data);
    if (view) EditDepthExpression(view, view->depthSettings);
}

void CameraPathGUI_cls::OnHook3(std::int32_t, void*) {
    CanvasSettings* canvas = TheCanvasSettings;
    if (!canvas) return;
    wxFont initial;
    initial.SetNativeFontInfoUserDesc(wxString::FromUTF8(canvas->TagFontDesc.valueText));
    wxFontData data;
    // A stored description that gives no valid font is ignored, and the font dialog opens with its
    // own default.
    if (initial.IsOk()) data.SetInitialFont(initial);
    wxFontDialog dialog(this, data);
    if (dialog.ShowModal() != wxID_OK) return;
    const wxFont chosen = dialog.GetFontData().GetChosenFont();
    if (!chosen.IsOk()) return;
    std::string* text = &canvas->TagFontDesc.valueText;
    const std::int32_t flags = static_cast<std::int32_t>(kDialogRefreshFlags);
    // The string is not written here. The pair holds the chosen and the present description, and
    // RedoCommand makes the change, so the first application takes the same path as a later redo.
    // The present text must be read before that call.
    PushCommand(std::make_unique<CommandSetValue_cls>(text, chosen.GetNativeFontInfoUserDesc().utf8_string(), flags),
                std::make_unique<CommandSetValue_cls>(text, *text, flags));
    RedoCommand();
    if (bgForm) bgForm->RefreshAll();
}

void CameraPathGUI_cls::OnHook4(std::int32_t, void*) {
    CameraPath_cls* camera = owner ? owner->cameraPath : nullptr;
    AnchorPath_cls* anchor = owner ? owner->anchorPath : nullptr;
    if (!camera || !anchor) return;
    const double now = CurrentNormalizedTime.load();
    // Both poses are evaluated for the current time first, so the distance offered and the
    // direction used belong to the same moment.
    camera->EvaluateWorldTransform(now, 0, {});
    anchor->EvaluateWorldTransform(now, 0, {});
    const double* from = camera->worldPose.position;
    const double* to = anchor->worldPose.position;
    const double distance =
        std::sqrt((to[0] - from[0]) * (to[0] - from[0]) + (to[1] - from[1]) * (to[1] - from[1]) +
                  (to[2] - from[2]) * (to[2] - from[2]));
    // The offered text is kept for comparison with the answer. It may hold fewer digits than the
    // distance, so confirming it unchanged must not be read back as a number, or the anchor could
    // shift by the rounding.
    const wxString defaultText = wxString::FromUTF8(numfmt::General(distance));
    wxTextEntryDialog ask(this, wxGetTranslation("Set anchor position in ahead of camera, at a distance of this value"),
                          wxGetTranslation("Numerical Input"), defaultText);
    if (ask.ShowModal() != wxID_OK) return;
    const wxString answer = ask.GetValue();
    double ahead = 0;
    // An empty or unchanged answer, or one that is no number, leaves the anchor where it is.
    if (answer.empty() || answer == defaultText || !ReadWholeNumber(answer.utf8_string(), ahead)) return;

    const double* direction = camera->worldPose.orientation.direction;
    const double length = std::sqrt(direction[0] * direction[0] + direction[1] * direction[1] + direction[2] * direction[2]);
    // A direction of zero length points nowhere and would divide by zero, so the anchor is left as
    // it was.
    if (length <= 0) return;
    for (int k = 0; k < 3; ++k) {
        // Dividing by the length makes the typed number a true distance whatever the length of the
        // direction. With the camera at z = 10, a direction of (0, 0, -2) and 4 typed, z becomes
        // 10 + 4 * -2 / 2 = 6. A negative number puts the anchor behind the camera.
        const double p = from[k] + ahead * direction[k] / length;
        anchor->worldPose.position[k] = p;
        *TrackValue(*anchor->translateGroup, k) = p;
    }
    // The three coordinates are keyed together once they are all written, and before the redraw is
    // requested, so the views draw from tracks that already hold the new place.
    anchor->translateGroup->KeyEditedValues(-1);
    UpdateValues();
    if (owner->parentWindow) SendMenuEvent(owner->parentWindow, ID_REDRAW_VIEWS);
}

// The common follow-up of an applied item on any form made here. It is not told which value
// changed, so it goes through each group that the Path and Camera pages bind; pages bound to plain
// variables use it for the redraw. A track group newly bound on a page must be added here to be
// keyed.
void CameraPathGUI_cls::OnHook5(std::int32_t, void*) {
    CameraPath_cls* camera = owner ? owner->cameraPath : nullptr;
    AnchorPath_cls* anchor = owner ? owner->anchorPath : nullptr;
    if (camera) {
        for (ParamGroup_cls* group : {camera->translateGroup.get(), camera->rotationGroup.get(), camera->scaleGroup.get(),
                                      camera->cameraProperty.get()}) {
            if (group) group->KeyEditedValues(-1);
        }
    }
    if (anchor && anchor->translateGroup) anchor->translateGroup->KeyEditedValues(-1);
    if (owner && owner->parentWindow) SendMenuEvent(owner->parentWindow, ID_REDRAW_VIEWS);
}

void CameraPathGUI_cls::OnHook6(std::int32_t, void*) {
    bool changed = UpdateFisheyeRows();
    const CanvasSettings* canvas = TheCanvasSettings;
    const Preference_cls* preferences = owner ? owner->targets.preferences : nullptr;
    // Rows are touched only when a setting differs from the one applied last. The starting value
    // 99 matches no choice, so the first call always sets both rows.
    if (canvas && preferences && renderForm &&
        (preferences->useFbo.value != appliedUseFbo || canvas->GLRenderType.value != appliedRenderType)) {
        appliedUseFbo = preferences->useFbo.value;
        appliedRenderType = canvas->GLRenderType.value;
        renderForm->ShowItem(bufferSizeRow, appliedUseFbo > 0);
        renderForm->ShowItem(alphaBlendItem, appliedRenderType == 1);
        renderForm->Layout();
        changed = true;
    }
    if (stereoPage && stereoPage->form) stereoPage->UpdateEnables();
    // Fitting waits until the rows of both notebooks are settled, so several changes cost one
    // resize.
    if (changed) FitNotebooks();
}

void CameraPathGUI_cls::OnHook7(std::int32_t, void* data) {
    auto* form = static_cast<MultiInputPanel_cls*>(data);
    if (!form) return;
    // The flag is flipped before ShowItemsFrom applies it. Starting at item 1 leaves the first
    // item as it is while the rest of the form folds or unfolds.
    form->shown = !form->shown;
    form->ShowItemsFrom(1);
    Relayout();
}

void CameraPathGUI_cls::OnViewPageChanged(wxBookCtrlEvent& event) {
    event.Skip();
    MainGLCanvas_cls* view = ViewOfPage(upperNotebook->GetSelection());
    // gridTypeItem is still -1 when the BG page was built empty. Without a view for the tab, the
    // item keeps the view it was bound to before.
    if (!view || !bgForm || gridTypeItem < 0) return;
    // The item now points into the chosen view, and the refresh that follows makes it show that
    // view's grid type. Choosing Path or Camera returns it to view 0.
    bgForm->RebindItem(gridTypeItem, &view->canvasSettings.GridType.value);
    bgForm->RefreshAll();
}

void CameraPathGUI_cls::OnDefaultCamera(wxCommandEvent&) {
    MainGLCanvas_cls* view = ViewOfPage(upperNotebook->GetSelection());
    // A view in another display mode keeps its pose, though the forms are still refreshed and a
    // redraw is still requested.
    if (view && view->canvasSettings.DisplayMode.value == VIEW_FREE) {
        view->ResetCamera();
        view->renderPose.orientation.UpdateAngles(true);
        // Copied after UpdateAngles, so that the free camera receives the same angles as the
        // render pose; copied earlier, the two could disagree.
        view->freeCamera.orientation = view->renderPose.orientation;
    }
    UpdateValues();
    if (owner && owner->parentWindow) SendMenuEvent(owner->parentWindow, ID_REDRAW_VIEWS);
}

// Measures the pages again before sizing the dialog, which Relayout alone would not do.
void CameraPathGUI_cls::OnRelayout(wxCommandEvent&) { FitNotebooks(); }
