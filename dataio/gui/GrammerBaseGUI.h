#pragma once
// The base of the dialogs that edit a column grammar (the data loader's, the exporter's):
// the head and body lists with their right-button menus, row insertion, deletion by menu
// or Delete key, moving by dragging, and the reset to the default grammar. The rows are
// what the user edits; the grammar's code lists change only when a caller applies the
// lists. The rules (texts, menus, moves) are dataio/GrammarListModel's.
//
// The derived dialog makes the lists (CreateGrammarLists), the buttons and the layout.
#include <cstdint>
#include <string>
#include <vector>

#include "data/gui/DataLoaderListCtrlBase.h"
#include "dataio/DataLoaderDialogModel.h"
#include "dataio/GrammarListModel.h"
#include "widgets/wxDialogEXKey.h"

class ConfItemINTARRAY_cls;
class GrammerBase_cls;
class HookItem_cls;
class MultiInputPanel_cls;
class wxButton;
class wxListEvent;

class GrammerBaseGUI_cls : public wxDialogEXKey, public DataLoaderListCtrlBase_cls {
public:
    // A dialog named "dialogBox" editing `grammar` (not owned), with the art's icon.
    GrammerBaseGUI_cls(GrammerBase_cls* grammar, wxWindow* parent, const wxString& title, const wxString& iconId);
    ~GrammerBaseGUI_cls() override;

    // The four columns: row number, "Data", "Type", "Byte".
    static void InsertGrammarColumns(wxListCtrl* list);
    // The item codes of the rows in display order.
    static std::vector<int> GetListItemCodes(wxListCtrl* list);

    // The list's rows again from a code list of the grammar (the head list with the head
    // texts, the body list with the body ones).
    void FillList(wxListCtrlEX* list, const ConfItemINTARRAY_cls& codes);
    // Both lists from the grammar's code lists.
    void FillGrammarLists();
    // The type and byte texts of new rows follow the grammar's current precisions; the
    // rows shown stay until a list is filled again.
    void UpdateGrammarTypes();
    // The lists become the grammar's code lists, and are filled again from them.
    void ApplyListsToGrammar();
    // The same with the texts of the current precisions in between (a "Data Length"
    // change).
    void ApplyListsToGrammarAndTypes();
    // Only the codes, the rows as they are (before a file is opened or saved).
    void CopyListsToGrammar();

    // A row of the code before the first selected row, or at the end; renumbered.
    void InsertGrammarRow(wxListCtrlEX* list, int code);
    // Row numbers 0, 1, ... in display order; dummies grey, the others black.
    void RenumberGrammarRows(wxListCtrlEX* list);
    void MoveSelectedGrammarRows(wxListCtrlEX* list, int delta);
    void DeleteSelectedGrammarRows(wxListCtrlEX* list);
    // "Set to default ?"; on Yes the default head and body codes (precisions and data
    // type stay) and both lists again. True when reset.
    bool ResetGrammarDefaults(wxWindow* parent);

    // The shared file dialog for a grammar file ("Grammer file (*.grm)|*.grm") with the
    // title, style and starting point; its style goes back to open after the show. False,
    // showing nothing, while the dialog is already up, and on anything but OK.
    static bool ChooseGrammarFile(const wxString& title, long style, const GrammarDialogStart& start,
                                  std::string& path);

    void FillHeadMenu();
    void FillBodyMenu();
    void BuildFirstListMenu() override { FillHeadMenu(); }
    void BuildSecondListMenu() override { FillBodyMenu(); }
    // The grammar lists' commands are bound to the handlers below, not routed.
    void ApplyListCommand(int) override {}

    // A mouse event a grammar list passed on: it becomes the current list; a right press
    // pops its menu up, a left release after a press on a row moves the selected rows.
    void OnListMouse(wxMouseEvent& event);
    // Delete removes the selected rows of the list the key came from.
    void OnListKeyDown(wxListEvent& event);
    void OnDeleteItem(wxCommandEvent& event);
    // 6593..6612: a row of the command's code in the current list.
    void OnAddItem(wxCommandEvent& event);

    bool IsGrammarList(int windowId) const;
    wxListCtrlEX* HeadList() const { return FirstList; }
    wxListCtrlEX* BodyList() const { return SecondList; }
    wxListCtrlEX* CurrentList() const { return currentList == 0 ? FirstList : SecondList; }

    GrammerBase_cls* grammar = nullptr;
    int currentList = 0;
    // Made by the derived dialog.
    wxButton* defaultButton = nullptr;
    wxButton* grammarLoadButton = nullptr;
    wxButton* grammarSaveButton = nullptr;

protected:
    // A "Data Length" choice ("Float Base", "Double Base", "Half Float Base") on the
    // precision, applied at once; the choice calls the target's OnHook2. `minimumWidth`
    // above 0 sets the form's width.
    MultiInputPanel_cls* BuildDataLengthForm(std::uint32_t* precision, HookItem_cls* target, int minimumWidth = 0);
    // The labels "Header Format" and "Body Format" and the two lists with their columns;
    // the derived dialog calls it once and lays them out.
    void CreateGrammarLists();
    // Mouse events from the lists (and any other the dialog gets): grammar lists go to
    // OnListMouse. A dialog with more lists routes those in its override.
    virtual void OnMouse(wxMouseEvent& event);

    // The byte sizes the body list shows: a dialog for files it writes shows the writer's.
    GrammarByteRule byteRule = GRAMMAR_BYTES_READ;

private:
    GrammarListKind KindOf(const wxListCtrlEX* list) const;
    std::vector<GrammarRow> RowsOf(wxListCtrlEX* list) const;
    // Writes the rows into the list (codes, texts, selection), then renumbers.
    void ShowRows(wxListCtrlEX* list, const std::vector<GrammarRow>& rows);
    void SetRowTexts(wxListCtrlEX* list, long row, std::int64_t code);
    void PopUp(const std::vector<GrammarMenuEntry>& entries, wxMenu* menu);

    std::uint32_t headPrecision_ = 0;
    std::uint32_t bodyPrecision_ = 0;
};
