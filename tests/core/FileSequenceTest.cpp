/*
 * Checks how a path becomes a numbered file sequence, how file names are made from it and how its
 * files on disk are counted. SetPattern splits the path into prefix, format, suffix, digit count
 * and first number. GetFileName then adds index * step to that first number, or takes the number
 * from a Lua script, and can put an L or R tag into the name. CalcMaxOffset probes the disk and
 * stores the result that FileCount returns, so it has to run before the count means anything.
 */
#include <gtest/gtest.h>

#include "tests/support/PostRecorder.h"

#include <climits>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "core/CommandPost.h"
#include "core/FileSequence.h"
#include "core/MainMenuId.h"
#include "core/NumberFormat.h"
#include "tests/support/TestSupport.h"

using tv3test::TempDir;
using tv3test::WriteAll;

namespace {

using tv3test::PostRecorder;

// Both ends are included, so 0 to -1 writes nothing. A failed ASSERT leaves just this helper: the
// calling test runs on with the files written so far.
void MakeFiles(const TempDir& dir, const char* pattern, int first, int last) {
    for (int n = first; n <= last; ++n) {
        ASSERT_TRUE(WriteAll(dir.File(numfmt::Format(pattern, n)), "x"));
    }
}

}  // namespace

TEST(FileSequence, NewSequenceIsEmpty) {
    FileSequence_cls seq;
    EXPECT_EQ(seq.Pattern(), "");
    EXPECT_EQ(seq.StartOffset(), 0);
    EXPECT_EQ(seq.Step(), 1);
    // -1 stands for "no number in the name" here and "not counted yet" in FileCount. A count that
    // finds no file gives 0 instead.
    EXPECT_EQ(seq.DigitCount(), -1);
    EXPECT_EQ(seq.FileCount(), -1);
}

TEST(FileSequence, ClassifiesEveryFormOfPath) {
    struct Case {
        const char* path;
        int start;
        int digits;
        int offset;
        const char* prefix;
        const char* format;
        const char* suffix;
    };
    // The start argument matters for a printf pattern; digits in a name bring their own first
    // number, so snap0120.dat with start 7 begins at 120. Digits count when they end the base
    // name, which stops at the first dot after its first character: snap.0001.dat has no number,
    // .hidden5 has one. After digits the suffix is all that follows (.dat.gz), after a pattern
    // just the last extension (.gz).
    const Case cases[] = {
        {"/d/snap%04d.dat", 5, 4, 5, "/d/snap", "/d/snap%04d.dat", ".dat"},
        {"/d/snap0120.dat", 7, 4, 120, "/d/snap", "/d/snap%04d.dat", ".dat"},
        {"/d/a12.dat.gz", 0, 2, 12, "/d/a", "/d/a%02d.dat.gz", ".dat.gz"},
        {"/d/x%02d.dat.gz", 3, 2, 3, "/d/x", "/d/x%02d.dat.gz", ".gz"},
        {"/d/image.png", 9, -1, 0, "/d/image", "/d/image.png", ".png"},
        {"/d/noext", 0, -1, 0, "/d/noext", "/d/noext", ""},
        {"/d/f0000000012.dat", 0, 10, 12, "/d/f", "/d/f%010d.dat", ".dat"},
        {"/d/.hidden5", 0, 1, 5, "/d/.hidden", "/d/.hidden%01d", ""},
        {"/d/snap.0001.dat", 0, -1, 0, "/d/snap", "/d/snap.0001.dat", ".0001.dat"},
        // A name without a folder stays relative.
        {"snap007.dat", 0, 3, 7, "snap", "snap%03d.dat", ".dat"},
        // Digits beyond the 32-bit range are not a frame number.
        {"/d/f99999999999.dat", 0, -1, 0, "/d/f99999999999", "/d/f99999999999.dat", ".dat"},
        // '%' in a picked path is a character; the format pattern escapes it.
        {"/d/50%off/r%s_0003.dat", 0, 4, 3, "/d/50%off/r%s_", "/d/50%%off/r%%s_%04d.dat", ".dat"},
        {"/d/x%5d.png", 0, -1, 0, "/d/x%5d", "/d/x%5d.png", ".png"},
    };
    for (const Case& c : cases) {
        FileSequence_cls seq;
        seq.SetPattern(c.path, c.start, 2);
        EXPECT_EQ(seq.Pattern(), c.path);
        EXPECT_EQ(seq.DigitCount(), c.digits) << c.path;
        EXPECT_EQ(seq.StartOffset(), c.offset) << c.path;
        EXPECT_EQ(seq.Prefix(), c.prefix) << c.path;
        EXPECT_EQ(seq.FormatPattern(), c.format) << c.path;
        EXPECT_EQ(seq.Suffix(), c.suffix) << c.path;
        EXPECT_EQ(seq.Step(), 2) << c.path;
    }
}

