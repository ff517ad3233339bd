#include "app/ShortcutMap.h"

void ShortcutMap_cls::WriteShortcuts(std::string&) const {}
bool ShortcutMap_cls::ReadShortcuts(std::istream&, const std::string&) { return false; }
std::string ShortcutMap_cls::AccelText(int) const { return std::string(); }
