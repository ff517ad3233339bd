/*
 * Loads tables of floats from text files and serves them to Lua scripts through GetTableValue.
 * ReloadLuaTables compares each table's path setting with the path last handled; for a new one
 * LoadLuaTableFile reads, parses and publishes the file. A published table is never altered but
 * replaced by a new one, after which a generation counter goes up. Each reading thread keeps its
 * own pointers and renews them when that counter differs from the one it remembers. The tables are
 * shared by the whole process, while LuaTable_cls holds the settings.
 */
#include "scripting/LuaTable.h"

#include <algorithm>
#include <atomic>
#include <cstring>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "core/ByteSource.h"
#include "core/CommandItem.h"
#include "core/CommandPost.h"
#include "core/FileUtil.h"
#include "core/NumberFormat.h"
#include "core/TextUtil.h"
#include "scripting/LuaArgs.h"

LuaTable_cls* TheLuaTables = nullptr;

namespace {

using TablePtr = std::shared_ptr<const std::vector<float>>;

// The published tables. Readers keep a per-thread copy of the pointers and take new ones
// only when the generation moved, so a script's per-particle reads cost one atomic load.
std::array<TablePtr, LuaTable_cls::kTableCount>& PublishedTables() {
    // The pointers start out null and become empty tables when a LuaTable_cls is constructed,
    // hence the null tests in the readers.
    static std::array<TablePtr, LuaTable_cls::kTableCount> tables;
    return tables;
}
// Starts at 1 while a new ReaderCache holds 0, so a thread's first read fetches the tables.
std::atomic<std::uint64_t> TableGeneration{1};

void PublishTable(int n, std::vector<float> values) {
    // The table is stored before the counter goes up: a reader that sees the new generation then
    // also finds the new table. In the other order it could note the new number with the old table
    // and keep that. The caller must have checked n.
    std::atomic_store(&PublishedTables()[static_cast<std::size_t>(n)],
                      TablePtr(std::make_shared<const std::vector<float>>(std::move(values))));
    TableGeneration.fetch_add(1, std::memory_order_release);
}

void EmptyAllTables() {
    for (int n = 0; n < LuaTable_cls::kTableCount; ++n) PublishTable(n, {});
}

// Holds shared ownership, so a replaced table stays in memory until this thread reads again or
// ends.
struct ReaderCache {
    std::uint64_t generation = 0;
    std::array<TablePtr, LuaTable_cls::kTableCount> tables;
};

const std::vector<float>* ReaderTable(int n) {
    thread_local ReaderCache cache;
    // Read before the tables. If one is published in between, the cache holds newer tables under
    // an older number and simply refreshes at the next call; reading the number last could hide
    // that change.
    const std::uint64_t generation = TableGeneration.load(std::memory_order_acquire);
    if (cache.generation != generation) {
        for (int i = 0; i < LuaTable_cls::kTableCount; ++i) {
            cache.tables[static_cast<std::size_t>(i)] = std::atomic_load(&PublishedTables()[static_cast<std::size_t>(i)]);
        }
        cache.generation = generation;
    }
    // The pointer is borrowed from this thread's cache and may become invalid at the thread's next
    // call, so it must not be kept or passed to another thread.
    return cache.tables[static_cast<std::size_t>(n)].get();
}

const char* SkipSpace(const char* p) {
    while (*p == ' ' || *p == '\t' || *p == '\v' || *p == '\f') ++p;
    return p;
}

// A token of an optional sign and digits only, ended by white space or the line's end.
bool IsWholeNumberToken(const char* p, std::size_t& length) {
    const char* start = p;
    if (*p == '+' || *p == '-') ++p;
    const char* digits = p;
    while (*p >= '0' && *p <= '9') ++p;
    // The token must end at white space or the line's end: "12 0.5" gives length 2, whereas "1.5"
    // and "1e3" stop at a character that isn't allowed and are later read as plain values. A sign
    // without digits is refused too. `length` is written only on success.
    if (p == digits || !(*p == '\0' || *p == ' ' || *p == '\t' || *p == '\v' || *p == '\f')) return false;
    length = static_cast<std::size_t>(p - start);
    return true;
}

// The index of a whole-number token, clamped (an index beyond the table's size only has
// to stay beyond it).
std::int64_t IndexOfToken(const std::string& token) {
    long long value = 0;
    if (numfmt::ParseInt64(token.c_str(), value)) return value < 0 ? 0 : value;
    // When the parse fails the sign decides: a minus gives 0 like other negative indices, the rest
    // gives kMaxEntries, the first index that is too large.
    return token[0] == '-' ? 0 : LuaTable_cls::kMaxEntries;
}

}  // namespace

