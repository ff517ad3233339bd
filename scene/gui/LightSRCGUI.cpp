/*
 * Builds the light editor's two panels once and then moves the form from light to light by
 * swapping the variable behind each entry. The selector writes the chosen index straight into the
 * controller, and the event that follows makes the form rebind, apply its visibility rules and
 * select the light's object in the parameter list. Edits arrive through two hooks: one keys the
 * tracks and asks for a redraw, the other shows or hides rows and refreshes the icons. The dialog
 * and its owner point at each other, and whichever is destroyed first clears the other's pointer.
 */
#include "scene/gui/LightSRCGUI.h"

#include <wx/artprov.h>
#include <wx/sizer.h>
#include <wx/translation.h>

#include <algorithm>
#include <initializer_list>

#include "core/MainMenuId.h"
#include "params/ParamGroup.h"
#include "params/gui/ParamGUICtrl.h"
#include "scene/LightSRCCtrl.h"
#include "scene/gui/TrackValue.h"
#include "view/ManipulatorState.h"
#include "widgets/ArtIds.h"
#include "widgets/CommandEvents.h"
#include "widgets/IconSelector.h"
#include "widgets/MultiInputPanel.h"

LightSRCGUI_cls::LightSRCGUI_cls(LightSRCCtrl_cls* lights, wxWindow* parent, const wxPoint& pos, const wxSize& size)
    : wxDialogEXKey(parent, wxGetTranslation("Light Source Editor"), pos, size,
                    wxArtProvider::GetBitmap(wxART_LIGHT, wxART_FRAME_ICON), wxDEFAULT_DIALOG_STYLE, "dialogBox"),
      controller(lights),
      iconList(16, 16, true, 1) {
    lightIcon = wxArtProvider::GetBitmap(wxART_LIGHT, wxART_OTHER);
    spotIcon = wxArtProvider::GetBitmap(wxART_SPOTLIGHT, wxART_OTHER);

    auto* column = new wxBoxSizer(wxVERTICAL);
    // The list panel and both bitmaps must be ready first: BuildLightForm ends in
    // RebuildLightList, which uses them.
    BuildLightListPanel();
    BuildLightForm();
    column->Add(listPanel, 0, wxEXPAND, 0);
    column->Add(formPanel, 0, wxEXPAND, 0);
    SetSizer(column);
    Fit();
    // The editor may open with no light in use (a project without lights).
    BindSelectedLight();
}

LightSRCGUI_cls::~LightSRCGUI_cls() {
    // Clears the owner's dialog pointer, so a later UpdateDialog finds no editor instead of a
    // destroyed one. The owner is null here when it went first.
    if (owner) owner->DialogGone();
}

void LightSRCGUI_cls::BuildLightListPanel() {
    listPanel = new MultiInputPanel_cls(this);
    MultiInputPanel_cls& form = *listPanel;
    form.AddRow(3, wxString());
    form.controlWidth = -1;
    selectorItem = form.AddItem(KindIcon, AsChoiceIndex(controller->selectedLight), wxString());
    form.SetItemRange(-1, 0, controller->Count(), 1);
    form.Item(selectorItem).imageList = &iconList;
    form.controlWidth = 24;
    addItem = form.AddButton(kAddLightId, "+");
    deleteItem = form.AddButton(kDeleteLightId, "-");
    form.Build();

    // The form has stored the chosen index in the selected light before these run.
    Bind(wxEVT_COMBOBOX, &LightSRCGUI_cls::OnSelectLight, this, form.GetItemId(selectorItem));
    Bind(wxEVT_BUTTON, &LightSRCGUI_cls::OnAddLight, this, kAddLightId);
    Bind(wxEVT_BUTTON, &LightSRCGUI_cls::OnDeleteLight, this, kDeleteLightId);
}

