/*
 * Holds the keyboard shortcuts as an ordered table of entries, built from the default rows below,
 * and converts them to menu labels, accelerator texts and a text block. The constructor fills both
 * the entries and the pairs of command and menu id; menu lookups go from menu id to command to the
 * first entry of that command, while a key press is matched against the entries directly. Writing
 * and reading the block pair each English name with its binding, so a read changes bindings but
 * neither adds, removes nor reorders entries. ReadTemplateFile runs the same block reader over a
 * whole file.
 */
#include "core/ShortcutTable.h"

#include <istream>
#include <sstream>

#include "core/FileUtil.h"
#include "core/MainMenuId.h"
#include "core/NumberFormat.h"
#include "core/TextUtil.h"

namespace {

// Key codes are either character codes, with letters in upper case as in the rows below, or the
// values named here. The codes from 314 up lie above the one-byte range, so they cannot collide
// with a character. Digits of the number pad and the function keys are reached by offset: kKeyNum0
// + 5 is 329 (NUM5), kKeyF1 + 6 is 346 (F7).
constexpr int kKeyEnter = 13;
constexpr int kKeyEsc = 27;
constexpr int kKeySpace = 32;
constexpr int kKeyLeft = 314;
constexpr int kKeyUp = 315;
constexpr int kKeyRight = 316;
constexpr int kKeyDown = 317;
constexpr int kKeyNum0 = 324;
constexpr int kKeyF1 = 340;
constexpr int kKeyNumDecimal = 391;

// These two lines delimit the block in a file. They are compared as whole lines, so extra blanks
// would stop them from matching.
constexpr const char* kBlockBegin = "-ShortcutBegin";
constexpr const char* kBlockEnd = "-ShortcutEnd";

// How an entry's label is made: the translation of its English name, the English name
// itself, or the translation of "Toggle Perspective" (both of its entries).
enum LabelKind { kTranslated, kEnglish, kTogglePerspective };

// Several rows may share a command, which gives it more than one key: command 48 has '1' and the
// number pad's 1. The order of such rows matters, because menu labels show the key of the first.
// The English name is also the key in saved files and must be unique, since the reader stops at
// the first match; bindings saved under a former spelling are skipped.
struct DefaultEntry {
    int command;
    const char* englishName;
    LabelKind label;
    int keyCode;
    bool shift, ctrl, alt;
    int menuId;  // 0: the command sends no menu id (or its first entry already gave it)
};

// The default bindings in table order.
constexpr DefaultEntry kDefaults[] = {
    {1, "Open Project", kTranslated, 'O', false, true, false, ID_OPEN_PROJECT},
    {2, "Save Project", kTranslated, 'S', false, true, false, ID_SAVE_PROJECT},
    {3, "Save Project As", kTranslated, 'S', true, true, false, ID_SAVE_PROJECT_AS},
    {4, "Load Particle Data", kTranslated, 'O', false, true, true, ID_LOAD_PARTICLE_DATA},
    {5, "Save Snapshot", kTranslated, kKeyF1 + 6, false, false, false, ID_SAVE_SNAPSHOT},
    {6, "Copy Snapshot", kTranslated, 'C', false, true, true, ID_COPY_SNAPSHOT},
    {7, "Save Image Sequence", kTranslated, kKeyF1 + 7, false, false, false, ID_SAVE_IMAGE_SEQUENCE},
    {8, "Export Particle Data", kTranslated, 'E', false, true, false, ID_EXPORT_PARTICLE_DATA},
    {9, "Export Path to Clipboard (.pov)", kTranslated, 'E', false, true, true, ID_EXPORT_PATH_TO_CLIPBOARD},
    {10, "Close Particle Data", kTranslated, 'W', false, true, false, ID_CLOSE_PARTICLE_DATA},
    {11, "Quit", kTranslated, 'Q', false, true, false, ID_QUIT},
    {12, "Undo", kTranslated, 'Z', false, true, false, ID_UNDO},
    {13, "Redo", kTranslated, 'Y', false, true, false, ID_REDO},
    {14, "Move Frame", kTranslated, 'G', false, true, false, ID_MOVE_FRAME},
    {15, "Time Remap", kTranslated, 'T', false, true, true, ID_TIME_REMAP},
    {16, "Copy", kTranslated, 'C', false, true, false, ID_COPY},
    {17, "Paste", kTranslated, 'V', false, true, false, ID_PASTE},
    {18, "Cut", kTranslated, 'X', false, true, false, ID_CUT},
    {19, "Select All", kTranslated, 'A', false, true, false, ID_SELECT_ALL},
    {20, "Deselect All", kTranslated, 'D', false, true, false, ID_DESELECT_ALL},
    {21, "Snapshot", kTranslated, kKeyF1 + 4, false, false, false, ID_REMOVE_CACHE_SNAPSHOT},
    {22, "All Cache", kTranslated, kKeyF1 + 4, false, true, true, ID_REMOVE_CACHE_ALL},
    {23, "Scene Config", kTranslated, 'K', false, true, false, ID_SCENE_CONFIG},
    {24, "Preference", kTranslated, 'P', false, true, true, ID_PREFERENCE},
    {25, "1 panel", kTranslated, '1', false, false, true, ID_SPLIT_1},
    {26, "2 panels (vertical)", kTranslated, '2', false, false, true, ID_SPLIT_2V},
    {27, "2 panels (horizontal)", kTranslated, '3', false, false, true, ID_SPLIT_2H},
    {28, "4 panelsA", kTranslated, '4', false, false, true, ID_SPLIT_4A},
    {29, "4 panelsB", kTranslated, '5', false, false, true, ID_SPLIT_4B},
    {30, "Extra Panel", kTranslated, '0', false, false, true, ID_EXTRA_PANEL},
    {31, "View and Camera Config", kTranslated, 'U', false, true, false, ID_VIEW_CAMERA_CONFIG},
    {32, "Light Source Editor", kTranslated, 'L', false, true, false, ID_LIGHT_EDITOR},
    {33, "Color Curve Editor", kTranslated, 'J', false, true, false, ID_COLOR_CURVE_EDITOR},
    {34, "Graph Editor", kTranslated, 'H', false, true, false, ID_GRAPH_EDITOR},
    {35, "Texture Editor", kTranslated, 'T', false, true, false, ID_TEXTURE_EDITOR},
    {36, "Stereogram Config", kTranslated, 'M', false, true, false, ID_STEREOGRAM_CONFIG},
    {37, "Periodic Boundary", kTranslated, 'B', false, true, false, ID_PERIODIC_BOUNDARY},
    {38, "Log Dialog", kTranslated, kKeyF1 + 8, false, false, false, ID_LOG_DIALOG},
    {39, "Pov-Ray Rendering Configure", kTranslated, 'R', false, true, false, ID_POVRAY_CONFIG},
    {40, "Tables for Lua", kTranslated, 'L', false, true, true, ID_LUA_TABLES},
    {41, "Help", kTranslated, kKeyF1, false, false, false, ID_HELP},
    {42, "About", kTranslated, kKeyF1, false, true, false, ID_ABOUT},
    {43, "About Open GL", kTranslated, kKeyF1, false, false, true, ID_ABOUT_OPENGL},
    {44, "About Networtk", kTranslated, kKeyF1, false, true, true, ID_ABOUT_NETWORK},
    {46, "Center Item", kTranslated, '.', false, true, false, ID_CENTER_ITEM},
    {45, "Center Origin", kTranslated, '.', false, false, false, ID_CENTER_ORIGIN},
    {47, "Free 1", kEnglish, '0', false, false, false, 0},
    {47, "Free 2", kEnglish, kKeyNum0, false, false, false, 0},
    {50, "Toggle Perspective 1", kTogglePerspective, '5', false, false, false, ID_TOGGLE_PERSPECTIVE},
    {50, "Toggle Perspective 2", kTogglePerspective, kKeyNum0 + 5, false, false, false, 0},
    {48, "+X to -X 1", kEnglish, '1', false, false, false, 0},
    {48, "+X to -X 2", kEnglish, kKeyNum0 + 1, false, false, false, 0},
    {52, "-X to +X 1", kEnglish, '1', false, true, false, 0},
    {52, "-X to +X 2", kEnglish, kKeyNum0 + 1, false, true, false, 0},
    {49, "+Y to -Y 1", kEnglish, '3', false, false, false, 0},
    {49, "+Y to -Y 2", kEnglish, kKeyNum0 + 3, false, false, false, 0},
    {53, "-Y to +Y 1", kEnglish, '3', false, true, false, 0},
    {53, "-Y to +Y 2", kEnglish, kKeyNum0 + 3, false, true, false, 0},
    {51, "-Z to +Z 1", kEnglish, '7', false, false, false, 0},
    {51, "-Z to +Z 2", kEnglish, kKeyNum0 + 7, false, false, false, 0},
    {54, "+Z to -Z 1", kEnglish, '7', false, true, false, 0},
    {54, "+Z to -Z 2", kEnglish, kKeyNum0 + 7, false, true, false, 0},
    {58, "Drag X", kEnglish, 'X', false, false, false, 0},
    {59, "Drag Y", kEnglish, 'Y', false, false, false, 0},
    {60, "Drag Z", kEnglish, 'Z', false, false, false, 0},
    {55, "Mode Rotation", kEnglish, 'R', false, false, false, 0},
    {56, "Mode Scale", kEnglish, 'S', false, false, false, 0},
    {57, "Mode Translation", kEnglish, 'T', false, false, false, 0},
    {61, "Next Key", kTranslated, 'K', false, false, false, 0},
    {62, "Prev Key", kTranslated, 'J', false, false, false, 0},
    {63, "Set Working Area Min", kTranslated, 'B', false, false, false, 0},
    {64, "Set Working Area Max", kTranslated, 'N', false, false, false, 0},
    {66, "Timeline Zoom Out", kTranslated, '-', false, false, false, 0},
    {65, "Timeline Zoom In", kTranslated, '\'', false, false, false, 0},
    {67, "Play", kTranslated, kKeySpace, false, false, false, 0},
    {68, "Prev Frame", kTranslated, kKeyLeft, false, false, false, 0},
    {69, "Next Frame", kTranslated, kKeyRight, false, false, false, 0},
    {70, "Shy Mode", kTranslated, 'S', false, false, true, 0},
    {71, "Show Time Depend Item", kTranslated, 'U', false, false, false, 0},
    {72, "Full Screen", kTranslated, kKeyEnter, false, false, true, ID_FULL_SCREEN},
    {73, "Full Screen Off", kTranslated, kKeyEsc, false, false, false, ID_FULL_SCREEN_OFF},
    {74, "Recent Project", kTranslated, 'P', true, true, true, ID_RECENT_PROJECT_FIRST},
};
// Adding or removing a row needs the count in the header changed with it, otherwise the build
// stops here.
static_assert(sizeof(kDefaults) / sizeof(kDefaults[0]) == ShortcutTable::kDefaultEntryCount);

// UTF-8 of a code point below 256 (the key character of a code).
std::string Latin1Character(int code) {
    // Only the low byte is used, so a caller asks KeyName first and comes here just for codes that
    // have no name.
    const auto byte = static_cast<unsigned char>(code & 0xFF);
    // Key code 0 means no key and gives an empty text, not a string holding a NUL character.
    if (byte == 0) return std::string();
    if (byte < 0x80) return std::string(1, static_cast<char>(byte));
    std::string text;
    // Codes from 0x80 need two bytes in UTF-8: the top two bits go into the lead byte and the low
    // six into the second. For 0xE9 that is 0xC3 0xA9.
    text += static_cast<char>(0xC0 | (byte >> 6));
    text += static_cast<char>(0x80 | (byte & 0x3F));
    return text;
}

// "shift ctrl alt keycode": three flags 0 or 1 and an integer, nothing else but blanks.
bool ParseBinding(const std::string& line, ShortcutEntry& binding) {
    // Works through the line with a moving pointer, one number at a time. "0 1 0 79" gives Ctrl
    // with key code 79, the letter O.
    const char* text = line.c_str();
    int values[4];
    for (int& value : values) {
        std::size_t used = 0;
        if (!numfmt::ParseInt(text, value, &used)) return false;
        text += used;
    }
    // Anything but blanks after the fourth number rejects the line, so "0 1 0 79 x" is no binding.
    for (; *text; ++text) {
        if (*text != ' ' && *text != '\t' && *text != '\r') return false;
    }
    // Just the three flags are checked for range; the key code is taken as it is.
    for (int i = 0; i < 3; ++i) {
        if (values[i] != 0 && values[i] != 1) return false;
    }
    // The target is written only after every check has passed, so a rejected line leaves it
    // unchanged.
    binding.shift = values[0] == 1;
    binding.ctrl = values[1] == 1;
    binding.alt = values[2] == 1;
    binding.keyCode = values[3];
    return true;
}

// False means the stream has ended. A last line without a line end still counts as a line.
bool ReadOneLine(std::istream& in, std::string& line) {
    if (!std::getline(in, line)) return false;
    StripTrailingCR(line);
    return true;
}

}  // namespace

