/*
 * Builds and runs the BG filter's panel and supplies the factories for that panel and for the
 * filter's GL drawing. Build creates the rows of every background type at once and keeps their
 * indices, and UpdateRows then shows the ones that fit the current settings. A changed choice
 * comes back through OnHook6 to UpdateRows, and a file button through OnHook0 to SelectFile, which
 * changes the path with an undoable command. A star list that was typed or picked goes on to
 * CheckStarList, which reports a problem at once.
 */
#include "filters/gui/FilterBGGUI.h"
#include "filters/gui/FilterKindGUI.h"
#include "filters/gui/FilterBGGL.h"

#include <wx/translation.h>

#include <algorithm>

#include "core/CommandItem.h"
#include "filters/FilterBG.h"
#include "filters/FilterCommands.h"
#include "filters/FilterCtrl.h"
#include "filters/gui/FilterPanelPain.h"
#include "render/gui/ColorCurveBtn.h"
#include "widgets/FileDialogEX.h"
#include "widgets/MessageBox.h"
#include "widgets/MultiInputPanel.h"

namespace {

// The form's usual entry width (the header's 24 is its check box's alone), and the
// choices' (room for "Equirectangular").
constexpr int kEntryWidth = 80;
constexpr int kChoiceWidth = 130;

// Refresh flags of a new image or star list: views, filters.
constexpr RefreshFlags kBGFileRefreshFlags = REFRESH_UPDATE_FILTERS | REFRESH_REDRAW_VIEWS;

}  // namespace

void FilterBGGUI_cls::Build() {
    // The cast is unchecked, so the panel must belong to a BG filter. The form is given pointers
    // straight into this data, which therefore has to outlive it.
    auto& bg = static_cast<FilterBGData_cls&>(*filter->GetData());
    BuildHeader(page, wxString::FromUTF8(bg.FilterName.valueText), 0);
    // The form's controlWidth stays set until it is changed again, so the file rows and the colour
    // row return to this width after using their own.
    const int savedControlWidth = kEntryWidth;
    form->labelWidth = 105;
    form->controlWidth = kChoiceWidth;
    typeItem = AddTranslatedChoice(*form, &bg.BGType.value, TranslatedTexts({"Star Field", "Texture Map", "Color Curve"}),
                                   "BG Type");
    // UpdateRows and CheckStarList take StarType 1 as the imported list, the second text here.
    starTypeItem = AddTranslatedChoice(*form, &bg.StarType.value, TranslatedTexts({"Random", "Import List"}), "Star Type");
    form->controlWidth = kEntryWidth;

    // A file entry as wide as the page leaves, and its ".." button.
    const auto addFileRow = [&](std::string* path, int& row) {
        // The row index goes out through the reference, the entry and button indices as a pair.
        // The star row needs both, as its entry is coloured and checked; the image rows keep only
        // the button.
        row = form->AddRow(2, wxEmptyString);
        form->controlWidth = -1;  // the entry takes what the ".." button leaves of the line
        const int entry = form->AddItem(KindText, path, wxEmptyString);
        form->controlWidth = 30;
        const int button = form->AddButton(-1, "..");
        form->controlWidth = savedControlWidth;
        return std::make_pair(entry, button);
    };
    std::tie(starFileItem, starFileButton) = addFileRow(&bg.BGStarField.valueText, starFileRow);

    numSizeRow = form->AddRow(2, wxGetTranslation("Num/Size"));
    form->AddItem(KindIntText, &bg.BGStarNumber.value, wxEmptyString);
    form->AddItem(KindFloatText, &bg.StarScale.value, wxEmptyString);
    alphaScaleRow = form->AddRow(2, wxGetTranslation("Alpha/Scale"));
    form->AddItem(KindFloatText, &bg.BGBrightness.value, wxEmptyString);
    form->AddItem(KindFloatText, &bg.BGScale.value, wxEmptyString);

    mapRow = form->AddRow(2, wxGetTranslation("Map Type"));
    const int savedChoiceWidth = form->rowChoiceWidth;
    // Narrower choices let the mapping and the direction share one line; the former width is put
    // back right after them.
    form->rowChoiceWidth = 84;
    mappingItem = AddTranslatedChoice(*form, &bg.BGMappingType.value,
                                      TranslatedTexts({"Fisheye", "Equirectangular", "Dual Fisheye"}), nullptr);
    AddTranslatedChoice(*form, &bg.BGDirection.value, TranslatedTexts({"+X", "+Y", "+Z", "-X", "-Y", "-Z"}), "Direction");
    form->rowChoiceWidth = savedChoiceWidth;
    form->controlWidth = kChoiceWidth;
    colorMapItem = AddTranslatedChoice(*form, &bg.BGColorMap.value, TranslatedTexts({"Odd", "Even"}), "Map Type");
    form->controlWidth = kEntryWidth;

    colorRow = form->AddRow(1, wxGetTranslation("Color"));
    // The form is the parent window, and wxWidgets destroys children with their parent, so
    // colorButton is not an owning pointer.
    colorButton = new ColorCurveBtn_cls(form, &bg.BGColor(), true, true, false);
    form->controlWidth = -1;
    form->AddItem(KindWindow, colorButton, wxEmptyString);
    form->controlWidth = savedControlWidth;

    imageAButton = addFileRow(&bg.BGTectureA.valueText, imageARow).second;
    imageBButton = addFileRow(&bg.BGTectureB.valueText, imageBRow).second;
    sequenceRow = form->AddRow(2, wxGetTranslation("Sequence"));
    useSequenceItem = form->AddItem(KindCheck, &bg.BGUseImgSeq.value, wxGetTranslation("Use"));
    form->AddItem(KindCheck, &bg.BGImgSeqRepeat.value, wxGetTranslation("Repeat"));
    offsetLengthRow = form->AddRow(2, wxGetTranslation("Offset/Length"));
    form->AddItem(KindIntText, &bg.BGImgSeqOffset.value, wxEmptyString);
    form->AddItem(KindIntText, &bg.BGImgSeqLength.value, wxEmptyString);
    form->controlWidth = kChoiceWidth;
    frameBaseItem = AddTranslatedChoice(*form, &bg.BGFrameBase.value, TranslatedTexts({"Scene Length", "Work Area"}),
                                        "Frame Base");
    form->controlWidth = kEntryWidth;
    const std::vector<int> transformRows = AddTransformRows(form, bg, {});
    form->Build();
    // The test comes first because front() on an empty vector is undefined.
    if (!transformRows.empty()) form->TintXYZ(transformRows.front() + 1);
    RegisterHooks(form);
    // Type, star type and mapping decide which rows are visible, so a change of them must run
    // UpdateRows again.
    for (const int choice : {typeItem, starTypeItem, mappingItem, colorMapItem}) {
        form->AddHook(this, &HookItem_cls::OnHook6, HookChoiceEvent, choice);
    }
    form->AddHook(this, &HookItem_cls::OnHook6, HookCheckChanged, useSequenceItem);
    for (const int button : {starFileButton, imageAButton, imageBButton}) {
        form->AddHook(this, &HookItem_cls::OnHook0, HookButton, button);
    }
    // Until now the form holds the rows of every type; this first pass hides those that do not
    // apply.
    UpdateRows();
}

