// HDF5 snapshots through the load a user's open takes: the application's load entry opens
// the file, the header pass sizes the snapshots, the reader fills them, and the frame
// between two of them is the frame of the same particles written as binary files. Damaged files load empty with one log line.
#include <gtest/gtest.h>

#include <H5Cpp.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "data/GrammerBase.h"
#include "data/HDF5Reader.h"
#include "data/SnapFrame.h"
#include "tests/data/FrameAttributesFixture.h"
#include "tests/data/SequenceLoad.h"
#include "tests/support/AllocationWatch.h"
#include "tests/support/PostRecorder.h"
#include "tests/support/ProcessState.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr int kParticles = 5;
constexpr float kTimeStep = 4.0f;  // T, the time between the two snapshots

// Particle i (id 10 + i) moves uniformly: at time t it is at (i, 0, -i) + t (1, 2, i / 2).
void Motion(int i, float t, float position[3], float velocity[3]) {
    // Particle 3 at t = 2 is at (3, 0, -3) + 2 (1, 2, 1.5) = (5, 4, 0). The terms are multiples of
    // one half, exact in float, which lets the tests compare positions without a tolerance.
    const float v[3] = {1.0f, 2.0f, 0.5f * static_cast<float>(i)};
    const float p[3] = {static_cast<float>(i), 0.0f, -static_cast<float>(i)};
    for (int c = 0; c < 3; ++c) {
        velocity[c] = v[c];
        position[c] = p[c] + t * v[c];
    }
}

// Particle order of snapshot k: the second lists them backwards, so pairing goes by id.
int ParticleAt(int k, int n) { return k == 0 ? n : kParticles - 1 - n; }

// Appends the raw bytes of one value in the machine's byte order. Fields go in one at a time, so
// no struct padding gets into the record.
template <typename T>
void Append(std::string& bytes, T value) {
    char raw[sizeof(T)];
    std::memcpy(raw, &value, sizeof(T));
    bytes.append(raw, sizeof(T));
}

// Snapshot k as a binary file: head time and number, body position, velocity and id.
std::string BinarySnapshot(int k) {
    // The order here must match the head and body codes the test gives the binary loader. A
    // snapshot takes 4 + 4 bytes of head and 5 x 28 of body, 148 in all; k * kTimeStep is a float,
    // so the time takes 4 bytes.
    std::string bytes;
    Append(bytes, k * kTimeStep);
    Append(bytes, static_cast<std::int32_t>(kParticles));
    for (int n = 0; n < kParticles; ++n) {
        const int i = ParticleAt(k, n);
        float p[3], v[3];
        Motion(i, k * kTimeStep, p, v);
        for (float x : p) Append(bytes, x);
        for (float x : v) Append(bytes, x);
        Append(bytes, static_cast<std::int32_t>(10 + i));
    }
    return bytes;
}

template <typename T>
H5::DataSet Dataset(H5::Group& group, const char* name, const H5::PredType& type, std::vector<hsize_t> dims,
                    const std::vector<T>& values) {
    H5::DataSpace space(static_cast<int>(dims.size()), dims.data());
    H5::DataSet set = group.createDataSet(name, type, space);
    // Empty values leave the dataset with its declared size and no data, which the damaged-file
    // cases rely on.
    if (!values.empty()) set.write(values.data(), type);
    return set;
}

// Snapshot k as group "000k" of an HDF5 file: "xyz", "vxvyvz", "ID", "time", "number".
void WriteGroup(H5::H5File& file, int k) {
    H5::Group group = file.createGroup(("/000" + std::to_string(k)).c_str());
    std::vector<float> xyz, v;
    std::vector<std::int32_t> ids;
    for (int n = 0; n < kParticles; ++n) {
        // Rows of snapshot 1 run from id 14 down to 10, the same order BinarySnapshot uses, so
        // both formats describe the same particles row for row.
        const int i = ParticleAt(k, n);
        float p[3], w[3];
        Motion(i, k * kTimeStep, p, w);
        xyz.insert(xyz.end(), p, p + 3);
        v.insert(v.end(), w, w + 3);
        ids.push_back(10 + i);
    }
    const hsize_t rows = kParticles;
    Dataset(group, "xyz", H5::PredType::NATIVE_FLOAT, {rows, 3}, xyz);
    Dataset(group, "vxvyvz", H5::PredType::NATIVE_FLOAT, {rows, 3}, v);
    Dataset(group, "ID", H5::PredType::NATIVE_INT32, {rows}, ids);
    const double time = k * kTimeStep;
    group.createAttribute("time", H5::PredType::NATIVE_DOUBLE, H5::DataSpace(H5S_SCALAR))
        .write(H5::PredType::NATIVE_DOUBLE, &time);
    const std::int32_t number = kParticles;
    group.createAttribute("number", H5::PredType::NATIVE_INT32, H5::DataSpace(H5S_SCALAR))
        .write(H5::PredType::NATIVE_INT32, &number);
}