TEST(FileSequence, PlainPercentDKeepsPrefixAndSuffix) {
    // The constructor classifies a first path, so that values left over from it can be told from
    // new ones below.
    FileSequence_cls seq("/d/a7.txt");
    seq.SetPattern("/d/p%d.txt", 4, 1);
    // A conversion without a width gives 0 digits, which differs from the -1 of a name without a
    // number.
    EXPECT_EQ(seq.DigitCount(), 0);
    EXPECT_EQ(seq.StartOffset(), 4);
    EXPECT_EQ(seq.FormatPattern(), "/d/p%d.txt");
    EXPECT_EQ(seq.Prefix(), "/d/a") << "left from the previous path";
    EXPECT_EQ(seq.Suffix(), ".txt");
    // 4 + 8 = 12. The name follows the new pattern although Prefix() still holds the old path's
    // value.
    EXPECT_EQ(seq.GetFileName(8), "/d/p12.txt");
}

TEST(FileSequence, EmptyOrOverlongPathKeepsTheClassification) {
    FileSequence_cls seq;
    seq.SetPattern("/d/snap%03d.dat", 2, 1);
    // An empty path replaces the stored pattern and the step, but the start of 9 is dropped
    // together with the classification.
    seq.SetPattern("", 9, 3);
    EXPECT_EQ(seq.Pattern(), "");
    EXPECT_EQ(seq.Step(), 3);
    EXPECT_EQ(seq.DigitCount(), 3);
    EXPECT_EQ(seq.StartOffset(), 2);
    EXPECT_EQ(seq.FormatPattern(), "/d/snap%03d.dat");

    // At 1209 characters this path is stored whole, yet its trailing 12 does not become a number
    // and the digit count stays 3.
    const std::string longPath = "/d/" + std::string(1200, 'a') + "12.dat";
    seq.SetPattern(longPath, 0, 1);
    EXPECT_EQ(seq.Pattern(), longPath);
    EXPECT_EQ(seq.DigitCount(), 3) << "an overlong base is not searched";
    EXPECT_EQ(seq.FormatPattern(), "/d/snap%03d.dat");
}

TEST(FileSequence, FileNamesTable) {
    struct Case {
        const char* path;
        int start;
        int step;
        int index;
        int tag;
        const char* name;
    };
    // The number is start + index * step: 5 + 3 * 2 gives 0011. Tag 1 adds L and tag 2 adds R;
    // other values add nothing. The tag goes before the number or, in a name without one, before
    // the last extension, so a.dat.gz becomes a.datR.gz. The width is a minimum that includes a
    // minus sign: -4 in three places is -04, and 100 in two places stays 100.
    const Case cases[] = {
        {"/d/snap%04d.dat", 5, 2, 3, 0, "/d/snap0011.dat"},
        {"/d/snap0120.dat", 0, 1, 0, 0, "/d/snap0120.dat"},
        {"/d/snap0120.dat", 0, 1, 5, 0, "/d/snap0125.dat"},
        {"/d/p%d.txt", 0, 1, 12, 0, "/d/p12.txt"},
        {"/d/image.png", 0, 1, 0, 0, "/d/image.png"},
        {"/d/image.png", 0, 1, 77, 0, "/d/image.png"},
        {"/d/n%02d.dat", 0, 1, 100, 0, "/d/n100.dat"},  // wider than the digits
        {"/d/n%03d.dat", 0, 1, -4, 0, "/d/n-04.dat"},
        {"/d/a12.dat.gz", 0, 1, 3, 0, "/d/a15.dat.gz"},
        {"snap007.dat", 0, 1, 1, 0, "snap008.dat"},
        {"/o/img%04d.png", 0, 1, 7, 1, "/o/imgL0007.png"},
        {"/o/img%04d.png", 0, 1, 7, 2, "/o/imgR0007.png"},
        {"/o/img%04d.png", 0, 1, 7, 3, "/o/img0007.png"},
        {"/o/img0001.png", 0, 1, 2, 1, "/o/imgL0003.png"},
        {"/o/out.png", 0, 1, 5, 2, "/o/outR.png"},
        {"/o/out.png", 0, 1, 5, 1, "/o/outL.png"},
        {"/o/out.png", 0, 1, 5, 7, "/o/out.png"},
        {"/o/a.dat.gz", 0, 1, 0, 2, "/o/a.datR.gz"},
        {"out", 0, 1, 0, 1, "outL"},
        // Stray '%' stay as they are; tags go before the one number conversion.
        {"/o/50%off/r%s_0003.dat", 0, 1, 1, 0, "/o/50%off/r%s_0004.dat"},
        {"/o/50%off/r%s_0003.dat", 0, 1, 1, 1, "/o/50%off/r%s_L0004.dat"},
        {"/o/50%/img%04d.png", 0, 1, 7, 1, "/o/50%/imgL0007.png"},
        {"/o/100%%/x.png", 0, 1, 3, 0, "/o/100%%/x.png"},
        {"/o/%n%s%.png", 0, 1, 3, 0, "/o/%n%s%.png"},
        {"/o/%n%s%.png", 0, 1, 3, 2, "/o/%n%s%R.png"},
        {"/o/x%5d.png", 0, 1, 3, 0, "/o/x%5d.png"},
    };
    for (const Case& c : cases) {
        FileSequence_cls seq;
        seq.SetPattern(c.path, c.start, c.step);
        EXPECT_EQ(seq.GetFileName(c.index, c.tag), c.name)
            << c.path << " index " << c.index << " tag " << c.tag;
    }
}