// Gives an empty string for a key without a name of its own, which tells the callers to show the
// character instead. Enter, Esc and Space are named here although their codes fit in a byte,
// because they have no visible character.
std::string KeyName(int keyCode) {
    switch (keyCode) {
        case kKeyEnter: return "ENTER";
        case kKeyEsc: return "ESC";
        case kKeySpace: return "SPACE";
        case kKeyLeft: return "LEFT";
        case kKeyUp: return "UP";
        case kKeyRight: return "RIGHT";
        case kKeyDown: return "DOWN";
        case kKeyNumDecimal: return "NUM.";
        default: break;
    }
    // Both ranges are inclusive: 324 to 333 give NUM0 to NUM9, and 340 to 351 give F1 to F12.
    if (keyCode >= kKeyNum0 && keyCode <= kKeyNum0 + 9) return "NUM" + std::to_string(keyCode - kKeyNum0);
    if (keyCode >= kKeyF1 && keyCode <= kKeyF1 + 11) return "F" + std::to_string(keyCode - kKeyF1 + 1);
    return std::string();
}

// Maps a choice index to its key code: 1 to 12 are F1 to F12, 13 to 19 the arrows, Space, Esc and
// Enter, 20 to 29 the number pad's digits and 30 its decimal key. Index 0 and indexes outside
// these give 0, no key.
int SpecialKeyCode(int index) {
    if (index >= 1 && index <= 12) return kKeyF1 + index - 1;
    if (index >= 20 && index <= 29) return kKeyNum0 + index - 20;
    switch (index) {
        case 13: return kKeyLeft;
        case 14: return kKeyRight;
        case 15: return kKeyUp;
        case 16: return kKeyDown;
        case 17: return kKeySpace;
        case 18: return kKeyEsc;
        case 19: return kKeyEnter;
        case 30: return kKeyNumDecimal;
        default: return 0;
    }
}

