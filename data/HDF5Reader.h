#pragma once
// The reader of HDF5 snapshot files: one snapshot per group. Its group "ReadHDF5" names the
// dataset connected to each particle array; ReadTree lists a file's groups, datasets and
// attributes, AnalyseGroups turns that list into one snapshot per group, ReadGroup reads
// one group into a snapshot's arrays.
//
// The HDF5 library itself is reached only through the installed HDF5Library (below), which
// only the program with the HDF5 reader installs. Without it the class keeps its place but
// is empty: the group has no name and no items (its block is the two marker lines alone,
// and a "ReadHDF5" block from the other program is not taken), ReadTree and AnalyseGroups
// fail without a message and ReadGroup writes nothing.
//
// Files come from outside: every dimension and index entry is checked before it is used,
// no HDF5 exception leaves this class, and failures become messages (Messages, reported
// as one log line by ReportMessages). The HDF5 library is not thread-safe: every call into
// it, including the closing of kept dataset handles, holds one process-wide lock. The
// library can crash on damaged files while it lists groups and attributes, so ReadTree
// lists them in a short-lived child process and only opens the datasets itself.
//
// Each reader object belongs to one thread at a time; a reader thread works on a private
// copy (CopySettingsFrom) of the application's reader.
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "core/ConfItem.h"
#include "core/ConfItemArray.h"
#include "core/ConfItemGroup.h"
#include "data/FormatReaderBase.h"
#include "data/SnapData.h"
#include "data/SnapshotReader.h"

// One attribute of the root or of a group, as the panel shows it.
struct HDF5AttributeRecord {
    std::string owner;      // "File" for the root, else the owning group's own name
    std::string typeName;   // HDF5TypeName of its type
    std::string name;
    std::string valueText;
    float floatValue = 0.0f;        // one float or double (narrowed)
    std::int32_t intValue = 0;      // one int or uint
    bool hasFloatValue = false;
    bool hasIntValue = false;
    // The snapshot group that owns it; -1 for the root and for groups that are no snapshot.
    std::int32_t snapshotGroup = -1;
};

// An open dataset kept for the later reads; only the library side knows its contents.
class HDF5DatasetHandle;
struct HDF5DatasetHandleDeleter {
    void operator()(HDF5DatasetHandle* handle) const;  // closes it under the library lock
};

enum HDF5NodeKind : std::int32_t {
    HDF5_NODE_GROUP = 0,
    HDF5_NODE_DATASET = 1,
    HDF5_NODE_TYPE = 2,
};

// One child of a group: a group, a dataset or a named data type.
struct HDF5NodeRecord {
    std::unique_ptr<HDF5DatasetHandle, HDF5DatasetHandleDeleter> dataset;  // datasets only
    std::int32_t kind = HDF5_NODE_GROUP;
    std::string name;          // within its group
    std::string path;          // within the file, from the root ("/0000/xyz")
    std::string kindText;      // "GROUP", "DATASET" or "TYPE"
    std::string information;   // datasets: type name and extent, e.g. "float(1000x3)"
    std::vector<std::uint64_t> dims;  // datasets: the extent (empty for a scalar)
    // Datasets: the rows the bytes the file stores for it can hold, at most dims[0]. A
    // dataset declared but unwritten, or chunked and mostly absent, holds fewer.
    std::uint64_t storedRows = 0;
    bool isSnapshotGroup = false;     // a group not named "Header"
};

// What the analysis of a file gives: one snapshot per group. The loader settings keep the
// codes of the connected datasets ("GrammerHDF5"); the header pass and the reader threads
// build one of their own.
class GrammerHDF5_cls {
public:
    GrammerHDF5_cls();
    GrammerHDF5_cls(const GrammerHDF5_cls&) = delete;
    GrammerHDF5_cls& operator=(const GrammerHDF5_cls&) = delete;

    bool BodyHasCode(int code) const;

    std::int32_t GroupCount = 0;
    std::vector<float> GroupTimes;            // -9999 everywhere when a group has no "time"
    std::vector<std::int32_t> GroupNumbers;   // particles of each group
    ConfItemGroup Group;
    ConfItemINTARRAY_cls HeadCodes;   // "HDF5GrammerHead=": stored, not used by the reading
    ConfItemINTARRAY_cls BodyCodes;   // "HDF5GrammerBody=": codes of group 0's datasets
};