TEST(FileSequence, FileNumbersWrapInThirtyTwoBits) {
    FileSequence_cls seq;
    seq.SetPattern("/d/f%d", INT_MAX, 1);
    // INT_MAX + 1 has to come out as INT_MIN. Signed overflow is undefined in C++, so a plain int
    // addition could not promise this.
    EXPECT_EQ(seq.GetFileName(1), "/d/f" + numfmt::Int(INT_MIN));
}

TEST(FileSequence, ResetPatternNumbersASingleFile) {
    FileSequence_cls seq("/d/image.png");
    // The conversion goes in before the extension, and numbering begins at 0 with step 1, whatever
    // single file was named before.
    seq.ResetPattern();
    EXPECT_EQ(seq.Pattern(), "/d/image%04d.png");
    EXPECT_EQ(seq.DigitCount(), 4);
    EXPECT_EQ(seq.StartOffset(), 0);
    EXPECT_EQ(seq.Step(), 1);
    EXPECT_EQ(seq.GetFileName(3), "/d/image0003.png");
}

TEST(FileSequence, IndexScripts) {
    struct Case {
        const char* script;
        const char* name;  // for index 3 of /d/f%d.txt with start 0, step 1
        bool logged;
    };
    // The script's result replaces the number. Fractions are cut, values that are no number
    // (including NaN) give 0, and values too large are clamped to INT_MAX. A script that fails to
    // compile or run falls back to the ordinary number, here 3, and logs one line.
    const Case cases[] = {
        {"return index * 10", "/d/f30.txt", false},
        {"return index + 0.9", "/d/f3.txt", false},   // truncated
        {"return -index", "/d/f-3.txt", false},
        {"return 'x'", "/d/f0.txt", false},           // not a number
        {"return '12'", "/d/f12.txt", false},         // a numeric string converts
        {"return 0/0", "/d/f0.txt", false},
        {"return 1e20", "/d/f2147483647.txt", false}, // clamped
        {"return nil + 1", "/d/f3.txt", true},        // run-time error
        {"return )", "/d/f3.txt", true},              // compile error
        {"return io.open('x')", "/d/f3.txt", true},   // no file access in scripts
        {"return os.remove('x')", "/d/f3.txt", true},
    };
    for (const Case& c : cases) {
        // Created anew for each row, so that the lines counted below belong to this script alone.
        PostRecorder log;
        FileSequence_cls seq;
        seq.SetPattern("/d/f%d.txt", 0, 1);
        EXPECT_EQ(seq.GetFileName(3, 0, c.script), c.name) << c.script;
        const std::vector<std::string> lines = log.LogLines();
        if (c.logged) {
            ASSERT_EQ(lines.size(), 1u) << c.script;
            const std::string& line = lines[0];
            const std::string context = "FileSequence";
            // The line must be longer than the context it ends with, which proves that there is
            // some message in front of it.
            ASSERT_GT(line.size(), context.size()) << "a Lua message comes first";
            EXPECT_EQ(line.substr(line.size() - context.size()), context) << line;
        } else {
            EXPECT_TRUE(lines.empty()) << c.script << ": " << (lines.empty() ? "" : lines[0]);
        }
    }
}

TEST(FileSequence, IndexScriptGetsTheIndexNotTheNumberAndTagsStillApply) {
    FileSequence_cls seq;
    seq.SetPattern("/o/img%04d.png", 100, 5);
    // Without a script, index 2 would give 100 + 2 * 5 = 110. The script returns the bare 2, which
    // is still padded to four digits and tagged.
    EXPECT_EQ(seq.GetFileName(2, 1, "return index"), "/o/imgL0002.png");
}

