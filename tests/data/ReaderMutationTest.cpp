// Seeded mutation test of the snapshot readers (binary, ASCII, PDC), the external position
// file and the grammar files: damaged copies of a good file are read as a load reads them.
// Nothing may crash or touch memory it should not (the sanitizer build watches), a count
// never exceeds what the file holds, the log says a few lines at most, and no single
// allocation is out of proportion to the file (measured in the sanitizer build).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/FileUtil.h"
#include "data/BinarySnapReader.h"
#include "data/DataLoader.h"
#include "data/ExternalPositionFile.h"
#include "data/GrammerBase.h"
#include "data/PDCReader.h"
#include "data/SnapData.h"
#include "data/ThreadAsciiReader.h"
#include "tests/data/PdcFile.h"
#include "tests/support/AllocationWatch.h"
#include "tests/support/Mutation.h"
#include "tests/support/PostRecorder.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr std::uint64_t kSeed = 17;
constexpr int kMutants = 250;
// A gzip mutant costs zlib's state on both sides: fewer of them.
constexpr int kGzipMutants = 100;
constexpr int kParticles = 12;
// Fixed costs of a read (zlib's state and window, a line block, thread records) that any
// file, however small, may have.
constexpr std::size_t kFixedBytes = 96 * 1024;
// zlib's collecting reader works in chunks of half a mebibyte.
constexpr std::size_t kGzipFixedBytes = 1024 * 1024 + 128 * 1024;

// A snapshot sized by a header's count, with every array a reader may fill.
struct Target {
    explicit Target(std::int64_t count) {
        snap.Kind = SNAP_INTERPOLATION_HERMITE;
        snap.HasId = snap.HasRadius = snap.HasValue1 = snap.HasColor = 1;
        allocated = snap.Allocate(count);
    }
    // What a reader thread is handed: no arrays for an empty snapshot.
    SnapDataView Arrays() const { return snap.View ? *snap.View : SnapDataView{}; }
    SnapData_cls snap;
    bool allocated = false;
};

// Reads every mutant of `good` with `read` (which returns the particle count it sized a
// snapshot with, or -1 when the file was refused) and checks what the reader may not do.
// `heldBytesPerParticle`: the fewest bytes of the file one particle needs (0: no count).
struct MutationRun {
    const char* what;
    std::string good;
    std::string name;  // the file's name: its extension says whether it is gzip
    std::vector<tv3test::CountField> counts;
    bool text = false;
    std::int64_t heldBytesPerParticle = 0;
    std::function<std::int64_t(const std::string& path)> read;
};

