#include "core/LuaOptimize.h"

namespace {

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

bool ScriptUsesName(const std::string& text, const std::string& name) {
    if (name.empty()) return false;
    // Each search starts just after the first character of the previous occurrence, and an
    // occurrence at a search's start counts as having nothing before it.
    std::size_t from = 0;
    for (std::size_t at = text.find(name); at != std::string::npos; from = at + 1, at = text.find(name, from)) {
        const bool startsWord = at == from || !(IsAsciiLetter(text[at - 1]) || text[at - 1] == '_');
        const std::size_t after = at + name.size();
        const bool endsWord = after >= text.size() || !IsAsciiLetter(text[after]);
        if (startsWord && endsWord) return true;
    }
    return false;
}
