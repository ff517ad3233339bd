// The Lua tables: the file format, reloading by path, GetTableValue, and readers racing a
// reload.
#include <gtest/gtest.h>

#include <atomic>
#include <fcntl.h>
#include <sys/stat.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

extern "C" {
#include <lua.h>
}

#include "core/CommandItem.h"
#include "core/LuaBase.h"
#include "core/ProblemCount.h"
#include "scripting/LuaReadFunctions.h"
#include "scripting/LuaTable.h"
#include "tests/support/PostRecorder.h"
#include "tests/support/TestSupport.h"

namespace {

// Covers the number tables that scripts read with GetTableValue, from the text of a file to the
// value a script gets. A path assigned in the settings object is read by ReloadLuaTables, which
// skips a path it has already tried unless forced; the values land in storage outside the fixture,
// where LuaTableValues and the scripts find them. A changed table asks for a frame rebuild, and a
// refused file or dropped line goes to the log and the problem count. The last test runs readers
// on several threads during reloads.
TEST(LuaTableText, LinesGiveValuesOrIndexValuePairs) {
    // A lone number goes to the slot of its line, counted from 0, so 4 on the third line lands in
    // slot 2. Two numbers are index and value: a negative index becomes 0, a repeated one
    // overwrites, and one above 65535 empties the whole table. In "3 abc" the second word is no
    // number, so 3 counts as a lone value. Text that gives no values still yields one 0.
    const struct {
        const char* text;
        std::vector<float> table;
    } cases[] = {
        {"10\n20\n30\n", {10, 20, 30}},
        {"1.5\n2.5\n3.5\n", {1.5f, 2.5f, 3.5f}},
        {"0 1.0\n5 2.0\n", {1, 0, 0, 0, 0, 2}},
        {"-3 7\n", {7}},
        {"", {0}},
        {"nothing here\n# none\n", {0}},
        {"70000 1\n", {}},
        {"65535 1\n", [] {
             std::vector<float> t(65536, 0.0f);
             t.back() = 1;
             return t;
         }()},
        {"x\n\n4\n", {0, 0, 4}},
        {"2 5\n2 6\n", {0, 0, 6}},
        {"1\r\n2\r\n", {1, 2}},
        {"3 abc\n", {3}},
        {"1e1\n 7 8 9\n", {10, 0, 0, 0, 0, 0, 0, 8}},
        {"99999999999999999999 1\n", {}},
        {"-99999999999999999999 4\n", {4}},
        {"\xEF\xBB\xBF" "5\n", {5}},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseLuaTableText(c.text), c.table) << c.text;
}

class LuaTableTest : public ::testing::Test {
protected:
    std::string Write(const std::string& name, const std::string& text) {
        const std::string path = dir.File(name);
        EXPECT_TRUE(tv3test::WriteAll(path, text));
        return path;
    }
    // Returns a copy, so a result already taken does not change with a later reload. The result of
    // LuaTableValues is dereferenced unchecked, so it must be valid for an unassigned table as
    // well.
    std::vector<float> Values(int n) { return *LuaTableValues(n); }
    // Whether a reload asked for the frames to be built again since the last call.
    static bool TakeRebuild() { return FrameRebuildPending.exchange(false); }
    double Get(const std::string& arguments) {
        LuaBase_cls lua;
        const std::string text = "return C.GetTableValue(" + arguments + ")";
        EXPECT_EQ(lua.RunChunk(text, ReadFunctionsFor(text)), LUA_OK);
        // Exactly one result is expected whatever the arguments, unlike the particle getters,
        // which may return none.
        EXPECT_EQ(lua_gettop(lua.State()), 1);
        return lua_tonumber(lua.State(), 1);
    }

