#pragma once
// The table that names the main window's user commands: for every command its index, its
// English name, the label menus show and one or more key bindings, and the menu command id
// of each command that has a menu entry. Menus take their texts from it, the key handlers
// look keys up in it, and the configuration file keeps the user's bindings as its
// "-ShortcutBegin" block.
//
// Display-free: labels are translated through a function the GUI passes in. The GUI's
// ShortcutMap_cls adds the menu items and the dispatch of a key to its command. GUI thread
// only (the first start-up thread builds it while the GUI thread waits).
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

// One key binding of one command. The English name is unique over all entries and is the
// key under which the binding is stored; the label is what menus and the shortcut list
// show (never empty). Key code 0: no key.
struct ShortcutEntry {
    int command = 0;
    std::string label;
    std::string englishName;
    int keyCode = 0;
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
};

// Which menu command id a command sends.
struct ShortcutCommandId {
    int command = 0;
    int menuId = 0;
};

// The name of a named key ("ENTER", "LEFT", "NUM5", "F1", "NUM." ...); "" for every other
// code, which stands for the character of its low 8 bits.
std::string KeyName(int keyCode);

// The shortcut editor's special-key choice: index 0 "Basic Key" (the typed character),
// 1..30 the named keys F1..F12, LEFT, RIGHT, UP, DOWN, SPACE, ESC, ENTER, NUM0..NUM9,
// NUM.; its texts are KeyName of these codes.
constexpr int kSpecialKeyChoiceCount = 31;
// The key code of a choice index; 0 for index 0 and any index outside 1..30.
int SpecialKeyCode(int index);
// The choice index of a key code; 0 when the code is no named key.
int SpecialKeyIndex(int keyCode);

class ShortcutTable {
public:
    static constexpr int kCommandCount = 74;
    static constexpr int kDefaultEntryCount = 82;
    static constexpr int kCommandIdCount = 50;
    // The template of preset 1, next to the executable.
    static constexpr const char* kTemplateFile = "Resource/SCTemplateBlender.txt";

    // English text -> text in the user's language.
    using Translate = std::function<std::string(const std::string&)>;

    // The default entries and the command ids. Without a translation labels stay English.
    explicit ShortcutTable(Translate translate = Translate());

    // Preset 0: every binding and label back to the defaults (labels translated now).
    // The command ids are never rebuilt.
    void BuildDefaultEntries();
    // Appends an entry; an empty label becomes the English name.
    void AddEntry(int command, const std::string& englishName, const std::string& label, int keyCode,
                  bool shift, bool ctrl, bool alt);

    // The binding of the entry at that position as menus show it after a tab:
    // "Alt-", "Shift-", "Ctrl-" as held, then the key's name or character. "" for a
    // position outside the table.
    std::string AccelText(int position) const;
    // The label of the command's first entry, with a tab and its key text when asked and
    // bound; "" for an index no entry has.
    std::string CommandLabel(int command, bool withKeyText) const;
    // By menu id, through the command ids; "!!" for an id in no pair.
    std::string MenuLabel(int menuId) const;
    std::string MenuLabelPlain(int menuId) const;

    // The shortcut list's five texts of the entry at that position: "shift", "ctrl",
    // "alt" (each one blank when not held), the key's name or character ("" without a
    // key), the label. Five empty texts for a position outside the table.
    std::vector<std::string> RowTexts(int position) const;

    // Position of the first entry with the command, -1 when none.
    int FirstEntryOfCommand(int command) const;
    // The command that sends the id, 0 when none.
    int CommandOfMenuId(int menuId) const;
    // The ids the command sends, in pair order.
    std::vector<int> MenuIdsOfCommand(int command) const;
    // Position of the first entry bound to exactly this key and these modifiers, -1 when
    // none. Key code 0 is never bound.
    int FindBinding(int keyCode, bool shift, bool ctrl, bool alt) const;

    // Appends the block: "-ShortcutBegin", per entry its English name and the line
    // "shift ctrl alt keycode", "-ShortcutEnd".
    void WriteShortcuts(std::string& text) const;
    // When the line is exactly "-ShortcutBegin", reads the block's lines from the stream
    // up to "-ShortcutEnd" or the end and returns true. A line equal to an English name
    // (whole line, case-sensitive) makes the next line that entry's binding; a binding
    // line that is not three flags 0 or 1 and a key code leaves the entry as it was.
    // Names no entry has are passed over. Labels, names and order never change.
    bool ReadShortcuts(std::istream& in, const std::string& line);
    // Applies the blocks of a text file over the current bindings (entries it does not
    // name keep theirs). False, nothing changed, when the file cannot be read.
    bool ReadTemplateFile(const std::string& path);

    std::vector<ShortcutEntry> entries;         // table order: a position is a row
    std::vector<ShortcutCommandId> commandIds;  // 50 pairs

private:
    std::string Translated(const std::string& english) const;

    Translate translate_;
};
