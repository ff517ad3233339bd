/*
 * Builds the Text filter's settings form, keeps its rows in step with the settings and runs the
 * dialogs behind its buttons. Build adds the controls, keeps the handles needed later and
 * registers the hooks; after that a check box or the detail fold ends in UpdateRows, and a button
 * goes through OnHook0 to its action and then to UpdateRows. The label text, the font and the list
 * file's path are changed through SetFilterText, which makes undo steps where it can. The contents
 * of the list file take another way: they are handed to the filter's WriteListFile.
 */
#include "filters/gui/FilterTextGUI.h"
#include "filters/gui/FilterKindGUI.h"

#include <wx/filename.h>
#include <wx/font.h>
#include <wx/fontdlg.h>
#include <wx/textctrl.h>
#include <wx/translation.h>

#include <algorithm>

#include "core/CommandItem.h"
#include "core/CommandPost.h"
#include "core/ConfItem.h"
#include "core/FileUtil.h"
#include "core/MainMenuId.h"
#include "core/TextUtil.h"
#include "filters/FilterCommands.h"
#include "filters/FilterCtrl.h"
#include "filters/FilterText.h"
#include "filters/gui/FilterPanelPain.h"
#include "filters/gui/FilterTextGL.h"
#include "render/gui/ColorCurveBtn.h"
#include "scripting/gui/ScriptEditorHooks.h"
#include "scripting/gui/TextEntryDialogEX.h"
#include "widgets/ArtIds.h"
#include "widgets/BitmapPanel.h"
#include "widgets/FileDialogEX.h"
#include "widgets/MessageBox.h"
#include "widgets/MultiInputPanel.h"

namespace {

// Refresh flags of a new label text or font: attribute pages, views, time controls, filters.
constexpr RefreshFlags kTextRefreshFlags =
    REFRESH_UPDATE_FILTERS | REFRESH_TIME_CONTROLS | REFRESH_REDRAW_VIEWS | REFRESH_ATTRIB_PAGES;
// Refresh flags of a new list file: views, filters.
constexpr RefreshFlags kListFileRefreshFlags = REFRESH_UPDATE_FILTERS | REFRESH_REDRAW_VIEWS;
// The script editor's mode of label lists ("//" comments), without snippet buttons.
constexpr int kLabelEditorMode = 3;
constexpr int kNoSnippets = 0;

// Parent window for the dialogs. A panel that is null or not a FilterGUI_cls gives null, so the
// dialogs then open without a parent.
wxWindow* PanelWindow(FilterPanel* panel) {
    auto* gui = dynamic_cast<FilterGUI_cls*>(panel);
    return gui ? static_cast<wxWindow*>(gui->form) : nullptr;
}

// Sets a text item of the filter as one undo step, addressed by "FilterName::Key".
void SetFilterText(FilterBase_cls& filter, std::string& value, const std::string& text, RefreshFlags flags) {
    FilterCtrl* list = filter.owner;
    const std::string address = list ? list->CollectParamNames(&value) : std::string();
    // With no owning list, or no name found for this variable, a command would have nothing to
    // address, so the value is assigned directly and no undo step is made.
    if (address.empty()) {
        value = text;
        return;
    }
    // A step never holds a pointer into a filter that an undo of its creation may free.
    PushCommand(std::make_unique<CommandFilterValue_cls>(list, address, text, flags),
                std::make_unique<CommandFilterValue_cls>(list, address, value, flags));
    // The new value was pushed first and the old one second. Nothing in this branch assigns the
    // value itself; the redo of the pair just pushed is what applies it.
    RedoCommand();
}

}  // namespace

