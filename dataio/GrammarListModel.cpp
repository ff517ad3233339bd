/*
 * Turns the codes of a grammar list into what the editor shows, and changes the rows on request.
 * Menus are built from the codes present, so a value already listed is greyed or left out, while
 * dummies stay on offer and may repeat. A chosen command goes through GrammarCodeOfCommand to
 * become a code, and GrammarInsertPosition tells where its row belongs. Deleting and moving work
 * on the `selected` flags of the rows passed in. The functions keep no state between calls, so a
 * menu is valid only for the rows it was built from.
 */
#include "dataio/GrammarListModel.h"

#include <algorithm>
#include <utility>

#include "core/NumberFormat.h"
#include "data/GrammerBase.h"
#include "dataio/DataExporter.h"

namespace {

bool ListHasCode(const std::vector<GrammarRow>& rows, std::int64_t code) {
    return std::any_of(rows.begin(), rows.end(), [code](const GrammarRow& row) { return row.code == code; });
}

bool AnySelected(const std::vector<GrammarRow>& rows) {
    return std::any_of(rows.begin(), rows.end(), [](const GrammarRow& row) { return row.selected; });
}

GrammarMenuEntry MenuCommand(int id, const char* label, bool translated = false, bool enabled = true) {
    GrammarMenuEntry entry;
    entry.id = id;
    entry.label = label;
    entry.translated = translated;
    entry.enabled = enabled;
    return entry;
}

// The id stays 0, as for a separator, so the label must not be empty: IsSeparator tells the two
// apart by the label alone.
GrammarMenuEntry MenuSubmenu(const char* label, std::vector<GrammarMenuEntry> entries) {
    GrammarMenuEntry entry;
    entry.label = label;
    entry.translated = true;
    entry.submenu = std::move(entries);
    return entry;
}

// "Delete item" and a separator: every menu starts with them.
void AddDeleteEntry(std::vector<GrammarMenuEntry>& menu, const std::vector<GrammarRow>& rows) {
    // Greyed rather than left out when nothing is selected, so the menu keeps its shape.
    menu.push_back(MenuCommand(ID_GRAMMAR_DELETE_ITEM, "Delete item", true, AnySelected(rows)));
    menu.push_back(GrammarMenuEntry{});
}

GrammarMenuEntry DummySubmenu() {
    return MenuSubmenu("Dummy", {MenuCommand(ID_GRAMMAR_ADD_DUMMY, "Dummy", true),
                                 MenuCommand(ID_GRAMMAR_ADD_DUMMY3, "Dummy*3", true),
                                 MenuCommand(ID_GRAMMAR_ADD_DUMMY10, "Dummy*10", true)});
}

// Position or velocity: the vector entry while neither the vector nor a component is in
// the list, each component while it is absent; nothing at all once the vector is present.
GrammarMenuEntry VectorSubmenu(const std::vector<GrammarRow>& rows, const char* label, int vectorCode,
                               int firstComponentCode, int vectorCommand, int firstComponentCommand,
                               const char* const names[4]) {
    // With only X listed, the vector entry and X are greyed while Y and Z can still be added. With
    // the vector listed, all four entries stay visible but greyed. The loops add k to the first
    // code and the first command, so the three components must be consecutive, and in the same
    // order, in both numberings.
    const bool vector = ListHasCode(rows, vectorCode);
    bool anyComponent = false;
    for (int k = 0; k < 3; ++k) anyComponent = anyComponent || ListHasCode(rows, firstComponentCode + k);
    std::vector<GrammarMenuEntry> entries;
    entries.push_back(MenuCommand(vectorCommand, names[0], false, !vector && !anyComponent));
    for (int k = 0; k < 3; ++k) {
        entries.push_back(MenuCommand(firstComponentCommand + k, names[k + 1], false,
                                      !vector && !ListHasCode(rows, firstComponentCode + k)));
    }
    return MenuSubmenu(label, std::move(entries));
}

}  // namespace

