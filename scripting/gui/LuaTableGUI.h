#pragma once
// The modeless "Tables for Lua" dialog: one row per table ("List 0" .. "List 7") with the
// path of its file, ".." to choose a file, "Clear" to unassign it and "Edit" to change the
// file in the script editor. Paths are written straight into the tables' keys; the views
// load a changed table at their next painted frame, so ".." and "Clear" ask the owner
// window for a redraw. A path whose file is missing is shown light red. A file the user
// chose (with "..", by typing its path or in the editor) that cannot be used or has lines
// dropped is reported in a box at once.
//
// LuaTableDialogCtrl_cls owns the dialog for the main frame's tool-dialog commands; the
// tables themselves (scripting/LuaTable.h) know nothing of it.
#include <array>
#include <cstdint>
#include <string>

#include "core/HookItem.h"
#include "scripting/LuaTable.h"
#include "widgets/DialogControl.h"
#include "widgets/wxDialogEXKey.h"

class LuaTableDialogCtrl_cls;
class MultiInputPanel_cls;
class wxColour;

class LuaTableGUI_cls : public wxDialogEXKey, public HookItem_cls {
public:
    // Background of the entry of a path whose file does not exist.
    static const wxColour& MissingFileColour();

    LuaTableGUI_cls(LuaTable_cls& tables, wxWindow* parent);
    ~LuaTableGUI_cls() override;

    // Enables "Clear" for an assigned path and "Edit" for an existing file, and paints the
    // entry of a missing file.
    void Refresh();

    // ".." of a row: a file chosen in the shared file dialog becomes the row's path.
    void OnHook0(std::int32_t id, void* data) override;
    // "Clear" of a row: the path becomes "None".
    void OnHook1(std::int32_t id, void* data) override;
    // "Edit" of a row: the file in the script editor; OK writes it and reloads the tables.
    void OnHook2(std::int32_t id, void* data) override;
    // An entry was applied.
    void OnHook6(std::int32_t id, void* data) override;

    // Writes the text over the row's file (trailing white space removed) and, only when
    // that worked, loads every assigned table again and asks for a redraw. False, with a
    // message, when the file could not be written; the file and the tables then stay as
    // they were.
    bool SaveTableFile(int row, const std::string& text);

    struct Row {
        int entry = -1;
        int browse = -1;
        int clear = -1;
        int edit = -1;
    };

    LuaTable_cls& tables;
    LuaTableDialogCtrl_cls* owner = nullptr;
    MultiInputPanel_cls* form = nullptr;
    std::array<Row, LuaTable_cls::kTableCount> rows;

private:
    // The row whose button has this window id, or -1.
    int RowOfControl(std::int32_t id) const;
    // After ".." or "Clear" changed a path.
    void PathChanged();
    // A box naming the row's file and what of it cannot be used, when anything cannot.
    void ReportTableFile(int row);

    // The paths as the rows last showed them, to tell which one an applied entry changed.
    std::array<std::string, LuaTable_cls::kTableCount> shownPaths_;
};

class LuaTableDialogCtrl_cls : public DialogControl_cls {
public:
    explicit LuaTableDialogCtrl_cls(LuaTable_cls* luaTables) : tables(luaTables) {}
    ~LuaTableDialogCtrl_cls() override;
    // Creates the dialog (hidden) on the parent.
    wxWindow* CreateDialog(wxWindow* parent) override;
    // Every entry from its key, then the rows' states.
    void UpdateDialog(bool refreshAll) override;

    LuaTableGUI_cls* Gui() const;
    // The window tree destroyed the dialog.
    void DialogGone() { dialog = nullptr; }

    LuaTable_cls* tables = nullptr;
};