void LightSRCGUI_cls::BuildLightForm() {
    formPanel = new MultiInputPanel_cls(this);
    MultiInputPanel_cls& form = *formPanel;
    // Slot 0 must exist even while Count() is 0: the form is built on its variables and is merely
    // disabled until a light is in use.
    LightSRC_cls& light = *controller->lights[0];
    form.labelWidth = 90;
    form.refreshFlags = light.refreshFlags;

    form.controlWidth = 100;
    form.AddRow(2, wxGetTranslation("Basic Option"));
    enableItem = form.AddItem(KindCheck, &light.Enable.value, wxGetTranslation("Valid"));
    castShadowItem = form.AddItem(KindCheck, &light.CastShadow.value, wxGetTranslation("Cast Shadow"));
    form.controlWidth = 80;

    typeFadeRow = form.AddRow(2, wxGetTranslation("Type/Fade"));
    typeItem = AddTranslatedChoice(form, AsChoiceIndex(light.Type.value),
                         TranslatedTexts({"Point Light", "Spot Light", "Cylinder Light", "Parallel Light"}), "");
    fadeItem = AddTranslatedChoice(form, AsChoiceIndex(light.Fade.value), TranslatedTexts({"No Fade", "power 1", "power 2"}), "");
    targetItem = AddTranslatedChoice(form, &light.targetMode.value, TranslatedTexts({"No Target", "Target Origin", "Target Anchor"}),
                           "Target");

    // The tracks' current values are written directly: the hook keys them as one step.
    form.undoMode = UndoDirect;
    const struct {
        int* row;
        const char* label;
        ParamGroup_cls* group;
    } xyzRows[] = {{&translateRow, "Translate", light.translateGroup.get()},
                   {&rotateRow, "Rotate", light.rotationGroup.get()},
                   {&scaleRow, "Scale", light.scaleGroup.get()}};
    for (const auto& row : xyzRows) {
        *row.row = form.AddRow(3, wxGetTranslation(row.label));
        // The three fields take the numbers right after their row, which BindSelectedLight and the
        // TintXYZ call count on: a row numbered 10 has its fields at 11, 12 and 13.
        for (int k = 0; k < 3; ++k) form.AddItem(KindDoubleText, TrackValue(*row.group, k), wxString());
    }
    strengthRow = form.AddValueSlider(KindDoubleText, TrackValue(*light.strengthGroup, 0),
                                      wxGetTranslation("L. Strength"), -2, -2);
    form.SetItemRange(-1, 0, 200, 100);
    form.undoMode = UndoValueSteps;

    fadeDistanceRow = form.AddValueSlider(KindFloatText, &light.FadeDistance.value, wxGetTranslation("Fade Distance"),
                                          -2, -2);
    form.SetItemRange(-1, 1, 1000, 100);
    spotAngleRow = form.AddValueSlider(KindIntText, &light.SpotAngle.value, wxGetTranslation("Spot Angle"), -2, -2);
    form.SetItemRange(-1, 0, 180, 1);
    areaLightItem = form.AddItem(KindCheck, &light.LightArea.value, wxGetTranslation("Area Light"));
    sizeQualityRow = form.AddRow(2, wxGetTranslation("Size/Quality"));
    areaSizeItem = form.AddItem(KindFloatText, &light.LightAreaSize.value, wxString());
    areaQualityItem = form.AddItem(KindUIntText, &light.LightAreaQuality.value, wxString());
    drawObjectRow = form.AddRow(2, wxGetTranslation("Draw Object"));
    drawObjectItem = form.AddItem(KindCheck, &light.DrawObject.value, wxString());
    markerTypeItem = AddTranslatedChoice(form, &light.ObjectType.value, TranslatedTexts({"Sphere", "Billboard"}), "Type");
    form.Build();

    for (int row : {translateRow, rotateRow, scaleRow}) form.TintXYZ(row + 1);
    form.AddHook(this, &HookItem_cls::OnHook5, HookItemApplied, -1);
    // These two choices and the two check boxes below are the four values UpdateEnableStates
    // reads. A rule that reads another entry needs a hook for it here, or the rows would not
    // follow the edit.
    for (int choice : {typeItem, fadeItem}) form.AddHook(this, &HookItem_cls::OnHook6, HookChoiceEvent, choice);
    for (int check : {areaLightItem, drawObjectItem}) {
        form.AddHook(this, &HookItem_cls::OnHook6, HookCheckChanged, check);
    }
    RebuildLightList(-1);
}

