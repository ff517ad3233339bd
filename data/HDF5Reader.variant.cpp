// The HDF5 library's side of the HDF5 reader. Only tessevar3-hdf5 (TV3_WITH_HDF5=1) has it;
// it installs it before main runs, and the reader (data/HDF5Reader.cpp) reaches the library
// only through it. tessevar3 installs nothing, so its reader stays the empty one and its
// title and About box name no HDF5.
#include "data/HDF5Reader.h"

#if TV3_WITH_HDF5
#include <H5Cpp.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <new>
#include <set>
#include <thread>

#include "core/BuildVariant.h"
#include "core/CommandPost.h"
#include "core/FileUtil.h"
#include "core/NumberFormat.h"
#include "core/UniqueFd.h"
#include "data/ParticleArrays.h"

namespace {

// The library build is not thread-safe: the GUI thread and up to four reader threads call
// it, so every call, object destructor included, holds this lock.
std::recursive_mutex& LibraryLock() {
    static std::recursive_mutex lock;
    return lock;
}

// True in the listing program: it has one thread and needs no lock.
bool InListingChild = false;

struct LibraryGuard {
    LibraryGuard() {
        if (!InListingChild) hold = std::unique_lock<std::recursive_mutex>(LibraryLock());
        static std::once_flag quiet;
        // The C library would print its error stack for every failure we handle.
        std::call_once(quiet, [] { H5::Exception::dontPrint(); });
    }
    std::unique_lock<std::recursive_mutex> hold;
};

// No file may make us list an unbounded number of records (hard links can repeat a
// subtree any number of times).
constexpr std::size_t kMaxNodeRecords = 1000000;
constexpr std::size_t kMaxAttributeRecords = 1000000;
// Attribute values larger than this are listed without their value.
constexpr hssize_t kMaxAttributeElements = 65536;

std::string HDF5TypeName(hid_t type) {
    std::string name;
    if (H5Tget_class(type) == H5T_STRING) name = "string";
    const hid_t native = H5Tget_native_type(type, H5T_DIR_ASCEND);
    struct Named {
        hid_t type;
        const char* name;
    };
    const Named order[] = {
        {H5T_NATIVE_SCHAR, "char"},  {H5T_NATIVE_UCHAR, "uchar"},   {H5T_NATIVE_SHORT, "short"},
        {H5T_NATIVE_INT, "int"},     {H5T_NATIVE_UINT, "uint"},     {H5T_NATIVE_LLONG, "llong"},
        {H5T_NATIVE_ULLONG, "ullong"}, {H5T_NATIVE_FLOAT, "float"}, {H5T_NATIVE_DOUBLE, "double"},
    };
    for (const Named& n : order) {
        if (H5Tequal(type, n.type) > 0 || (native >= 0 && H5Tequal(native, n.type) > 0)) name = n.name;
    }
    if (native >= 0) H5Tclose(native);
    return name;
}

template <typename T>
bool ReadAttributeValues(const H5::Attribute& attribute, const H5::PredType& memoryType, hssize_t count,
                         std::vector<T>& values) {
    values.assign(static_cast<std::size_t>(count), T{});
    attribute.read(memoryType, values.data());
    return true;
}

void FillAttributeValue(const H5::Attribute& attribute, HDF5AttributeRecord& record) {
    const H5::DataSpace space = attribute.getSpace();
    const hssize_t count = space.getSimpleExtentNpoints();
    if (count <= 0 || count > kMaxAttributeElements) return;
    const H5::DataType type = attribute.getDataType();
    if (record.typeName == "string") {
        const H5::StrType stringType = attribute.getStrType();
        // A variable-length text is read as one text; an array of them has no single value.
        if (stringType.isVariableStr() && count != 1) return;
        std::string text;
        attribute.read(stringType, text);
        const std::size_t storedSize = static_cast<std::size_t>(attribute.getStorageSize());
        if (!stringType.isVariableStr() && text.size() > storedSize) text.resize(storedSize);
        const std::size_t zero = text.find('\0');
        if (zero != std::string::npos) text.resize(zero);
        record.valueText = text;
        return;
    }
    // Values are read in the native form of their own type, so a file written with the
    // other byte order shows the same numbers.
    if (record.typeName == "int") {
        std::vector<std::int32_t> values;
        ReadAttributeValues(attribute, H5::PredType::NATIVE_INT32, count, values);
        if (count == 1) {
            record.intValue = values[0];
            record.hasIntValue = true;
            record.valueText = numfmt::Format("%d", values[0]) + "(int)";
        } else {
            for (std::int32_t v : values) record.valueText += numfmt::Format("%d ", v);
            record.valueText += "(int)";
        }
    } else if (record.typeName == "uint") {
        std::vector<std::uint32_t> values;
        ReadAttributeValues(attribute, H5::PredType::NATIVE_UINT32, count, values);
        if (count == 1) {
            record.intValue = static_cast<std::int32_t>(values[0]);
            record.hasIntValue = true;
            record.valueText = numfmt::Format("%u", values[0]) + "(uint)";
        } else {
            for (std::uint32_t v : values) record.valueText += numfmt::Format("%u ", v);
            record.valueText += "(uint)";
        }
    } else if (record.typeName == "double") {
        std::vector<double> values;
        ReadAttributeValues(attribute, H5::PredType::NATIVE_DOUBLE, count, values);
        if (count == 1) {
            record.floatValue = static_cast<float>(values[0]);
            record.hasFloatValue = true;
            record.valueText = numfmt::Format("%f", static_cast<double>(record.floatValue)) + "(double)";
        } else {
            for (double v : values) record.valueText += numfmt::Format("%g ", v);
            record.valueText += "(double)";
        }
    } else if (record.typeName == "float") {
        std::vector<float> values;
        ReadAttributeValues(attribute, H5::PredType::NATIVE_FLOAT, count, values);
        if (count == 1) {
            record.floatValue = values[0];
            record.hasFloatValue = true;
            record.valueText = numfmt::Format("%f", static_cast<double>(values[0])) + "(float)";
        } else {
            for (float v : values) record.valueText += numfmt::Format("%f ", static_cast<double>(v));
            record.valueText += "(float)";
        }
    }
}

}  // namespace

