#pragma once
// What the grammar editor's two lists show and how their rows change, without the lists:
// the texts of a row, the right-button menus offered for the rows present, insertion,
// deletion and moving of the selected rows. The editor window copies its rows into
// GrammarRow lists, applies these and writes the result back, so every rule is tested
// without a display.
//
// Codes come from settings and grammar files users edit by hand: a code outside the tables
// is shown and kept, never used as an index.
#include <cstdint>
#include <string>
#include <vector>

// The grammar lists' menu commands.
enum GrammarListCommand : int {
    ID_GRAMMAR_DELETE_ITEM = 6592,  // "Delete item"
    ID_GRAMMAR_ADD_TIME = 6593,     // "Time" (head)
    ID_GRAMMAR_ADD_NUMBER = 6594,   // "Number" (head)
    ID_GRAMMAR_ADD_XYZ = 6595,      // 6595..6605: code = id - 6595 ("XYZ" .. "Color RGBA")
    ID_GRAMMAR_ADD_VXVYVZ = 6596,
    ID_GRAMMAR_ADD_DUMMY = 6597,
    ID_GRAMMAR_ADD_DUMMY3 = 6598,
    ID_GRAMMAR_ADD_DUMMY10 = 6599,
    ID_GRAMMAR_ADD_RADIUS = 6600,
    ID_GRAMMAR_ADD_ID = 6601,
    ID_GRAMMAR_ADD_TYPE = 6602,
    ID_GRAMMAR_ADD_VALUE1 = 6603,
    ID_GRAMMAR_ADD_COLOR_RGB = 6604,
    ID_GRAMMAR_ADD_COLOR_RGBA = 6605,
    ID_GRAMMAR_ADD_X = 6606,        // 6606..6612: code = id - 6590 ("X" .. "Long ID")
    ID_GRAMMAR_ADD_Y = 6607,
    ID_GRAMMAR_ADD_Z = 6608,
    ID_GRAMMAR_ADD_VX = 6609,
    ID_GRAMMAR_ADD_VY = 6610,
    ID_GRAMMAR_ADD_VZ = 6611,
    ID_GRAMMAR_ADD_LONG_ID = 6612,
};
constexpr int kGrammarCommandFirst = ID_GRAMMAR_DELETE_ITEM;
constexpr int kGrammarCommandLast = ID_GRAMMAR_ADD_LONG_ID;

enum GrammarListKind : int {
    GRAMMAR_LIST_HEAD = 0,
    GRAMMAR_LIST_BODY = 1,
};

// Columns 1 to 3 of a row: name, type, bytes.
struct GrammarRowTexts {
    std::string name;
    std::string type;
    std::string bytes;
};

// Whose byte sizes a list shows: the readers' (every item takes its width in a record) or
// the exporter's (the colour, index, acceleration and rate items are not written: 0).
enum GrammarByteRule : int {
    GRAMMAR_BYTES_READ = 0,
    GRAMMAR_BYTES_EXPORT = 1,
};

// A code outside its list's table shows its number as name and "-" as type and bytes; a
// data type other than simple binary shows "-" as type and bytes (those files have no byte
// layout).
GrammarRowTexts GrammarRowTextsOf(GrammarListKind list, std::int64_t code, std::uint32_t precision,
                                  std::int32_t dataType, GrammarByteRule rule = GRAMMAR_BYTES_READ);
// Rows of codes 2, 3 and 4 (the dummies of either list) are drawn grey.
bool IsGrammarDummyCode(std::int64_t code);

// The code a menu command inserts; -1 for a command that inserts nothing.
int GrammarCodeOfCommand(int commandId);

struct GrammarRow {
    std::int64_t code = 0;
    bool selected = false;
};

// Where a new row goes: before the first selected row, else at the end.
int GrammarInsertPosition(const std::vector<GrammarRow>& rows);
// Removes every selected row; true when one went.
bool DeleteSelectedGrammarRows(std::vector<GrammarRow>& rows);
// Moves the selected rows |delta| places (negative: towards row 0) one step at a time; a
// selected row already at the end it moves towards stays, and the others pass it by. Lists
// of fewer than two rows and a delta of 0 stay as they are.
void MoveSelectedGrammarRows(std::vector<GrammarRow>& rows, int delta);
// The delta a drag makes: from the row pressed to the row released over (the last row when
// released below the rows); 0 without a pressed row.
int GrammarDragDelta(int pressedRow, int releasedRow);

// One entry of a right-button menu: a command, a separator (id 0, no submenu) or a submenu.
struct GrammarMenuEntry {
    int id = 0;
    std::string label;      // untranslated
    bool translated = false;  // the label goes through the message catalogue
    bool enabled = true;
    std::vector<GrammarMenuEntry> submenu;

    bool IsSeparator() const { return id == 0 && label.empty(); }
    bool IsSubmenu() const { return !submenu.empty(); }
};

// The menus for the codes the list holds now, rebuilt before each popup.
std::vector<GrammarMenuEntry> GrammarHeadMenu(const std::vector<GrammarRow>& rows);
std::vector<GrammarMenuEntry> GrammarBodyMenu(const std::vector<GrammarRow>& rows);