LuaTable_cls::LuaTable_cls() : Group("LuaTables", true) {
    for (int i = 0; i < kTableCount; ++i) {
        Group.Add(LuaTable[static_cast<std::size_t>(i)], "LuaTable" + std::to_string(i) + "=", "None");
    }
    // Also clears what an earlier object may have published, since the tables don't belong to the
    // object.
    EmptyAllTables();
    TheLuaTables = this;
}

LuaTable_cls::~LuaTable_cls() {
    // If a newer object has taken over, the tables are now in its use and stay as they are.
    if (TheLuaTables == this) {
        TheLuaTables = nullptr;
        EmptyAllTables();
    }
}

// Collects the entries first and sizes the table afterwards by the largest index. A line holds
// either an index and a value, or a value alone whose index is the line number counted from 0. The
// lines "0.5", "7 2" and "3.5" give entries 0, 7 and 2 and a table of eight values, with 0 in the
// gaps.
std::vector<float> ParseLuaTableText(const std::string& text, LuaTableTextNotes* notes) {
    LuaTableTextNotes seen;
    struct Entry {
        std::int64_t index;
        float value;
    };
    std::vector<Entry> entries;
    std::int64_t largest = 0;
    std::int64_t lineNumber = 0;
    std::size_t at = 0;
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) at = 3;
    // With <=, empty text and the empty piece after a final line break still pass through once;
    // the break at the end of the loop then stops it.
    while (at <= text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const char* p = SkipSpace(line.c_str());
        std::size_t wholeLength = 0;
        float value = 0.0f;
        std::size_t used = 0;
        bool stored = false;
        // Needs a number after the index. A lone "5" passes the token test but has nothing behind
        // it, so it falls through to the next test and becomes the value for its line.
        if (IsWholeNumberToken(p, wholeLength) && numfmt::ParseFloat(p + wholeLength, value)) {
            const std::int64_t index = IndexOfToken(std::string(p, wholeLength));
            entries.push_back({index, value});
            largest = std::max(largest, index);
            stored = true;
        }
        if (!stored && numfmt::ParseFloat(p, value, &used)) {
            entries.push_back({lineNumber, value});
            largest = std::max(largest, lineNumber);
            stored = true;
        }
        // `largest` stays too large for all later lines, so the test for 0 keeps the first line at
        // fault, counted from 1.
        if (stored && largest >= LuaTable_cls::kMaxEntries && seen.indexTooLarge == 0) seen.indexTooLarge = lineNumber + 1;
        // Blank lines aren't counted as lines or as dropped, yet they still use up a line number
        // and so shift the index of the plain values below them.
        if (*p != '\0') {
            ++seen.lines;
            if (!stored && seen.dropped++ == 0) {
                seen.firstDropped = lineNumber + 1;
                seen.firstDroppedText = line;
            }
        }
        ++lineNumber;
        if (end == text.size()) break;
        at = end + 1;
    }
    // Handed over before the size test, so the caller learns why the result is empty.
    if (notes) *notes = std::move(seen);
    // Tested before the allocation, so a single huge index can't demand the memory for it.
    if (largest >= LuaTable_cls::kMaxEntries) return {};
    std::vector<float> table(static_cast<std::size_t>(largest + 1), 0.0f);
    // Entries are applied in text order, so the last one for an index wins. Text without any
    // number gives a table with the single value 0.
    for (const Entry& entry : entries) table[static_cast<std::size_t>(entry.index)] = entry.value;
    return table;
}