class HDF5DatasetHandle {
public:
    explicit HDF5DatasetHandle(const H5::DataSet& opened) : dataset(opened) {}
    H5::DataSet dataset;
};


namespace {

// Filtered (compressed) data may expand when read, but no filter of these files expands
// more than deflate can: 1032 times.
constexpr std::uint64_t kMostFilterExpansion = 1032;

std::uint64_t SaturatingProduct(std::uint64_t a, std::uint64_t b) {
    return b != 0 && a > UINT64_MAX / b ? UINT64_MAX : a * b;
}

// The rows of a dataset that the bytes the file has stored for it can fill, at most its
// declared rows. Data declared but never written has no storage (nor has data kept in
// other files, which a snapshot never reads).
std::uint64_t StoredRows(const H5::DataSet& dataset, const H5::DataType& type, const std::vector<std::uint64_t>& dims) {
    if (dims.empty()) return 0;
    try {
        std::uint64_t rowBytes = type.getSize();
        for (std::size_t d = 1; d < dims.size(); ++d) rowBytes = SaturatingProduct(rowBytes, dims[d]);
        if (rowBytes == 0) return dims[0];
        std::uint64_t stored = dataset.getStorageSize();
        if (dataset.getCreatePlist().getNfilters() > 0) stored = SaturatingProduct(stored, kMostFilterExpansion);
        return std::min(dims[0], stored / rowBytes);
    } catch (const H5::Exception&) {
        return 0;  // nothing known to be stored
    }
}

// Walks a file's tree into the reader's records.
class TreeWalker {
public:
    explicit TreeWalker(HDF5Reader_cls& reader) : reader_(reader) {}

