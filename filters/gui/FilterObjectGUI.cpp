/*
 * Builds the Object filter's settings page and turns what its dialogs return into undo steps. The
 * form's controls are bound to the fields of the filter's own data, while hooks lead from the
 * buttons to the dialogs and from the choices to UpdateRows, which shows the rows that suit the
 * current settings. Results of the dialogs take another way: the field's address is looked up
 * through the filter's owner list, a pair of commands with the new and the old value is pushed,
 * and RedoCommand carries out the change. The factories at the end hand the panel and the drawing
 * to the filter kind's registration.
 */
#include "filters/gui/FilterObjectGUI.h"
#include "filters/gui/FilterKindGUI.h"

#include <wx/app.h>
#include <wx/translation.h>

#include <algorithm>
#include <cmath>

#include "core/CommandItem.h"
#include "core/FileUtil.h"
#include "core/TextUtil.h"
#include "filters/FilterCommands.h"
#include "filters/FilterCtrl.h"
#include "filters/FilterObject.h"
#include "filters/gui/FilterObjectGL.h"
#include "filters/gui/FilterPanelPain.h"
#include "render/gui/ColorCurveBtn.h"
#include "scripting/gui/TextEntryDialogEX.h"
#include "widgets/ArtIds.h"
#include "widgets/BitmapPanel.h"
#include "widgets/FileDialogEX.h"
#include "widgets/MessageBox.h"
#include "widgets/MultiInputDialog.h"
#include "widgets/MultiInputPanel.h"

namespace {

// Shared by the panels of all Object filters. Both function pointers are null until a keeper is
// set, and SelectMeshFile tests each one by itself before calling it.
MeshFolderKeeper g_meshFolder;

// Refresh flags: the mesh path (redraw, update filters), the linear map (redraw, the
// Exposure page), the sub-index script (attribute pages, redraw, time controls, filters).
constexpr RefreshFlags kMeshPathRefreshFlags = REFRESH_UPDATE_FILTERS | REFRESH_REDRAW_VIEWS;
constexpr RefreshFlags kArrayVectorRefreshFlags = 0x202;
constexpr RefreshFlags kSubIndexRefreshFlags =
    REFRESH_UPDATE_FILTERS | REFRESH_TIME_CONTROLS | REFRESH_REDRAW_VIEWS | REFRESH_ATTRIB_PAGES;

}  // namespace

// Replaces both functions at once; a default-constructed keeper turns the remembering off again.
void SetMeshFolderKeeper(MeshFolderKeeper keeper) { g_meshFolder = keeper; }

void InstallMeshProblemBoxes() {
    // The inner lambda copies both strings, because the references given to the reporter need not
    // outlive the call while the box opens later from the event loop. Without an application
    // object there is no such loop, and the report is dropped.
    SetMeshProblemReporter([](const std::string& path, const std::string& problem) {
        if (!wxTheApp) return;
        // Meshes load while a view paints: the box waits until the paint is over.
        wxTheApp->CallAfter([path, problem] {
            ShowInfoBox(wxTheApp->GetTopWindow(), wxString::FromUTF8(path + "\n" + problem),
                        wxGetTranslation("Mesh File"));
        });
    });
}