void FilterBGGUI_cls::UpdateRows() {
    if (!form) return;
    // Done before the type test, so the entry's colour is kept up to date even when an unknown
    // type leaves the rows alone.
    UpdateStarFieldColour();
    const auto& bg = static_cast<const FilterBGData_cls&>(*filter->GetData());
    const std::uint32_t type = bg.BGType.value;
    if (type > BG_COLOR_CURVE) return;  // another value leaves the rows as they are
    const bool stars = type == BG_STAR_FIELD, images = type == BG_TEXTURE_MAP, colour = type == BG_COLOR_CURVE;
    // When the form is not shown, each row below is hidden whatever the type. When it is shown,
    // Texture Map with Fisheye and the sequence off gives Alpha/Scale, the map row, both images
    // and the sequence row, but neither Offset/Length nor Frame Base.
    const bool open = form->shown;
    // The early returns stand above this call, so each begun update also reaches EndRowUpdate.
    BeginRowUpdate();
    form->ShowItem(starTypeItem, open && stars);
    form->ShowItem(starFileRow, open && stars && bg.StarType.value == 1);
    form->ShowItem(numSizeRow, open && stars);
    form->ShowItem(alphaScaleRow, open);
    form->ShowItem(mapRow, open && images);
    form->ShowItem(imageARow, open && images);
    // Only Fisheye draws image B, on the opposite hemisphere; Dual Fisheye takes both hemispheres
    // from the halves of image A.
    form->ShowItem(imageBRow, open && images && bg.BGMappingType.value == BG_MAP_FISHEYE);
    form->ShowItem(sequenceRow, open && images);
    form->ShowItem(offsetLengthRow, open && images && bg.BGUseImgSeq.value);
    form->ShowItem(frameBaseItem, open && images && bg.BGUseImgSeq.value);
    form->ShowItem(colorRow, open && colour);
    form->ShowItem(colorMapItem, open && colour);
    EndRowUpdate();
}