    void ReadAttributes(const H5::H5Object& object, const std::string& owner, int snapshotGroup) {
        const int count = object.getNumAttrs();
        for (int i = 0; i < count; ++i) {
            if (reader_.AttributeList.size() >= kMaxAttributeRecords) return;
            auto record = std::make_unique<HDF5AttributeRecord>();
            record->owner = owner;
            record->snapshotGroup = snapshotGroup;
            try {
                const H5::Attribute attribute = object.openAttribute(static_cast<unsigned>(i));
                record->name = attribute.getName();
                const H5::DataType type = attribute.getDataType();
                record->typeName = HDF5TypeName(type.getId());
                FillAttributeValue(attribute, *record);
            } catch (const H5::Exception&) {
                // An attribute that cannot be read is listed by what is known of it.
                record->valueText.clear();
                record->hasFloatValue = record->hasIntValue = false;
            }
            reader_.AttributeList.push_back(std::move(record));
        }
    }

    // `path`: the group's path in the file ("" for the root).
    void ReadChildren(const H5::Group& group, const std::string& path) {
        const hsize_t count = group.getNumObjs();
        for (hsize_t i = 0; i < count; ++i) {
            if (reader_.NodeList.size() >= kMaxNodeRecords) return;
            try {
                ReadChild(group, path, i);
            } catch (const H5::Exception&) {
                // A dangling or unreadable link: the rest of the group is still read.
            }
        }
    }

private:
    void ReadChild(const H5::Group& group, const std::string& path, hsize_t index) {
        H5L_info_t link{};
        if (H5Lget_info_by_idx(group.getId(), ".", H5_INDEX_NAME, H5_ITER_INC, index, &link, H5P_DEFAULT) < 0) {
            return;
        }
        // Links into other files are not followed: a snapshot file opens no other file.
        if (link.type != H5L_TYPE_HARD && link.type != H5L_TYPE_SOFT) return;
        const std::string name = group.getObjnameByIdx(index);
        const H5O_type_t type = group.childObjType(index, H5_INDEX_NAME, H5_ITER_INC, ".");
        auto record = std::make_unique<HDF5NodeRecord>();
        record->name = name;
        record->path = path + "/" + name;
        if (type == H5O_TYPE_GROUP) {
            const H5::Group child = group.openGroup(name);
            H5O_info_t info{};
            if (H5Oget_info2(child.getId(), &info, H5O_INFO_BASIC) < 0) return;
            // A group that contains itself through a link is listed once, not followed.
            if (ancestors_.count(info.addr) != 0) return;
            record->kind = HDF5_NODE_GROUP;
            record->kindText = "GROUP";
            record->isSnapshotGroup = name != "Header";
            int snapshotGroup = -1;
            if (record->isSnapshotGroup) snapshotGroup = nextSnapshot_++;
            reader_.NodeList.push_back(std::move(record));
            ReadAttributes(child, name, snapshotGroup);
            ancestors_.insert(info.addr);
            try {
                ReadChildren(child, path + "/" + name);
            } catch (...) {
                ancestors_.erase(info.addr);
                throw;
            }
            ancestors_.erase(info.addr);
        } else if (type == H5O_TYPE_DATASET) {
            const H5::DataSet dataset = group.openDataSet(name);
            const H5::DataSpace space = dataset.getSpace();
            const int rank = space.getSimpleExtentNdims();
            if (rank > 0 && rank <= H5S_MAX_RANK) {
                std::vector<hsize_t> extent(static_cast<std::size_t>(rank), 0);
                space.getSimpleExtentDims(extent.data());
                record->dims.assign(extent.begin(), extent.end());
            }
            const H5::DataType type = dataset.getDataType();
            record->storedRows = StoredRows(dataset, type, record->dims);
            record->kind = HDF5_NODE_DATASET;
            record->kindText = "DATASET";
            record->information = HDF5TypeName(type.getId()) + "(";
            for (std::size_t d = 0; d < record->dims.size(); ++d) {
                if (d > 0) record->information += "x";
                record->information += numfmt::UInt(record->dims[d]);
            }
            record->information += ")";
            record->dataset.reset(new HDF5DatasetHandle(dataset));
            reader_.NodeList.push_back(std::move(record));
        } else if (type == H5O_TYPE_NAMED_DATATYPE) {
            record->kind = HDF5_NODE_TYPE;
            record->kindText = "TYPE";
            reader_.NodeList.push_back(std::move(record));
        }
    }

