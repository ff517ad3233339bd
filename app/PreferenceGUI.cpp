/*
 * Lays out the preferences as a notebook of forms whose controls point straight at the stored
 * values, so most entries need no handler here. The item indices returned while the pages are
 * built are kept: the constructor turns some into window ids for its event bindings, and
 * MarkEmulationModifier finds the modifier boxes by them. The handlers do what a bound value alone
 * cannot: apply a template, move the marks, and bring the shortcut list and the menu bar in line
 * with the shortcut map.
 */
#include "app/PreferenceGUI.h"

#include <wx/artprov.h>
#include <wx/listctrl.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/translation.h>

#include "app/FrameMain.h"
#include "app/PreferenceCtrl.h"
#include "app/ShortcutEditor.h"
#include "app/ShortcutMap.h"
#include "core/Preference.h"
#include "data/DataSequenceList.h"
#include "widgets/ArtIds.h"
#include "widgets/MultiInputPanel.h"
#include "widgets/UiFonts.h"
#include "widgets/wxListCtrlEX.h"

namespace {

constexpr int kNotebookId = 9000;
const wxColour kEmulationTint(216, 191, 191, 255);

// The order matters: the chosen index, 0 or 1, is passed on as it is to SetMouseTemplate and
// BuildShortcutTable.
wxArrayString TemplateTexts() { return TranslatedTexts({"Defalut", "Blender Like"}); }

// Takes the number of choices from the texts, so the two cannot disagree. A null label gives an
// empty one, for choices whose row already has a caption. The result is the item's index in the
// form.
int AddChoice(MultiInputPanel_cls& form, std::uint32_t* index, const wxArrayString& texts, const char* label) {
    return form.AddChoice(index, static_cast<std::uint32_t>(texts.size()), texts,
                          label ? wxGetTranslation(label) : wxString());
}

}  // namespace

// The pages come before the event bindings, which need the forms and the item indices that
// building them yields.
PreferenceGUI_cls::PreferenceGUI_cls(PreferenceCtrl_cls& ownerCtrl, wxWindow* parent)
    : wxDialogEXKey(parent, wxGetTranslation("Preference"), wxDefaultPosition, wxDefaultSize,
                    wxArtProvider::GetBitmap(wxART_PREFERENCE, wxART_FRAME_ICON),
                    wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxMINIMIZE_BOX | wxMAXIMIZE_BOX |
                        wxRESIZE_BORDER | wxCLIP_CHILDREN,
                    "dialogBox"),
      owner(ownerCtrl) {
    auto* column = new wxBoxSizer(wxVERTICAL);
    notebook = new wxNotebook(this, kNotebookId, wxDefaultPosition, wxDefaultSize, 0, "notebook");
    wxFont font;
    MakeDefaultFont(font);
    if (font.IsOk()) notebook->SetFont(font);
    notebook->SetPadding(wxSize(4, 4));
    column->Add(notebook, 1, wxEXPAND, 0);

    // The order of these calls is the order of the tabs; the shortcut page is added last.
    BuildMousePage();
    BuildPerformancePage();
    BuildOpenGLPage();
    BuildRenderingPage();

    // The other pages are a form added directly to the notebook. This one needs a panel around it,
    // because it holds a form and a list: the form keeps its height and the list takes the rest.
    auto* shortcutPage = new wxPanel(notebook, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                     wxTAB_TRAVERSAL | wxNO_BORDER, "panel");
    auto* pageColumn = new wxBoxSizer(wxVERTICAL);
    // Has to run before the next line, since it creates shortcutForm.
    BuildShortcutTemplateRow(shortcutPage);
    pageColumn->Add(shortcutForm, 0, wxEXPAND, 0);
    shortcutList = new wxListCtrlEX(shortcutPage, wxDefaultSize);
    pageColumn->Add(shortcutList, 1, wxEXPAND, 0);
    shortcutPage->SetSizer(pageColumn);
    notebook->AddPage(shortcutPage, wxGetTranslation("Shortcut"));
    // Without a main frame there is no map, and the list is left unfilled.
    if (owner.shortcutMap) owner.shortcutMap->FillList(shortcutList);

    SetSizer(column);
    Fit();

    // Selections reach the dialog after the form applied them, so the handlers read the
    // new index.
    Bind(wxEVT_COMBOBOX, &PreferenceGUI_cls::OnMouseTemplate, this, mouseForm->GetItemId(mouseTemplateItem));
    Bind(wxEVT_COMBOBOX, &PreferenceGUI_cls::OnEmulateChoice, this, mouseForm->GetItemId(emulateItem));
    Bind(wxEVT_COMBOBOX, &PreferenceGUI_cls::OnShortcutTemplate, this,
         shortcutForm->GetItemId(shortcutTemplateItem));
    // Bound without an id: the event travels up from the list to the dialog, whose only list this
    // is.
    Bind(wxEVT_LIST_ITEM_ACTIVATED, &PreferenceGUI_cls::OnShortcutActivated, this);
}