// Holds the selection inside 0 to count - 1: with 3 lights, -1 gives light 0 and 7 gives light 2.
// The empty case must return before the clamp, whose upper bound would otherwise be -1, below the
// lower one.
LightSRC_cls* LightSRCGUI_cls::SelectedLight() const {
    const int count = controller->Count();
    if (count == 0) return nullptr;
    // A selection left outside the lights in use (-1 after every light went and a read
    // brought lights back) indexes the nearest light in use, never slot -1.
    return controller->lights[static_cast<size_t>(std::clamp(controller->selectedLight, 0, count - 1))];
}

// An entry left out here would go on editing the previous light, so each form entry that points
// into a light needs its line below.
void LightSRCGUI_cls::BindSelectedLight() {
    const int count = controller->Count();
    if (count == 0) {
        formPanel->Disable();
        return;
    }
    if (!formPanel->IsEnabled()) formPanel->Enable();
    LightSRC_cls& light = *SelectedLight();
    MultiInputPanel_cls& form = *formPanel;
    // The address behind the enable entry tells which light the form is on. A match skips the
    // value reread and the visibility rules too, so callers that need those for an unchanged light
    // run them themselves.
    if (form.Item(enableItem).variable == &light.Enable.value) return;

    form.RebindItem(enableItem, &light.Enable.value);
    form.RebindItem(castShadowItem, &light.CastShadow.value);
    form.RebindItem(typeItem, AsChoiceIndex(light.Type.value));
    form.RebindItem(fadeItem, AsChoiceIndex(light.Fade.value));
    form.RebindItem(targetItem, &light.targetMode.value);
    const std::pair<int, ParamGroup_cls*> xyzRows[] = {{translateRow, light.translateGroup.get()},
                                                       {rotateRow, light.rotationGroup.get()},
                                                       {scaleRow, light.scaleGroup.get()}};
    for (const auto& [row, group] : xyzRows) {
        for (int k = 0; k < 3; ++k) form.RebindItem(row + 1 + k, TrackValue(*group, k));
    }
    form.RebindValueSlider(strengthRow, KindDoubleText, TrackValue(*light.strengthGroup, 0));
    form.RebindValueSlider(fadeDistanceRow, KindFloatText, &light.FadeDistance.value);
    form.RebindValueSlider(spotAngleRow, KindIntText, &light.SpotAngle.value);
    form.RebindItem(areaLightItem, &light.LightArea.value);
    form.RebindItem(areaSizeItem, &light.LightAreaSize.value);
    form.RebindItem(areaQualityItem, &light.LightAreaQuality.value);
    form.RebindItem(drawObjectItem, &light.DrawObject.value);
    form.RebindItem(markerTypeItem, &light.ObjectType.value);

    UpdateEnableStates();
    form.RefreshAll();
}

// Example: a spot light with Fade 1 and DrawObject on shows the angle, fade distance, marker type
// and scale entries. Made a cylinder light, it loses all four and the draw object row, though
// DrawObject keeps its value. The size and quality row depends on LightArea alone, whatever the
// type.
void LightSRCGUI_cls::UpdateEnableStates() {
    const LightSRC_cls* light = SelectedLight();
    if (light == nullptr) return;
    MultiInputPanel_cls& form = *formPanel;
    const int type = light->Type.value;
    const bool near = type == LIGHT_POINT || type == LIGHT_SPOT;
    form.ShowItem(sizeQualityRow, light->LightArea.value);
    form.ShowItem(spotAngleRow, type == LIGHT_SPOT);
    form.ShowItem(fadeDistanceRow, light->Fade.value != 0 && near);
    form.ShowItem(drawObjectRow, near);
    form.EnableItem(fadeItem, near);
    const bool marker = near && light->DrawObject.value;
    form.ShowItem(markerTypeItem, marker);
    form.ShowItem(scaleRow, marker);

    form.Layout();
    Layout();
    GetSizer()->SetSizeHints(this);
    Fit();
    Refresh();
}