    HDF5Reader_cls& reader_;
    std::set<haddr_t> ancestors_;
    int nextSnapshot_ = 0;
};

}  // namespace

namespace {

// Reads the tree of `path` into the reader's (empty) records; false when the library
// refuses the file. Called under the library lock.
bool WalkTree(HDF5Reader_cls& reader, const std::string& path) {
    try {
        // The path as it is: the library takes the bytes of the name, any characters.
        if (!H5::H5File::isHdf5(path.c_str())) return false;
        H5::H5File file(path.c_str(), H5F_ACC_RDONLY);
        const H5::Group root = file.openGroup("/");
        TreeWalker walker(reader);
        walker.ReadAttributes(root, "File", -1);
        walker.ReadChildren(root, "");
        return true;
    } catch (const H5::Exception&) {
    } catch (const std::exception&) {
    }
    // A file that passed the signature test but cannot be read: nothing of it is kept.
    reader.NodeList.clear();
    reader.AttributeList.clear();
    return false;
}

// Records as bytes, for the walk made in a child process.
class RecordCoder {
public:
    void PutU64(std::uint64_t v) { bytes.append(reinterpret_cast<const char*>(&v), sizeof v); }
    void PutText(const std::string& text) {
        PutU64(text.size());
        bytes += text;
    }
    bool GetU64(std::uint64_t& v) {
        if (bytes.size() - pos < sizeof v) return false;
        std::memcpy(&v, bytes.data() + pos, sizeof v);
        pos += sizeof v;
        return true;
    }
    bool GetText(std::string& text) {
        std::uint64_t size = 0;
        if (!GetU64(size) || size > bytes.size() - pos) return false;
        text.assign(bytes, pos, static_cast<std::size_t>(size));
        pos += static_cast<std::size_t>(size);
        return true;
    }