// The parent window owns the form and deletes it with its other children, so nothing here deletes
// it.
MultiInputPanel_cls* PreferenceGUI_cls::NewForm(wxWindow* parent, int labelWidth) {
    auto* form = new MultiInputPanel_cls(parent);
    form->labelWidth = labelWidth;
    form->controlWidth = -1;
    return form;
}

// The controls keep addresses inside the Preference object, which therefore has to outlive the
// dialog.
void PreferenceGUI_cls::BuildMousePage() {
    Preference_cls& p = *owner.preferences;
    MultiInputPanel_cls& form = *(mouseForm = NewForm(notebook, 100));
    form.rowChoiceWidth = 130;
    mouseTemplateItem = AddChoice(form, &mouseTemplate, TemplateTexts(), "Template");

    // The position is the stored value: 0 is the left button, 1 the middle, 2 the right, and 3
    // means none.
    const wxArrayString buttons =
        TranslatedTexts({"Left Mouse BTN", "Middle Mouse BTN", "Right Mouse BTN", "Not Assigned"});
    // The table lives only during this call, but its references lead to the preference members, so
    // the addresses given to the form stay valid afterwards.
    struct Row {
        const char* label;
        ConfItemUINT_cls& button;
        ConfItemBOOLARRAY_cls& modifiers;
    };
    const Row rows[kBindingRows] = {
        {"Gyration", p.gyrationButton, p.gyrationModifiers},   {"Zoom", p.zoomButton, p.zoomModifiers},
        {"Move Center", p.centerButton, p.centerModifiers},   {"Move Item", p.itemButton, p.itemModifiers},
        {"Menu", p.menuButton, p.menuModifiers},               {"Item Selection", p.hitTestButton, p.hitTestModifiers},
        {"Innertia", p.inertiaButton, p.inertiaModifiers},
    };
    for (int r = 0; r < kBindingRows; ++r) {
        form.AddRow(4, wxGetTranslation(rows[r].label));
        AddChoice(form, &rows[r].button.value, buttons, nullptr);
        const char* names[3] = {"Shift", "Ctrl", "Alt"};
        for (int m = 0; m < 3; ++m) {
            // Row and modifier select the kept index: modifierItems[1][2] is the Alt box of
            // "Zoom".
            modifierItems[r][m] = form.AddItem(KindCheck, &rows[r].modifiers.values[m], wxGetTranslation(names[m]));
        }
    }
    // The first three choices must follow the order of the modifier boxes above, Shift, Ctrl, Alt,
    // because MarkEmulationModifier compares the index with the box number.
    emulateItem = AddChoice(form, &p.emulateModifier.value,
                            TranslatedTexts({"Left BTN + Shift", "Left BTN + Ctrl", "Left BTN + Alt", "Not Assigned"}),
                            "MButton Emulate");
    form.AddRow(2, wxGetTranslation("Invert"));
    form.AddItem(KindCheck, &p.zoomInvert.value, wxGetTranslation("Zoom"));
    form.AddItem(KindCheck, &p.gyrationInvert.value, wxGetTranslation("Gyration"));
    form.Build();
    notebook->AddPage(&form, wxGetTranslation("Mouse"));
}

