#pragma once
// The key bindings of the main frame's commands. Still missing: the command table, the
// default bindings, dispatch and the "-ShortcutBegin" block. Until the table exists there
// is nothing to write: an empty block would wipe the user's bindings when read back.
#include <iosfwd>
#include <string>

class ShortcutMap_cls {
public:
    // Appends the shortcut block (nothing yet).
    void WriteShortcuts(std::string& text) const;
    // Takes the block when the line opens it (never yet).
    bool ReadShortcuts(std::istream& in, const std::string& line);
    // Key text of the first binding of a command ("" when none).
    std::string AccelText(int commandIndex) const;
};