    std::string bytes;
    std::size_t pos = 0;
};

void EncodeRecords(const HDF5Reader_cls& reader, RecordCoder& out) {
    out.PutU64(reader.AttributeList.size());
    for (const auto& a : reader.AttributeList) {
        out.PutText(a->owner);
        out.PutText(a->typeName);
        out.PutText(a->name);
        out.PutText(a->valueText);
        std::uint32_t floatBits = 0;
        std::memcpy(&floatBits, &a->floatValue, sizeof floatBits);
        out.PutU64(floatBits);
        out.PutU64(static_cast<std::uint32_t>(a->intValue));
        out.PutU64((a->hasFloatValue ? 1u : 0u) | (a->hasIntValue ? 2u : 0u));
        out.PutU64(static_cast<std::uint64_t>(static_cast<std::int64_t>(a->snapshotGroup)));
    }
    out.PutU64(reader.NodeList.size());
    for (const auto& n : reader.NodeList) {
        out.PutU64(static_cast<std::uint32_t>(n->kind));
        out.PutText(n->name);
        out.PutText(n->path);
        out.PutText(n->kindText);
        out.PutText(n->information);
        out.PutU64(n->dims.size());
        for (std::uint64_t d : n->dims) out.PutU64(d);
        out.PutU64(n->storedRows);
        out.PutU64(n->isSnapshotGroup ? 1 : 0);
    }
}

// False when the bytes are not what EncodeRecords wrote.
bool DecodeRecords(RecordCoder& in, HDF5Reader_cls& reader) {
    std::uint64_t count = 0;
    if (!in.GetU64(count) || count > kMaxAttributeRecords) return false;
    for (std::uint64_t i = 0; i < count; ++i) {
        auto a = std::make_unique<HDF5AttributeRecord>();
        std::uint64_t floatBits = 0, intBits = 0, flags = 0, group = 0;
        if (!in.GetText(a->owner) || !in.GetText(a->typeName) || !in.GetText(a->name) ||
            !in.GetText(a->valueText) || !in.GetU64(floatBits) || !in.GetU64(intBits) || !in.GetU64(flags) ||
            !in.GetU64(group)) {
            return false;
        }
        const std::uint32_t bits32 = static_cast<std::uint32_t>(floatBits);
        std::memcpy(&a->floatValue, &bits32, sizeof bits32);
        a->intValue = static_cast<std::int32_t>(static_cast<std::uint32_t>(intBits));
        a->hasFloatValue = (flags & 1u) != 0;
        a->hasIntValue = (flags & 2u) != 0;
        a->snapshotGroup = static_cast<std::int32_t>(static_cast<std::int64_t>(group));
        reader.AttributeList.push_back(std::move(a));
    }
    if (!in.GetU64(count) || count > kMaxNodeRecords) return false;
    for (std::uint64_t i = 0; i < count; ++i) {
        auto n = std::make_unique<HDF5NodeRecord>();
        std::uint64_t kind = 0, rank = 0, snapshot = 0;
        if (!in.GetU64(kind) || !in.GetText(n->name) || !in.GetText(n->path) || !in.GetText(n->kindText) ||
            !in.GetText(n->information) || !in.GetU64(rank) || rank > H5S_MAX_RANK) {
            return false;
        }
        n->kind = static_cast<std::int32_t>(kind);
        n->dims.assign(static_cast<std::size_t>(rank), 0);
        for (std::uint64_t& d : n->dims) {
            if (!in.GetU64(d)) return false;
        }
        if (!in.GetU64(n->storedRows) || !in.GetU64(snapshot)) return false;
        n->isSnapshotGroup = snapshot != 0;
        reader.NodeList.push_back(std::move(n));
    }
    return in.pos == in.bytes.size();
}

enum class ChildWalk { Read, NotHdf5, Failed, NotRun };

constexpr auto kChildWalkTimeLimit = std::chrono::seconds(60);

// The HDF5 library of this system can crash, or never return, on a damaged file while it
// lists groups and attributes, and it does not always do so twice alike. So the listing
// is made by a small program of ours, tessevar3-hdf5-list next to the executable, which
// hands the records over through a pipe; this process then only opens the datasets by
// their paths. A file whose listing does not end normally is refused. The lister is a
// fresh program (not a fork of this threaded one), so no lock another thread held can
// stop it.
std::string ListerPath() {
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return std::string();
    const std::string folder = FolderOfPath(std::string(self, static_cast<std::size_t>(n)));
    if (folder.empty()) return std::string();
    return folder + (folder.back() == '/' ? "" : "/") + "tessevar3-hdf5-list";
}

ChildWalk WalkTreeInChild(const std::string& path, HDF5Reader_cls& reader) {
    const std::string lister = ListerPath();
    if (lister.empty() || access(lister.c_str(), X_OK) != 0) return ChildWalk::NotRun;
    int ends[2];
    // Close-on-exec: a program another thread starts meanwhile must not keep the channel
    // open, or its end would never be seen.
    if (pipe2(ends, O_CLOEXEC) != 0) return ChildWalk::NotRun;
    UniqueFd readEnd(ends[0]);
    UniqueFd writeEnd(ends[1]);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, writeEnd.Get(), STDOUT_FILENO);
    // The library's own error stack and a crash report are of no use to anyone here.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv = {const_cast<char*>(lister.c_str()), const_cast<char*>(path.c_str()), nullptr};
    pid_t child = -1;
    const int spawned = posix_spawn(&child, lister.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return ChildWalk::NotRun;
    writeEnd.Reset();  // the child's copy alone stays: its exit ends the data
    const auto deadline = std::chrono::steady_clock::now() + kChildWalkTimeLimit;
    RecordCoder in;
    bool timedOut = false;
    char buffer[65536];
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            timedOut = true;
            break;
        }
        pollfd wait{readEnd.Get(), POLLIN, 0};
        const int ready = poll(&wait, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) continue;
        const ssize_t n = read(readEnd.Get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        in.bytes.append(buffer, static_cast<std::size_t>(n));
    }
    readEnd.Reset();
    if (timedOut) kill(child, SIGKILL);
    int status = 0;
    pid_t done = -1;
    do {
        done = waitpid(child, &status, 0);
    } while (done < 0 && errno == EINTR);
    if (timedOut) return ChildWalk::Failed;
    // Reaped by someone else: the bytes alone tell whether the listing ended.
    const bool exitedWell = done != child || (WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::uint64_t read = 0;
    if (!exitedWell || !in.GetU64(read)) return ChildWalk::Failed;
    if (read == 0) return ChildWalk::NotHdf5;
    if (!DecodeRecords(in, reader)) {
        reader.NodeList.clear();
        reader.AttributeList.clear();
        return ChildWalk::Failed;
    }
    return ChildWalk::Read;
}

// Opens the datasets the child listed, by their paths; one that does not open is kept
// without a handle and never read.
void OpenListedDatasets(HDF5Reader_cls& reader, const std::string& path) {
    try {
        H5::H5File file(path.c_str(), H5F_ACC_RDONLY);
        for (auto& record : reader.NodeList) {
            if (record->kind != HDF5_NODE_DATASET) continue;
            try {
                record->dataset.reset(new HDF5DatasetHandle(file.openDataSet(record->path.c_str())));
            } catch (const H5::Exception&) {
            }
        }
    } catch (const H5::Exception&) {
    }
}

}  // namespace

