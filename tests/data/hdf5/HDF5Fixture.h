/*
 * Builds HDF5 groups whose contents a test can recompute from the group number and the particle
 * index. The small value functions are pure; WriteSnapshotGroup evaluates them for each particle
 * into flat arrays and hands these to the static helpers of H5Writer, which write into whatever
 * group or object they are given. H5Writer itself only keeps the file and its groups open. Let the
 * writer go out of scope before reading the file, since its handles are closed there.
 */
#pragma once
// HDF5 fixtures written through the library's C++ interface: a small writer and complete
// snapshot groups whose values follow from the group and particle numbers.
#include <H5Cpp.h>

#include <cstdint>
#include <string>
#include <vector>

namespace h5test {

// Values of particle i of group g, so every array can be checked exactly.
inline float PositionOf(int g, int i, int c) { return 100.0f * g + i + 0.25f * c; }
// Halving and the quarter steps of PositionOf are exact in float for small numbers, so tests may
// compare with ==: PositionOf(1, 2, 1) is 102.25 and this gives -51.125.
inline float VelocityOf(int g, int i, int c) { return -PositionOf(g, i, c) * 0.5f; }
inline float AccelerationOf(int g, int i, int c) { return 0.125f * (i + 1) + c + g; }
inline float JerkOf(int g, int i, int c) { return -0.0625f * (i + 1) - c - g; }
inline float RadiusOf(int g, int i) { return 1.0f + 0.5f * i + g; }
inline float MassOf(int g, int i) { return 10.0f + i + 0.5f * g; }
// Unique across groups only up to ten particles a group: particle 10 of group 0 and particle 0 of
// group 1 are both 1010.
inline std::int32_t IdOf(int g, int i) { return 1000 + 10 * g + i; }
inline std::int32_t TypeOf(int i) { return i % 4; }

// Writes HDF5 fixtures.
class H5Writer {
public:
    explicit H5Writer(const std::string& path) : file_(path.c_str(), H5F_ACC_TRUNC) {}

    // The reference points into groups_, so the next call may move the vector's storage and leave
    // it dangling; finish with one group before asking for another.
    H5::Group& Group(const std::string& path) {
        groups_.push_back(file_.createGroup(path.c_str()));
        return groups_.back();
    }
    H5::H5File& File() { return file_; }

    template <typename T>
    static void Data(H5::Group& where, const std::string& name, const H5::PredType& type,
                     std::vector<hsize_t> dims, const std::vector<T>& values) {
        H5::DataSpace space(static_cast<int>(dims.size()), dims.data());
        H5::DataSet set = where.createDataSet(name.c_str(), type, space);
        // With no values the dataset keeps its stated dims but gets no data; otherwise values must
        // fill the product of dims, because the write covers the whole dataspace.
        if (!values.empty()) set.write(values.data(), type);
    }
    template <typename T>
    static void Attr(H5::H5Object& where, const std::string& name, const H5::PredType& type, const T& value) {
        H5::Attribute attr = where.createAttribute(name.c_str(), type, H5::DataSpace(H5S_SCALAR));
        attr.write(type, &value);
    }
    template <typename T>
    static void AttrArray(H5::H5Object& where, const std::string& name, const H5::PredType& type,
                          const std::vector<T>& values) {
        hsize_t n = values.size();
        H5::Attribute attr = where.createAttribute(name.c_str(), type, H5::DataSpace(1, &n));
        attr.write(type, values.data());
    }
    static void AttrText(H5::H5Object& where, const std::string& name, const std::string& text) {
        // One byte more than the text for the closing null: "step" is stored in 5 bytes.
        H5::StrType type(H5::PredType::C_S1, text.size() + 1);
        H5::Attribute attr = where.createAttribute(name.c_str(), type, H5::DataSpace(H5S_SCALAR));
        attr.write(type, text.c_str());
    }

private:
    H5::H5File file_;
    // Declared after file_, so the groups are closed before the file.
    std::vector<H5::Group> groups_;
};

struct GroupContent {
    int n = 4;
    bool time = true;
    bool number = true;
    bool velocities = true;
    bool hermite = false;   // axayaz and jxjyjz
    bool jerks = true;      // with hermite
};

// One complete snapshot group of `content.n` particles with the default dataset names.
inline void WriteSnapshotGroup(H5::Group& group, int g, const GroupContent& content) {
    const int n = content.n;
    const hsize_t rows = static_cast<hsize_t>(n);
    std::vector<float> xyz, v, a, j, radius, mass;
    std::vector<std::int32_t> ids, types;
    for (int i = 0; i < n; ++i) {
        for (int c = 0; c < 3; ++c) {
            xyz.push_back(PositionOf(g, i, c));
            v.push_back(VelocityOf(g, i, c));
            a.push_back(AccelerationOf(g, i, c));
            j.push_back(JerkOf(g, i, c));
        }
        radius.push_back(RadiusOf(g, i));
        mass.push_back(MassOf(g, i));
        ids.push_back(IdOf(g, i));
        types.push_back(TypeOf(i));
    }
    // Stored as double where the reader must convert.
    std::vector<double> xyzDouble(xyz.begin(), xyz.end());
    // Widening float to double loses nothing, so converting back gives the values of PositionOf
    // exactly.
    H5Writer::Data(group, "xyz", H5::PredType::NATIVE_DOUBLE, {rows, 3}, xyzDouble);
    if (content.velocities) H5Writer::Data(group, "vxvyvz", H5::PredType::NATIVE_FLOAT, {rows, 3}, v);
    if (content.hermite) {
        H5Writer::Data(group, "axayaz", H5::PredType::NATIVE_FLOAT, {rows, 3}, a);
        if (content.jerks) H5Writer::Data(group, "jxjyjz", H5::PredType::NATIVE_FLOAT, {rows, 3}, j);
    }
    H5Writer::Data(group, "radius", H5::PredType::NATIVE_FLOAT, {rows}, radius);
    H5Writer::Data(group, "mass", H5::PredType::NATIVE_FLOAT, {rows}, mass);
    H5Writer::Data(group, "ID", H5::PredType::NATIVE_INT32, {rows}, ids);
    H5Writer::Data(group, "type", H5::PredType::NATIVE_INT32, {rows}, types);
    if (content.time) H5Writer::Attr(group, "time", H5::PredType::NATIVE_DOUBLE, 0.5 * g + 0.25);
    if (content.number) H5Writer::Attr(group, "number", H5::PredType::NATIVE_INT32, std::int32_t{n});
}

}  // namespace h5test
