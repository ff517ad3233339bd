/*
 * Builds and runs the form that stands for one filter on its list's page. Build makes the header,
 * then the form's controls, then the hooks; a derived panel adds its own rows between the header
 * and the form's build. Form events come back through the hooks, which key edited values, fold the
 * rows or select the filter, and pass wider work to the top window as menu commands. The form
 * pointer is shared state: it is null before BuildHeader and again after DetachFromPage, which is
 * why so many methods test it first.
 */
#include "filters/gui/FilterGUI.h"

#include <wx/event.h>

#include <algorithm>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/stattext.h>

#include "core/CommandItem.h"
#include "core/MainMenuId.h"
#include "filters/FilterBase.h"
#include "filters/FilterCtrl.h"
#include "filters/gui/FilterPanelPain.h"
#include "params/ParamGroup.h"
#include "widgets/ArtIds.h"
#include "widgets/BitmapPanel.h"
#include "widgets/CommandEvents.h"
#include "widgets/MultiInputPanel.h"
#include "widgets/wxStaticTextEX.h"

namespace {

// Item indices follow the order of BuildHeader's calls: row header 0, fold button 1, title 2,
// check box 3. An item added to the header shifts these and kFirstKindItem.
constexpr int kNameItem = 2;
constexpr int kValidItem = 3;

// The panel colours by selected state: "LIGHT BLUE", and a pale yellow.
wxColour PanelColour(bool selected) { return selected ? wxColour(240, 230, 180, 255) : wxColour("LIGHT BLUE"); }

int PageWidth(const wxWindow* page) { return page ? page->GetClientSize().x : 0; }

constexpr int kMinimumEntryWidth = 20;

}  // namespace

FilterGUI_cls::FilterGUI_cls(FilterBase_cls& owner, FilterPanelPain_cls* listPage) : filter(&owner), page(listPage) {}

FilterGUI_cls::~FilterGUI_cls() = default;

// The order matters: BuildHeader creates the form that the next two calls work on.
void FilterGUI_cls::Build() {
    BuildHeader(page, wxString::FromUTF8(filter->GetData()->FilterName.valueText), 0);
    form->Build();
    RegisterHooks(form);
}

MultiInputPanel_cls* FilterGUI_cls::BuildHeader(wxWindow* parentPage, const wxString& title, int flags) {
    form = new MultiInputPanel_cls(parentPage);
    // Every recorded edit of a filter's panel redraws the views, plus what the kind asks.
    form->refreshFlags = static_cast<RefreshFlags>(static_cast<std::uint32_t>(flags)) | REFRESH_REDRAW_VIEWS;
    // Taken from the stored fold state before a row exists, so rows added later can consult it.
    form->shown = filter->GetData()->FilterGUIOpen.value;
    // The fold button and title are added in direct mode; the mode changes below, before the check
    // box, so that edits from there on are recorded as filter steps.
    form->undoMode = UndoDirect;
    form->ownerFilterList = filter->owner;
    form->AddRow(3, wxEmptyString);

    form->controlWidth = 16;
    FoldButton = new BitmapPanel_cls(form, kFoldButtonId, wxDefaultPosition, wxSize(12, 12));
    // The order of the two arts counts: ApplyFoldState selects the closed folder by setting state
    // 1.
    FoldButton->AddArt(wxART_OPEN_FOLDER);
    FoldButton->AddArt(wxART_CLOSE_FOLDER);
    FoldButton->sendButtonEvent = true;
    form->AddItem(KindWindow, FoldButton, wxEmptyString);
    form->BindButton(form, kFoldButtonId);

    // Half of what the page has left after 12 pixels: a client width of 300 gives a title of 144.
    form->controlWidth = (PageWidth(parentPage) - 12) / 2;
    form->AddItem(KindLabel, nullptr, title);

    form->undoMode = UndoFilterSteps;
    form->controlWidth = 24;
    form->AddItem(KindCheck, &filter->GetData()->FilterValid.value, wxEmptyString);
    return form;
}