void FilterTextGUI_cls::Build() {
    auto& text = static_cast<FilterTextData_cls&>(*filter->GetData());
    BuildHeader(page, wxString::FromUTF8(text.FilterName.valueText), 0);
    // controlWidth is changed again and again below and applies to the items added after it, so
    // the form's own width is kept here and put back for the transform and scaling rows.
    const int entryWidth = form->controlWidth;
    // A page not laid out yet has no width: the controls keep a usable one.
    const int pageWidth = page ? page->GetClientSize().x : 0;
    // Width of one of three equal controls: a page 312 wide gives (312 - 12) / 3 - 2 = 98. A width
    // of 0 would give -6, which the lower limit turns into 60.
    const int third = std::max((pageWidth - 12) / 3 - 2, 60);

    // Entries and the first row's controls take what the buttons and their neighbours
    // leave of the line: fixed widths for the page's width ran past its edge.
    form->controlWidth = -1;
    form->AddRow(3, wxEmptyString);
    checkItems.push_back(form->AddItem(KindCheck, &text.TextFaceCamera.value, wxGetTranslation("Face Camera")));
    checkItems.push_back(form->AddItem(KindCheck, &text.TextImportList.value, wxGetTranslation("Import List")));
    form->AddChoice(&text.TextAdjustType.value, 3, TranslatedTexts({"Perspective", "Sqrt", "Constant"}), wxEmptyString);

    // This row and the list row exclude each other: UpdateRows shows one or the other by
    // TextImportList, which is why both indices are kept.
    textRow = form->AddRow(2, wxEmptyString);
    const int textItem = form->AddItem(KindText, &text.TextText.valueText, wxEmptyString);
    // Multi-line, the tab key typed into it.
    form->Item(textItem).textStyle = wxTE_MULTILINE | wxTE_PROCESS_TAB;
    form->controlWidth = 40;
    textEditorButton = form->AddButton(-1, wxGetTranslation("Editor"));

    listRow = form->AddRow(3, wxEmptyString);
    form->controlWidth = -1;
    form->AddItem(KindText, &text.TextImportLath.valueText, wxEmptyString);
    form->controlWidth = 28;
    listSelectButton = form->AddButton(-1, "..");
    form->controlWidth = 40;
    listEditorButton = form->AddButton(-1, wxGetTranslation("Editor"));

    form->AddRow(2, wxEmptyString);
    form->controlWidth = -1;
    form->AddItem(KindText, &text.TextFontDesc.valueText, wxEmptyString);
    form->controlWidth = 40;
    fontButton = form->AddButton(-1, wxGetTranslation("Font"));

    form->controlWidth = 16;
    // The form is the parent window and deletes the panel with itself, so the member is a plain
    // pointer that must not be deleted here.
    detailFold = new BitmapPanel_cls(form, kDetailFoldId, wxDefaultPosition, wxSize(12, 12));
    detailFold->AddArt(wxART_OPEN_FOLDER);
    detailFold->AddArt(wxART_CLOSE_FOLDER);
    detailFold->sendButtonEvent = true;
    detailFoldItem = form->AddItem(KindWindow, detailFold, wxEmptyString);
    form->BindButton(form, kDetailFoldId);
    form->controlWidth = entryWidth;

    transformRows = AddTransformRows(form, text, {});

    colorRow = form->AddRow(3, wxGetTranslation("Color"));
    // The row's label takes its part of the line first: with a page of 312 and a label of 60, each
    // swatch gets (312 - 60 - 12) / 3 - 2 = 78, and never less than 40.
    form->controlWidth = std::max((pageWidth - form->labelWidth - 12) / 3 - 2, 40);
    for (const auto& curve : text.colorParams) {
        form->AddItem(KindWindow, new ColorCurveBtn_cls(form, curve.get(), true, false, false), wxEmptyString);
    }
    form->controlWidth = third;
    paintRow = form->AddRow(3, wxEmptyString);
    checkItems.push_back(form->AddItem(KindCheck, &text.PaintBG.value, wxGetTranslation("Paint")));
    checkItems.push_back(form->AddItem(KindCheck, &text.PaintRim.value, wxGetTranslation("Rim")));
    checkItems.push_back(form->AddItem(KindCheck, &text.TextCastShadow.value, wxGetTranslation("Cast Shadow")));
    form->controlWidth = entryWidth;
    scalingRow = form->AddRow(3, wxGetTranslation("Scaling"));
    form->AddItem(KindFloatText, &text.PaintScaleX.value, wxEmptyString);
    form->AddItem(KindFloatText, &text.PaintScaleY.value, wxEmptyString);
    form->AddItem(KindFloatText, &text.PaintOffsetY.value, wxEmptyString);

    form->Build();
    if (!transformRows.empty()) {
        for (const int row : transformRows) form->TintXYZ(row + 1);
    }
    RegisterHooks(form);
    // Check boxes report to OnHook6 and buttons to OnHook0. The fold also reports to OnHook6, but
    // is hooked by its window id instead of an item index.
    for (const int check : checkItems) form->AddHook(this, &HookItem_cls::OnHook6, HookCheckChanged, check);
    AddWindowButtonHook(form, &HookItem_cls::OnHook6, kDetailFoldId);
    for (const int button : {textEditorButton, listSelectButton, listEditorButton, fontButton}) {
        form->AddHook(this, &HookItem_cls::OnHook0, HookButton, button);
    }
    // All rows were added whatever the settings are, so this first call hides those that do not
    // apply.
    UpdateRows();
}

