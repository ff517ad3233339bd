#pragma once
// The main frame's command table (core/ShortcutTable.h) with what needs the windows: menu
// items labelled from it, the presets, and the dispatch of a pressed key to its command.
// One per process, made by the first start-up thread and owned by the main frame.
#include <string>

#include <wx/gdicmn.h>

#include "core/ShortcutTable.h"

class FrameMain_cls;
class wxListCtrl;
class wxMenu;
class wxMenuItem;
class wxString;

class ShortcutMap_cls : public ShortcutTable {
public:
    // The default table, labels translated with the message catalog now.
    explicit ShortcutMap_cls(FrameMain_cls* owner);

    // 0: the defaults; 1: the template file over the current bindings; others: nothing.
    void BuildShortcutTable(int preset);
    // Applies the template's bindings; a file that cannot be read gives the warning box
    // and changes nothing.
    void ApplyTemplateFile(const std::string& path);

    // A normal item of the menu with the id's label and, when bound, its key as the
    // item's accelerator; the help text is `help`, or the plain label when it is empty.
    wxMenuItem* NewMenuItem(wxMenu* menu, int menuId, const wxString& help);
    // The item's accelerator becomes the binding of the entry at that position (none for
    // an entry without a key). Menus show it in the toolkit's own form.
    void SetItemAccelerator(wxMenuItem* item, int position) const;
    // NewMenuItem with the art provider's bitmap for `artId` (none when empty), appended.
    void AppendMenuItem(wxMenu* menu, int menuId, const wxString& artId, const wxString& help);

    // Runs the command bound to the key: first the menu commands of its ids, processed on
    // the owner at once, then its own action. True when the caller is to redraw the views.
    // False, with nothing done, for a key without a binding.
    bool Dispatch(int keyCode, bool shift, bool ctrl, bool alt);

    // The Shortcut page's list: font, the five columns, one row per entry in table order.
    void FillList(wxListCtrl* list) const;
    // Rewrites the row at that position, or every row for -1.
    void RefreshListRows(wxListCtrl* list, int position) const;

    FrameMain_cls* ownerFrame = nullptr;
    // Where the shortcut editor opens; its dialog records the place it was left at.
    wxPoint editorPosition = wxDefaultPosition;
    // The entry whose key the last editor run took away, -1 when none.
    int lastClearedEntry = -1;

private:
    // The command's own action after its menu ids (commands without ids, mostly).
    bool RunCommandAction(int command);
};
