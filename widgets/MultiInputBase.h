#pragma once
// The form: an ordered list of items, each binding one variable to one generated control,
// the hooks through which it reports to its owner, and the layout settings with which
// the items become rows of captioned controls. A page adds its items, builds them once
// through its host window (MultiInputPanel_cls), registers hooks, and from then on
// refreshes the controls from its variables; edits come back through the host's handlers.
#include <initializer_list>
#include <memory>
#include <vector>

#include "core/HookItem.h"
#include "widgets/MultiInputItem.h"

class MultiInputBase_cls;
class wxBoxSizer;
class wxCommandEvent;
class wxSizerItem;

// The texts looked up in the message catalogue, in order.
wxArrayString TranslatedTexts(std::initializer_list<const char*> texts);
wxArrayString TranslatedTexts(const char* const* texts, int count);
// The texts as they stand (UTF-8), not through the catalogue: names and numbers.
wxArrayString PlainTexts(std::initializer_list<const char*> texts);
// A choice over all the texts, its label looked up in the catalogue (none: empty or null).
int AddTranslatedChoice(MultiInputBase_cls& form, std::uint32_t* index, const wxArrayString& texts, const char* label);

class MultiInputBase_cls {
public:
    explicit MultiInputBase_cls(wxWindow* parent);
    virtual ~MultiInputBase_cls();
    MultiInputBase_cls(const MultiInputBase_cls&) = delete;
    MultiInputBase_cls& operator=(const MultiInputBase_cls&) = delete;

    // The host connects the control with this id on the window to its handlers.
    virtual void BindButton(wxWindow* window, int id) = 0;
    virtual void BindWindow(wxWindow* window, int id) = 0;
    virtual void BindCheckBox(wxWindow* window, int id) = 0;
    virtual void BindChoice(wxWindow* window, int id) = 0;
    virtual void BindSlider(wxWindow* window, int id) = 0;

    // ---- declaring items (each returns the new item's index) ----
    int AddItem(MultiInputKind kind, void* variable, const wxString& label, bool enabled = true);
    int AddRow(int count, const wxString& label);
    int AddButton(int id, const wxString& label);
    // The index is first held below the count (any value not below it becomes count - 1).
    int AddChoice(std::uint32_t* index, std::uint32_t count, const wxArrayString& texts,
                  const wxString& label);
    // A row of an entry and a slider on the same variable; -2 keeps a width as it is.
    int AddValueSlider(MultiInputKind kind, void* variable, const wxString& label,
                       int entryWidth, int sliderWidth);
    // Index -1: the last item, -2: the one before it, -5: both of these.
    void SetItemRange(int index, double minimum, double maximum, int scale);

    // ---- rebinding a built form to another object's variables ----
    void RebindItem(int index, void* variable);
    void RebindValueSlider(int rowIndex, MultiInputKind kind, void* variable);

    // ---- building and hooks ----
    // Creates the controls as children of the window and lays them out; returns the end
    // spacer.
    wxSizerItem* BuildControls(wxBoxSizer* outer, wxWindow* window);
    // Item index -1: any control; otherwise that item's control (so after building).
    void AddHook(HookItem_cls* target, HookItem_cls::Handler handler, int key, int itemIndex,
                 void* data = nullptr);
    void CallHooks(int key, void* eventData, int id);

    // ---- working with the built form ----
    void RefreshAll();
    // Index -3 applies every item.
    void ApplyItem(int index, bool force);
    void OnChoice(wxCommandEvent& event);
    void ShowItem(int index, bool show);
    void ShowItemsFrom(int index);
    void ShowAll(bool show);
    void EnableItem(int index, bool enable);
    void EnableAll(bool enable);
    int GetItemId(int index) const;
    std::vector<bool> GetShownStates() const;
    void TintXYZ(int index);

    int ItemCount() const { return static_cast<int>(items.size()); }
    MultiInputItem& Item(int index) { return *items.at(static_cast<size_t>(index)); }
    const MultiInputItem& Item(int index) const { return *items.at(static_cast<size_t>(index)); }
    bool IsValidIndex(int index) const { return index >= 0 && index < ItemCount(); }

    // Layout settings; each item takes the values current when it is added.
    int captionClicksOff = 0;
    wxWindow* parentWindow = nullptr;
    wxBoxSizer* sizer = nullptr;
    wxSizerItem* endSpacer = nullptr;
    std::vector<HookItem_cls> hooks;
    bool shown = true;
    int labelWidth = 40;
    int rowChoiceWidth = 95;
    int controlWidth = 80;
    int minimumWidth = 255;
    RefreshFlags refreshFlags = 0;
    FormUndoMode undoMode = UndoValueSteps;
    FilterCtrl* ownerFilterList = nullptr;
    std::vector<std::unique_ptr<MultiInputItem>> items;
    int currentRowHeader = 0;
    int rowMembersToCome = 0;

private:
    wxWindow* CreateControl(MultiInputItem& item, wxWindow* window);
    // The pieces of BuildControls, one per concern: the caption before a control, the
    // control's place in its row, its event binding, and the range its entry enforces.
    void AddCaption(wxBoxSizer* target, MultiInputItem& item, wxWindow* window);
    static void AddControl(wxBoxSizer* target, const MultiInputItem& item, wxWindow* control);
    void BindControl(wxWindow* window, const MultiInputItem& item);
    static void ApplyControlRange(const MultiInputItem& item, wxWindow* control);
};