using loadtest::SequenceLoad;

// The loader dialog's open inspects an HDF5 file first: the analysis leaves the codes of
// the datasets found in the loader's "GrammerHDF5" (identifiers among them, for pairing).
void InspectAsTheLoaderDialogDoes(SequenceLoad& load, const std::string& path) {
    // The codes go into this local object, so they outlive ClearRecords and can be copied into the
    // loader last. A failed ASSERT leaves only this helper: the caller goes on, without the codes
    // having been copied.
    GrammerHDF5_cls grammar;
    ASSERT_TRUE(load.hdf5.ReadTree(path));
    ASSERT_TRUE(load.hdf5.AnalyseGroups(grammar)) << load.hdf5.Messages;
    load.hdf5.ClearRecords();
    load.loader.HDF5GrammerBody.CopyFrom(grammar.BodyCodes);
}

// Lets unique_ptr hand a frame back through SnapFrame_cls::Release instead of delete, on every way
// out of the function using it.
struct FrameDeleter {
    void operator()(SnapFrame_cls* frame) const { SnapFrame_cls::Release(frame); }
};
using FramePtr = std::unique_ptr<SnapFrame_cls, FrameDeleter>;

// Position of each particle (by id - 10) in the frame of snapshot 0 half-way to snapshot 1.
std::vector<std::vector<float>> HalfwayPositions(SequenceLoad& load, std::int32_t format) {
    // One empty entry for each particle; a particle absent from the frame keeps it and so fails
    // the caller's comparison with three coordinates.
    std::vector<std::vector<float>> positions(kParticles);
    SnapSlot_cls& a = load.sequence.Slot(0);
    // EXPECT and not ASSERT, since gtest's fatal macros need a function returning void; the check
    // below then returns before a snapshot that is not loaded or has the wrong count reaches
    // Build.
    EXPECT_TRUE(a.Loaded.load());
    EXPECT_TRUE(a.Interpolated.load());
    EXPECT_EQ(a.Snapshot->Count, kParticles);
    EXPECT_DOUBLE_EQ(load.sequence.Slot(1).Time - a.Time, kTimeStep);
    if (!a.Loaded || a.Snapshot->Count != kParticles) return positions;
    frametest::Attributes attributes;
    FrameSettings settings;
    settings.dataType = format;
    settings.loader = &load.loader;
    FramePtr frame(SnapFrame_cls::Build(a.Snapshot.get(), attributes.pointers, kTimeStep / 2, 1, 0.5, 0, true, settings));
    EXPECT_EQ(frame->Count, kParticles);
    for (std::int64_t n = 0; n < frame->Count; ++n) {
        // Ids 10 to 14 become indices 0 to 4, so the order of particles in the frame does not
        // matter. Any other id is reported and skipped before it can index outside the vector.
        const std::int32_t i = frame->Ids[n] - 10;
        if (i < 0 || i >= kParticles) {
            ADD_FAILURE() << "id " << frame->Ids[n];
            continue;
        }
        positions[static_cast<std::size_t>(i)].assign(frame->Positions + 3 * n, frame->Positions + 3 * n + 3);
    }
    return positions;
}

class HDF5LoadTest : public tv3test::ProcessStateTest {
protected:
    tv3test::TempDir dir;
};