    tv3test::TempDir dir;
    LuaTable_cls tables;
    tv3test::PostRecorder posts;
};

TEST_F(LuaTableTest, ReloadFollowsThePaths) {
    const std::string a = Write("a.txt", "10\n20\n30\n");
    const std::string b = Write("b.txt", "0 1.0\n5 2.0\n");
    tables.LuaTable[0].valueText = a;
    tables.LuaTable[7].valueText = b;
    // Drops a request left by earlier code, so that the check below sees only this reload.
    TakeRebuild();
    // The result is false although two tables are read, so it does not tell whether anything
    // changed; the rebuild flag does.
    EXPECT_FALSE(ReloadLuaTables(tables, false));
    EXPECT_EQ(Values(0), (std::vector<float>{10, 20, 30}));
    EXPECT_EQ(Values(7), (std::vector<float>{1, 0, 0, 0, 0, 2}));
    EXPECT_TRUE(Values(3).empty());
    // Every changed table rebuilds the frames drawn with the old values, and only then.
    EXPECT_TRUE(TakeRebuild());

    // An unchanged path is not read again; a forced reload reads every assigned table.
    Write("a.txt", "4\n");
    ReloadLuaTables(tables, false);
    EXPECT_EQ(Values(0), (std::vector<float>{10, 20, 30}));
    EXPECT_FALSE(TakeRebuild());
    EXPECT_TRUE(ReloadLuaTables(tables, true));
    EXPECT_EQ(Values(0), std::vector<float>{4});
    EXPECT_TRUE(TakeRebuild());

    // "None" empties; back to the same file reads it again.
    tables.LuaTable[0].valueText = "None";
    ReloadLuaTables(tables, false);
    EXPECT_TRUE(Values(0).empty());
    EXPECT_TRUE(TakeRebuild());
    // The table is already empty, so a second reload with "None" must not ask for another rebuild.
    ReloadLuaTables(tables, false);
    EXPECT_FALSE(TakeRebuild());
    Write("a.txt", "8\n");
    tables.LuaTable[0].valueText = a;
    ReloadLuaTables(tables, false);
    EXPECT_EQ(Values(0), std::vector<float>{8});
    EXPECT_TRUE(TakeRebuild());

    // A missing file keeps what the table held, and is not tried again until the path changes.
    tables.LuaTable[7].valueText = dir.File("missing.txt");
    ReloadLuaTables(tables, false);
    EXPECT_EQ(Values(7), (std::vector<float>{1, 0, 0, 0, 0, 2}));
    // The failed path is recorded as if it had been loaded; that is what stops a new attempt and a
    // new log line on each reload.
    EXPECT_EQ(tables.loadedPaths[7], dir.File("missing.txt"));
    EXPECT_FALSE(TakeRebuild());
    EXPECT_EQ(posts.TakeLogLines(),
              std::vector<std::string>{"Can't read the Lua table file " + dir.File("missing.txt") + ": there is no such file"});
}

// A table file is read as every text file is: its encoding found from its bytes, any of
// the three line ends.
TEST_F(LuaTableTest, FilesOfEveryEncodingAndLineEndGiveTheSameTable) {
    // Widens each ASCII character to two bytes behind a byte order mark, with the zero byte first
    // for big-endian. The braces build a string of two characters, so the zero is kept and does
    // not end it.
    const auto utf16 = [](const std::string& text, bool bigEndian) {
        std::string units = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
        for (char c : text) units += bigEndian ? std::string{'\0', c} : std::string{c, '\0'};
        return units;
    };
    // The literals are split after a hex escape because C++ would take a following hex digit such
    // as C into the escape. In the last row the second line has no number, so slot 1 stays 0 and
    // 30 still lands in slot 2.
    const struct {
        const char* what;
        std::string bytes;
        std::vector<float> table;
    } cases[] = {
        {"LF", "10\n20\n30\n", {10, 20, 30}},
        {"CR LF", "10\r\n20\r\n30", {10, 20, 30}},
        {"CR", "10\r20\r30\r", {10, 20, 30}},
        {"UTF-8 with its mark", "\xEF\xBB\xBF" "10\n20\n30\n", {10, 20, 30}},
        {"UTF-16 little-endian", utf16("10\r\n20\r\n30\r\n", false), {10, 20, 30}},
        {"UTF-16 big-endian, CR", utf16("10\r20\r30", true), {10, 20, 30}},
        {"Windows-1252, CR", "10\r\xB0" "C\r30", {10, 0, 30}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case has its own file name, so the path changes and an unforced reload reads it.
        tables.LuaTable[0].valueText = Write(std::string(c.what) + ".txt", c.bytes);
        ReloadLuaTables(tables, false);
        EXPECT_EQ(Values(0), c.table);
    }
}

// A file that cannot be used keeps the table's values; one whose lines give nothing loses
// them; either way one log line names the file and what was refused or dropped, and the
// status line counts it (a project's table file is read where no box shows).
TEST_F(LuaTableTest, EveryRefusedFileOrDroppedLineIsLoggedAndCounted) {
    // Opening a pipe for reading normally waits for a writer, and there is none here, so a reload
    // that opened it that way would hang.
    const std::string fifo = dir.File("pipe.txt");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const struct {
        const char* what;
        std::string path;
        // 5 means the earlier values were kept, 0 that the file was read but gave nothing, and an
        // empty table that an index was too large.
        std::vector<float> table;
        std::string logged;  // "" for nothing
    } cases[] = {
        {"binary junk", Write("junk.bin", std::string("\x7F" "ELF\x02\x01\x01\0\0\0\x03\0>\0", 14) + "\x10\x40"), {5},
         "The Lua table file " + dir.File("junk.bin") + " is not a text file (it holds control bytes); the table keeps its values"},
        {"Lua code", Write("code.lua", "function f(x)\n  return x * 2\nend\n"), {0},
         "The Lua table file " + dir.File("code.lua") +
             ": 3 of 3 lines hold no number and were dropped, the first line 1: function f(x)"},
        {"a note among numbers", Write("noted.txt", "1\n\n# measured in 2026 with the long probe, second series\n3\n"), {1, 0, 0, 3},
         "The Lua table file " + dir.File("noted.txt") +
             ": 1 of 3 lines hold no number and were dropped, the first line 3: # measured in 2026 with the long probe, ..."},
        {"index too large", Write("large.txt", "1\n70000 2\n"), {},
         "The Lua table file " + dir.File("large.txt") + " has an index above 65535 (line 2); the table is left empty"},
        {"missing", dir.File("gone.txt"), {5}, "Can't read the Lua table file " + dir.File("gone.txt") + ": there is no such file"},
        {"a pipe", fifo, {5}, "Can't read the Lua table file " + fifo + ": it is a pipe (FIFO), not a file"},
        {"a folder", dir.Path(), {5}, "Can't read the Lua table file " + dir.Path() + ": it is a folder, not a file"},
        {"good", Write("good.txt", "4\n"), {4}, ""},
    };
    const std::string five = Write("five.txt", "5\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Loading five.txt before each case gives the table a known value to keep or lose, and
        // changes the path so that the next reload really reads.
        tables.LuaTable[1].valueText = five;
        ReloadLuaTables(tables, false);
        tables.LuaTable[1].valueText = c.path;
        // Log lines and the problem count are reset after the preparing reload, so only the case
        // itself is measured. The good file also needs this, as it expects a count of 0 and an
        // empty last text.
        posts.Clear();
        problemcount::LogShown();
        ReloadLuaTables(tables, false);
        EXPECT_EQ(Values(1), c.table);
        EXPECT_EQ(posts.TakeLogLines(), c.logged.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.logged});
        EXPECT_EQ(problemcount::Count(), c.logged.empty() ? 0u : 1u);
        EXPECT_EQ(problemcount::LastText(), c.logged);
    }
    problemcount::LogShown();
}

TEST_F(LuaTableTest, AHugeFileIsRefusedBySizeWithOneLogLine) {
    const std::string path = dir.File("huge.txt");
    const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    // ftruncate sets the length without writing data, so the test needs neither the disk space nor
    // the time of a real file that size.
    ASSERT_EQ(::ftruncate(fd, std::int64_t{1} << 30), 0) << "a sparse 1 GB file";
    ::close(fd);
    tables.LuaTable[2].valueText = Write("small.txt", "3\n");
    ReloadLuaTables(tables, false);
    tables.LuaTable[2].valueText = path;
    ReloadLuaTables(tables, false);
    EXPECT_EQ(Values(2), std::vector<float>{3}) << "the table keeps its values";
    const std::vector<std::string> lines = posts.TakeLogLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(path), std::string::npos);
    // TakeLogLines has emptied the recorder, so any line found now would come from this second
    // reload.
    ReloadLuaTables(tables, false);
    EXPECT_TRUE(posts.LogLines().empty()) << "the same path is not tried again";
}