// The inverse of SpecialKeyCode, found by trying each index, so the mapping is kept in one place.
// A plain character such as 'O' is not among the choices and gives 0.
int SpecialKeyIndex(int keyCode) {
    // SpecialKeyCode answers 0 for an index it does not know, so code 0 must not enter the search,
    // where it could match such an index.
    if (keyCode == 0) return 0;
    for (int index = 1; index < kSpecialKeyChoiceCount; ++index) {
        if (SpecialKeyCode(index) == keyCode) return index;
    }
    return 0;
}

// The translator has to be stored before the entries are built, as their labels are translated at
// that moment.
ShortcutTable::ShortcutTable(Translate translate) : translate_(std::move(translate)) {
    BuildDefaultEntries();
    for (const DefaultEntry& entry : kDefaults) {
        // Rows with menu id 0 add no pair. Command 50 has two rows but only the first carries the
        // id, so the pair is stored once.
        if (entry.menuId != 0) commandIds.push_back({entry.command, entry.menuId});
    }
}

// Without a translator the English text is used unchanged.
std::string ShortcutTable::Translated(const std::string& english) const {
    return translate_ ? translate_(english) : english;
}

// Replaces all entries, so it also discards every changed binding. Labels are fixed here and do
// not follow a later change of language until the entries are built again.
void ShortcutTable::BuildDefaultEntries() {
    entries.clear();
    for (const DefaultEntry& entry : kDefaults) {
        std::string label;
        switch (entry.label) {
            case kTranslated: label = Translated(entry.englishName); break;
            case kEnglish: label = entry.englishName; break;
            case kTogglePerspective: label = Translated("Toggle Perspective"); break;
        }
        AddEntry(entry.command, entry.englishName, label, entry.keyCode, entry.shift, entry.ctrl, entry.alt);
    }
}

