#include "core/FileSequence.h"

#include <atomic>
#include <climits>
#include <cmath>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "core/CommandPost.h"
#include "core/FileUtil.h"
#include "core/LuaBase.h"
#include "core/NumberFormat.h"
#include "core/NumberPattern.h"

namespace {

std::atomic<FileSequence_cls::ScriptFunctionHook> gScriptFunctionHook{nullptr};

// Bases longer than this are not searched for a trailing number.
constexpr std::size_t kMaxBaseLength = 1000;

// A path taken apart the way the sequences need it: the folder with its trailing
// separator (kept exactly as given), and the name split at its last extension.
struct PathParts {
    std::string folder;  // "" or ".../"
    std::string stem;    // the name without its last extension
    bool hasExt = false;
    std::string ext;     // without the dot
};

PathParts SplitPath(const std::string& path) {
    PathParts parts;
    const std::size_t slash = path.rfind('/');
    const std::size_t nameBegin = slash == std::string::npos ? 0 : slash + 1;
    parts.folder = path.substr(0, nameBegin);
    std::string name = path.substr(nameBegin);
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0) {  // a leading dot does not start an extension
        parts.hasExt = true;
        parts.ext = name.substr(dot + 1);
        name.erase(dot);
    }
    parts.stem = std::move(name);
    return parts;
}

// Literal text inside a format pattern.
std::string EscapePercent(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        out += c;
        if (c == '%') out += '%';
    }
    return out;
}

// 32-bit arithmetic of the file numbers, wrapping instead of overflowing.
int32_t Wrap32(int64_t value) { return static_cast<int32_t>(static_cast<uint32_t>(value)); }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

void FileSequence_cls::SetScriptFunctionHook(ScriptFunctionHook hook) { gScriptFunctionHook = hook; }

FileSequence_cls::FileSequence_cls(const std::string& path) { SetPattern(path, 0, 1); }

void FileSequence_cls::SetPattern(const std::string& path, int32_t start, int32_t newStep) {
    step = newStep;
    pattern = path;
    if (pattern.empty()) return;
    const int position = FindNumberFormat();
    if (position >= 0) {
        SplitAtFormat(static_cast<std::size_t>(position));
        startOffset = start;
    } else {
        FindNumberInName(start);
    }
}

int FileSequence_cls::FindNumberFormat() {
    for (int n = 1; n <= 9; ++n) {
        const std::string conversion = "%0" + numfmt::Int(n) + "d";
        const std::size_t hit = pattern.find(conversion);
        if (hit != std::string::npos) {
            digitCount = n;
            startOffset = 0;
            return static_cast<int>(hit);
        }
    }
    return -1;
}

void FileSequence_cls::SplitAtFormat(std::size_t position) {
    prefix = pattern.substr(0, position);
    formatPattern = pattern;
    const PathParts parts = SplitPath(pattern);
    suffix = parts.hasExt ? "." + parts.ext : std::string();
}

void FileSequence_cls::FindNumberInName(int32_t start) {
    if (pattern.find("%d") != std::string::npos) {
        digitCount = 0;
        formatPattern = pattern;
        startOffset = start;
        return;
    }
    // Strip every extension: a12.dat.gz collects ".dat.gz" and leaves a12.
    PathParts parts = SplitPath(pattern);
    std::string collected;
    std::string name = pattern.substr(parts.folder.size());
    for (;;) {
        const std::size_t dot = name.rfind('.');
        if (dot == std::string::npos || dot == 0) break;
        collected.insert(0, name.substr(dot));
        name.erase(dot);
    }
    // Names are joined to their own folder text, so a name without a folder stays relative.
    const std::string base = parts.folder + name;
    if (base.size() > kMaxBaseLength) return;

    std::size_t digitsBegin = base.size();
    while (digitsBegin > 0 && IsDigit(base[digitsBegin - 1])) --digitsBegin;
    const std::string digits = base.substr(digitsBegin);
    int value = 0;
    // A digit run beyond the 32-bit range cannot be a frame number: the file stands alone.
    const bool numbered = !digits.empty() && numfmt::ParseInt(digits.c_str(), value);
    if (!numbered) {
        startOffset = 0;
        digitCount = -1;
        prefix = base;
        formatPattern = pattern;
        suffix = collected;
        return;
    }
    prefix = base.substr(0, digitsBegin);
    startOffset = value;
    digitCount = static_cast<int32_t>(digits.size());
    formatPattern = EscapePercent(prefix) + "%0" + numfmt::Int(digitCount) + "d" + EscapePercent(collected);
    suffix = collected;
}