TEST_F(HDF5LoadTest, BothLayoutsPairAndInterpolateLikeTheSameParticlesAsBinaryFiles) {
    H5::Exception::dontPrint();
    const std::string h5 = dir.File("run.h5");
    {
        // The inner block closes the file before a loader opens it; WriteGroup's own handles are
        // closed when it returns.
        H5::H5File file(h5.c_str(), H5F_ACC_TRUNC);
        WriteGroup(file, 0);
        WriteGroup(file, 1);
    }
    for (int k = 0; k < 2; ++k) ASSERT_TRUE(tv3test::WriteAll(dir.File("run_000" + std::to_string(k) + ".bin"), BinarySnapshot(k)));

    struct Case {
        const char* what;
        std::int32_t format;
        std::uint32_t interpolateType;
    };
    // The motion is uniform, so a straight line and a cubic through both positions and velocities
    // meet at the same halfway point, and one set of expected positions serves both cases.
    for (const Case& c : {Case{"HDF5 (SIMPLE), linear", DATA_FORMAT_HDF5_SIMPLE, SNAP_INTERPOLATE_LINEAR},
                          Case{"HDF5 (VESK), its own motion", DATA_FORMAT_HDF5_VESK, SNAP_INTERPOLATE_HERMITE}}) {
        SCOPED_TRACE(c.what);
        tv3test::PostRecorder log;
        SequenceLoad binary;
        binary.loader.SetHeadCodes({GRAMMAR_HEAD_TIME, GRAMMAR_HEAD_NUMBER});
        binary.loader.SetBodyCodes({GRAMMAR_ITEM_POSITION, GRAMMAR_ITEM_VELOCITY, GRAMMAR_ITEM_ID});
        binary.Open(dir.File("run_0000.bin"), DATA_FORMAT_SIMPLE_BINARY, c.interpolateType, 0.5);
        ASSERT_EQ(binary.sequence.SnapshotCount(), 2);
        const auto expected = HalfwayPositions(binary, DATA_FORMAT_SIMPLE_BINARY);

        SequenceLoad hdf5;
        // Both snapshots are groups of one file, so no numbered sequence is read; the two slots
        // must come from the groups.
        hdf5.loader.ReadAsSequence.value = 0;
        // Must come before Open, so that the identifier code is in the loader when particles
        // listed in opposite orders are paired.
        InspectAsTheLoaderDialogDoes(hdf5, h5);
        hdf5.Open(h5, c.format, c.interpolateType, 0.5);
        ASSERT_EQ(hdf5.sequence.SnapshotCount(), 2);
        EXPECT_EQ(hdf5.sequence.SnapshotsPerFile, 2);
        EXPECT_EQ(hdf5.sequence.Slot(1).Snapshot->Count, kParticles);
        const auto got = HalfwayPositions(hdf5, c.format);
        for (int i = 0; i < kParticles; ++i) {
            float p[3], v[3];
            Motion(i, kTimeStep / 2, p, v);
            // The binary result is held against the formula first, so two loads that are wrong in
            // the same way still fail. Particle 3 must be at (5, 4, 0).
            EXPECT_EQ(expected[i], std::vector<float>(p, p + 3)) << "binary, particle " << i;
            EXPECT_EQ(got[i], expected[i]) << "particle " << i;
        }
        // gtest evaluates the streamed message only on failure, so front() is not called on an
        // empty list.
        EXPECT_TRUE(log.LogLines().empty()) << log.LogLines().front();
    }
}