void ShortcutTable::AddEntry(int command, const std::string& englishName, const std::string& label, int keyCode,
                             bool shift, bool ctrl, bool alt) {
    ShortcutEntry entry;
    entry.command = command;
    entry.englishName = englishName;
    // An empty label, for instance from a translation that yields nothing, falls back to the
    // English name.
    entry.label = label.empty() ? englishName : label;
    entry.keyCode = keyCode;
    entry.shift = shift;
    entry.ctrl = ctrl;
    entry.alt = alt;
    entries.push_back(std::move(entry));
}

// Modifiers come in the fixed order Alt, Shift, Ctrl, so the default of "Recent Project" reads
// "Alt-Shift-Ctrl-P". A position outside the table gives an empty text.
std::string ShortcutTable::AccelText(int position) const {
    if (position < 0 || position >= static_cast<int>(entries.size())) return std::string();
    const ShortcutEntry& entry = entries[position];
    std::string text;
    if (entry.alt) text += "Alt-";
    if (entry.shift) text += "Shift-";
    if (entry.ctrl) text += "Ctrl-";
    const std::string name = KeyName(entry.keyCode);
    text += name.empty() ? Latin1Character(entry.keyCode) : name;
    return text;
}

// Gives five cells in the order shift, ctrl, alt, key, label. An unset modifier is a single blank,
// and a position outside the table still gives five cells, all empty, so a caller can index them
// either way.
std::vector<std::string> ShortcutTable::RowTexts(int position) const {
    if (position < 0 || position >= static_cast<int>(entries.size())) return std::vector<std::string>(5);
    const ShortcutEntry& entry = entries[position];
    const std::string name = KeyName(entry.keyCode);
    return {entry.shift ? "shift" : " ", entry.ctrl ? "ctrl" : " ", entry.alt ? "alt" : " ",
            name.empty() ? Latin1Character(entry.keyCode) : name, entry.label};
}

