#pragma once
// The completion menu of the script editor: nine candidates a page (ids 6140 to 6148) and
// "Next" (6139), which pages on and comes back to the first page after the last.
#include <memory>
#include <vector>

#include <wx/gdicmn.h>
#include <wx/string.h>

class MenuEX_cls;
class wxWindow;

class PagedMenu {
public:
    static constexpr int kNextId = 6139;
    static constexpr int kFirstCandidateId = 6140;
    static constexpr int kPageSize = 9;

    PagedMenu();
    ~PagedMenu();

    // Shows the first page at the mouse pointer over the window.
    void Popup(const std::vector<wxString>& labels, const std::vector<wxString>& insertTexts, wxWindow* window);
    // Shows the next page where the last one was shown.
    void NextPage();
    // The insert text of item `id` of the page shown last; empty for an id off the page.
    wxString InsertTextOf(int id) const;

    int FirstIndex() const { return first_; }
    const std::vector<wxString>& Labels() const { return labels_; }

private:
    void Show();

    std::unique_ptr<MenuEX_cls> menu_;
    wxWindow* window_ = nullptr;
    wxPoint position_;
    int first_ = 0;
    std::vector<wxString> labels_;
    std::vector<wxString> insertTexts_;
};