void PreferenceGUI_cls::BuildPerformancePage() {
    Preference_cls& p = *owner.preferences;
    MultiInputPanel_cls& form = *(performanceForm = NewForm(notebook, 140));
    form.AddRow(2, wxGetTranslation("Memory Limit(MB)"));
    DataSequenceList_cls* store = owner.store;
    // Without a store both entries are still added, but with no variable behind them.
    form.AddItem(KindIntText, store ? &store->memoryBudgetMB : nullptr, wxGetTranslation("Critical"));
    form.AddItem(KindIntText, store ? &store->memoryInUseMB : nullptr, wxGetTranslation("NowUsed"), false);
    form.AddItem(KindIntText, &p.ioThread.value, wxGetTranslation("Thread (Data I/O)"));
    // At least one I/O thread; the upper end is the constant the preferences define.
    form.SetItemRange(-1, 1, Preference_cls::kIoThreadMax, 0);
    AddChoice(form, &p.gzQuality.value, TranslatedTexts({"Low", "High"}), ".gz Quality");
    AddChoice(form, &p.downsizeType.value, TranslatedTexts({"Index Base", "ID Base (slow and memory consuming)"}),
              "Downsize Type");
    // The depth sort is exact whatever is chosen (and no slower than the approximations):
    // the choice stays for the preferences and projects that store it, and says so.
    form.AddRow(2, wxGetTranslation("Z-Sort Algorithm"));
    sortTypeItem = AddChoice(form, &p.sortType.value,
                             TranslatedTexts({"Precise", "Approximate 10", "Approximate 100", "Approximate 1000"}),
                             nullptr);
    sortNoteItem = form.AddItem(KindLabel, nullptr, wxGetTranslation("(the order is always exact)"));
    AddChoice(form, &p.cachedSort.value, TranslatedTexts({"Precise", "Fast (approximate)"}), "Re-Sort Algorithm");
    AddChoice(form, &p.shadowVolumeType.value, TranslatedTexts({"Precise", "Fast (approximate)"}), "Shadow Volume");
    AddChoice(form, &p.forceRefresh.value, TranslatedTexts({"Send Refresh Event", "Force Refresh"}), "Refresh Type");
    form.Build();
    notebook->AddPage(&form, wxGetTranslation("Performance"));
}

void PreferenceGUI_cls::BuildOpenGLPage() {
    Preference_cls& p = *owner.preferences;
    MultiInputPanel_cls& form = *(openGLForm = NewForm(notebook, 140));
    // AddChoice takes a pointer to std::uint32_t; AsChoiceIndex supplies it for this value, where
    // the two choices below can pass their address directly.
    AddChoice(form, AsChoiceIndex(p.useShader.value), TranslatedTexts({"Do not use shader", "Use shader"}), "Shader");
    // What is stored is the position, 0 or 1, not the number of bits.
    AddChoice(form, &p.glDepthBit.value, PlainTexts({"24bit", "32bit"}), "Depth Bits");
    // Here 0 stands for using the quad buffer and 1 for not using it, the reverse of the shader
    // choice above.
    AddChoice(form, &p.useQuadBuffer.value, TranslatedTexts({"Use Quad Buffer if able", "Do not use Quad Buffer"}),
              "Quad Buffer Stereo");
    form.Build();
    notebook->AddPage(&form, "OpenGL");
}