// Returns a position in the table, or -1 when no entry has the command.
int ShortcutTable::FirstEntryOfCommand(int command) const {
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].command == command) return static_cast<int>(i);
    }
    return -1;
}

// With key text, the label and the accelerator are separated by a tab, as in "Open Project", tab,
// "Ctrl-O". Only the first entry's key is shown: by default "Toggle Perspective" shows 5 and not
// NUM5.
std::string ShortcutTable::CommandLabel(int command, bool withKeyText) const {
    const int position = FirstEntryOfCommand(command);
    if (position < 0) return std::string();
    std::string label = entries[position].label;
    // An entry without a key gets no tab either, so the label does not end in an empty
    // accelerator.
    if (withKeyText && entries[position].keyCode != 0) label += "\t" + AccelText(position);
    return label;
}

// Returns 0 for an unknown menu id, which works as "none" because the default commands start at 1.
int ShortcutTable::CommandOfMenuId(int menuId) const {
    for (const ShortcutCommandId& pair : commandIds) {
        if (pair.menuId == menuId) return pair.command;
    }
    return 0;
}

// The text "!!" marks a menu id that belongs to no command.
std::string ShortcutTable::MenuLabel(int menuId) const {
    const int command = CommandOfMenuId(menuId);
    return command == 0 ? std::string("!!") : CommandLabel(command, true);
}