GrammarRowTexts GrammarRowTextsOf(GrammarListKind list, std::int64_t code, std::uint32_t precision,
                                  std::int32_t dataType, GrammarByteRule rule) {
    GrammarRowTexts texts;
    const bool head = list == GRAMMAR_LIST_HEAD;
    texts.name = head ? GrammarHeadLabel(code) : GrammarItemLabel(code);
    // An empty label is the sign of a code outside the table. Returning early for it keeps such a
    // code away from the type and size lookups below.
    const bool known = !texts.name.empty();
    if (!known) texts.name = numfmt::Int(static_cast<long long>(code));
    if (!known || dataType != DATA_FORMAT_SIMPLE_BINARY) {
        texts.type = "-";
        texts.bytes = "-";
        return texts;
    }
    const GrammarPrecision kind = GrammarPrecisionOf(precision);
    texts.type = head ? GrammarHeadTypeWord(code, precision) : GrammarItemTypeWord(code, precision);
    // The byte rule matters only for the body list; head sizes come from the same function under
    // either rule.
    const int bytes = head                         ? GrammerBase_cls::HeadCodeBytes(code, kind)
                      : rule == GRAMMAR_BYTES_EXPORT ? DataExporter_cls::ExportItemBytes(code, kind)
                                                     : GrammerBase_cls::ItemCodeBytes(code, kind);
    texts.bytes = numfmt::Int(bytes);
    return texts;
}

bool IsGrammarDummyCode(std::int64_t code) { return code >= 2 && code <= 4; }

// Time and Number are tested first because their ids, 6593 and 6594, lie below both ranges. In the
// ranges the code is the distance from a base: Radius gives 6600 - 6595 = 5, X gives 6606 - 6590 =
// 16 and Long ID gives 22. The enum values must therefore keep their order and spacing. The dummy
// commands give 2, 3 and 4, the codes IsGrammarDummyCode accepts, so they serve both lists.
int GrammarCodeOfCommand(int commandId) {
    if (commandId == ID_GRAMMAR_ADD_TIME) return GRAMMAR_HEAD_TIME;
    if (commandId == ID_GRAMMAR_ADD_NUMBER) return GRAMMAR_HEAD_NUMBER;
    if (commandId >= ID_GRAMMAR_ADD_XYZ && commandId <= ID_GRAMMAR_ADD_COLOR_RGBA) return commandId - ID_GRAMMAR_ADD_XYZ;
    if (commandId >= ID_GRAMMAR_ADD_X && commandId <= ID_GRAMMAR_ADD_LONG_ID) return commandId - 6590;
    return -1;
}

int GrammarInsertPosition(const std::vector<GrammarRow>& rows) {
    const auto first = std::find_if(rows.begin(), rows.end(), [](const GrammarRow& row) { return row.selected; });
    // With nothing selected find_if returns the end, so the result is the row count, and 0 for an
    // empty list.
    return static_cast<int>(first - rows.begin());
}

bool DeleteSelectedGrammarRows(std::vector<GrammarRow>& rows) {
    const auto kept = std::remove_if(rows.begin(), rows.end(), [](const GrammarRow& row) { return row.selected; });
    // Compared before the erase, which invalidates `kept`. remove_if leaves the remaining rows in
    // their old order.
    const bool removed = kept != rows.end();
    rows.erase(kept, rows.end());
    return removed;
}

// Moving B and C of A B C D by 1 starts at D, which has no next row. C then trades with D, and B
// with the D now beside it, giving A D B C. Scanning the other way would find C still in front of
// B and split the block.
void MoveSelectedGrammarRows(std::vector<GrammarRow>& rows, int delta) {
    const int count = static_cast<int>(rows.size());
    if (count < 2 || delta == 0) return;
    const int step = delta > 0 ? 1 : -1;
    // More steps than rows change nothing further.
    const int steps = std::min(delta > 0 ? delta : -delta, count);
    for (int s = 0; s < steps; ++s) {
        // From the end the rows move towards, so a row moved this step is not met again.
        // A selected row trades places only with an unselected neighbour: a selected block
        // that reached the end keeps its order.
        for (int k = 0; k < count; ++k) {
            const int i = step > 0 ? count - 1 - k : k;
            const int next = i + step;
            if (next < 0 || next >= count) continue;
            if (rows[i].selected && !rows[next].selected) std::swap(rows[i], rows[next]);
        }
    }
}