TEST_F(LuaTableTest, GetTableValueReadsTablesZeroToSeven) {
    tables.LuaTable[1].valueText = Write("t.txt", "10\n20\n30\n");
    ReloadLuaTables(tables, false);
    // The first argument is the index, the second the table. Both are cut to whole numbers, so "1,
    // 1.9" reads slot 1 of table 1, which is 20. An index or table out of range gives 0, not an
    // error.
    const struct {
        const char* arguments;
        double value;
    } cases[] = {
        {"0, 1", 10},   {"2, 1", 30},   {"2.7, 1", 30}, {"3, 1", 0},     {"-1, 1", 0},      {"0, 8", 0},
        {"0, -1", 0},   {"0, 0", 0},    {"1, 1.9", 20}, {"'1', '1'", 20}, {"0/0, 1", 10},   {"1e300, 1", 0},
        {"0, 1e300", 0}, {"", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(Get(c.arguments), c.value) << c.arguments;
}

TEST_F(LuaTableTest, ReadersRacingAReloadSeeWholeTables) {
    // Table 0 alternates between all-1 and all-2 tables of different lengths; every read
    // sees one of them, never a mix, a freed table or a half-filled one.
    std::string ones;
    std::string twos;
    // The lengths differ so that a reader using the size of one table with the data of the other
    // would go wrong.
    for (int i = 0; i < 4000; ++i) ones += "1\n";
    for (int i = 0; i < 9000; ++i) twos += "2\n";
    const std::string pathOnes = Write("ones.txt", ones);
    const std::string pathTwos = Write("twos.txt", twos);
    tables.LuaTable[0].valueText = pathOnes;
    // Table 0 is filled before the threads start; otherwise an early reader would get 0 from an
    // empty table and count it as bad.
    ReloadLuaTables(tables, false);

    std::atomic<bool> stop{false};
    std::atomic<int> bad{0};
    std::vector<std::thread> readers;
    for (int r = 0; r < 8; ++r) {
        // r is captured by value because the loop variable changes and ends while the threads
        // still run.
        readers.emplace_back([&, r] {
            // Each thread has its own Lua state, since one state must not be used by several
            // threads at once.
            LuaBase_cls lua;
            // The index stays below 4000, the length of the shorter table, so a 0 can only come
            // from a bad read and not from running past the end.
            const std::string text =
                "local bad = 0\n"
                "for k = 1, 2000 do\n"
                "  local v = C.GetTableValue((k * 7 + " + std::to_string(r) + ") % 4000, 0)\n"
                "  if v ~= 1 and v ~= 2 then bad = bad + 1 end\n"
                "end\n"
                "return bad";
            while (!stop.load()) {
                if (lua.RunChunk(text, ReadFunctionsFor(text)) != LUA_OK) {
                    ++bad;
                    break;
                }
                bad += static_cast<int>(lua_tointeger(lua.State(), -1));
                // The stack is emptied after each run, or the results would pile up in a state
                // that is used many times.
                lua_settop(lua.State(), 0);
            }
        });
    }
    for (int k = 0; k < 200; ++k) {
        // The first step takes twos because ones is already loaded. The path then changes on every
        // step, so each of the 200 reloads reads a file and replaces the table.
        tables.LuaTable[0].valueText = k % 2 ? pathOnes : pathTwos;
        ReloadLuaTables(tables, false);
    }
    stop = true;
    // The joins come before the check, so no reader can still add to bad when it is read.
    for (std::thread& reader : readers) reader.join();
    EXPECT_EQ(bad.load(), 0);
}

}  // namespace