// The form's labelWidth, controlWidth and undoMode act on the rows and items added after them, so
// each is set just before the items it is meant for and put back afterwards; moving an AddItem
// call can change its width or its undo behaviour. The returned indices are kept because
// UpdateRows and the hooks address rows and items by them.
void FilterObjectGUI_cls::Build() {
    auto& d = static_cast<FilterObjectData_cls&>(*filter->GetData());
    BuildHeader(page, wxString::FromUTF8(d.FilterName.valueText), 10246);
    const int entryWidth = form->controlWidth;
    // A page not laid out yet has no width: the controls keep a usable one.
    const int pageWidth = page ? page->GetClientSize().x : 0;
    // A third of the width less margins, at least 60: a page 308 wide gives 300 / 3 - 2 = 98,
    // while a width of 0 gives -2 - 2 = -4 and so ends at 60.
    const int third = std::max((pageWidth - 8) / 3 - 2, 60);

    form->labelWidth = 120;
    form->AddRow(2, wxEmptyString);
    form->AddItem(KindCheck, &d.DrawLater.value, "Later");
    form->AddItem(KindCheck, &d.CullFace.value, wxGetTranslation("Culling"));
    form->AddRow(2, wxEmptyString);
    form->AddItem(KindCheck, &d.WorldCoord.value, wxGetTranslation("World"));
    form->AddItem(KindCheck, &d.DataBoxCoord.value, wxGetTranslation("DataBox"));

    form->labelWidth = 70;
    formRow = form->AddRow(2, wxGetTranslation("Form"));
    form->controlWidth = form->rowChoiceWidth;
    // The choice writes ObjectType, which UpdateRows compares with OBJECT_IMPORT, so the order of
    // the names has to agree with the object type constants and the count with the list.
    objectTypeItem = form->AddChoice(&d.ObjectType.value, 7,
                                     TranslatedTexts({"Cube", "Plane", "Sphere", "Cylinder", "Cone", "Torus", "Import"}),
                                     wxEmptyString);
    form->controlWidth = entryWidth;
    affineButton = form->AddButton(-1, wxGetTranslation("Affine map"));

    importRow = form->AddRow(2, wxEmptyString);
    form->controlWidth = -1;  // the entry takes what the ".." button leaves of the line
    // Typed paths are written as they are; ".." records its own step.
    form->undoMode = UndoDirect;
    importEntry = form->AddItem(KindText, &d.ImportPath.valueText, wxEmptyString);
    form->undoMode = UndoFilterSteps;
    form->controlWidth = 30;
    browseButton = form->AddButton(-1, "..");

    multipleRow = form->AddRow(3, wxEmptyString);
    form->controlWidth = third;
    form->AddItem(KindCheck, &d.MultipleMesh.value, wxGetTranslation("Multiple"));
    form->controlWidth = form->rowChoiceWidth;
    form->AddChoice(&d.MeshGrid.value, 3, PlainTexts({"1x1", "2x2", "4x4"}), wxEmptyString);
    form->controlWidth = third;
    editorButton = form->AddButton(-1, wxGetTranslation("Editor"));

    form->controlWidth = 16;
    fold = new BitmapPanel_cls(form, kObjectFoldId, wxDefaultPosition, wxSize(12, 12));
    fold->AddArt(wxART_OPEN_FOLDER);
    fold->AddArt(wxART_CLOSE_FOLDER);
    // A click on the fold control has to arrive as a button event, since both the binding below
    // and the hook on kObjectFoldId wait for one. UpdateRows then reads the control's state, where
    // 0 means open.
    fold->sendButtonEvent = true;
    foldItem = form->AddItem(KindWindow, fold, wxEmptyString);
    form->BindButton(form, kObjectFoldId);
    form->controlWidth = entryWidth;

    transformRows = AddTransformRows(form, d, {});
    for (int row : transformRows) form->TintXYZ(row);

    materialRow = form->AddRow(4, wxEmptyString);
    form->controlWidth = 120;
    materialChoice = form->AddChoice(&d.MaterialType.value, 2, TranslatedTexts({"Material Color", "Original Color"}),
                                     wxEmptyString);
    form->controlWidth = -1;
    const char* const curveLabels[] = {"Ambient", "Diffuse", "Specular"};
    // Bounded by the labels as well as by the data: with only two colour parameters the Specular
    // button is left out, and a fourth parameter would get no button.
    for (std::size_t c = 0; c < 3 && c < d.colorParams.size(); ++c) {
        auto* button = new ColorCurveBtn_cls(form, d.colorParams[c].get(), true, false, false);
        form->AddItem(KindWindow, button, curveLabels[c]);
    }
    form->controlWidth = entryWidth;
    form->Build();
    RegisterHooks(form);
    form->AddHook(this, &HookItem_cls::OnHook0, HookButton, browseButton);
    form->AddHook(this, &HookItem_cls::OnHook1, HookButton, affineButton);
    form->AddHook(this, &HookItem_cls::OnHook2, HookButton, editorButton);
    form->AddHook(this, &HookItem_cls::OnHook6, HookChoiceEvent, objectTypeItem);
    // The form, the material type and the fold control share one hook, because each of them only
    // calls for the rows to be worked out again.
    form->AddHook(this, &HookItem_cls::OnHook6, HookChoiceEvent, materialChoice);
    AddWindowButtonHook(form, &HookItem_cls::OnHook6, kObjectFoldId);
    // The callback's argument is ignored, as MarkImportPath reads the import state from the filter
    // itself.
    static_cast<FilterObject_cls*>(filter)->importStateChanged = [this](int) { MarkImportPath(); };
    UpdateRows();
}