std::string ShortcutTable::MenuLabelPlain(int menuId) const {
    const int command = CommandOfMenuId(menuId);
    return command == 0 ? std::string("!!") : CommandLabel(command, false);
}

std::vector<int> ShortcutTable::MenuIdsOfCommand(int command) const {
    std::vector<int> ids;
    for (const ShortcutCommandId& pair : commandIds) {
        if (pair.command == command) ids.push_back(pair.menuId);
    }
    return ids;
}

// The modifiers must match exactly, so Ctrl+O does not trigger an entry bound to O alone. When two
// entries hold the same binding, the earlier one in the table wins. The result is a position, not
// a command, or -1.
int ShortcutTable::FindBinding(int keyCode, bool shift, bool ctrl, bool alt) const {
    // Entries without a key hold code 0; this keeps an unknown key press from matching one of
    // them.
    if (keyCode == 0) return -1;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const ShortcutEntry& entry = entries[i];
        if (entry.keyCode == keyCode && entry.shift == shift && entry.ctrl == ctrl && entry.alt == alt) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Writes two lines for each entry: the English name, then shift, ctrl, alt and key code, the order
// ParseBinding expects. "Save Project As" is followed by "1 1 0 83" by default. The English name
// is used instead of the label so that the file does not depend on the language.
void ShortcutTable::WriteShortcuts(std::string& text) const {
    text += kBlockBegin;
    text += "\n";
    for (const ShortcutEntry& entry : entries) {
        text += entry.englishName + "\n";
        text += numfmt::Format("%d %d %d %d\n", entry.shift ? 1 : 0, entry.ctrl ? 1 : 0, entry.alt ? 1 : 0,
                               entry.keyCode);
    }
    text += kBlockEnd;
    text += "\n";
}

// Returns false, with the stream untouched, unless the line opens the block; otherwise it consumes
// lines up to the end line or the end of the stream and returns true. Entries the block does not
// mention keep their present binding.
bool ShortcutTable::ReadShortcuts(std::istream& in, const std::string& line) {
    std::string opening = line;
    StripTrailingCR(opening);
    if (opening != kBlockBegin) return false;
    std::string name;
    while (ReadOneLine(in, name) && name != kBlockEnd) {
        ShortcutEntry* named = nullptr;
        for (ShortcutEntry& entry : entries) {
            if (entry.englishName == name) {
                named = &entry;
                break;
            }
        }
        // Only the unknown name is skipped here. Its line of numbers is then read as a name,
        // matches no entry and is skipped in the same way, which brings the loop back in step.
        if (!named) continue;
        std::string values;
        // A block cut short after a name still ends at its end line.
        if (!ReadOneLine(in, values) || values == kBlockEnd) break;
        // Parsing goes into a temporary entry, so a malformed line leaves the named entry's
        // binding as it was and reading continues with the next name.
        ShortcutEntry binding;
        if (ParseBinding(values, binding)) {
            named->shift = binding.shift;
            named->ctrl = binding.ctrl;
            named->alt = binding.alt;
            named->keyCode = binding.keyCode;
        }
    }
    return true;
}

// The result tells whether the file could be read, not whether it held a shortcut block. Lines
// outside a block are ignored, and with several blocks the later one overrides the earlier for the
// names both contain.
bool ShortcutTable::ReadTemplateFile(const std::string& path) {
    std::string text;
    if (!ReadTextFileLines(path, text)) return false;
    std::istringstream in(text);
    std::string line;
    while (ReadOneLine(in, line)) ReadShortcuts(in, line);
    return true;
}