// The time of a group without a "time" attribute.
constexpr float kHDF5NoTime = -9999.0f;

class HDF5Reader_cls : public FormatReaderBase_cls {
public:
    HDF5Reader_cls();
    ~HDF5Reader_cls();
    HDF5Reader_cls(const HDF5Reader_cls&) = delete;
    HDF5Reader_cls& operator=(const HDF5Reader_cls&) = delete;

    // Takes the other reader's settings through their block text, as a reader thread does.
    void CopySettingsFrom(const HDF5Reader_cls& other) { CopyConnectionsFrom(other); }

    // Reading -----------------------------------------------------------------------------
    // Replaces the records with the tree of the file at `path` (the path as it is, any
    // characters): a short-lived child process lists it, this reader opens the listed
    // datasets, which stay open until ClearRecords. False, with empty records, when it is
    // no HDF5 file or cannot be read; a file the listing could not finish (damaged, or
    // slower than a minute) is told in one log line at once.
    bool ReadTree(const std::string& path);
    // Closes the kept datasets and forgets every record.
    void ClearRecords();
    // Turns the records into snapshot groups: count, times, particle numbers (never more
    // rows than some dataset of the file stores) and the body codes of group 0. False, with
    // the reason in Messages, when there is no snapshot group, a dataset to be read declares
    // more rows than the file stores for it, or the groups disagree (the program without
    // the library gives no message: it has no records); the grammar keeps what was found
    // in either case. The caller gives a
    // file that fails here no particles and reports the messages.
    bool AnalyseGroups(GrammerHDF5_cls& grammar);
    // Reads snapshot group `g` into `target`, whose arrays hold room for `n` particles (null
    // arrays are skipped). `hermite`: the snapshot has acceleration and jerk arrays
    // (HermiteC2, HermiteC3). Arrays without a body code get their defaults where the
    // particle array table says so (zero velocity, with `hermite` zero accelerations and
    // jerks, type 0, id = index); the others, and arrays whose dataset is missing or does
    // not fit, keep their values. Problems are appended to Messages.
    // Afterwards IndexArray and IndexCount describe group g.
    void ReadGroup(const GrammerHDF5_cls& grammar, int g, std::int64_t n, bool hermite,
                   const SnapDataView& target);
    // The same into entry g of a table of snapshots (one per group); nothing when the
    // table has no entry g.
    void ReadGroup(const GrammerHDF5_cls& grammar, int g, std::int64_t n, bool hermite,
                   const std::vector<SnapDataView>& tables);

    // The panel's connect command (ids 6613..6626) on record `record` of the attribute list
    // (list 0) or the node list (list 1); a record outside the list does nothing.
    void ApplyConnectCommand(int command, int record, int list);

    // Lookups ------------------------------------------------------------------------------
    // The n-th attribute record (list order) with this name, or null.
    const HDF5AttributeRecord* FindAttribute(const std::string& name, int n) const;
    // The attribute of snapshot group g with this name, or null.
    const HDF5AttributeRecord* FindGroupAttribute(const std::string& name, int g) const;
    // The first node record with this name inside snapshot group g, or null.
    const HDF5NodeRecord* FindDataset(const std::string& name, int g) const;
    // First dimension of that dataset; -1 when it is missing or a scalar.
    std::int64_t DatasetLength(int g, const std::string& name) const;

    // The dataset marked as the index in the panel and the body codes ("ReadHDF5TagIndex=");
    // the reading itself always uses the dataset named "index".
    ConfItemSTR_cls TagIndex;