// Visibility follows from three settings: the panel unfolded, the fold control open, and the
// Import form chosen. With Import and a closed fold control, the import and multiple rows show
// while the transform and material rows are hidden; with a Cube and an open one it is the other
// way round. A folded panel hides them all.
void FilterObjectGUI_cls::UpdateRows() {
    if (!form || !form->shown) return;
    const auto& d = static_cast<const FilterObjectData_cls&>(*filter->GetData());
    const bool unfolded = d.FilterGUIOpen.value;
    const bool open = unfolded && fold && fold->state == 0;
    const bool import = d.ObjectType.value == OBJECT_IMPORT && unfolded;
    BeginRowUpdate();
    for (int row : transformRows) form->ShowItem(row, open);
    form->ShowItem(materialRow, open);
    form->ShowItem(importRow, import);
    form->ShowItem(multipleRow, import);
    // This item sits inside the material row but has a stricter condition: forms other than Import
    // keep the row with its colour buttons and lose only this choice.
    form->ShowItem(materialChoice, import && open);
    if (import) MarkImportPath();
    EndRowUpdate();
}

// Reached from UpdateRows and from the filter's import callback, so it checks for the form, the
// item and its control before touching them. Only state 1 counts as failed; any other value gives
// the white background.
void FilterObjectGUI_cls::MarkImportPath() {
    if (!form || !form->IsValidIndex(importEntry)) return;
    wxWindow* entry = form->Item(importEntry).GetControl();
    if (!entry) return;
    const bool failed = static_cast<FilterObject_cls*>(filter)->importState == 1;
    entry->SetBackgroundColour(failed ? wxColour(255, 128, 128) : *wxWHITE);
    // Setting the colour alone does not repaint a control that is already on screen.
    entry->Refresh();
}

void FilterObjectGUI_cls::OnHook0(std::int32_t, void*) { SelectMeshFile(); }
void FilterObjectGUI_cls::OnHook1(std::int32_t, void*) { EditArrayVectors(); }
void FilterObjectGUI_cls::OnHook2(std::int32_t, void*) { EditSubIndexExpression(); }
void FilterObjectGUI_cls::OnHook6(std::int32_t, void*) { UpdateRows(); }

void FilterObjectGUI_cls::SelectMeshFile() {
    FileDialogEX::SetMessage(wxGetTranslation("Select Mesh File"));
    FileDialogEX::SetWildcard("3DMolel|*.pov;*.obj|PovMesh (*.pov)|*.pov|Wavefront Object (*.obj)|*.obj");
    // The keeper stores the path of a whole file, so the folder is cut from it here. An empty
    // folder leaves the dialog's own starting place alone.
    if (g_meshFolder.lastPath) {
        const std::string folder = FolderOfPath(g_meshFolder.lastPath());
        if (!folder.empty()) FileDialogEX::SetDirAndName(wxString::FromUTF8(folder), "");
    }
    // Cancelling leaves both the filter and the remembered path as they were.
    if (FileDialogEX::ShowModal() != wxID_OK) return;
    const std::string path = FileDialogEX::GetPath().utf8_string();
    ApplyMeshFile(path);
    if (g_meshFolder.remember) g_meshFolder.remember(path);
}

void FilterObjectGUI_cls::ApplyMeshFile(const std::string& path) {
    auto& d = static_cast<FilterObjectData_cls&>(*filter->GetData());
    FilterCtrl* list = filter->owner;
    const std::string address = list ? list->CollectParamNames(&d.ImportPath.valueText) : std::string();
    if (address.empty()) return;
    // Addressed by "FilterName::Key": a step never holds a pointer into a filter that an
    // undo of its creation may free.
    PushCommand(std::make_unique<CommandFilterValue_cls>(list, address, path, kMeshPathRefreshFlags),
                std::make_unique<CommandFilterValue_cls>(list, address, d.ImportPath.valueText, kMeshPathRefreshFlags));
    RedoCommand();
}

