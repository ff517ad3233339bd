// The command table: the default bindings and their texts, the "-ShortcutBegin" block and
// the shortcut template.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "core/ShortcutTable.h"
#include "tests/support/TestSupport.h"

namespace {

using Binding = std::tuple<int, bool, bool, bool>;

// Every bound entry by its binding; a second entry with the same binding is a collision.
std::vector<std::string> Collisions(const ShortcutTable& table) {
    // The key is the whole binding, key code plus the three modifier flags, so "O" with ctrl and
    // "O" with ctrl and alt count as different.
    std::map<Binding, std::string> seen;
    std::vector<std::string> collisions;
    for (const ShortcutEntry& entry : table.entries) {
        // Unbound entries must be skipped: two of them with the same flags would otherwise be
        // reported as a collision.
        if (entry.keyCode == 0) continue;
        const Binding binding{entry.keyCode, entry.shift, entry.ctrl, entry.alt};
        // emplace leaves an existing element alone, so place->second is the name of the first
        // holder. A third entry on the same binding is reported against that first one again.
        const auto [place, added] = seen.emplace(binding, entry.englishName);
        if (!added) collisions.push_back(place->second + " / " + entry.englishName);
    }
    return collisions;
}

// The written block serves as a snapshot of names and bindings, which lets the tests compare whole
// tables as one string. Labels are not part of it.
std::string Block(const ShortcutTable& table) {
    std::string text;
    table.WriteShortcuts(text);
    return text;
}

// The block read from a text, as ReadSettings offers it: the first line, then the stream.
bool ReadBlock(ShortcutTable& table, const std::string& text, std::string* rest = nullptr) {
    std::istringstream in(text);
    std::string first;
    std::getline(in, first);
    const bool taken = table.ReadShortcuts(in, first);
    // Reading through rdbuf() takes what is left in the buffer even if the reader has already hit
    // the end of the stream. With nothing left, the result is an empty string.
    if (rest) {
        std::ostringstream remaining;
        remaining << in.rdbuf();
        *rest = remaining.str();
    }
    return taken;
}

TEST(ShortcutTable, DefaultTableHasUniqueNamesCommandIdsAndBindings) {
    const ShortcutTable table;
    ASSERT_EQ(table.entries.size(), static_cast<size_t>(ShortcutTable::kDefaultEntryCount));
    std::set<std::string> names;
    std::set<int> commands;
    for (const ShortcutEntry& entry : table.entries) {
        EXPECT_TRUE(names.insert(entry.englishName).second) << entry.englishName;
        EXPECT_FALSE(entry.label.empty()) << entry.englishName;
        EXPECT_NE(entry.keyCode, 0) << entry.englishName;
        // Commands may repeat, since one command can have several entries (both "Toggle
        // Perspective" entries, for example), so the insert result is not checked here.
        commands.insert(entry.command);
    }
    // These three checks together prove there are no gaps: N distinct integers with smallest 1 and
    // largest N must be exactly 1..N.
    EXPECT_EQ(commands.size(), static_cast<size_t>(ShortcutTable::kCommandCount));
    EXPECT_EQ(*commands.begin(), 1);
    EXPECT_EQ(*commands.rbegin(), ShortcutTable::kCommandCount);

    ASSERT_EQ(table.commandIds.size(), static_cast<size_t>(ShortcutTable::kCommandIdCount));
    std::set<int> pairedCommands;
    std::set<int> ids;
    for (const ShortcutCommandId& pair : table.commandIds) {
        EXPECT_TRUE(pairedCommands.insert(pair.command).second) << pair.command;
        EXPECT_TRUE(ids.insert(pair.menuId).second) << pair.menuId;
    }
    // Commands 47..49 and 51..71 act without a menu id.
    for (int command : {47, 48, 49, 51, 60, 71}) EXPECT_EQ(pairedCommands.count(command), 0u) << command;
    // 46, 50 and 72 sit directly beside the ranges without a menu id, so a range that is off by
    // one shows up here.
    for (int command : {1, 46, 50, 72, 73, 74}) EXPECT_EQ(pairedCommands.count(command), 1u) << command;

    EXPECT_EQ(Collisions(table), std::vector<std::string>{});
}

// AccelText takes a position in entries, not a command number. Modifiers come out in the fixed
// order Alt, Shift, Ctrl. Position 81 is the last default entry, so 82 and -1 test both ends of
// the range and give an empty text.
TEST(ShortcutTable, AcceleratorTexts) {
    ShortcutTable table;
    const struct {
        int position;
        const char* text;
    } cases[] = {
        {81, "Alt-Shift-Ctrl-P"}, {41, "Ctrl-F1"},  {49, "NUM5"},   {0, "Ctrl-O"},
        {2, "Shift-Ctrl-S"},      {79, "Alt-ENTER"}, {80, "ESC"},    {73, "'"},
        {74, "SPACE"},            {44, "Ctrl-."},   {72, "-"},      {82, ""},
        {-1, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(table.AccelText(c.position), c.text) << c.position;

    // A code without a name shows the character of its low 8 bits.
    table.entries[0].keyCode = 313;  // 313 & 255 = '9'
    // Replacing the key code leaves the flags alone, so entry 0 keeps its "Ctrl-" prefix through
    // all three cases.
    EXPECT_EQ(table.AccelText(0), "Ctrl-9");
    table.entries[0].keyCode = 0xE9;
    // Codes from 128 to 255 are turned into UTF-8: 0xE9 becomes the two bytes C3 A9.
    EXPECT_EQ(table.AccelText(0), "Ctrl-\xC3\xA9");
    // 391 has a name, and the name takes precedence over the low 8 bits, which would be 135.
    table.entries[0].keyCode = 391;
    EXPECT_EQ(table.AccelText(0), "Ctrl-NUM.");
}

TEST(ShortcutTable, LabelsAreTranslatedWhereTheTableSaysSo) {
    // The translator wraps its input in angle brackets, so a label without them shows that the
    // entry was never passed through it.
    const ShortcutTable table([](const std::string& english) { return "<" + english + ">"; });
    EXPECT_EQ(table.entries[0].label, "<Open Project>");
    EXPECT_EQ(table.entries[46].label, "Free 1");
    EXPECT_EQ(table.entries[62].label, "Drag X");
    EXPECT_EQ(table.entries[48].label, "<Toggle Perspective>");
    EXPECT_EQ(table.entries[49].label, "<Toggle Perspective>");
    EXPECT_EQ(table.entries[48].englishName, "Toggle Perspective 1");

    // Entries 48 and 49 both belong to this command. The accelerator comes from the first, "5",
    // and not from the second, which is on NUM5.
    EXPECT_EQ(table.CommandLabel(50, true), "<Toggle Perspective>\t5");
    EXPECT_EQ(table.MenuLabel(6155), "<Toggle Perspective>\t5");
    EXPECT_EQ(table.MenuLabelPlain(6155), "<Toggle Perspective>");
    EXPECT_EQ(table.MenuLabel(6004), "<Recent Project>\tAlt-Shift-Ctrl-P");
    // The two lookups report a miss differently: these menu ids give "!!", while a command without
    // an entry gives an empty text.
    EXPECT_EQ(table.MenuLabel(6003), "!!");
    EXPECT_EQ(table.MenuLabelPlain(6014), "!!");
    EXPECT_EQ(table.CommandLabel(75, true), "");
    EXPECT_EQ(table.CommandLabel(0, false), "");

    ShortcutTable added;
    added.AddEntry(75, "Extra", "", 0, false, false, false);
    // With the second text empty, the label falls back to the first.
    EXPECT_EQ(added.entries.back().label, "Extra");
    EXPECT_EQ(added.CommandLabel(75, true), "Extra") << "no key: no tab";
}

TEST(ShortcutTable, WrittenBlockReadsBackToTheSameText) {
    ShortcutTable edited;
    // The label "x" differs from the name on purpose: the block has to carry the name. The flags
    // are stored before the key code, as shift, ctrl, alt, so this entry is written as "1 0 1 80".
    edited.entries[0] = {1, "x", "Open Project", 'P', true, false, true};
    edited.entries[12].keyCode = 0;
    edited.entries[12].ctrl = false;
    edited.entries[47].keyCode = 391;
    const std::string written = Block(edited);
    // rfind with start position 0 can match at the beginning alone, which makes this a "starts
    // with" test.
    EXPECT_EQ(written.rfind("-ShortcutBegin\nOpen Project\n1 0 1 80\nSave Project\n0 1 0 83\n", 0), 0u);
    // An "ends with" test: the distance from the last match to the end must equal the length of
    // the tail. If the tail were absent, npos would wrap the difference to size + 1 and the check
    // would fail.
    EXPECT_EQ(written.size() - written.rfind("Recent Project\n1 1 1 80\n-ShortcutEnd\n"),
              std::string("Recent Project\n1 1 1 80\n-ShortcutEnd\n").size());

    ShortcutTable read;
    std::string rest;
    ASSERT_TRUE(ReadBlock(read, written + "After\n", &rest));
    EXPECT_EQ(Block(read), written);
    EXPECT_EQ(rest, "After\n") << "the block stops at its end line";
    EXPECT_EQ(read.entries[0].label, "Open Project") << "labels are not stored";
}

TEST(ShortcutTable, UnboundEntryHasNoKeyTextAndNoBinding) {
    ShortcutTable table;
    ASSERT_TRUE(ReadBlock(table, "-ShortcutBegin\nUndo\n0 0 0 0\n-ShortcutEnd\n"));
    EXPECT_EQ(table.entries[11].keyCode, 0);
    EXPECT_EQ(table.MenuLabel(6023), "Undo");
    // Ctrl-Z was the default binding of Undo, and after the block no entry holds it.
    EXPECT_EQ(table.FindBinding('Z', false, true, false), -1);
    // Undo now has key code 0 and no modifiers, so a plain comparison would return its position,
    // 11, for this query.
    EXPECT_EQ(table.FindBinding(0, false, false, false), -1) << "no key is no binding";
}

// ReadShortcuts still returns true for these blocks; bad lines are dropped without failing the
// read. The cases with a wrong name carry valid numbers, so the name alone is the reason they are
// ignored.
TEST(ShortcutTable, BlockLinesThatDoNotMatchOrParseChangeNothing) {
    const struct {
        const char* what;
        const char* block;
    } cases[] = {
        {"trailing blank in the name", "Undo \n1 1 1 80\n"},
        {"other case", "undo\n1 1 1 80\n"},
        {"unknown name", "Undo it\n1 1 1 80\n"},
        {"too few numbers", "Undo\n1 1 1\n"},
        {"flag that is not 0 or 1", "Undo\n2 1 0 80\n"},
        {"not numbers", "Undo\na b c d\n"},
        {"a fifth number", "Undo\n0 1 0 80 5\n"},
        {"text after the key code", "Undo\n0 1 0 80x\n"},
        {"name as the last line", "Undo"},
    };
    // Comparing the whole block also catches a change that lands on some other entry.
    const std::string defaults = Block(ShortcutTable());
    for (const auto& c : cases) {
        ShortcutTable table;
        ASSERT_TRUE(ReadBlock(table, std::string("-ShortcutBegin\n") + c.block + "-ShortcutEnd\n")) << c.what;
        EXPECT_EQ(Block(table), defaults) << c.what;
    }
}

TEST(ShortcutTable, BlockReadingRules) {
    ShortcutTable table;
    // Not the opening line: nothing read, the stream untouched.
    std::string rest;
    // One trailing blank is enough to refuse the opening line. The rest starts at "Undo" because
    // ReadBlock has already consumed the first line itself.
    EXPECT_FALSE(ReadBlock(table, "-ShortcutBegin \nUndo\n0 0 0 0\n", &rest));
    EXPECT_EQ(rest, "Undo\n0 0 0 0\n");

    // Windows line ends, a name given twice (the later wins), a blank values line with
    // white space around the numbers.
    ASSERT_TRUE(ReadBlock(table,
                          "-ShortcutBegin\r\nUndo\r\n0 1 0 85\r\nRedo\n\t1  0 0 86 \nUndo\n0 0 1 87\n"
                          "-ShortcutEnd\r\nUndo\n0 0 0 0\n",
                          &rest));
    // Undo is given first as "0 1 0 85", then as "0 0 1 87". The later line replaces all four
    // values, so ctrl goes off as well as alt going on.
    EXPECT_EQ(table.entries[11].keyCode, 87);
    EXPECT_TRUE(table.entries[11].alt);
    EXPECT_FALSE(table.entries[11].ctrl);
    EXPECT_EQ(table.entries[12].keyCode, 86);
    EXPECT_TRUE(table.entries[12].shift);
    // The Undo lines after the end line stay in the stream and are not applied.
    EXPECT_EQ(rest, "Undo\n0 0 0 0\n");

    // A block cut short after a name ends at its end line, not in the sections after it.
    ShortcutTable cut;
    ASSERT_TRUE(ReadBlock(cut, "-ShortcutBegin\nUndo\n-ShortcutEnd\nRedo\n0 0 0 0\n", &rest));
    // The end line is recognised even where a values line is expected, so Undo keeps its default
    // key.
    EXPECT_EQ(cut.entries[11].keyCode, 'Z');
    EXPECT_EQ(rest, "Redo\n0 0 0 0\n");
}

TEST(ShortcutTable, FirstEntryInTableOrderWinsAKeyBoundTwice) {
    ShortcutTable table;
    ASSERT_TRUE(ReadBlock(table, "-ShortcutBegin\nNext Key\n0 0 0 88\n-ShortcutEnd\n"));
    // 88 is 'X', so Next Key now shares the unmodified key with Drag X at position 62.
    EXPECT_EQ(table.FindBinding('X', false, false, false), 62) << "Drag X comes first";
    EXPECT_EQ(table.FindBinding('X', false, true, false), 17) << "the whole binding is compared";
    EXPECT_EQ(table.FindBinding('X', true, false, false), -1);
}

TEST(ShortcutTable, PresetZeroRestoresEveryBindingAndKeepsTheCommandIds) {
    ShortcutTable table;
    const std::string defaults = Block(table);
    const size_t pairs = table.commandIds.size();
    // Clearing the keys first makes sure the rebuild has something to restore.
    for (ShortcutEntry& entry : table.entries) entry.keyCode = 0;
    table.BuildDefaultEntries();
    EXPECT_EQ(Block(table), defaults);
    // The rebuild has to replace the entries; appending would leave more than the default count.
    EXPECT_EQ(table.entries.size(), static_cast<size_t>(ShortcutTable::kDefaultEntryCount));
    EXPECT_EQ(table.commandIds.size(), pairs);
}

TEST(ShortcutTable, TemplateChangesBindingsWithoutCollisions) {
    ShortcutTable table;
    const std::string defaults = Block(table);
    ASSERT_TRUE(table.ReadTemplateFile(std::string(TV3_SOURCE_DIR) + "/" + ShortcutTable::kTemplateFile));
    // Guards against a template that opens but changes no binding, for which the collision check
    // would pass trivially.
    EXPECT_NE(Block(table), defaults);
    EXPECT_EQ(Collisions(table), std::vector<std::string>{});
    // Collisions skips entries without a key, so this check is needed to show that the template
    // leaves none unbound.
    for (const ShortcutEntry& entry : table.entries) EXPECT_NE(entry.keyCode, 0) << entry.englishName;

    // Over bindings the user edited, the entries it does not name keep theirs.
    ShortcutTable edited;
    // Entry 0 is one the template does not name, so the edited key must survive the read.
    edited.entries[0].keyCode = 'N';
    ASSERT_TRUE(edited.ReadTemplateFile(std::string(TV3_SOURCE_DIR) + "/" + ShortcutTable::kTemplateFile));
    EXPECT_EQ(edited.entries[0].keyCode, 'N');

    tv3test::TempDir dir;
    ShortcutTable missing;
    EXPECT_FALSE(missing.ReadTemplateFile(dir.File("none.txt")));
    // A failed read leaves the table at its defaults.
    EXPECT_EQ(Block(missing), defaults);
}

// KeyName knows special keys; for a plain character such as 65 it returns an empty text. 323, 334
// and 352 lie just outside the runs 324..333 and 340..351.
TEST(KeyName, NamedKeysAndOthers) {
    const struct {
        int code;
        const char* name;
    } cases[] = {{13, "ENTER"}, {27, "ESC"},  {32, "SPACE"}, {314, "LEFT"}, {315, "UP"},   {316, "RIGHT"},
                 {317, "DOWN"}, {324, "NUM0"}, {333, "NUM9"}, {340, "F1"},   {351, "F12"}, {391, "NUM."},
                 {65, ""},      {323, ""},    {334, ""},     {352, ""},     {0, ""}};
    for (const auto& c : cases) EXPECT_EQ(KeyName(c.code), c.name) << c.code;
}

// The choice order is not the key code order: indexes 13, 14 and 15 are LEFT, RIGHT and UP, with
// codes 314, 316 and 315. The mapping therefore cannot be a plain offset.
TEST(SpecialKeyCode, ChoiceIndexesNameTheirKeysInTheEditorsOrder) {
    const std::vector<std::string> names = {
        "F1",   "F2",   "F3",   "F4",   "F5",   "F6",   "F7",    "F8",  "F9",    "F10", "F11",
        "F12",  "LEFT", "RIGHT", "UP",  "DOWN", "SPACE", "ESC", "ENTER", "NUM0", "NUM1", "NUM2",
        "NUM3", "NUM4", "NUM5", "NUM6", "NUM7", "NUM8", "NUM9", "NUM."};
    // Index 0 stands for no special key, hence one choice more than there are names. The assertion
    // also keeps names[index - 1] in range below.
    ASSERT_EQ(names.size() + 1, static_cast<size_t>(kSpecialKeyChoiceCount));
    for (int index = 1; index < kSpecialKeyChoiceCount; ++index) {
        SCOPED_TRACE(index);
        EXPECT_EQ(KeyName(SpecialKeyCode(index)), names[index - 1]);
        EXPECT_EQ(SpecialKeyIndex(SpecialKeyCode(index)), index);
    }
    for (int index : {0, -1, 31, 1000}) EXPECT_EQ(SpecialKeyCode(index), 0) << index;
    // A plain character or no key opens the editor on "Basic Key".
    for (int code : {0, int{'O'}, int{'A'}, 323, 352}) EXPECT_EQ(SpecialKeyIndex(code), 0) << code;
}

TEST(ShortcutTable, RowTextsShowModifiersKeyAndLabel) {
    ShortcutTable table;
    const int open = table.FirstEntryOfCommand(1);
    const int loadData = table.FirstEntryOfCommand(4);
    const int free2 = table.FirstEntryOfCommand(47) + 1;  // "Free 2" on NUM0
    // Taking the next position relies on "Free 2" directly following "Free 1", so this stops the
    // test if the table order changes.
    ASSERT_EQ(table.entries[free2].englishName, "Free 2");
    // The columns are shift, ctrl, alt, key and label. A modifier that is off gives a single
    // blank, while a missing key gives an empty text.
    EXPECT_EQ(table.RowTexts(open), (std::vector<std::string>{" ", "ctrl", " ", "O", "Open Project"}));
    EXPECT_EQ(table.RowTexts(loadData), (std::vector<std::string>{" ", "ctrl", "alt", "O", "Load Particle Data"}));
    EXPECT_EQ(table.RowTexts(free2), (std::vector<std::string>{" ", " ", " ", "NUM0", "Free 2"}));
    table.entries[open] = {1, "Open Project", "Open Project", 0, false, false, false};
    EXPECT_EQ(table.RowTexts(open), (std::vector<std::string>{" ", " ", " ", "", "Open Project"}));
    table.entries[open].keyCode = 0xE9;  // a Latin-1 letter comes out as UTF-8
    table.entries[open].shift = true;
    EXPECT_EQ(table.RowTexts(open)[0], "shift");
    EXPECT_EQ(table.RowTexts(open)[3], "\xC3\xA9");
    // A position outside the table still yields five columns, all empty, so callers can index the
    // row as usual.
    EXPECT_EQ(table.RowTexts(-1), std::vector<std::string>(5));
    EXPECT_EQ(table.RowTexts(static_cast<int>(table.entries.size())), std::vector<std::string>(5));
}

}  // namespace