int32_t FileSequence_cls::ScriptNumber(int32_t index, int32_t number, const std::string& script) const {
    std::vector<luaL_Reg> functions;
    if (const ScriptFunctionHook hook = gScriptFunctionHook.load()) hook(functions, script);
    functions.push_back({nullptr, nullptr});

    LuaBase_cls lua;
    const std::string text = ScriptFunctionText("index", script);
    const int status = lua.RunChunk(text, functions.size() > 1 ? functions.data() : nullptr);
    lua_State* L = lua.State();
    if (!L) {
        commandpost::PostLog("not enough memoryFileSequence");  // what Lua says when it cannot allocate
        return number;
    }
    if (status != LUA_OK) {
        LogLuaError(L, "FileSequence");  // the compile message
        return number;
    }
    lua_getglobal(L, "script");
    lua_pushnumber(L, static_cast<lua_Number>(index));
    if (lua_pcall(L, 1, 1, 0) != LUA_OK) {
        LogLuaError(L, "FileSequence");
        return number;
    }
    int isNumber = 0;
    const double result = static_cast<double>(lua_tonumberx(L, -1, &isNumber));
    lua_pop(L, 1);
    // A non-number (or NaN) reads as 0; numbers beyond the 32-bit range are clamped.
    if (!isNumber || std::isnan(result)) return 0;
    if (result >= static_cast<double>(INT32_MAX)) return INT32_MAX;
    if (result <= static_cast<double>(INT32_MIN)) return INT32_MIN;
    return static_cast<int32_t>(result);
}

std::string FileSequence_cls::GetFileName(int32_t index, int tag, const std::string& script) const {
    int32_t number = Wrap32(static_cast<int64_t>(index) * step + startOffset);
    if (!script.empty()) number = ScriptNumber(index, number, script);

    // A path without a number is a literal name.
    const bool numbered = digitCount != -1;
    if (tag == kNoTag) return numbered ? numpattern::Expand(formatPattern, number) : formatPattern;

    const char* letter = tag == kLeftTag ? "L" : tag == kRightTag ? "R" : "";
    if (numbered) {
        const numpattern::Conversion conversion = numpattern::FindConversion(formatPattern);
        if (conversion.found) {
            std::string tagged = formatPattern;
            tagged.insert(conversion.begin, letter);
            return numpattern::Expand(tagged, number);
        }
    }
    // No number to stand in front of: the letter goes before the extension.
    const PathParts parts = SplitPath(numbered ? numpattern::Expand(formatPattern, number) : formatPattern);
    return parts.folder + parts.stem + letter + (parts.hasExt ? "." + parts.ext : std::string());
}

bool FileSequence_cls::CalcMaxOffset() {
    if (digitCount == -1) {
        fileCount = 1;
        return true;
    }
    fileCount = 0;
    if (!CanOpenForReading(GetFileName(0))) return false;
    if (step == 0) {
        // Every index names the same file; probing would never end.
        fileCount = 1;
        return true;
    }
    // Strides of 100 while files are found, then 10, then 1: about count / 100 + 21 probes.
    int64_t count = 0;
    int64_t base = 0;
    int64_t stride = 1000;
    for (;;) {
        if (stride == 1) {
            ++count;
            break;
        }
        stride /= 10;
        const int64_t probe = base + stride;
        if (probe > INT32_MAX) continue;  // beyond any index a caller can ask for
        const std::string name = GetFileName(static_cast<int32_t>(probe));
        const std::string twin = FileExtension(name) == "gz" ? name.substr(0, name.size() - 3) : name + ".gz";
        if (!CanOpenForReading(name) && !CanOpenForReading(twin)) continue;
        count += stride;
        base += stride;
        stride *= 10;
    }
    fileCount = static_cast<int32_t>(std::min<int64_t>(count, INT32_MAX));
    return true;
}

void FileSequence_cls::ResetPattern() { SetPattern(prefix + "%04d" + suffix, 0, 1); }

std::string FirstFileOf(const std::string& pattern, int32_t startOffset, int32_t step, const std::string& script) {
    FileSequence_cls sequence;
    sequence.SetPattern(pattern, startOffset, step);
    return sequence.GetFileName(0, FileSequence_cls::kNoTag, script);
}

std::string PatternToOpen(const std::string& stored, int32_t startOffset, int32_t step) {
    return PathToOpen(stored, [&](const std::string& pattern) {
        return PathIsThere(FirstFileOf(pattern, startOffset, step));
    });
}