// The image list is emptied and refilled in light order, because the selector's index and the
// light's index are the same number. The mark is set before the icons are handed over; -1 skips
// that step.
void LightSRCGUI_cls::RebuildLightList(int selection) {
    iconList.RemoveAll();
    for (int i = 0; i < controller->Count(); ++i) {
        const wxBitmap& icon = controller->lights[static_cast<size_t>(i)]->Type.value == LIGHT_SPOT ? spotIcon : lightIcon;
        if (icon.IsOk()) iconList.Add(icon);
    }
    auto* selector = static_cast<IconSelector_cls*>(listPanel->Item(selectorItem).GetControl());
    if (selector == nullptr) return;
    if (selection >= 0 || selection == -2) {
        selector->selected = selection >= 0 ? selection : controller->selectedLight;
        selector->Refresh(false);
    }
    selector->SetIcons(&iconList);
}

// BindSelectedLight returns early when the light is unchanged, so the values are reread here in
// any case.
void LightSRCGUI_cls::RefreshFromModel() {
    BindSelectedLight();
    RebuildLightList(-2);
    formPanel->RefreshAll();
}

void LightSRCGUI_cls::OnAddLight(wxCommandEvent&) {
    controller->AddLight();
    RebuildLightList(controller->selectedLight);
}

void LightSRCGUI_cls::OnDeleteLight(wxCommandEvent&) {
    if (controller->Count() == 0) return;
    controller->DeleteSelectedLight();
    RebuildLightList(-1);
}

void LightSRCGUI_cls::OnSelectLight(wxCommandEvent& event) {
    event.Skip(false);
    BindSelectedLight();
    const LightSRC_cls* light = SelectedLight();
    if (light == nullptr || parameterRows == nullptr) return;
    // The parameter list follows the selection by the light's id. The cast gives null when the
    // object found is no SceneObj_cls, and the manipulator then gets a null target.
    ParamGroupObject* object = parameterRows->SelectObjectById(light->id);
    SetManipulatorTarget(dynamic_cast<SceneObj_cls*>(object));
}

// The hook does not look at which entry was edited: all four track groups are asked to key their
// edited values, and the views are redrawn after that.
void LightSRCGUI_cls::OnHook5(std::int32_t, void*) {
    LightSRC_cls* light = SelectedLight();
    if (light == nullptr) return;
    // Editing a coordinate or the strength keys it at the current time.
    for (ParamGroup_cls* group : {light->translateGroup.get(), light->rotationGroup.get(), light->scaleGroup.get(),
                                  light->strengthGroup.get()}) {
        if (group) group->KeyEditedValues(-1);
    }
    SendMenuEventToOwner(this, ID_REDRAW_VIEWS);
}

void LightSRCGUI_cls::OnHook6(std::int32_t, void*) {
    UpdateEnableStates();
    // A light turned into a spot light changes its icon.
    RebuildLightList(-1);
}

wxWindow* LightSRCDialogCtrl_cls::CreateDialog(wxWindow* parent) {
    auto* editor = new LightSRCGUI_cls(controller, parent);
    // The owner and the parameter list arrive after the constructor has run, so nothing in the
    // constructor may rely on them.
    editor->owner = this;
    editor->parameterRows = parameterRows;
    dialog = editor;
    return dialog;
}

void LightSRCDialogCtrl_cls::UpdateDialog(bool) {
    if (LightSRCGUI_cls* editor = Editor()) {
        editor->RefreshFromModel();
        // Run here as well, because the rebind skips the rules when the light is the same but its
        // type or fade has changed.
        editor->UpdateEnableStates();
    }
}

LightSRCDialogCtrl_cls::~LightSRCDialogCtrl_cls() {
    if (LightSRCGUI_cls* editor = Editor()) editor->owner = nullptr;
}

// The cast holds because CreateDialog stores a LightSRCGUI_cls in dialog; a null pointer stays
// null, which callers test for.
LightSRCGUI_cls* LightSRCDialogCtrl_cls::Editor() const { return static_cast<LightSRCGUI_cls*>(dialog); }