namespace {

// Lua calls this with its arguments on the stack. luaL_checknumber raises a Lua error if the first
// is not a number, and the returned 1 is the count of results, not a status.
int Twice(lua_State* L) {
    lua_pushnumber(L, 2 * luaL_checknumber(L, 1));
    return 1;
}

// The hook sees the script's text and appends what it offers to that script. This is a plain
// substring search, so "Twice" anywhere in the text is enough.
void OfferTwice(std::vector<luaL_Reg>& functions, const std::string& script) {
    if (script.find("Twice") != std::string::npos) functions.push_back({"Twice", Twice});
}

}  // namespace

TEST(FileSequence, ScriptFunctionHookFillsTableC) {
    // The hook is set on the class, not on one sequence, so it has to be taken out again at the
    // end or later tests would run with it.
    FileSequence_cls::SetScriptFunctionHook(OfferTwice);
    FileSequence_cls seq;
    seq.SetPattern("/d/f%d", 0, 1);
    EXPECT_EQ(seq.GetFileName(21, 0, "return C.Twice(index)"), "/d/f42");
    {
        PostRecorder log;
        // C.Other is nil, so calling it is a run-time error: the name falls back to number 4 and
        // one line is logged.
        EXPECT_EQ(seq.GetFileName(4, 0, "return C.Other(index)"), "/d/f4");
        EXPECT_EQ(log.LogLines().size(), 1u) << "only the functions a script names are offered";
    }
    FileSequence_cls::SetScriptFunctionHook(nullptr);
}

TEST(FileSequence, FileNamesFromManyThreadsAtOnce) {
    FileSequence_cls seq;
    seq.SetPattern("/d/s%05d.dat", 0, 1);
    std::vector<std::thread> workers;
    // Each thread writes to its own element, so the counters need no lock. They are read after the
    // joins.
    std::vector<int> wrong(8, 0);
    for (int t = 0; t < 8; ++t) {
        workers.emplace_back([&, t] {
            // Odd indices run a script and even ones do not, so both ways run at once on the
            // shared sequence. Index 3 expects 6, index 4 expects 4. The tag depends on the
            // thread: t % 3 gives none, L or R.
            for (int i = 0; i < 200; ++i) {
                const std::string script = (i % 2) ? "return index * 2" : "";
                const int expected = (i % 2) ? 2 * i : i;
                if (seq.GetFileName(i, t % 3, script) !=
                    numfmt::Format("/d/s%s%05d.dat", t % 3 == 1 ? "L" : t % 3 == 2 ? "R" : "", expected)) {
                    ++wrong[t];
                }
            }
        });
    }
    for (std::thread& worker : workers) worker.join();
    for (int t = 0; t < 8; ++t) EXPECT_EQ(wrong[t], 0) << "thread " << t;
}

TEST(FileSequence, CountsFilesWithFewProbes) {
    struct Case {
        int last;  // files 0..last exist; -1 for none
        bool found;
        int count;
    };
    const Case cases[] = {{234, true, 235}, {99, true, 100}, {0, true, 1}, {1000, true, 1001}, {-1, false, 0}};
    for (const Case& c : cases) {
        // A fresh folder for each row: files left from a longer row would make a shorter one count
        // too many.
        TempDir dir;
        MakeFiles(dir, "s%04d.dat", 0, c.last);
        FileSequence_cls seq;
        seq.SetPattern(dir.File("s%04d.dat"), 0, 1);
        EXPECT_EQ(seq.CalcMaxOffset(), c.found) << "last " << c.last;
        EXPECT_EQ(seq.FileCount(), c.count) << "last " << c.last;
    }
}