int HDF5TreeListingMain(int argc, char** argv) {
    if (argc != 2) return 2;
    InListingChild = true;
    HDF5Reader_cls scratch;
    RecordCoder out;
    const bool read = WalkTree(scratch, argv[1]);
    out.PutU64(read ? 1 : 0);
    if (read) EncodeRecords(scratch, out);
    std::size_t sent = 0;
    while (sent < out.bytes.size()) {
        const ssize_t n = write(STDOUT_FILENO, out.bytes.data() + sent, out.bytes.size() - sent);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return 2;
        sent += static_cast<std::size_t>(n);
    }
    return 0;
}

namespace {

bool ReadTreeWithLibrary(HDF5Reader_cls& reader, const std::string& path) {
    // Only regular files: the library would wait for ever on a FIFO.
    if (!CanOpenForReading(path)) return false;
    LibraryGuard guard;
    switch (WalkTreeInChild(path, reader)) {
        case ChildWalk::Read:
            OpenListedDatasets(reader, path);
            return true;
        case ChildWalk::NotHdf5:
            return false;
        case ChildWalk::Failed:
            // Analysis messages replace what was collected, so this one is told at once.
            commandpost::PostProblem(reader.MessagePrefix + "HDF5 Error. Damaged file, not read: " + path);
            return false;
        case ChildWalk::NotRun:
            break;
    }
    // No child process to be had: the listing is made here.
    return WalkTree(reader, path);
}

enum class DatasetShape { Vector, Scalar };

// Reads the rows of `record` into `rows` as `memoryType`, after the checks of its shape.
// False (message appended) when the dataset does not fit.
template <typename T>
bool ReadRows(HDF5Reader_cls& reader, const HDF5NodeRecord& record, DatasetShape shape,
              const H5::PredType& memoryType, std::vector<T>& rows, std::int64_t& rowCount) {
    const std::size_t rank = record.dims.size();
    if (shape == DatasetShape::Vector) {
        if (rank != 2) {
            reader.Messages += "HDF5 Error. Detect dimension != 2 for array nx3\n";
            return false;
        }
        bool fits = true;
        if (record.dims[0] > static_cast<std::uint64_t>(reader.ParticleCapacity)) {
            reader.Messages += "HDF5 Error. Detect 1st data size larger than PNum\n";
            fits = false;
        }
        if (record.dims[1] != 3) {
            reader.Messages += "HDF5 Error. Detect 2nd data size other than 3\n";
            fits = false;
        }
        if (!fits) return false;
    } else {
        if (rank != 1) {
            reader.Messages += "HDF5 Error. Detect dimension != 1 for array\n";
            return false;
        }
        if (record.dims[0] > static_cast<std::uint64_t>(reader.ParticleCapacity)) {
            reader.Messages += "HDF5 Error. Detect data size larger than PNum\n";
            return false;
        }
    }
    rowCount = static_cast<std::int64_t>(record.dims[0]);
    const std::size_t width = shape == DatasetShape::Vector ? 3 : 1;
    try {
        rows.assign(static_cast<std::size_t>(rowCount) * width, T{});
        if (rowCount == 0) return true;
        LibraryGuard guard;
        record.dataset->dataset.read(rows.data(), memoryType);
    } catch (const H5::Exception&) {
        reader.Messages += "HDF5 Error. Cannot read dataset " + record.name + "\n";
        return false;
    } catch (const std::bad_alloc&) {
        reader.Messages += "HDF5 Error. Not enough memory for dataset " + record.name + "\n";
        return false;
    }
    return true;
}

bool ReadIndexWithLibrary(HDF5Reader_cls& reader, int g, std::int64_t n) {
    const std::size_t count = static_cast<std::size_t>(n);
    bool indexRead = false;
    const HDF5NodeRecord* indexRecord = reader.FindDataset("index", g);
    if (indexRecord && indexRecord->dataset) {
        std::vector<std::int32_t> entries;
        std::int64_t entryCount = 0;
        if (ReadRows(reader, *indexRecord, DatasetShape::Scalar, H5::PredType::NATIVE_INT32, entries, entryCount)) {
            if (entryCount != reader.IndexCount || !reader.IndexArray) {
                reader.IndexArray.reset(new (std::nothrow) std::int32_t[entries.size() + 1]());
                reader.IndexCount = -1;
            }
            if (reader.IndexArray) {
                std::copy(entries.begin(), entries.end(), reader.IndexArray.get());
                reader.IndexCount = static_cast<std::int32_t>(entryCount);
                indexRead = true;
            }
        }
    }
    if (indexRead) {
        // Every entry must name a row; a bad one becomes row 0. Only the first few are
        // told one by one, so a damaged index cannot flood the log.
        std::int64_t bad = 0;
        for (std::int32_t i = 0; i < reader.IndexCount; ++i) {
            if (reader.IndexArray[i] < 0 || reader.IndexArray[i] >= reader.IndexCount) {
                reader.IndexArray[i] = 0;
                if (++bad <= 16) reader.Messages += "HDF5 Error. Index overflow is detected";
            }
        }
        if (bad > 16) reader.Messages += "\nHDF5 Error. " + numfmt::Int(bad) + " index entries overflow\n";
    } else {
        if (reader.IndexCount != n || !reader.IndexArray) reader.IndexArray.reset(new (std::nothrow) std::int32_t[count + 1]());
        if (!reader.IndexArray) {
            // Without room for the index nothing can be placed.
            reader.IndexCount = -1;
            reader.Messages += "HDF5 Error. Not enough memory for the index\n";
            return false;
        }
        for (std::size_t i = 0; i < count; ++i) reader.IndexArray[i] = static_cast<std::int32_t>(i);
        reader.IndexCount = static_cast<std::int32_t>(n);
    }
    return true;
}

void ReadDatasetsWithLibrary(HDF5Reader_cls& reader, int g, std::int64_t n, bool hermite,
                             const SnapDataView& target) {
    // Copies the rows named by the index into the slots: never beyond the slots, the index
    // or the rows the dataset has.
    auto copyRows = [&](auto* destination, const auto& rows, std::int64_t rowCount, std::size_t width) {
        const std::int64_t slots = std::min<std::int64_t>({rowCount, reader.IndexCount, n});
        for (std::int64_t i = 0; i < slots; ++i) {
            const std::int64_t row = reader.IndexArray[i];
            if (row < 0 || row >= rowCount) continue;
            for (std::size_t c = 0; c < width; ++c) {
                destination[static_cast<std::size_t>(i) * width + c] = rows[static_cast<std::size_t>(row) * width + c];
            }
        }
    };
    auto readFloats = [&](float* destination, const ConfItemSTR_cls& tag, DatasetShape shape) {
        if (!destination) return;
        const HDF5NodeRecord* record = reader.FindDataset(tag.valueText, g);
        if (!record || !record->dataset) return;
        std::vector<float> rows;
        std::int64_t rowCount = 0;
        if (!ReadRows(reader, *record, shape, H5::PredType::NATIVE_FLOAT, rows, rowCount)) return;
        copyRows(destination, rows, rowCount, shape == DatasetShape::Vector ? 3 : 1);
    };

    readFloats(target.Positions, reader.TagXYZ, DatasetShape::Vector);
    readFloats(target.Velocities, reader.TagVXVYVZ, DatasetShape::Vector);
    if (hermite) {
        readFloats(target.HermiteC2, reader.TagAXAYAZ, DatasetShape::Vector);
        readFloats(target.HermiteC3, reader.TagJXJYJZ, DatasetShape::Vector);
    }
    readFloats(target.Radius, reader.TagRadius, DatasetShape::Scalar);
    readFloats(target.RadiusRate, reader.TagDRadius, DatasetShape::Scalar);
    readFloats(target.Value1, reader.TagValue1, DatasetShape::Scalar);
    readFloats(target.Value1Rate, reader.TagDValue1, DatasetShape::Scalar);

    if (target.Ids) {
        const HDF5NodeRecord* record = reader.FindDataset(reader.TagID.valueText, g);
        std::vector<std::int32_t> rows;
        std::int64_t rowCount = 0;
        if (record && record->dataset &&
            ReadRows(reader, *record, DatasetShape::Scalar, H5::PredType::NATIVE_INT32, rows, rowCount)) {
            copyRows(target.Ids, rows, rowCount, 1);
        }
    }
    if (target.Types) {
        const HDF5NodeRecord* record = reader.FindDataset(reader.TagType.valueText, g);
        std::vector<std::uint8_t> rows;
        std::int64_t rowCount = 0;
        if (record && record->dataset &&
            ReadRows(reader, *record, DatasetShape::Scalar, H5::PredType::NATIVE_UINT8, rows, rowCount)) {
            // Particle types are 0 to 3: each has one render attribute.
            for (std::uint8_t& type : rows) type = std::min<std::uint8_t>(type, 3);
            copyRows(target.Types, rows, rowCount, 1);
        }
    }
}

// The library's side of the reader, installed before main runs.
class HDF5LibraryReader final : public HDF5Library {
public:
    bool ReadTree(HDF5Reader_cls& reader, const std::string& path) const override {
        return ReadTreeWithLibrary(reader, path);
    }
    bool ReadGroupIndex(HDF5Reader_cls& reader, int g, std::int64_t n) const override {
        return ReadIndexWithLibrary(reader, g, n);
    }
    void ReadGroupDatasets(HDF5Reader_cls& reader, int g, std::int64_t n, bool hermite,
                           const SnapDataView& target) const override {
        ReadDatasetsWithLibrary(reader, g, n, hermite, target);
    }
    void CloseDataset(HDF5DatasetHandle* handle) const override {
        LibraryGuard guard;
        delete handle;
    }
};

std::string LinkedLibraryVersion() {
    unsigned major = 0, minor = 0, release = 0;
    if (H5get_libversion(&major, &minor, &release) < 0) return std::string();
    return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(release);
}

const HDF5LibraryReader libraryReader;
// This program has the HDF5 reader: its side of the reader, and what the title and the
// About box say.
const bool libraryInstalled =
    (InstallHDF5Library(&libraryReader), buildvariant::DeclareHdf5Reader(LinkedLibraryVersion()), true);

}  // namespace

#else

int HDF5TreeListingMain(int, char**) { return 2; }

#endif