// Pressing row 4 and releasing over row 1 gives -3, the sign MoveSelectedGrammarRows takes as
// towards row 0.
int GrammarDragDelta(int pressedRow, int releasedRow) {
    if (pressedRow < 0 || releasedRow < 0) return 0;
    return releasedRow - pressedRow;
}

std::vector<GrammarMenuEntry> GrammarHeadMenu(const std::vector<GrammarRow>& rows) {
    std::vector<GrammarMenuEntry> menu;
    AddDeleteEntry(menu, rows);
    if (!ListHasCode(rows, GRAMMAR_HEAD_TIME)) menu.push_back(MenuCommand(ID_GRAMMAR_ADD_TIME, "Time"));
    if (!ListHasCode(rows, GRAMMAR_HEAD_NUMBER)) menu.push_back(MenuCommand(ID_GRAMMAR_ADD_NUMBER, "Number"));
    menu.push_back(DummySubmenu());
    return menu;
}

std::vector<GrammarMenuEntry> GrammarBodyMenu(const std::vector<GrammarRow>& rows) {
    static const char* const positionNames[4] = {"XYZ", "X", "Y", "Z"};
    static const char* const velocityNames[4] = {"VXVYVZ", "VX", "VY", "VZ"};
    std::vector<GrammarMenuEntry> menu;
    AddDeleteEntry(menu, rows);
    menu.push_back(VectorSubmenu(rows, "Position", GRAMMAR_ITEM_POSITION, GRAMMAR_ITEM_X, ID_GRAMMAR_ADD_XYZ,
                                 ID_GRAMMAR_ADD_X, positionNames));
    menu.push_back(VectorSubmenu(rows, "Velocity", GRAMMAR_ITEM_VELOCITY, GRAMMAR_ITEM_VX, ID_GRAMMAR_ADD_VXVYVZ,
                                 ID_GRAMMAR_ADD_VX, velocityNames));
    // The label is spelled as users know it from their menus.
    if (!ListHasCode(rows, GRAMMAR_ITEM_RADIUS)) menu.push_back(MenuCommand(ID_GRAMMAR_ADD_RADIUS, "Raius"));
    // ID and Long ID can both be listed: once one is there, the other is offered as a plain entry
    // instead of a submenu.
    const bool id = ListHasCode(rows, GRAMMAR_ITEM_ID);
    const bool longId = ListHasCode(rows, GRAMMAR_ITEM_LONG_ID);
    if (!id && !longId) {
        menu.push_back(MenuSubmenu("ID", {MenuCommand(ID_GRAMMAR_ADD_ID, "ID"),
                                          MenuCommand(ID_GRAMMAR_ADD_LONG_ID, "Long ID")}));
    } else if (!id) {
        menu.push_back(MenuCommand(ID_GRAMMAR_ADD_ID, "ID"));
    } else if (!longId) {
        menu.push_back(MenuCommand(ID_GRAMMAR_ADD_LONG_ID, "Long ID"));
    }
    if (!ListHasCode(rows, GRAMMAR_ITEM_TYPE)) menu.push_back(MenuCommand(ID_GRAMMAR_ADD_TYPE, "Type"));
    if (!ListHasCode(rows, GRAMMAR_ITEM_VALUE1)) menu.push_back(MenuCommand(ID_GRAMMAR_ADD_VALUE1, "Value1"));
    // Unlike the two ids, the colours exclude each other: either one in the list removes the whole
    // submenu.
    if (!ListHasCode(rows, GRAMMAR_ITEM_COLOR_RGB) && !ListHasCode(rows, GRAMMAR_ITEM_COLOR_RGBA)) {
        menu.push_back(MenuSubmenu("Color", {MenuCommand(ID_GRAMMAR_ADD_COLOR_RGB, "Color RGB"),
                                             MenuCommand(ID_GRAMMAR_ADD_COLOR_RGBA, "Color RGBA")}));
    }
    menu.push_back(DummySubmenu());
    return menu;
}