void PreferenceGUI_cls::BuildRenderingPage() {
    Preference_cls& p = *owner.preferences;
    MultiInputPanel_cls& form = *(renderingForm = NewForm(notebook, 140));
    AddChoice(form, &p.useTextureAlpha.value, TranslatedTexts({"Do not use texture alpha", "Use texture alpha"}),
              "Texture Alpha");
    // Three states despite the name: 0 for neither, 1 for display lists, 2 for vertex buffer
    // objects. Code that tests it as a flag would take 2 for 1.
    AddChoice(form, &p.useDisplayList.value,
              TranslatedTexts({"Do not use display list", "Use display list", "Use Vertex Buffer Object"}),
              "Display List for Points");
    form.AddItem(KindIntText, &p.displayListMax.value, wxGetTranslation("Max point num"));
    AddChoice(form, &p.beforeInterp.value,
              TranslatedTexts({"Do not interpolate beforehand", "Use beforehand interpolation"}),
              "Beforehand Interpolation");
    AddChoice(form, &p.updateOrderType.value, TranslatedTexts({"Particle First", "Object First"}), "Data Update Order");
    AddChoice(form, &p.billboardMulti.value, TranslatedTexts({"Do not use multithreading", "Use multithreading"}),
              "Billboard Multithreading");
    form.AddItem(KindIntText, &p.billboardBufferMax.value, wxGetTranslation("Billboard Buffer Max"));
    form.AddItem(KindIntText, &p.vertexArrayMax.value, wxGetTranslation("Element Max"));
    // The shared billboard buffers are sized by it: the range the preferences hold it to.
    form.SetItemRange(-1, 1, Preference_cls::kVertexArrayMaxLimit, 0);
    // The texts equal their positions, so the number shown is the number stored.
    AddChoice(form, AsChoiceIndex(p.switchForDebug.value), PlainTexts({"0", "1", "2"}), "Swith for debug");
    form.Build();
    notebook->AddPage(&form, wxGetTranslation("Rendering"));
}

// The form's parent is the panel, not the notebook, as it shares the page with the list.
void PreferenceGUI_cls::BuildShortcutTemplateRow(wxWindow* page) {
    MultiInputPanel_cls& form = *(shortcutForm = NewForm(page, 100));
    shortcutTemplateItem = AddChoice(form, &shortcutTemplate, TemplateTexts(), "Template");
    form.Build();
}

// Goes through all the modifier boxes, not just the chosen ones, so that the marks of an earlier
// choice disappear. With the value 1 the Ctrl box of each row is tinted; 3, "Not Assigned", equals
// no box number and clears them all.
void PreferenceGUI_cls::MarkEmulationModifier() {
    const unsigned emulate = owner.preferences->emulateModifier.value;
    for (int r = 0; r < kBindingRows; ++r) {
        for (int m = 0; m < 3; ++m) {
            wxWindow* box = mouseForm->Item(modifierItems[r][m]).GetControl();
            if (!box) continue;
            // wxNullColour gives the box its default background back.
            box->SetBackgroundColour(static_cast<unsigned>(m) == emulate ? kEmulationTint : wxNullColour);
            box->Refresh();
        }
    }
}

void PreferenceGUI_cls::OnMouseTemplate(wxCommandEvent& event) {
    // Outside the edit history: undo brings back the index, not the values.
    owner.preferences->SetMouseTemplate(mouseTemplate);
    // The template changed the values behind the controls, which would otherwise go on showing the
    // old ones.
    mouseForm->RefreshAll();
    event.Skip();
}

// The form has already stored the new choice, so the marks can be taken from the preferences. Skip
// lets other handlers see the event too.
void PreferenceGUI_cls::OnEmulateChoice(wxCommandEvent& event) {
    MarkEmulationModifier();
    event.Skip();
}

// The table is rebuilt first; the list and the menu bar are renewed after it so that they follow
// the new shortcuts. Without a map only the menu bar is rebuilt.
void PreferenceGUI_cls::OnShortcutTemplate(wxCommandEvent& event) {
    if (owner.shortcutMap) {
        owner.shortcutMap->BuildShortcutTable(static_cast<int>(shortcutTemplate));
        owner.shortcutMap->RefreshListRows(shortcutList, -1);
    }
    if (owner.frame) owner.frame->RebuildMenuBar();
    event.Skip();
}

void PreferenceGUI_cls::OnShortcutActivated(wxListEvent& event) {
    ShortcutMap_cls* map = owner.shortcutMap;
    const int row = static_cast<int>(event.GetIndex());
    // When the edit dialog returns false, the list and the menu bar are left as they are.
    if (!map || !EditShortcutDialog(*map, row, this)) return;
    // An edit can involve a second entry, whose row is then redrawn as well; -1 means there is
    // none. If row 5 was edited and lastClearedEntry is 2, rows 2 and 5 are refreshed.
    if (map->lastClearedEntry != -1) map->RefreshListRows(shortcutList, map->lastClearedEntry);
    map->RefreshListRows(shortcutList, row);
    if (owner.frame) owner.frame->RebuildMenuBar();
}
