// The reader thread on HDF5 files written here: every group into its own slot in one read,
// and the second layout's gap filling from the previous group.
#include <gtest/gtest.h>

#include <H5Cpp.h>

#include <cstdint>
#include <string>
#include <vector>

#include "data/DataLoader.h"
#include "data/HDF5Reader.h"
#include "data/SnapSlot.h"
#include "data/ThreadFileReader.h"
#include "tests/support/PostRecorder.h"
#include "tests/support/TestSupport.h"

namespace {

// The vectors are parallel by particle: xyz, v, a and j hold three floats per particle, the others
// one value. The length of ids decides how many rows are written, while number goes out as an
// attribute of its own and may be larger, as in a group of two particles whose number is 3.
struct GroupData {
    double time = 0.0;
    std::int32_t number = 0;
    std::vector<float> xyz, v, a, j, radius, mass;
    std::vector<std::int32_t> ids, types, index;  // index empty: none written
};

// The write takes a raw pointer and reads as many elements as dims multiply to, so values must
// hold at least that many. The same type describes memory and file, so it must also match T.
template <typename T>
void Data(H5::Group& group, const char* name, const H5::PredType& type, std::vector<hsize_t> dims,
          const std::vector<T>& values) {
    H5::DataSpace space(static_cast<int>(dims.size()), dims.data());
    group.createDataSet(name, type, space).write(values.data(), type);
}

void WriteGroup(H5::H5File& file, const char* name, const GroupData& d) {
    H5::Group group = file.createGroup(name);
    const hsize_t rows = d.ids.size();
    Data(group, "xyz", H5::PredType::NATIVE_FLOAT, {rows, 3}, d.xyz);
    Data(group, "vxvyvz", H5::PredType::NATIVE_FLOAT, {rows, 3}, d.v);
    Data(group, "axayaz", H5::PredType::NATIVE_FLOAT, {rows, 3}, d.a);
    Data(group, "jxjyjz", H5::PredType::NATIVE_FLOAT, {rows, 3}, d.j);
    Data(group, "radius", H5::PredType::NATIVE_FLOAT, {rows}, d.radius);
    Data(group, "mass", H5::PredType::NATIVE_FLOAT, {rows}, d.mass);
    Data(group, "ID", H5::PredType::NATIVE_INT32, {rows}, d.ids);
    Data(group, "type", H5::PredType::NATIVE_INT32, {rows}, d.types);
    // An empty vector leaves the dataset out altogether, so a group without index differs from one
    // with a zero-length index.
    if (!d.index.empty()) Data(group, "index", H5::PredType::NATIVE_INT32, {d.index.size()}, d.index);
    group.createAttribute("time", H5::PredType::NATIVE_DOUBLE, H5::DataSpace(H5S_SCALAR))
        .write(H5::PredType::NATIVE_DOUBLE, &d.time);
    group.createAttribute("number", H5::PredType::NATIVE_INT32, H5::DataSpace(H5S_SCALAR))
        .write(H5::PredType::NATIVE_INT32, &d.number);
}

// Particle k of a group: position 10k along x, moving.
void AddParticle(GroupData& d, std::int32_t id, float x) {
    const float xyz[3] = {x, 1, 2}, v[3] = {1, 0, 0}, a[3] = {0.5f, 0, 0}, j[3] = {0.25f, 0, 0};
    d.xyz.insert(d.xyz.end(), xyz, xyz + 3);
    d.v.insert(d.v.end(), v, v + 3);
    d.a.insert(d.a.end(), a, a + 3);
    d.j.insert(d.j.end(), j, j + 3);
    // Radius, mass and type follow from the id, so a copied value shows which particle it came
    // from: id 12 gives radius 12.5, mass 24 and type 0.
    d.radius.push_back(0.5f + id);
    d.mass.push_back(2.0f * id);
    d.ids.push_back(id);
    d.types.push_back(id % 4);
}

class ThreadFileReaderHDF5 : public ::testing::Test {
protected:
    void SetUp() override {
        // Stops the HDF5 library from printing its error stack, which the damaged file would
        // otherwise put into the test output.
        H5::Exception::dontPrint();
        loader.ConnectReaders(nullptr, &application);
        for (int g = 0; g < 2; ++g) {
            slots[g].Index = g;
            // Both slots list the same pair, which ties the two groups of one file together for a
            // single read.
            slots[g].SameFileSlots = {&slots[0], &slots[1]};
        }
    }
    // The loader is detached from the reader object while both members still exist.
    void TearDown() override { loader.ConnectReaders(nullptr, nullptr); }

    // Prepares both slots and runs one read on the calling thread, so the tests can look at the
    // slots as soon as it returns. A failed ASSERT here leaves this helper only, not the test that
    // called it.
    void Read(const std::string& path, int format, std::uint32_t pairing, std::int64_t count) {
        loader.DataType.value = format;
        loader.VariableNumber.value = pairing;
        // The two values set above must be in place before this copy into the working settings.
        loader.CopyToWorkingSettings();
        for (SnapSlot_cls& slot : slots) {
            slot.Snapshot->Kind = SNAP_INTERPOLATION_HERMITE;
            ASSERT_TRUE(slot.Snapshot->Allocate(count));
        }
        ThreadFileReader_cls reader;
        // Just the first slot's snapshot is handed over, yet the tests expect the second slot to
        // be filled by the same run.
        reader.Init(-1, slots[0].Snapshot.get(), path, count, count, 1, 0, loader);
        reader.Entry();
    }