TEST(FileSequence, CountingFollowsStartAndStepAndGzTwins) {
    TempDir dir;
    // Numbers 5, 7, ... 27: twelve files for start 5, step 2.
    for (int n = 5; n <= 27; n += 2) ASSERT_TRUE(WriteAll(dir.File(numfmt::Format("o%03d.dat", n)), "x"));
    FileSequence_cls odd;
    odd.SetPattern(dir.File("o%03d.dat"), 5, 2);
    // A failed count ends the test here, since the number checked next would mean nothing.
    ASSERT_TRUE(odd.CalcMaxOffset());
    EXPECT_EQ(odd.FileCount(), 12);

    // First file plain, the others compressed: counted in full.
    MakeFiles(dir, "m%03d.dat", 0, 0);
    MakeFiles(dir, "m%03d.dat.gz", 1, 149);
    FileSequence_cls mixed;
    // The picked name supplies three digits and first number 0. Later numbers exist just as .gz,
    // so the total of 1 + 149 depends on the twin being tried for m001.dat and those after it.
    mixed.SetPattern(dir.File("m000.dat"), 0, 1);
    ASSERT_TRUE(mixed.CalcMaxOffset());
    EXPECT_EQ(mixed.FileCount(), 150);

    // Only compressed files: the first probe opens the plain name only.
    MakeFiles(dir, "z%03d.dat.gz", 0, 20);
    FileSequence_cls packed;
    packed.SetPattern(dir.File("z%03d.dat"), 0, 1);
    // Unlike the mixed case there is no plain first file, so the result is 0 although 21
    // compressed files exist.
    EXPECT_FALSE(packed.CalcMaxOffset());
    EXPECT_EQ(packed.FileCount(), 0);

    // Names ending in .gz find their plain twins.
    MakeFiles(dir, "g%03d.txt.gz", 0, 0);
    MakeFiles(dir, "g%03d.txt", 1, 30);
    FileSequence_cls twins;
    twins.SetPattern(dir.File("g000.txt.gz"), 0, 1);
    // The reverse of the mixed case: the pattern ends in .gz and numbers 1 to 30 exist without it,
    // giving 1 + 30 files.
    ASSERT_TRUE(twins.CalcMaxOffset());
    EXPECT_EQ(twins.FileCount(), 31);
}

TEST(FileSequence, CountingSingleFilesAndStepZero) {
    TempDir dir;
    FileSequence_cls single(dir.File("missing.png"));
    EXPECT_TRUE(single.CalcMaxOffset()) << "a single file counts without touching the disk";
    EXPECT_EQ(single.FileCount(), 1);

    MakeFiles(dir, "s%02d.dat", 0, 3);
    FileSequence_cls still;
    // With step 0 every index names s00.dat. A search for the first missing file would find none,
    // so the count has to be 1 although four files are there.
    still.SetPattern(dir.File("s%02d.dat"), 0, 0);
    ASSERT_TRUE(still.CalcMaxOffset()) << "step 0 names one file for every index";
    EXPECT_EQ(still.FileCount(), 1);

    // The count survives a new pattern until the owner counts again.
    still.SetPattern(dir.File("other%02d.dat"), 0, 1);
    EXPECT_EQ(still.FileCount(), 1);
}

// A pattern read from a project is used as written when its first file is there (a
// backslash is a legal character of a name), else with slashes when that form's first
// file is (a project made on Windows).
TEST(FileSequence, StoredPatternsNameTheFormWhoseFirstFileIsThere) {
    TempDir dir;
    // The names below are relative, so this has to come before the first of them. Declared after
    // dir, it is also destroyed before dir.
    tv3test::InFolder inside(dir.Path());
    std::filesystem::create_directories("run");
    std::filesystem::create_directories("win");
    // Where a backslash is an ordinary character, run\img_0000.png is a file directly in the
    // temporary folder, separate from img_0000.png in the folder run.
    for (const char* file : {"run\\img_0000.png", "run\\img_0001.png", "run/img_0000.png", "win/shot_0005.png",
                             "win/shot_0006.png"}) {
        ASSERT_TRUE(WriteAll(file, "x")) << file;
    }
    // The start decides which first file is looked for: the win files begin at 5, so start 5
    // switches to slashes, while start 0 looks for number 0000, finds it in neither form and
    // leaves the pattern as stored.
    const struct {
        const char* stored;
        int start;
        const char* found;
    } cases[] = {
        {"run\\img_%04d.png", 0, "run\\img_%04d.png"},    // both forms there: as written
        {"win\\shot_%04d.png", 5, "win/shot_%04d.png"},   // slashed first file there
        {"win\\shot_%04d.png", 0, "win\\shot_%04d.png"},  // no first file either way
        {"win\\shot_0005.png", 0, "win/shot_0005.png"},   // the number in the name starts it
        {"gone\\img_%04d.png", 0, "gone\\img_%04d.png"},
        {"run/img_%04d.png", 0, "run/img_%04d.png"},
    };
    for (const auto& c : cases) EXPECT_EQ(PatternToOpen(c.stored, c.start), c.found) << c.stored << " from " << c.start;

    FileSequence_cls written(PatternToOpen("run\\img_%04d.png"));
    ASSERT_TRUE(written.CalcMaxOffset());
    // Two files show that the backslash form was counted; the slashed form has just img_0000.png
    // and would give 1.
    EXPECT_EQ(written.FileCount(), 2);
}