LuaTableFileRead ReadLuaTableFile(const std::string& path) {
    LuaTableFileRead read;
    const std::string file = "The Lua table file " + path;
    ByteSource source;
    if (!source.Open(path, ByteSource::Compression::Plain)) {
        read.problem = "Can't read the Lua table file " + path + ": " + FileReadProblem(path);
        return read;
    }
    // Checked before the buffer is sized from it, which limits the memory one file can take.
    if (source.StoredBytes() > LuaTable_cls::kMaxFileBytes) {
        read.problem = "Lua table file too large (more than " + numfmt::Int(LuaTable_cls::kMaxFileBytes >> 20) +
                       " MB): " + path;
        return read;
    }
    std::string bytes;
    bytes.resize(static_cast<std::size_t>(source.StoredBytes()));
    const std::int64_t got = source.Read(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    if (source.Failed() || got < 0) {
        read.problem = "Can't read the Lua table file " + path + ": reading it failed";
        return read;
    }
    bytes.resize(static_cast<std::size_t>(got));
    const std::string text = TextFileLinesOf(bytes.data(), bytes.size());
    const bool binary = std::any_of(text.begin(), text.end(), [](char c) {
        // As a signed char, a byte from 0x80 up would be negative and count as a control byte, so
        // UTF-8 text would be refused.
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 && c != '\t' && c != '\n' && c != '\v' && c != '\f';
    });
    if (binary) {
        read.problem = file + " is not a text file (it holds control bytes); the table keeps its values";
        return read;
    }
    LuaTableTextNotes notes;
    read.values = ParseLuaTableText(text, &notes);
    // From here on the values count, even when a problem is also reported: dropped lines or an
    // index that is too large don't stop the caller from publishing.
    read.usable = true;
    if (notes.indexTooLarge > 0) {
        read.problem = file + " has an index above " + numfmt::Int(LuaTable_cls::kMaxEntries - 1) + " (line " +
                       numfmt::Int(notes.indexTooLarge) + "); the table is left empty";
    } else if (notes.dropped > 0) {
        constexpr std::size_t kShownText = 40;
        // Cuts at the offset of a character rather than a byte, so a multi-byte character isn't
        // split.
        std::string shown = notes.firstDroppedText.substr(0, Utf8OffsetOfCharacter(notes.firstDroppedText, kShownText));
        if (shown.size() < notes.firstDroppedText.size()) shown += "...";
        read.problem = file + ": " + numfmt::Int(notes.dropped) + " of " + numfmt::Int(notes.lines) +
                       " lines hold no number and were dropped, the first line " + numfmt::Int(notes.firstDropped) +
                       ": " + shown;
    }
    return read;
}

bool LoadLuaTableFile(LuaTable_cls& /*tables*/, int n, const std::string& path) {
    if (n < 0 || n >= LuaTable_cls::kTableCount) return false;
    LuaTableFileRead read = ReadLuaTableFile(path);
    // Tables come with projects and are read at a paint: the status line counts the problem.
    if (!read.problem.empty()) commandpost::PostProblem(read.problem);
    // Keeps the table published before. Problem and usability are separate: a file with dropped
    // lines is both reported and published.
    if (!read.usable) return false;
    PublishTable(n, std::move(read.values));
    return true;
}

bool ReloadLuaTables(LuaTable_cls& tables, bool force) {
    bool changed = false;
    for (int n = 0; n < LuaTable_cls::kTableCount; ++n) {
        // Holds the setting as written, not the path that is opened, so the comparison below works
        // without touching the disk.
        std::string& remembered = tables.loadedPaths[static_cast<std::size_t>(n)];
        // An emptied entry differs from "None" and from any real path, so forcing reloads
        // unchanged files as well.
        if (force) remembered.clear();
        const std::string& path = tables.LuaTable[static_cast<std::size_t>(n)].valueText;
        if (path == "None") {
            if (remembered != "None") {
                PublishTable(n, {});
                changed = true;
            }
            remembered = "None";
        } else if (path != remembered) {
            if (LoadLuaTableFile(tables, n, PathToOpen(path))) changed = true;
            // Remembered even when loading failed, so a bad file is reported once and not on every
            // call; a changed path or `force` tries again.
            remembered = path;
        }
    }
    // Classes, colours and alphas of the frame on screen were computed from the old values.
    if (changed) FrameRebuildPending = true;
    // Repeats `force`; whether a table changed is passed on through FrameRebuildPending alone.
    return force;
}

std::shared_ptr<const std::vector<float>> LuaTableValues(int n) {
    if (n < 0 || n >= LuaTable_cls::kTableCount) return std::make_shared<const std::vector<float>>();
    // Reads the published pointer directly and shares ownership, so the result can be kept or
    // handed to another thread. It is never null: a bad number gives an empty table.
    TablePtr table = std::atomic_load(&PublishedTables()[static_cast<std::size_t>(n)]);
    return table ? table : std::make_shared<const std::vector<float>>();
}

void RegisterGetTableValue(std::vector<luaL_Reg>& functions, const std::string& text) {
    if (text.find("GetTableValue") != std::string::npos) functions.push_back({"GetTableValue", GetTableValue});
}

int GetTableValue(lua_State* L) {
    // The entry's index comes first, the table's number second. A missing argument reads as 0, so
    // a call with only an index uses table 0.
    const std::int32_t index = luaargs::Int32(L, 1);
    const std::int32_t n = luaargs::Int32(L, 2);
    lua_settop(L, 0);
    double value = 0.0;
    if (n >= 0 && n < LuaTable_cls::kTableCount) {
        const std::vector<float>* table = ReaderTable(n);
        if (table && index >= 0 && static_cast<std::size_t>(index) < table->size()) {
            value = (*table)[static_cast<std::size_t>(index)];
        }
    }
    // Pushed in every case: a bad table number or an index past the end gives 0 rather than nil,
    // so scripts can calculate with the result directly.
    lua_pushnumber(L, value);
    return 1;
}