// Damaged files: counts the file does not store. Each loads with no particle and one log
// line, and no single allocation is out of proportion to the file (sanitizer build).
TEST_F(HDF5LoadTest, DatasetsLargerThanTheFileStoresLoadEmptyWithOneLogLine) {
    // Rows of three floats make 240,000,000 bytes, far above the 64 KiB limit on the file and the
    // allocation bound below.
    const hsize_t kDeclared = 20000000;
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas can capture nothing and get kDeclared as an
        // argument.
        void (*write)(H5::Group& group, hsize_t declared);
    };
    const Case cases[] = {
        {"positions declared, never written",
         [](H5::Group& g, hsize_t declared) { Dataset(g, "xyz", H5::PredType::NATIVE_FLOAT, {declared, 3}, std::vector<float>{}); }},
        {"positions chunked, one chunk written",
         [](H5::Group& g, hsize_t declared) {
             // One 4 x 3 chunk holds the 12 floats written; the other 4,999,999 chunks of the
             // declared size get no data.
             const hsize_t dims[2] = {declared, 3}, chunk[2] = {4, 3}, start[2] = {0, 0};
             H5::DSetCreatPropList plist;
             plist.setChunk(2, chunk);
             H5::DataSpace space(2, dims);
             H5::DataSet set = g.createDataSet("xyz", H5::PredType::NATIVE_FLOAT, space, plist);
             H5::DataSpace part(2, dims);
             part.selectHyperslab(H5S_SELECT_SET, chunk, start);
             const float values[12] = {};
             set.write(values, H5::PredType::NATIVE_FLOAT, H5::DataSpace(2, chunk), part);
         }},
        {"compressed positions whose chunks are missing",
         [](H5::Group& g, hsize_t declared) {
             const hsize_t dims[2] = {declared, 3}, chunk[2] = {1024, 3};
             H5::DSetCreatPropList plist;
             plist.setChunk(2, chunk);
             plist.setDeflate(6);
             // Chunked storage is by default allocated as chunks are written, so with no write the
             // file holds only the description of the data.
             g.createDataSet("xyz", H5::PredType::NATIVE_FLOAT, H5::DataSpace(2, dims), plist);
         }},
        {"an index declared, never written",
         [](H5::Group& g, hsize_t declared) {
             // The positions are complete here, so the refusal must come from the size of the
             // index alone.
             Dataset(g, "xyz", H5::PredType::NATIVE_FLOAT, {4, 3}, std::vector<float>(12, 1.0f));
             Dataset(g, "index", H5::PredType::NATIVE_INT32, {declared}, std::vector<std::int32_t>{});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Alone, the file gives no snapshot group; second in a sequence, its header pass
        // gives its snapshot no particle.
        const std::string good = dir.File("damaged_0000.h5"), damaged = dir.File("damaged_0001.h5");
        {
            H5::H5File file(good.c_str(), H5F_ACC_TRUNC);
            H5::Group group = file.createGroup("/0000");
            Dataset(group, "xyz", H5::PredType::NATIVE_FLOAT, {4, 3}, std::vector<float>(12, 1.0f));
        }
        {
            H5::H5File file(damaged.c_str(), H5F_ACC_TRUNC);
            H5::Group group = file.createGroup("/0000");
            c.write(group, kDeclared);
        }
        const std::int64_t bytes = tv3test::ReadAll(damaged).size();
        ASSERT_LT(bytes, 64 * 1024);
        for (const bool alone : {true, false}) {
            SequenceLoad load;
            load.loader.ReadAsSequence.value = alone ? 0 : 1;
            tv3test::PostRecorder log;
            tv3test::AllocationWatch watch;
            load.Open(alone ? damaged : good, DATA_FORMAT_HDF5_SIMPLE, SNAP_INTERPOLATE_LINEAR, 0.0);
            if (!alone) {
                ASSERT_EQ(load.sequence.SnapshotCount(), 2);
                load.Prepare(1);
                EXPECT_EQ(load.sequence.Slot(0).Snapshot->Count, 4);
                EXPECT_EQ(load.sequence.Slot(1).Snapshot->Count, 0);
            } else {
                EXPECT_EQ(load.sequence.SnapshotCount(), 0);
            }
            // For a file just under 64 KiB the bound is just under 2 MiB, so a buffer sized from
            // the declared count, 240 MB for positions or 80 MB for the index, would break it.
            EXPECT_LE(watch.LargestBytes(), static_cast<std::size_t>(1024 * 1024 + 16 * bytes));
            const std::vector<std::string> lines = log.LogLines();
            // One line in both ways of opening, although the sequence goes through the header pass
            // and Prepare.
            ASSERT_EQ(lines.size(), 1u) << alone;
            EXPECT_NE(lines[0].find("HDF5 Error. Detect data size larger than the file holds."), std::string::npos)
                << lines[0];
        }
    }
}

TEST_F(HDF5LoadTest, AParticleLimitBelowAGroupRefusesTheFile) {
    const std::string h5 = dir.File("run.h5");
    {
        H5::H5File file(h5.c_str(), H5F_ACC_TRUNC);
        WriteGroup(file, 0);
        WriteGroup(file, 1);
    }
    // Each group has 5 particles: 0 sets no limit, 4 is below the group and 5 just admits it, so a
    // count equal to the limit must pass.
    for (const std::uint32_t limit : {0u, 4u, 5u}) {
        SequenceLoad load;
        load.loader.ReadAsSequence.value = 0;
        load.loader.PNumLimit.value = limit;
        tv3test::PostRecorder log;
        load.Open(h5, DATA_FORMAT_HDF5_SIMPLE, SNAP_INTERPOLATE_LINEAR, 0.0);
        // A refused file still has its two slots; the one checked below holds no particle.
        ASSERT_EQ(load.sequence.SnapshotCount(), 2) << limit;
        EXPECT_EQ(load.sequence.Slot(0).Snapshot->Count, limit == 4 ? 0 : kParticles) << limit;
        EXPECT_EQ(log.LogLines(), limit == 4 ? std::vector<std::string>{"HDF5 Warning::HDF5 Error. Detect data size larger than PNum\n"}
                                          : std::vector<std::string>{})
            << limit;
    }
}

// A FIFO or a folder named as an HDF5 snapshot: refused at once like a missing file.
TEST_F(HDF5LoadTest, AFifoOrAFolderIsRefusedAtOnce) {
    const std::string fifo = dir.File("pipe.h5"), folder = dir.File("folder.h5");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    for (const std::string& path : {fifo, folder, dir.File("missing.h5")}) {
        SCOPED_TRACE(path);
        HDF5Reader_cls reader;
        // Opening a FIFO for reading normally blocks until a writer appears, and none does here;
        // the one-second limit over both the direct read and the load catches such a wait.
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(reader.ReadTree(path));
        SequenceLoad load;
        load.loader.ReadAsSequence.value = 0;
        tv3test::PostRecorder log;
        load.Open(path, DATA_FORMAT_HDF5_SIMPLE, SNAP_INTERPOLATE_LINEAR, 0.0);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
        EXPECT_EQ(load.sequence.SnapshotCount(), 0);
        EXPECT_EQ(log.LogLines(), std::vector<std::string>{"HDF5 Warning::HDF5 Error. No group detected."});
    }
}

}  // namespace
