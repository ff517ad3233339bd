// The grammar lists without windows: row texts per precision and data type, codes outside
// the tables, the menus for the rows present, insertion, deletion, moving and dragging.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/GrammerBase.h"
#include "dataio/GrammarListModel.h"

namespace {

// One expected list row. The list must go with the code, since the same number names different
// items: 0 is x y z in the body and Time in the head.
struct RowCase {
    GrammarListKind list;
    std::int64_t code;
    std::uint32_t precision;
    const char* name;
    const char* type;
    const char* bytes;
};

TEST(GrammarListModel, RowTextsPerPrecision) {
    // The byte text is the element size times the count, with 2 bytes for half, 4 for float and 8
    // for double: x y z at half gives 3 * 2 = 6, and Dummy*10 gives 20. Colours are stored as
    // uchar, so RGB stays at 3 bytes even when double is chosen.
    const RowCase cases[] = {
        {GRAMMAR_LIST_BODY, 0, GRAMMAR_PRECISION_FLOAT, "x y z", "float*3", "12"},
        {GRAMMAR_LIST_BODY, 0, GRAMMAR_PRECISION_DOUBLE, "x y z", "double*3", "24"},
        {GRAMMAR_LIST_BODY, 0, GRAMMAR_PRECISION_HALF, "x y z", "hfloat*3", "6"},
        {GRAMMAR_LIST_BODY, 4, GRAMMAR_PRECISION_HALF, "Dummy*10", "hfloat*10", "20"},
        {GRAMMAR_LIST_BODY, 5, GRAMMAR_PRECISION_DOUBLE, "Radius", "double", "8"},
        {GRAMMAR_LIST_BODY, 9, GRAMMAR_PRECISION_DOUBLE, "Color RGB", "uchar*3", "3"},
        {GRAMMAR_LIST_BODY, 10, GRAMMAR_PRECISION_HALF, "Color RGBA", "uchar*4", "4"},
        {GRAMMAR_LIST_BODY, 13, GRAMMAR_PRECISION_HALF, "Jx Jy Jz", "hfloat*3", "6"},
        {GRAMMAR_LIST_BODY, 21, GRAMMAR_PRECISION_DOUBLE, "Vz", "double", "8"},
        {GRAMMAR_LIST_HEAD, 0, GRAMMAR_PRECISION_HALF, "Time", "hfloat", "2"},
        {GRAMMAR_LIST_HEAD, 2, GRAMMAR_PRECISION_DOUBLE, "Dummy", "double", "8"},
        {GRAMMAR_LIST_HEAD, 2, GRAMMAR_PRECISION_HALF, "Dummy", "hfloat", "2"},
        {GRAMMAR_LIST_HEAD, 3, GRAMMAR_PRECISION_FLOAT, "Dummy*3", "float*3", "12"},
        {GRAMMAR_LIST_HEAD, 4, GRAMMAR_PRECISION_HALF, "Dummy*10", "hfloat*10", "20"},
        // A hand-edited precision counts as float, as it does for the readers.
        {GRAMMAR_LIST_BODY, 8, 7, "Value1", "float", "4"},
    };
    for (const RowCase& c : cases) {
        // The data type is held at simple binary because other types replace the type and byte
        // texts with dashes, which would hide the effect of the precision.
        const GrammarRowTexts texts = GrammarRowTextsOf(c.list, c.code, c.precision, DATA_FORMAT_SIMPLE_BINARY);
        EXPECT_EQ(texts.name, c.name) << c.list << " " << c.code << " " << c.precision;
        EXPECT_EQ(texts.type, c.type) << c.list << " " << c.code << " " << c.precision;
        EXPECT_EQ(texts.bytes, c.bytes) << c.list << " " << c.code << " " << c.precision;
    }
}

TEST(GrammarListModel, IntegerItemsReadTheSameAtEveryPrecision) {
    const RowCase fixed[] = {
        {GRAMMAR_LIST_BODY, 6, 0, "ID", "integer", "4"},
        {GRAMMAR_LIST_BODY, 7, 0, "Type", "integer[0-3]", "4"},
        {GRAMMAR_LIST_BODY, 11, 0, "index", "integer", "4"},
        {GRAMMAR_LIST_BODY, 22, 0, "Long ID", "long long", "8"},
        {GRAMMAR_LIST_HEAD, 1, 0, "Number", "integer", "4"},
    };
    for (const RowCase& c : fixed) {
        // The loop supplies the precision itself and ignores the 0 in the rows. An integer must
        // stay at 4 bytes and a Long ID at 8, even at half precision.
        for (std::uint32_t precision = 0; precision < 3; ++precision) {
            const GrammarRowTexts texts = GrammarRowTextsOf(c.list, c.code, precision, DATA_FORMAT_SIMPLE_BINARY);
            EXPECT_EQ(texts.name, c.name);
            EXPECT_EQ(texts.type, c.type) << c.name << " at " << precision;
            EXPECT_EQ(texts.bytes, c.bytes) << c.name << " at " << precision;
        }
    }
}

TEST(GrammarListModel, OtherDataTypesAndUnknownCodesShowDashes) {
    for (std::int32_t dataType : {1, 2, 4, 9}) {
        // The name does not depend on the data type, so it must survive here while the other two
        // texts turn into dashes.
        const GrammarRowTexts texts = GrammarRowTextsOf(GRAMMAR_LIST_BODY, 0, 1, dataType);
        EXPECT_EQ(texts.name, "x y z");
        EXPECT_EQ(texts.type, "-") << dataType;
        EXPECT_EQ(texts.bytes, "-") << dataType;
    }
    // Codes no table has: the number stands for the name, at any data type.
    const struct {
        GrammarListKind list;
        std::int64_t code;
        const char* name;
    } unknown[] = {{GRAMMAR_LIST_BODY, 99, "99"}, {GRAMMAR_LIST_BODY, -1, "-1"}, {GRAMMAR_LIST_BODY, 23, "23"},
                   {GRAMMAR_LIST_HEAD, 5, "5"}, {GRAMMAR_LIST_HEAD, -1, "-1"}};
    for (const auto& c : unknown) {
        // Simple binary would fill in the type and bytes of a known code, so these dashes come
        // from the code alone. 23 and 5 sit one past 22 and 4, which do have names in the body and
        // the head.
        const GrammarRowTexts texts = GrammarRowTextsOf(c.list, c.code, 0, DATA_FORMAT_SIMPLE_BINARY);
        EXPECT_EQ(texts.name, c.name);
        EXPECT_EQ(texts.type, "-");
        EXPECT_EQ(texts.bytes, "-");
    }
    // 2 and 4 are the ends of the dummy range. 5 is already Radius in the body list, so widening
    // the range by one would treat real data as filler.
    EXPECT_TRUE(IsGrammarDummyCode(2));
    EXPECT_TRUE(IsGrammarDummyCode(4));
    EXPECT_FALSE(IsGrammarDummyCode(5));
    EXPECT_FALSE(IsGrammarDummyCode(-1));
}

TEST(GrammarListModel, CommandsInsertTheirCodes) {
    // The codes start again at 0 with id 6595, after 6593 and 6594 have given 0 and 1. From there
    // the code is the id minus 6595 up to 6605, which gives 10. Then it jumps to 16 at 6606, so
    // the rest follow as the id minus 6590: 6612 gives 22. The ids on either side, 6592 and 6613,
    // insert nothing and give -1.
    const struct {
        int id;
        int code;
    } cases[] = {{6592, -1}, {6593, 0}, {6594, 1}, {6595, 0}, {6596, 1}, {6597, 2}, {6599, 4},
                 {6600, 5},  {6601, 6}, {6605, 10}, {6606, 16}, {6609, 19}, {6612, 22}, {6613, -1}};
    // The code alone does not tell the list, since 6593 and 6595 both give 0; the caller has to
    // know which list the command came from.
    for (const auto& c : cases) EXPECT_EQ(GrammarCodeOfCommand(c.id), c.code) << c.id;
}

// The second argument holds row positions, not codes: Rows({0, 1, 5, 6}, {1, 3}) selects the codes
// 1 and 6. Positions are not range checked, so each must be at least 0 and below the number of
// codes.
std::vector<GrammarRow> Rows(const std::vector<std::int64_t>& codes, const std::vector<int>& selected = {}) {
    std::vector<GrammarRow> rows;
    for (std::int64_t code : codes) rows.push_back({code, false});
    for (int i : selected) rows[static_cast<std::size_t>(i)].selected = true;
    return rows;
}

// Drops the selection, so a comparison of the result proves the order of the rows but nothing
// about which are selected.
std::vector<std::int64_t> CodesOf(const std::vector<GrammarRow>& rows) {
    std::vector<std::int64_t> codes;
    for (const GrammarRow& row : rows) codes.push_back(row.code);
    return codes;
}

TEST(GrammarListModel, InsertionAndDeletionFollowTheSelection) {
    // Without a selection new rows go to the end, here 4. With one they go to the first selected
    // position, so {1, 3} gives 1; an empty list gives 0.
    EXPECT_EQ(GrammarInsertPosition(Rows({0, 1, 5, 6})), 4);
    EXPECT_EQ(GrammarInsertPosition(Rows({0, 1, 5, 6}, {1, 3})), 1);
    EXPECT_EQ(GrammarInsertPosition(Rows({})), 0);

    std::vector<GrammarRow> rows = Rows({0, 1, 5, 6, 7}, {1, 3});
    EXPECT_TRUE(DeleteSelectedGrammarRows(rows));
    EXPECT_EQ(CodesOf(rows), (std::vector<std::int64_t>{0, 5, 7}));
    // The first call removed the selected rows and the remaining ones were never selected, so a
    // second call finds nothing to delete and reports no change.
    EXPECT_FALSE(DeleteSelectedGrammarRows(rows));
}

TEST(GrammarListModel, MovesTable) {
    // A positive delta moves rows towards the end. Rows stop at the edge instead of wrapping, so a
    // delta of 100 takes 11 from position 1 to position 3. Selected rows never overtake each
    // other: with {0, 1} and delta 1, the unselected 12 passes in front of both and the result is
    // 12, 10, 11, 13.
    const struct {
        std::vector<std::int64_t> codes;
        std::vector<int> selected;
        int delta;
        std::vector<std::int64_t> moved;
    } cases[] = {
        {{10, 11, 12, 13}, {0}, 2, {11, 12, 10, 13}},
        {{10, 11, 12, 13}, {3}, -3, {13, 10, 11, 12}},
        {{10, 11, 12, 13}, {0, 1}, 1, {12, 10, 11, 13}},
        {{10, 11, 12, 13}, {1, 3}, 1, {10, 12, 11, 13}},   // the last row cannot go further
        {{10, 11, 12, 13}, {2, 3}, 5, {10, 11, 12, 13}},   // a block at the end keeps its order
        {{10, 11, 12, 13}, {0, 2}, -1, {10, 12, 11, 13}},
        {{10, 11, 12, 13}, {1}, 0, {10, 11, 12, 13}},
        {{10, 11, 12, 13}, {}, 2, {10, 11, 12, 13}},
        {{10, 11, 12, 13}, {1}, 100, {10, 12, 13, 11}},
        {{10}, {0}, 1, {10}},
    };
    for (const auto& c : cases) {
        std::vector<GrammarRow> rows = Rows(c.codes, c.selected);
        MoveSelectedGrammarRows(rows, c.delta);
        EXPECT_EQ(CodesOf(rows), c.moved) << "delta " << c.delta;
        // The selection travels with its rows.
        int selected = 0;
        // CodesOf leaves the flag out, so this count catches a move that loses or duplicates a
        // selection.
        for (const GrammarRow& row : rows) selected += row.selected ? 1 : 0;
        EXPECT_EQ(selected, static_cast<int>(c.selected.size()));
    }
    EXPECT_EQ(GrammarDragDelta(0, 2), 2);
    EXPECT_EQ(GrammarDragDelta(2, 2), 0);
    // A drag that starts on no row must give 0, not the plain difference 3 - (-1) = 4, since 0
    // leaves the list as it is.
    EXPECT_EQ(GrammarDragDelta(-1, 3), 0);
}

// The menu as the user sees it: "label" for a command (with "(off)" when disabled),
// "label>" followed by its entries for a submenu, "-" for a separator.
std::vector<std::string> Flatten(const std::vector<GrammarMenuEntry>& menu, const std::string& prefix = "") {
    std::vector<std::string> lines;
    for (const GrammarMenuEntry& entry : menu) {
        // Separators are sorted out first, as they have no label worth printing.
        if (entry.IsSeparator()) {
            lines.push_back(prefix + "-");
        } else if (entry.IsSubmenu()) {
            // The heading gets a line of its own, so a test can ask for the submenu itself with
            // "ID>". Its enabled state is not written out.
            lines.push_back(prefix + entry.label + ">");
            // The prefix grows with each level, so a nested entry reads "ID>ID" and cannot be
            // confused with a plain "ID" at the top.
            for (const std::string& line : Flatten(entry.submenu, prefix + entry.label + ">")) lines.push_back(line);
        } else {
            lines.push_back(prefix + entry.label + (entry.enabled ? "" : "(off)"));
        }
    }
    return lines;
}

// Lines must match in full. Finding "Position>XYZ" therefore also proves that the entry is
// enabled, because a disabled one ends in "(off)".
bool Has(const std::vector<std::string>& lines, const std::string& line) {
    for (const std::string& l : lines) {
        if (l == line) return true;
    }
    return false;
}

TEST(GrammarListModel, HeadMenuOffersWhatIsMissing) {
    // Comparing the whole list fixes the order and the separator too. Delete is off because no row
    // is selected.
    EXPECT_EQ(Flatten(GrammarHeadMenu(Rows({}))),
              (std::vector<std::string>{"Delete item(off)", "-", "Time", "Number", "Dummy>", "Dummy>Dummy",
                                        "Dummy>Dummy*3", "Dummy>Dummy*10"}));
    // Time and Number vanish once their codes 0 and 1 are present, they are not merely disabled.
    // The selected second row switches Delete on.
    const auto full = Flatten(GrammarHeadMenu(Rows({0, 1}, {1})));
    EXPECT_TRUE(Has(full, "Delete item"));
    EXPECT_FALSE(Has(full, "Time"));
    EXPECT_FALSE(Has(full, "Number"));
}

TEST(GrammarListModel, BodyMenuTable) {
    // Position and velocity entries stay visible but go off, while other items disappear once
    // used. Code 0 blocks X, Y and Z together; 16 and 18 block X, Z and the combined XYZ but leave
    // Y. The ID submenu shrinks to one plain entry when either kind is present, so 22 leaves "ID",
    // and it goes entirely with both. Code 10 alone removes the whole colour submenu.
    const struct {
        std::vector<std::int64_t> codes;
        std::vector<std::string> present;
        std::vector<std::string> absent;
    } cases[] = {
        {{},
         {"Delete item(off)", "Position>XYZ", "Position>X", "Velocity>VXVYVZ", "Raius", "ID>ID", "ID>Long ID",
          "Type", "Value1", "Color>Color RGB", "Dummy>Dummy*10"},
         {"ID", "Long ID"}},
        {{0, 1, 5, 6, 7, 8},
         {"Position>XYZ(off)", "Position>X(off)", "Position>Y(off)", "Position>Z(off)", "Velocity>VX(off)",
          "Long ID", "Color>", "Dummy>"},
         {"Raius", "ID>", "ID", "Type", "Value1"}},
        {{16, 18}, {"Position>XYZ(off)", "Position>X(off)", "Position>Y", "Position>Z(off)", "Velocity>VXVYVZ"}, {}},
        {{22}, {"ID"}, {"ID>", "Long ID"}},
        {{6, 22}, {}, {"ID", "ID>", "Long ID"}},
        {{10}, {}, {"Color>"}},
        // Codes no menu offers, and codes outside the table, change nothing.
        {{11, 99, -1}, {"Position>XYZ", "ID>ID", "Raius"}, {}},
    };
    for (const auto& c : cases) {
        const auto lines = Flatten(GrammarBodyMenu(Rows(c.codes)));
        for (const std::string& line : c.present) EXPECT_TRUE(Has(lines, line)) << line << " with " << c.codes.size();
        for (const std::string& line : c.absent) EXPECT_FALSE(Has(lines, line)) << line << " with " << c.codes.size();
    }
    // Labels through the catalogue: the words, not the item names.
    for (const GrammarMenuEntry& entry : GrammarBodyMenu(Rows({}))) {
        // This loop sees the top level only. Item names such as Type and Value1 must have
        // translated unset, so a new top-level word that goes through the catalogue has to be
        // added to this list.
        const bool translated = entry.label == "Delete item" || entry.label == "Position" ||
                                entry.label == "Velocity" || entry.label == "ID" || entry.label == "Color" ||
                                entry.label == "Dummy";
        if (!entry.IsSeparator()) EXPECT_EQ(entry.translated, translated) << entry.label;
    }
}

}  // namespace
