/*
 * Shows completion candidates in a popup menu, one page at a time. Popup stores the candidates,
 * the window and the place; NextPage moves the page start and shows again from that stored state.
 * Item ids count from the page start, so an id has a meaning only for the page shown last.
 */
#include "scripting/gui/PagedMenu.h"

#include <algorithm>

#include <wx/translation.h>
#include <wx/utils.h>
#include <wx/window.h>

#include "widgets/MenuEX.h"

PagedMenu::PagedMenu() = default;
PagedMenu::~PagedMenu() = default;

void PagedMenu::Popup(const std::vector<wxString>& labels, const std::vector<wxString>& insertTexts,
                      wxWindow* window) {
    labels_ = labels;
    insertTexts_ = insertTexts;
    // Padded with empty texts or cut, so both lists share one index.
    insertTexts_.resize(labels_.size());
    first_ = 0;
    window_ = window;
    position_ = window ? wxGetMousePosition() - window->GetScreenPosition() : wxPoint();
    Show();
}

void PagedMenu::NextPage() {
    if (!window_ || labels_.empty()) return;
    first_ += kPageSize;
    // With 20 labels the page starts run 0, 9, 18, and then 27 wraps to 0.
    if (first_ >= static_cast<int>(labels_.size())) first_ = 0;
    Show();
}

wxString PagedMenu::InsertTextOf(int id) const {
    const int index = first_ + id - kFirstCandidateId;
    if (id < kFirstCandidateId || id >= kFirstCandidateId + kPageSize || index >= static_cast<int>(insertTexts_.size())) {
        return wxString();
    }
    return insertTexts_[static_cast<std::size_t>(index)];
}

void PagedMenu::Show() {
    // Destroys the previous menu, so no event of that menu may still be running.
    menu_ = std::make_unique<MenuEX_cls>();
    const int count = static_cast<int>(labels_.size());
    const int last = std::min(first_ + kPageSize, count);
    for (int i = first_; i < last; ++i) {
        wxString label = labels_[static_cast<std::size_t>(i)];
        if (first_ == 0) {
            label.Replace("(", "");
            label.Replace(")", "");
        }
        menu_->Append(kFirstCandidateId + (i - first_), label);
    }
    // Past the first page "Next" always stays, so the user can come round again.
    if (count > kPageSize) {
        menu_->AppendSeparator();
        menu_->Append(kNextId, _("Next"));
    }
    if (window_) window_->PopupMenu(menu_.get(), position_);
}
