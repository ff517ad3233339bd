// Seeded mutation test of the whole-file readers (plain and gzip), the line readers, the
// project and configuration reader and the file-name patterns: damaged inputs are read,
// and nothing may crash, read past what it holds (the sanitizer build watches) or ask for
// memory out of proportion to the file.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "core/ByteSource.h"
#include "core/ConfItem.h"
#include "core/ConfItemArray.h"
#include "core/ConfItemGroup.h"
#include "core/FileSequence.h"
#include "core/FileUtil.h"
#include "core/NumberPattern.h"
#include "core/SettingsFile.h"
#include "tests/support/AllocationWatch.h"
#include "tests/support/Mutation.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr std::uint64_t kSeed = 17;
constexpr int kMutants = 200;
// A gzip mutant costs zlib's state on both sides: fewer of them.
constexpr int kGzipMutants = 100;

// Item groups of a project: scalars and arrays in a block and as bare lines, so that a
// damaged project reaches the item parsers.
struct ProjectOwners {
    ConfItemSTR_cls version, memo;
    ConfItemGroup frameGroup{"FrameMainConfList", true};
    ConfItemINT_cls maxFrame;
    ConfItemFLOATARRAY_cls markers;
    ConfItemGroup timeLineGroup{"TimeLine", true};
    ConfItemINTARRAY_cls bodyCodes;
    ConfItemFLOAT_cls scale;
    ConfItemGroup loaderGroup{"DataLoader", true};
    SettingsFile settings;

    ProjectOwners() {
        frameGroup.Add(version, "VersionProject=", "1.09");
        frameGroup.Add(memo, "MemoString=", "Memo");
        timeLineGroup.Add(maxFrame, "TimeMaxFrame=", "100");
        timeLineGroup.Add(markers, "TimeMarkers=", "0 0.25 0.5 1");
        loaderGroup.Add(bodyCodes, "GrammerBody=", "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16");
        loaderGroup.Add(scale, "LoaderScale=", "1");
        settings.AddGroupBlock(SettingsSection::FrameMainConfList, SettingsReadPlace::FrameMainConfList, &frameGroup);
        settings.AddGroupBlock(SettingsSection::TimeLine, SettingsReadPlace::TimeLine, &timeLineGroup);
        settings.AddGroupLines(SettingsSection::DataLoaderBlock, SettingsReadPlace::LoaderGroups, &loaderGroup);
    }
};

std::string ProjectText() {
    ProjectOwners owners;
    std::string text = owners.settings.BuildText(SettingsFileKind::Project);
    for (int i = 0; i < 40; ++i) text += "Key" + std::to_string(i) + "=" + std::to_string(i * 7) + " 0.5 -2\r\n";
    // A script longer than a kept line.
    text += "Expression=return " + std::string(300, 'x') + "\n";
    return text + "\xEF\xBB\xBF\xC3\xA9 caf\xE9\n";  // a stray mark, UTF-8 and a Windows-1252 byte
}

double MillisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

TEST(FileReadMutation, WholeFileAndLineReadersPlainAndGzip) {
    tv3test::TempDir dir(tv3test::MutantBase());
    const std::string good = ProjectText();
    for (const char* name : {"project.txt", "project.txt.gz"}) {
        SCOPED_TRACE(name);
        const std::string path = dir.File(name);
        const bool gzip = IsGzPath(path);
        tv3test::Mutator mutator(kSeed);
        const auto start = std::chrono::steady_clock::now();
        const int mutants = gzip ? kGzipMutants : kMutants;
        for (int m = 0; m < mutants; ++m) {
            const std::string damaged = mutator.Damage(good, {}, true);
            // Gzip files are damaged as stored, or before compression.
            ASSERT_TRUE(gzip && m % 2 == 1 ? tv3test::WriteGzip(path, damaged) : tv3test::WriteAll(path, damaged));
            const std::size_t stored = static_cast<std::size_t>(std::max<std::int64_t>(FileSize(path), 0));
            SCOPED_TRACE("mutant " + std::to_string(m) + " of seed " + std::to_string(kSeed));
            tv3test::AllocationWatch watch;
            std::string bytes, lines;
            std::size_t size = 0;
            if (ReadFileToString(bytes, path)) EXPECT_EQ(bytes.back(), '\0');
            if (auto buffer = ReadFileToBuffer(path, size)) EXPECT_EQ(buffer[size - 1], '\0');
            EXPECT_GE(CountFileLines(path), 0);
            ReadTextFileLines(path, lines);
            ByteSource source;
            if (source.Open(path)) {
                ByteLineReader reader(source, 254);
                std::string line;
                while (reader.Next(line)) EXPECT_LE(line.size(), 254u);
                source.Finish();
            }
            ProjectOwners owners;
            owners.settings.Read(path);
            // Gzip data may expand 1032 times (deflate's limit); the collecting reader works in
            // chunks of half a mebibyte. Text decoding may triple a byte.
            const std::size_t limit = gzip ? 2 * 1024 * 1024 + 4 * 1032 * stored : 128 * 1024 + 8 * stored;
            EXPECT_LE(watch.LargestBytes(), limit);
        }
        std::printf("%s: %d mutants in %.0f ms\n", name, mutants, MillisecondsSince(start));
    }
}

TEST(FileReadMutation, FileNamePatterns) {
    tv3test::TempDir dir(tv3test::MutantBase());
    const std::string good = dir.File("frame_%04d_%%_x%d.png");
    tv3test::Mutator mutator(kSeed);
    const auto start = std::chrono::steady_clock::now();
    for (int m = 0; m < 20 * kMutants; ++m) {
        std::string pattern = mutator.Damage(good, {}, true);
        pattern.erase(std::remove(pattern.begin(), pattern.end(), '\0'), pattern.end());
        SCOPED_TRACE(pattern);
        const long long number = static_cast<long long>(mutator.Below(4)) - 1 + (m % 3 == 0 ? 2147483647LL : 0);
        const numpattern::Conversion conversion = numpattern::FindConversion(pattern);
        if (conversion.found) EXPECT_LE(conversion.begin + conversion.length, pattern.size());
        const std::string expanded = numpattern::Expand(pattern, number);
        // A width cannot make a name longer than the pattern and the widest number.
        EXPECT_LE(expanded.size(), pattern.size() + 32 + static_cast<std::size_t>(std::max(conversion.width, 0)));
        if (m % 50 == 0) {
            FileSequence_cls files;
            files.SetPattern(pattern, static_cast<std::int32_t>(number % 100), 1);
            files.CalcMaxOffset();
            EXPECT_LE(files.GetFileName(3).size(), expanded.size() + 64);
        }
    }
    std::printf("patterns: %d mutants in %.0f ms\n", 20 * kMutants, MillisecondsSince(start));
}

}  // namespace