void FilterTextGUI_cls::UpdateRows() {
    if (!form) return;
    const auto& text = static_cast<const FilterTextData_cls&>(*filter->GetData());
    const bool open = form->shown;
    // The detail rows need both the unfolded form and the detail fold in state 0; a folded form
    // hides them whatever the fold's state.
    const bool detail = open && detailFold && detailFold->state == 0;
    // Row changes are made between BeginRowUpdate and EndRowUpdate. The early return stands before
    // the pair, and a new one must not be put between the two.
    BeginRowUpdate();
    // The rows are T, R and S in this order. Rotation does not depend on the detail fold: it shows
    // whenever the form is open and the label does not face the camera.
    if (transformRows.size() == 3) {
        form->ShowItem(transformRows[0], detail);
        form->ShowItem(transformRows[1], open && !text.TextFaceCamera.value);
        form->ShowItem(transformRows[2], detail);
    }
    form->ShowItem(colorRow, detail);
    form->ShowItem(paintRow, detail);
    // Scaling belongs to the panel and the rim, so it needs at least one of them switched on
    // besides the open details.
    form->ShowItem(scalingRow, detail && (text.PaintBG.value || text.PaintRim.value));
    form->ShowItem(textRow, open && !text.TextImportList.value);
    form->ShowItem(listRow, open && text.TextImportList.value);
    // An empty file has size 0 and still passes, so a blank list can be filled from the editor;
    // only a negative result disables the button.
    form->EnableItem(listEditorButton, FileSize(text.TextImportLath.ToOpen()) >= 0);
    EndRowUpdate();
}

// The arguments are not needed: UpdateRows works out every row afresh from the settings and the
// fold, whichever control has changed.
void FilterTextGUI_cls::OnHook6(std::int32_t, void*) { UpdateRows(); }

// The hook passes a control's id while the members hold item indices, hence GetItemId in each
// comparison. The closing UpdateRows also runs after a cancelled dialog; after a new list path it
// brings the list editor button up to date.
void FilterTextGUI_cls::OnHook0(std::int32_t id, void*) {
    if (id == form->GetItemId(textEditorButton)) EditText();
    if (id == form->GetItemId(listSelectButton)) SelectListFile();
    if (id == form->GetItemId(listEditorButton)) EditListFile();
    if (id == form->GetItemId(fontButton)) ChooseFont();
    UpdateRows();
}

