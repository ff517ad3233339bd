// Seeded mutation test of the HDF5 reader: damaged copies of a small two-group file are
// listed, analysed and read into snapshots sized by the analysis, as the header pass and
// the reader thread do. Nothing may crash or read what it should not (the sanitizer build
// watches), and no group is sized beyond what the file stores.
#include <gtest/gtest.h>

#include <H5Cpp.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <cstdio>
#include <string>
#include <vector>

#include "data/HDF5Reader.h"
#include "data/SnapData.h"
#include "tests/support/AllocationWatch.h"
#include "tests/support/Mutation.h"
#include "tests/support/PostRecorder.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr std::uint64_t kSeed = 17;
// Each listing starts the lister program: a few dozen mutants take a few seconds.
constexpr int kMutants = 16;
constexpr int kParticles = 13;

// Two groups with positions, radii, identifiers, an index, a time and a number; `bare`:
// positions alone, so that their rows are the particle count.
void WriteFile(const std::string& path, bool bare) {
    H5::H5File file(path.c_str(), H5F_ACC_TRUNC);
    for (int g = 0; g < 2; ++g) {
        H5::Group group = file.createGroup(("/000" + std::to_string(g)).c_str());
        std::vector<float> xyz, radius;
        std::vector<std::int32_t> ids, index;
        for (int i = 0; i < kParticles; ++i) {
            for (int c = 0; c < 3; ++c) xyz.push_back(static_cast<float>(10 * g + i + c));
            radius.push_back(0.5f * i);
            ids.push_back(100 + i);
            index.push_back(kParticles - 1 - i);
        }
        const hsize_t vector[2] = {kParticles, 3}, scalar[1] = {kParticles};
        group.createDataSet("xyz", H5::PredType::NATIVE_FLOAT, H5::DataSpace(2, vector))
            .write(xyz.data(), H5::PredType::NATIVE_FLOAT);
        if (bare) continue;
        group.createDataSet("radius", H5::PredType::NATIVE_FLOAT, H5::DataSpace(1, scalar))
            .write(radius.data(), H5::PredType::NATIVE_FLOAT);
        group.createDataSet("ID", H5::PredType::NATIVE_INT32, H5::DataSpace(1, scalar))
            .write(ids.data(), H5::PredType::NATIVE_INT32);
        group.createDataSet("index", H5::PredType::NATIVE_INT32, H5::DataSpace(1, scalar))
            .write(index.data(), H5::PredType::NATIVE_INT32);
        const double time = 0.5 * g;
        group.createAttribute("time", H5::PredType::NATIVE_DOUBLE, H5::DataSpace(H5S_SCALAR))
            .write(H5::PredType::NATIVE_DOUBLE, &time);
        const std::int32_t number = kParticles;
        group.createAttribute("number", H5::PredType::NATIVE_INT32, H5::DataSpace(H5S_SCALAR))
            .write(H5::PredType::NATIVE_INT32, &number);
    }
}

// Lists, analyses and reads the mutants of the file at `path` (overwriting it).
void ReadMutants(const std::string& path, const char* what) {
    const std::string good = tv3test::ReadAll(path);
    // The file's row counts (dataspace sizes, 64-bit little-endian) and "number" values:
    // counts a mutant may edit.
    std::vector<tv3test::CountField> counts;
    for (std::size_t at = 0; at + 8 <= good.size(); at += 4) {
        std::uint64_t word = 0;
        std::memcpy(&word, &good[at], 8);
        if (word == kParticles) counts.push_back({at, false});
    }
    ASSERT_GE(counts.size(), 2u);
    tv3test::Mutator mutator(kSeed);
    tv3test::PostRecorder log;
    int analysed = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int m = 0; m < kMutants; ++m) {
        SCOPED_TRACE(std::string(what) + ", mutant " + std::to_string(m) + " of seed " + std::to_string(kSeed));
        const std::string bytes = mutator.Damage(good, counts);
        ASSERT_TRUE(tv3test::WriteAll(path, bytes));
        tv3test::AllocationWatch watch;
        HDF5Reader_cls reader;
        GrammerHDF5_cls grammar;
        const bool listed = reader.ReadTree(path);
        if (listed && reader.AnalyseGroups(grammar)) {
            ++analysed;
            for (int g = 0; g < grammar.GroupCount && g < 2; ++g) {
                const std::int64_t n = grammar.GroupNumbers[static_cast<std::size_t>(g)];
                EXPECT_LE(n * 4, static_cast<std::int64_t>(bytes.size())) << "more rows than the file stores";
                SnapData_cls snap;
                snap.Kind = SNAP_INTERPOLATION_HERMITE;
                snap.HasRadius = 1;
                ASSERT_TRUE(snap.Allocate(n));
                reader.ReadGroup(grammar, g, n, true, snap.View ? *snap.View : SnapDataView{});
                for (std::int64_t i = 0; i < reader.IndexCount && i < n; ++i) {
                    EXPECT_GE(reader.IndexArray[i], 0);
                    EXPECT_LT(reader.IndexArray[i], std::max<std::int32_t>(reader.IndexCount, 1));
                }
            }
        }
        reader.ReportMessages();
        reader.ClearRecords();
        // The library's own caches come on top of what the file asks for.
        EXPECT_LE(watch.LargestBytes(), 2u * 1024 * 1024 + 64 * bytes.size());
    }
    std::printf("HDF5, %s: %d mutants (%d analysed) in %.0f ms\n", what, kMutants, analysed,
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
}

TEST(HDF5Mutation, DamagedFilesAreListedAnalysedAndReadWithoutHarm) {
    H5::Exception::dontPrint();
    tv3test::TempDir dir(tv3test::MutantBase());
    const std::string path = dir.File("snap.h5");
    WriteFile(path, false);
    ReadMutants(path, "every dataset");
    WriteFile(path, true);
    ReadMutants(path, "positions alone");
}

}  // namespace