void RunMutants(const MutationRun& run) {
    SCOPED_TRACE(run.what);
    tv3test::TempDir dir(tv3test::MutantBase());
    tv3test::Mutator mutator(kSeed);
    const bool gzip = IsGzPath(run.name);
    const std::string path = dir.File(run.name);
    ASSERT_TRUE(tv3test::WriteAll(path, run.good));
    ASSERT_GE(run.read(path), 0) << "the good file reads";
    const auto start = std::chrono::steady_clock::now();
    const int mutants = gzip ? kGzipMutants : kMutants;
    for (int m = 0; m < mutants; ++m) {
        // Gzip files are damaged as stored, or before compression (their counts).
        std::string bytes = mutator.Damage(run.good, run.counts, run.text);
        if (gzip && m % 2 == 1) {
            ASSERT_TRUE(tv3test::WriteGzip(path, bytes));
        } else {
            ASSERT_TRUE(tv3test::WriteAll(path, bytes));
        }
        const std::size_t stored = static_cast<std::size_t>(std::max<std::int64_t>(FileSize(path), 0));
        SCOPED_TRACE("mutant " + std::to_string(m) + " of seed " + std::to_string(kSeed) + ", " +
                     std::to_string(stored) + " bytes");
        tv3test::PostRecorder log;
        tv3test::AllocationWatch watch;
        const std::int64_t count = run.read(path);
        if (run.heldBytesPerParticle > 0 && !gzip) {
            EXPECT_LE(count, static_cast<std::int64_t>(stored) / run.heldBytesPerParticle + 1);
        }
        // Gzip data may expand up to 1032 times (deflate's limit) before it is read.
        const std::size_t fixed = gzip ? kGzipFixedBytes : kFixedBytes;
        const std::size_t expansion = gzip ? 1032 : 1;
        EXPECT_LE(watch.LargestBytes(), fixed + 64 * expansion * stored);
        EXPECT_LE(log.LogLines().size(), 4u);
    }
    std::printf("%s: %d mutants in %.0f ms\n", run.what, mutants,
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
}

// ---- Simple binary ----

GrammarLayout BinaryLayout(bool vertical) {
    GrammarLayout layout;
    layout.HeadCodes = {GRAMMAR_HEAD_TIME, GRAMMAR_HEAD_NUMBER};
    layout.BodyCodes = {GRAMMAR_ITEM_POSITION, GRAMMAR_ITEM_VELOCITY, GRAMMAR_ITEM_ID, GRAMMAR_ITEM_TYPE,
                        GRAMMAR_ITEM_RADIUS, GRAMMAR_ITEM_COLOR_RGBA};
    layout.Vertical = vertical;
    return layout;
}

std::string BinaryFile(const GrammarLayout& layout) {
    std::string bytes;
    tv3test::AppendBytes(bytes, 2.5f);
    tv3test::AppendBytes(bytes, static_cast<std::int32_t>(kParticles));
    const int items = layout.Vertical ? static_cast<int>(layout.BodyCodes.size()) : 1;
    for (int column = 0; column < items; ++column) {
        for (int i = 0; i < kParticles; ++i) {
            for (std::size_t k = 0; k < layout.BodyCodes.size(); ++k) {
                if (layout.Vertical && static_cast<int>(k) != column) continue;
                switch (layout.BodyCodes[k]) {
                    case GRAMMAR_ITEM_POSITION:
                    case GRAMMAR_ITEM_VELOCITY:
                        for (int c = 0; c < 3; ++c) tv3test::AppendBytes(bytes, static_cast<float>(i + c));
                        break;
                    case GRAMMAR_ITEM_RADIUS: tv3test::AppendBytes(bytes, 0.5f * i); break;
                    default: tv3test::AppendBytes(bytes, static_cast<std::int32_t>(i)); break;
                }
            }
        }
    }
    return bytes;
}

std::int64_t ReadBinary(const std::string& path, const GrammarLayout& layout) {
    const BinaryHeaderInfo info = ReadBinaryHeader(path, layout);
    if (!info.Opened) return -1;
    EXPECT_GE(info.Count, 0);
    EXPECT_LE(info.Count, std::max(info.CountInFile, std::int64_t{0}));
    Target target(info.Count);
    if (!target.allocated) return -1;
    ReadBinaryBody(path, layout, target.Arrays(), info.Count, info.CountInFile, nullptr);
    return info.Count;
}

TEST(ReaderMutation, BinarySnapshots) {
    for (const bool vertical : {false, true}) {
        const GrammarLayout layout = BinaryLayout(vertical);
        const std::int64_t record = layout.BodyRecordSize();
        for (const char* name : {"snap.bin", "snap.bin.gz"}) {
            RunMutants({vertical ? "vertical binary" : "horizontal binary", BinaryFile(layout), name, {{4, false}},
                        false, record, [&](const std::string& path) { return ReadBinary(path, layout); }});
        }
    }
}

// ---- Simple ASCII ----

TEST(ReaderMutation, AsciiSnapshots) {
    std::string text = "2.5\n" + std::to_string(kParticles) + "\n";
    for (int i = 0; i < kParticles; ++i) {
        text += std::to_string(i) + " " + std::to_string(0.5 * i) + " -" + std::to_string(i) + " " +
                std::to_string(100 + i) + " 1.5\n";
    }
    for (const bool vertical : {false, true}) {
        GrammarLayout layout;
        layout.HeadCodes = {GRAMMAR_HEAD_TIME, GRAMMAR_HEAD_NUMBER};
        layout.BodyCodes = {GRAMMAR_ITEM_POSITION, GRAMMAR_ITEM_ID, GRAMMAR_ITEM_RADIUS};
        layout.Vertical = vertical;
        const auto read = [layout](const std::string& path) -> std::int64_t {
            const AsciiHeaderInfo info = ReadAsciiHeader(path, layout, 0);
            if (!info.Opened) return -1;
            EXPECT_LE(info.Count, info.CountInFile);
            Target target(info.Count);
            if (!target.allocated) return -1;
            target.snap.CountInFile = info.CountInFile;
            ThreadAsciiReader_cls::ReadFile(path, layout, target.snap, nullptr);
            return info.Count;
        };
        for (const char* name : {"snap.txt", "snap.txt.gz"}) {
            // Every particle needs a line of its own: at least its line feed.
            RunMutants({vertical ? "vertical ASCII" : "horizontal ASCII", text, name, {}, true, 1, read});
        }
    }
}

// ---- PDC ----

TEST(ReaderMutation, PdcSnapshots) {
    std::vector<double> positions, ids, masses;
    for (int i = 0; i < kParticles; ++i) {
        for (int c = 0; c < 3; ++c) positions.push_back(0.25 * (i + c));
        ids.push_back(i);
        masses.push_back(0.5 * i);
    }
    // A file of particles, and one of none with a single value only: a count edited there
    // claims particles no attribute holds.
    struct Good {
        const char* what;
        std::int32_t particles;
        std::vector<pdctest::Attr> attributes;
    };
    const Good goods[] = {
        {"PDC",
         kParticles,
         {{"position", PDC_VECTOR_ARRAY, positions},
          {"particleID", PDC_INTEGER_ARRAY, ids},
          {"radius", PDC_DOUBLE, {1.5}},
          {"mass", PDC_DOUBLE_ARRAY, masses}}},
        {"PDC without particles", 0, {{"radius", PDC_DOUBLE, {1.5}}}},
    };
    const auto read = [](const std::string& path) -> std::int64_t {
        PDCReader_cls reader;
        reader.TagID.valueText = "particleID";
        std::int64_t count = 0;
        if (!reader.ReadHeaderPass(path, count)) return -1;
        Target target(count);
        if (!target.allocated) return -1;
        ReadPDCSnapshot(reader, path, target.Arrays(), count);
        return count;
    };
    for (const Good& good : goods) {
        std::vector<std::size_t> offsets;
        const std::string bytes = pdctest::MakePdc(good.particles, good.attributes, 1, &offsets);
        std::vector<tv3test::CountField> counts;
        for (std::size_t offset : offsets) counts.push_back({offset, true});
        // The smallest per-particle attribute is an integer: 4 bytes a particle.
        RunMutants({good.what, bytes, "snap.pdc", counts, false, 4, read});
    }
}

// ---- External positions and grammar files ----

TEST(ReaderMutation, ExternalPositionFiles) {
    std::string text, binary;
    for (int i = 0; i < kParticles; ++i) {
        text += std::to_string(i) + " " + std::to_string(2 * i) + " " + std::to_string(-i) + "\n";
        for (int c = 0; c < 3; ++c) tv3test::AppendBytes(binary, static_cast<float>(i * c));
    }
    const auto read = [](std::int32_t format) {
        return [format](const std::string& path) -> std::int64_t {
            ExternalPositionFile_cls positions;
            positions.ConstantPosFile.valueText = path;
            if (!positions.Load(format, LoaderAdjustSettings{})) return -1;
            return positions.positionCount;
        };
    };
    RunMutants({"external positions, text", text, "positions.txt", {}, true, 1, read(DATA_FORMAT_SIMPLE_ASCII)});
    RunMutants({"external positions, text gzip", text, "positions.txt.gz", {}, true, 1, read(DATA_FORMAT_SIMPLE_ASCII)});
    RunMutants({"external positions, binary", binary, "positions.bin", {}, false, 12, read(DATA_FORMAT_SIMPLE_BINARY)});
}

TEST(ReaderMutation, GrammarFiles) {
    DataLoader_cls written;
    written.SetHeadCodes({GRAMMAR_HEAD_TIME, GRAMMAR_HEAD_NUMBER});
    written.SetBodyCodes({GRAMMAR_ITEM_POSITION, GRAMMAR_ITEM_ID, GRAMMAR_ITEM_RADIUS});
    written.LoaderTranslate.values[1] = 2.5f;
    std::string text;
    written.WriteLoaderGroups(text);
    text += tv3test::ReadAll(tv3test::FixturePath("loader/two-blocks.grm"));
    const auto read = [](const std::string& path) -> std::int64_t {
        DataLoader_cls loader;
        if (!loader.ReadGrammarFile(path)) return -1;
        // What a load would take from it: a layout whose sizes stay sane.
        loader.CopyToWorkingSettings();
        const GrammarLayout layout = GrammarLayoutOf(loader.Working);
        EXPECT_GE(layout.HeadSize(), 0);
        EXPECT_GE(layout.BodyRecordSize(), 0);
        return 0;
    };
    RunMutants({"grammar file", text, "loader.grm", {}, true, 0, read});
}

}  // namespace