std::vector<int> FilterGUI_cls::AddTransformRows(MultiInputPanel_cls* targetForm, FilterData_cls& data,
                                                 std::vector<bool> which) {
    // A shorter list than three stops the loop early, so {true} adds the "T" row alone.
    if (which.empty()) which = {true, true, true};
    // The form's widths and undo mode apply to items added afterwards, so they are saved here and
    // put back at the end; otherwise the caller's next rows would take the narrow label and direct
    // mode.
    const int savedLabelWidth = targetForm->labelWidth;
    const int savedControlWidth = targetForm->controlWidth;
    const FormUndoMode savedMode = targetForm->undoMode;
    // The label's 20 pixels and 12 more come off the page width, and three entries share the rest:
    // 332 gives 100 each. A width of 0 gives -10, which the minimum raises to 20.
    targetForm->labelWidth = 20;
    // A page not laid out yet has no width: the entries keep a usable one.
    targetForm->controlWidth = std::max((PageWidth(page) - 20 - 12) / 3, kMinimumEntryWidth);
    targetForm->undoMode = UndoDirect;
    const char* labels[3] = {"T", "R", "S"};
    ParamGroup_cls* groups[3] = {data.translateGroup.get(), data.rotationGroup.get(), data.scaleGroup.get()};
    std::vector<int> rows;
    for (int g = 0; g < 3 && g < static_cast<int>(which.size()); ++g) {
        if (!which[static_cast<std::size_t>(g)]) continue;
        rows.push_back(targetForm->AddRow(3, labels[g]));
        // The entry gets the address of the track's current value, so the tracks must stay where
        // they are in memory while the form uses them.
        for (Parameter_cls& track : groups[g]->tracks) targetForm->AddItem(KindDoubleText, &track.currentValue, wxEmptyString);
    }
    targetForm->labelWidth = savedLabelWidth;
    targetForm->controlWidth = savedControlWidth;
    targetForm->undoMode = savedMode;
    return rows;
}

void FilterGUI_cls::AddWindowButtonHook(MultiInputPanel_cls* targetForm, HookItem_cls::Handler handler, int id) {
    HookItem_cls hook;
    hook.handler = handler;
    hook.idFilter = id;
    hook.key = HookButton;
    hook.target = this;
    targetForm->hooks.push_back(hook);
}

// The value and mouse hooks are registered with -1 instead of one item's id; OnHook5 tells the
// items apart by the id it receives.
void FilterGUI_cls::RegisterHooks(MultiInputPanel_cls* targetForm) {
    targetForm->AddHook(this, &HookItem_cls::OnHook5, HookValueChanged, -1);
    AddWindowButtonHook(targetForm, &HookItem_cls::OnHook7, kFoldButtonId);
    targetForm->AddHook(this, &HookItem_cls::OnHook8, HookMouse, -1);
}

// Pairs with EndRowUpdate, which thaws the form: a path that skips it would leave the form frozen.
// The states saved here are what it compares against.
void FilterGUI_cls::BeginRowUpdate() {
    if (!form) return;
    form->Freeze();
    ShownRowStates = form->GetShownStates();
}

void FilterGUI_cls::EndRowUpdate() {
    if (!form) return;
    const bool changed = form->GetShownStates() != ShownRowStates;
    // The layout happens while the form is still frozen, so the intermediate positions are not
    // painted. If the same rows are shown as before, neither the form nor the pages are laid out
    // again.
    if (changed) form->Layout();
    form->Thaw();
    if (changed) SendMenuEventToTop(form, ID_RELAYOUT_FILTER_PAGES);
}

void FilterGUI_cls::OnHook5(std::int32_t id, void*) {
    filter->GetData()->KeyEditedValues();
    // Of the edits arriving here, just the header's check box sends the redraw command itself.
    if (form && id == form->GetItemId(kValidItem)) SendMenuEventToTop(form, ID_REDRAW_VIEWS);
}

void FilterGUI_cls::OnHook7(std::int32_t, void*) {
    // The flag is flipped first because ShowItemsFrom is given no state of its own, just the index
    // to start from.
    form->shown = !form->shown;
    form->ShowItemsFrom(kFirstKindItem);
    filter->GetData()->FilterGUIOpen.value = form->shown;
    if (form->shown) filter->RefreshGUI();
    SendMenuEventToTop(form, ID_RELAYOUT_FILTER_PAGES);
}