    std::vector<std::unique_ptr<HDF5AttributeRecord>> AttributeList;
    std::vector<std::unique_ptr<HDF5NodeRecord>> NodeList;
    // Row of each particle slot of the group read last: slot i takes dataset row
    // IndexArray[i]. IndexCount entries; -1 before the first read.
    std::unique_ptr<std::int32_t[]> IndexArray;
    std::int32_t IndexCount = -1;
    // Particles of the group being read; no dataset may have more rows.
    std::int64_t ParticleCapacity = 0;

private:
    // The pieces of AnalyseGroups: the body codes of each group's datasets; whether every
    // checked dataset of a group is as long as its positions (rows per group -1 without
    // positions; `detail` names the others); each group's time, or kHDF5NoTime for all
    // when one lacks it; a group's particle number (a message when it is cut).
    std::vector<std::vector<int>> BodyCodesOfGroups() const;
    bool DatasetLengthsAgree(int groupCount, std::vector<std::int64_t>& positionRows, std::string& detail) const;
    std::vector<float> GroupTimesOf(int groupCount) const;
    std::int32_t GroupParticleNumber(int g, std::int64_t positionRows, std::int64_t fileRows);
    // The datasets a read of the groups would ask for (the connected ones and "index")
    // that declare more rows than the file stores for them, as "g:name rows/stored " for
    // each; empty when there is none.
    std::string DatasetsBeyondStorage(int groupCount) const;
    // Where each snapshot group's records start, so that lookups cost a group's records,
    // not the file's (files with thousands of groups are read group by group). Rebuilt
    // when the lists have changed size.
    void IndexRecords() const;
    mutable std::vector<std::size_t> groupNodeStart_;
    mutable std::vector<std::size_t> groupAttributeStart_;
    mutable std::size_t indexedNodes_ = 0;
    mutable std::size_t indexedAttributes_ = 0;
    mutable bool indexed_ = false;
};

// The HDF5 formats behind the reader interface: one snapshot per group. The header pass
// and the listing use the application's reader; the body pass a private copy of its
// settings taken when this object was made. The second layout (`vesk`) fills the
// particles a group lacks from the group before it.
class HDF5SnapshotReader : public SnapshotReader {
public:
    // `appReader` may be null: nothing is read then, and the log says so.
    HDF5SnapshotReader(HDF5Reader_cls* appReader, bool vesk, std::uint32_t particleLimit,
                       std::uint32_t pairingMode, std::uint32_t searchDepth);
    ~HDF5SnapshotReader() override;
    std::int32_t SnapshotsInFile(const std::string& path) override;
    // Each snapshot its group's particle count and time (its index when the file has no
    // times). Refused, besides the files that cannot be analysed, when a group holds more
    // particles than a nonzero particle limit.
    bool ReadHeader(const std::string& path, std::vector<SnapshotHeader>& headers) override;
    bool ReadBody(const std::string& path, const SnapshotBodyTarget& target) override;
    bool SortsReadParticles() const override { return false; }

private:
    HDF5Reader_cls* appReader_;
    std::unique_ptr<HDF5Reader_cls> private_;
    bool vesk_;
    std::uint32_t particleLimit_;
    std::uint32_t pairingMode_;
    std::uint32_t searchDepth_;
};

// The HDF5 library's side of the reader: listing a file, reading a group, closing what it
// opened. The program with the HDF5 reader installs one before main runs.
class HDF5Library {
public:
    virtual ~HDF5Library() = default;
    // ReadTree's work on the reader's empty records.
    virtual bool ReadTree(HDF5Reader_cls& reader, const std::string& path) const = 0;
    // The pieces of ReadGroup: the index of group g (IndexArray, IndexCount; 0..n-1
    // without an index dataset), false when there is no memory for it; the datasets.
    virtual bool ReadGroupIndex(HDF5Reader_cls& reader, int g, std::int64_t n) const = 0;
    virtual void ReadGroupDatasets(HDF5Reader_cls& reader, int g, std::int64_t n, bool hermite,
                                   const SnapDataView& target) const = 0;
    // Closes a dataset the library opened (the records' handles).
    virtual void CloseDataset(HDF5DatasetHandle* handle) const = 0;
};
// Set once, before any reader exists; null: no HDF5 reader in this program.
void InstallHDF5Library(const HDF5Library* library);
const HDF5Library* InstalledHDF5Library();

// The label of a data type in the loader's list in this program: the two HDF5 kinds read
// "--disabled--" in the program without the reader (keeping their places), every other
// kind its usual label (DataFormatLabel).
const char* DataFormatMenuLabel(std::int64_t kind);

// The body of tessevar3-hdf5-list, the program that lists one file's groups, datasets and
// attributes for the reader (argument: the file's path) and writes the records to its
// standard output. Exit status 0 when it ran to the end; 2 without the HDF5 reader.
int HDF5TreeListingMain(int argc, char** argv);