void FilterObjectGUI_cls::EditArrayVectors() {
    auto& d = static_cast<FilterObjectData_cls&>(*filter->GetData());
    // The dialog works on a copy, so cancelling it leaves the filter's vectors untouched.
    float edited[3][3];
    for (int v = 0; v < 3; ++v) {
        for (int c = 0; c < 3; ++c) edited[v][c] = d.ArrayVector[static_cast<std::size_t>(v)].values[c];
    }
    MultiInputDialog_cls dialog(form, wxID_ANY, wxGetTranslation("Array Vector"));
    MultiInputPanel_cls& dialogForm = *dialog.panel;
    // The fields edited here are locals that end with this method, so the dialog writes them
    // directly and the undo steps are made later by ApplyArrayVectors.
    dialogForm.undoMode = UndoDirect;
    const char* const rows[] = {"X-axis", "Y-axis", "Z-axis"};
    for (int v = 0; v < 3; ++v) {
        const int row = dialogForm.AddRow(3, wxGetTranslation(rows[v]));
        for (int c = 0; c < 3; ++c) dialogForm.AddItem(KindFloatText, &edited[v][c], wxEmptyString);
        dialogForm.TintXYZ(row);
    }
    dialogForm.Build();
    if (dialog.ShowModal() != wxID_OK) return;
    ApplyArrayVectors(edited);
}

// The comparison decides for the whole matrix: if only edited[1][1] differs, steps are still
// pushed for all nine components, and if none differs no block is opened at all.
void FilterObjectGUI_cls::ApplyArrayVectors(const float edited[3][3]) {
    auto& d = static_cast<FilterObjectData_cls&>(*filter->GetData());
    FilterCtrl* list = filter->owner;
    if (!list) return;
    bool changed = false;
    for (int v = 0; v < 3; ++v) {
        for (int c = 0; c < 3; ++c) {
            // Exact: a NaN counts as a change.
            if (!(edited[v][c] == d.ArrayVector[static_cast<std::size_t>(v)].values[c])) changed = true;
        }
    }
    if (!changed) return;
    // Groups the steps pushed during its lifetime into one, so it has to live until the loops are
    // done.
    const ScopedComBlock block("");
    for (int v = 0; v < 3; ++v) {
        for (int c = 0; c < 3; ++c) {
            float& value = d.ArrayVector[static_cast<std::size_t>(v)].values[c];
            const std::string address = list->CollectParamNames(&value);
            // A component the list has no address for is passed over, and the others are still
            // applied.
            if (address.empty()) continue;
            PushCommand(std::make_unique<CommandFilterValue_cls>(list, address, edited[v][c], kArrayVectorRefreshFlags),
                        std::make_unique<CommandFilterValue_cls>(list, address, value, kArrayVectorRefreshFlags));
            // Each step is carried out before the next is pushed; `value` refers to the live
            // field, so its old content must already be in the undo command by now.
            RedoCommand();
        }
    }
}

// Accepting the dialog pushes a step even when the text is unchanged, unlike the array vectors,
// which are compared first.
void FilterObjectGUI_cls::EditSubIndexExpression() {
    auto& d = static_cast<FilterObjectData_cls&>(*filter->GetData());
    const wxString help = "-----" + wxGetTranslation("Predefined Variables") + "\n" + "t = time, nt = normalized time" +
                          "\n" + "i = particle index" + "\n" + "-----" + wxGetTranslation("Return Value") + "\n" +
                          "meshIndex" + "\n" + "index for Multiple Objects";
    TextEntryDialogEX_cls dialog(form, help, wxGetTranslation("Expression Editor"),
                                 wxString::FromUTF8(d.SubIndexExpression.valueText), 1, 15);
    if (dialog.ShowModal() != wxID_OK) return;
    // Only white space at the end is removed; leading blanks and inner line breaks of the script
    // stay.
    const std::string text = TrimRight(dialog.GetText().utf8_string());
    FilterCtrl* list = filter->owner;
    const std::string address = list ? list->CollectParamNames(&d.SubIndexExpression.valueText) : std::string();
    if (address.empty()) return;
    PushCommand(std::make_unique<CommandFilterValue_cls>(list, address, text, kSubIndexRefreshFlags),
                std::make_unique<CommandFilterValue_cls>(list, address, d.SubIndexExpression.valueText,
                                                         kSubIndexRefreshFlags));
    RedoCommand();
}

// Both factories cast the filter to the Object kind without a check, so these jobs may be
// registered for that kind alone.
FilterKindGUIJobs ObjectKindGUIJobs() {
    FilterKindGUIJobs jobs;
    jobs.makePanel = [](FilterBase_cls& filter, FilterPanelPain_cls* page) {
        return std::unique_ptr<FilterGUI_cls>(std::make_unique<FilterObjectGUI_cls>(filter, page));
    };
    jobs.makeDrawing = [](FilterBase_cls& filter) {
        return std::unique_ptr<FilterDrawing>(std::make_unique<FilterObjectGL>(static_cast<FilterObject_cls&>(filter)));
    };
    return jobs;
}