void FilterGUI_cls::OnHook8(std::int32_t, void* data) {
    auto* event = static_cast<wxMouseEvent*>(data);
    if (!event || !form) return;
    const wxEventType type = event->GetEventType();
    if (type == wxEVT_LEFT_DOWN || type == wxEVT_RIGHT_DOWN) {
        // Selection comes before the menu command further down, so the right button's menu opens
        // with this filter already requested as the selected one.
        RequestFilterSelection(filter);
        form->RefreshAll();
        SendMenuEventToTop(form, ID_REDRAW_VIEWS);
        form->SetFocus();
        if (type == wxEVT_RIGHT_DOWN) SendMenuEventToTop(form, ID_POPUP_FILTER_MENU);
    } else if (type == wxEVT_MOUSEWHEEL && page) {
        // The event is changed on a copy, leaving the one still being handled as it was.
        // QueueEvent takes ownership of the clone and the page handles it later.
        wxMouseEvent copy(*event);
        copy.SetId(page->GetId());
        page->GetEventHandler()->QueueEvent(copy.Clone());
    }
}

bool FilterGUI_cls::ShowsSelected(bool selected) const {
    // Without a form there is nothing to recolour, so the answer is true for either state.
    if (!form) return true;
    // The background colour itself serves as the record of what is shown; PanelColour must
    // therefore give two different colours.
    const wxColour shown = form->GetBackgroundColour();
    const wxColour wanted = PanelColour(selected);
    return shown.IsOk() == wanted.IsOk() && shown == wanted && shown.Alpha() == wanted.Alpha();
}

void FilterGUI_cls::ShowSelected(bool selected) {
    if (!form) return;
    form->SetBackgroundColour(PanelColour(selected));
    // The texture editor belongs to the frame: it takes the selected filter's settings
    // when the command arrives, so a filter deleted meanwhile is never shown.
    if (selected && filter->GetData()->EditorTexture()) SendMenuEventToTop(form, ID_EDIT_FILTER_TEXTURE);
    form->Refresh();
    for (int i = 0; i < form->ItemCount(); ++i) {
        const MultiInputItem& item = form->Item(i);
        if (item.kind != KindIntSlider && item.kind != KindFloatSlider && item.kind != KindDoubleSlider) continue;
        if (auto* slider = dynamic_cast<wxSlider*>(item.control)) {
            // The position is read first because the next call overwrites it. Going to 0 and back
            // gives the control a real change to react to after the new background, while its
            // value ends where it began.
            const int position = slider->GetValue();
            slider->SetValue(0);
            slider->SetValue(position);
        }
    }
}

// Closing also switches the button's art and hides the kind's rows; opening sets the flag and
// leaves the rows to the caller. The filter's stored fold value is not written here, unlike in
// OnHook7.
void FilterGUI_cls::ApplyFoldState(bool open) {
    if (!form) return;
    form->shown = open;
    if (open) return;
    if (FoldButton) {
        FoldButton->state = 1;
        FoldButton->Refresh();
    }
    form->ShowItemsFrom(kFirstKindItem);
}

void FilterGUI_cls::ShowName(const std::string& name) {
    if (!form) return;
    // The cast gives null if the item at this index is not a static text, and the label is then
    // left alone.
    if (auto* label = dynamic_cast<wxStaticText*>(form->Item(kNameItem).control)) label->SetLabel(wxString::FromUTF8(name));
    form->RefreshAll();
}

void FilterGUI_cls::RefreshEntries() {
    if (form) form->RefreshAll();
}

void FilterGUI_cls::InsertIntoPage(int position) {
    if (!form || !page || !page->sizer) return;
    // Proportion 0 with wxEXPAND keeps the form at its own height and stretches it to the page's
    // width. The position must not exceed the sizer's item count.
    page->sizer->Insert(static_cast<std::size_t>(position), form, 0, wxEXPAND, 0);
}

// The position counts the panels without this one, since it is detached first: moving A to 2 in A,
// B, C leaves B, C and then gives B, C, A.
void FilterGUI_cls::MoveInPage(int position) {
    if (!form || !page || !page->sizer) return;
    page->sizer->Detach(form);
    page->sizer->Insert(static_cast<std::size_t>(position), form, 0, wxEXPAND, 0);
}

void FilterGUI_cls::DetachFromPage() {
    if (!form) return;
    // Taken out of the sizer before it is destroyed, so the sizer does not keep an item for a
    // dying window.
    if (page && page->sizer) page->sizer->Detach(form);
    form->Destroy();
    form = nullptr;
    // The button is a child of the form and goes with it, so both pointers are cleared and later
    // calls return early.
    FoldButton = nullptr;
}