    tv3test::TempDir dir;
    HDF5Reader_cls application;
    DataLoader_cls loader;
    SnapSlot_cls slots[2];
};

TEST_F(ThreadFileReaderHDF5, SecondLayoutFillsTheMissingParticleFromItsPartner) {
    const std::string path = dir.File("vesk.h5");
    {
        H5::H5File file(path.c_str(), H5F_ACC_TRUNC);
        GroupData first;
        first.time = 1.0;
        first.number = 3;
        AddParticle(first, 10, 0);
        AddParticle(first, 11, 10);
        AddParticle(first, 12, 20);
        first.index = {0, 1, 2};  // every group has the same datasets
        WriteGroup(file, "/0000", first);
        // Group 1: particles 11 and 10 present (in that order), 12 missing.
        GroupData second;
        second.time = 1.5;
        // The group states three particles but has two rows, which leaves the third place to be
        // filled.
        second.number = 3;
        AddParticle(second, 11, 100);
        AddParticle(second, 10, 200);
        second.index = {0, 1};
        WriteGroup(file, "/0001", second);
    }
    // Recording starts before the read, so a wrong Count can be reported together with the lines
    // logged meanwhile.
    tv3test::PostRecorder log;
    Read(path, DATA_FORMAT_HDF5_VESK, 1, 3);

    const SnapData_cls& second = *slots[1].Snapshot;
    ASSERT_EQ(second.Count, 3) << ::testing::PrintToString(log.LogLines());
    ASSERT_EQ(slots[0].Snapshot->Count, 3);
    EXPECT_EQ(second.Ids[0], 11);
    EXPECT_EQ(second.Positions[0], 100.0f);
    // Slot 2 follows particle 12 of the first group over dt = 0.5.
    const double dt = 0.5, x = 20, v = 1, c2 = 0.5, c3 = 0.25;
    EXPECT_EQ(second.Ids[2], 12);
    // Index 6 is x of the third particle. The written 0.5 and 0.25 serve directly as the
    // coefficients: ((0.125 + 0.5) * 0.5 + 1) * 0.5 + 20 = 20.65625. The velocity is (0.375 + 1) *
    // 0.5 + 1 = 1.6875 and HermiteC2 0.75 + 0.5 = 1.25, all exact in float.
    EXPECT_EQ(second.Positions[6], static_cast<float>(((c3 * dt + c2) * dt + v) * dt + x));
    EXPECT_EQ(second.Velocities[6], static_cast<float>((3 * dt * c3 + 2 * c2) * dt + v));
    EXPECT_EQ(second.HermiteC2[6], static_cast<float>(6 * c3 * dt + c2));
    // Values without a time derivative are taken over unchanged from particle 12.
    EXPECT_EQ(second.Radius[2], 12.5f);
    EXPECT_EQ(second.Value1[2], 24.0f);
    EXPECT_EQ(second.Types[2], 0);
    EXPECT_EQ(slots[0].Loaded.load(), 1);
    EXPECT_EQ(slots[1].Loaded.load(), 1);
}

TEST_F(ThreadFileReaderHDF5, SimpleLayoutFillsEveryGroupAndADamagedFileGivesNone) {
    const std::string path = dir.File("simple.h5");
    {
        H5::H5File file(path.c_str(), H5F_ACC_TRUNC);
        for (int g = 0; g < 2; ++g) {
            GroupData d;
            d.time = g;
            d.number = 2;
            AddParticle(d, 1 + g, 5.0f * g);
            AddParticle(d, 3 + g, 7.0f * g);
            WriteGroup(file, g == 0 ? "/a" : "/b", d);
        }
    }
    Read(path, DATA_FORMAT_HDF5_SIMPLE, 0, 2);
    ASSERT_EQ(slots[0].Snapshot->Count, 2);
    ASSERT_EQ(slots[1].Snapshot->Count, 2);
    EXPECT_EQ(slots[0].Snapshot->Ids[1], 3);
    EXPECT_EQ(slots[1].Snapshot->Ids[1], 4);
    // Index 3 is x of the second particle, 7.0 * g with g = 1, so the value can't have come from
    // group /a.
    EXPECT_EQ(slots[1].Snapshot->Positions[3], 7.0f);

    const std::string bad = dir.File("bad.h5");
    // A run of x characters has no HDF5 signature, so the file can't be opened as one.
    ASSERT_TRUE(tv3test::WriteAll(bad, std::string(4096, 'x')));
    Read(bad, DATA_FORMAT_HDF5_SIMPLE, 0, 2);
    EXPECT_EQ(slots[0].Snapshot->Count, 0);
    EXPECT_EQ(slots[1].Snapshot->Count, 0);
    // A failed read still ends with the slot marked as loaded, with a Count of 0.
    EXPECT_EQ(slots[1].Loaded.load(), 1);
}

}  // namespace