void FilterBGGUI_cls::UpdateStarFieldColour() {
    // The index is -1 until Build has added the entry.
    if (!form || !form->IsValidIndex(starFileItem)) return;
    wxWindow* entry = form->Item(starFileItem).GetControl();
    if (!entry) return;
    const bool missing = static_cast<FilterBG_cls*>(filter)->starFileState == 1;
    const wxColour colour = missing ? wxColour(255, 128, 128) : *wxWHITE;
    // UpdateRows calls this on each pass, so an unchanged colour returns early and spares a
    // repaint.
    if (entry->GetBackgroundColour() == colour) return;
    entry->SetBackgroundColour(colour);
    entry->Refresh();
}

void FilterBGGUI_cls::OnHook5(std::int32_t id, void* data) {
    // The base class handles every value change first; only the star file entry adds a check.
    // Hooks report item ids, so the stored index is converted before it is compared.
    FilterGUI_cls::OnHook5(id, data);
    if (form && id == form->GetItemId(starFileItem)) CheckStarList();
}

void FilterBGGUI_cls::OnHook6(std::int32_t, void*) { UpdateRows(); }

void FilterBGGUI_cls::OnHook0(std::int32_t id, void*) {
    if (id == form->GetItemId(starFileButton)) SelectFile(2);
    if (id == form->GetItemId(imageAButton)) SelectFile(0);
    if (id == form->GetItemId(imageBButton)) SelectFile(1);
}

void FilterBGGUI_cls::SelectFile(int mode) {
    auto& bg = static_cast<FilterBGData_cls&>(*filter->GetData());
    // The pointer serves to look up the setting's address and to read its old text; the new path
    // is not written through it here.
    std::string* setting = mode == 0 ? &bg.BGTectureA.valueText
                           : mode == 1 ? &bg.BGTectureB.valueText
                                       : &bg.BGStarField.valueText;
    // The dialog is shared and set up by static calls, so message and wildcard are set anew before
    // each showing.
    FileDialogEX::SetMessage(wxGetTranslation("Select Texture"));
    FileDialogEX::SetWildcard(mode == 2 ? "text|*.txt|all|*" : "IMAGE");
    if (FileDialogEX::ShowModal() != wxID_OK) return;
    FilterCtrl* list = filter->owner;
    const std::string address = list ? list->CollectParamNames(setting) : std::string();
    // Without an owning list or a name for the setting, a command could not find it again, so the
    // choice is dropped.
    if (address.empty()) return;
    // Addressed by "FilterName::Key": a step never holds a pointer into a filter that an
    // undo of its creation may free.
    PushCommand(std::make_unique<CommandFilterValue_cls>(list, address, FileDialogEX::GetPath().utf8_string(),
                                                         kBGFileRefreshFlags),
                std::make_unique<CommandFilterValue_cls>(list, address, *setting, kBGFileRefreshFlags));
    // The pair above holds the new path for redo and the old one for undo. Running the redo step
    // is what applies the new path, so the star list check has to follow it.
    RedoCommand();
    if (mode == 2) CheckStarList();
}

void FilterBGGUI_cls::CheckStarList() {
    const auto& bg = static_cast<const FilterBGData_cls&>(*filter->GetData());
    // The file is used only by a star field with an imported list; in other modes a bad path
    // brings up no box.
    if (bg.BGType.value != BG_STAR_FIELD || bg.StarType.value != 1) return;
    // What keeps the chosen file from being drawn is said now, not only in the Log when
    // the view reads it.
    const std::string problem = StarListProblem(bg.BGStarField.ToOpen());
    if (!problem.empty()) ShowInfoBox(form ? form->GetParent() : nullptr, wxString::FromUTF8(problem), wxGetTranslation("BG"));
}

FilterKindGUIJobs BGKindGUIJobs() {
    FilterKindGUIJobs jobs;
    jobs.makePanel = [](FilterBase_cls& filter, FilterPanelPain_cls* page) {
        return std::unique_ptr<FilterGUI_cls>(std::make_unique<FilterBGGUI_cls>(filter, page));
    };
    // The cast to FilterBG_cls is unchecked, so these jobs may be used only for BG filters. The
    // drawing keeps a reference to its filter, which must outlive it.
    jobs.makeDrawing = [](FilterBase_cls& filter) {
        return std::unique_ptr<FilterDrawing>(std::make_unique<FilterBGGL>(static_cast<FilterBG_cls&>(filter)));
    };
    return jobs;
}