void FilterTextGUI_cls::SelectListFile() {
    auto& text = static_cast<FilterText_cls&>(*filter);
    FilterTextData_cls& settings = *text.TextData();
    FileDialogEX::SetMessage(wxGetTranslation("Select Text List File"));
    FileDialogEX::SetWildcard("Text List(*.txt)|*.txt;*.TXT");
    // The main frame's last text file, shared with the script editor: its folder to start in.
    ConfItemSTR_cls* lastTextFile = GetScriptEditorHooks().lastTextFile;
    if (lastTextFile) {
        const wxString folder = wxFileName(wxString::FromUTF8(lastTextFile->valueText)).GetPath();
        // Only the folder is taken over and the name stays blank. Without a remembered folder the
        // dialog's directory is not touched.
        if (!folder.empty()) FileDialogEX::SetDirAndName(folder, wxEmptyString);
    }
    if (FileDialogEX::ShowModal() != wxID_OK) return;
    const std::string path = FileDialogEX::GetPath().utf8_string();
    SetFilterText(text, settings.TextImportLath.valueText, path, kListFileRefreshFlags);
    text.ForgetListBuild();
    // Remembered only after a confirmed choice, so a cancelled dialog leaves the shared entry as
    // it was.
    if (lastTextFile) lastTextFile->valueText = path;
}

void FilterTextGUI_cls::EditText() {
    auto& text = static_cast<FilterText_cls&>(*filter);
    FilterTextData_cls& settings = *text.TextData();
    TextEntryDialogEX_cls dialog(PanelWindow(this), wxEmptyString, wxGetTranslation("Text Editor"),
                                 wxString::FromUTF8(settings.TextText.valueText), kLabelEditorMode, kNoSnippets);
    if (dialog.ShowModal() != wxID_OK) return;
    // The label text goes through TrimRight before it is stored, while EditListFile passes its
    // text on as typed.
    SetFilterText(text, settings.TextText.valueText, TrimRight(dialog.GetText().utf8_string()), kTextRefreshFlags);
}

void FilterTextGUI_cls::EditListFile() {
    auto& text = static_cast<FilterText_cls&>(*filter);
    std::string current;
    // When the file's text cannot be had, no editor opens, so an empty editor is never offered in
    // place of a failed read.
    if (!text.ListFileText(current)) return;
    TextEntryDialogEX_cls dialog(PanelWindow(this), wxEmptyString, wxGetTranslation("Text Editor"),
                                 wxString::FromUTF8(current), kLabelEditorMode, kNoSnippets);
    if (dialog.ShowModal() != wxID_OK) return;
    std::string error;
    // A failed write is both logged and shown, and ends here without a redraw. The edited text is
    // gone with the dialog.
    if (!text.WriteListFile(dialog.GetText().utf8_string(), &error)) {
        commandpost::PostLog("Text: " + error);
        ShowInfoBox(PanelWindow(this), wxString::FromUTF8(error), wxGetTranslation("Text Editor"));
        return;
    }
    // No command with refresh flags is pushed for a change of the file's contents, so the redraw
    // has to be asked for here.
    commandpost::Post(ID_REDRAW_VIEWS);
}

void FilterTextGUI_cls::ChooseFont() {
    auto& text = static_cast<FilterText_cls&>(*filter);
    FilterTextData_cls& settings = *text.TextData();
    wxFont initial;
    // The setting holds wxWidgets' user description of a font, the same form that is stored again
    // below. If it does not yield a valid font, the chooser starts from wxNullFont instead.
    initial.SetNativeFontInfoUserDesc(wxString::FromUTF8(settings.TextFontDesc.valueText));
    const wxFont chosen = wxGetFontFromUser(PanelWindow(this), initial.IsOk() ? initial : wxNullFont, wxEmptyString);
    // Cancelling the chooser returns an invalid font, and the setting stays as it is.
    if (!chosen.IsOk()) return;
    SetFilterText(text, settings.TextFontDesc.valueText, chosen.GetNativeFontInfoUserDesc().utf8_string(),
                  kTextRefreshFlags);
}

FilterKindGUIJobs TextKindGUIJobs() {
    FilterKindGUIJobs jobs;
    jobs.makePanel = [](FilterBase_cls& filter, FilterPanelPain_cls* page) {
        // Naming the base pointer type here makes the lambda return a FilterGUI_cls pointer and
        // not one to the derived panel.
        return std::unique_ptr<FilterGUI_cls>(std::make_unique<FilterTextGUI_cls>(filter, page));
    };
    jobs.makeDrawing = MakeTextDrawing;
    return jobs;
}
