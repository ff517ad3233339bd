/*
 * Turns the flat lists of nodes and attributes that an installed HDF5 library finds in a file into
 * snapshot groups with particle counts and times, and has particle tables filled from the groups'
 * datasets. ReadTree lists the records, AnalyseGroups checks them and writes its results into a
 * GrammerHDF5_cls, ReadGroup then loads one group at a time, and ClearRecords drops the records.
 * HDF5SnapshotReader runs these steps on two readers: the application's for counts and times, a
 * private one for the particles. All of them reach the library through one process-wide pointer,
 * which has to be set before a reader is built.
 */
#include "data/HDF5Reader.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>

#include "core/CommandPost.h"
#include "core/MainMenuId.h"
#include "core/NumberFormat.h"
#include "data/GrammerBase.h"
#include "data/ParticleArrays.h"
#include "data/ThreadFileReader.h"

// ---------------------------------------------------------------------------------------
// The analysis result, tags, connect commands, lookups.

GrammerHDF5_cls::GrammerHDF5_cls() : Group("GrammerHDF5", true) {
    Group.Add(HeadCodes, "HDF5GrammerHead=", "");
    Group.Add(BodyCodes, "HDF5GrammerBody=", "");
}

bool GrammerHDF5_cls::BodyHasCode(int code) const {
    // ElementCount() bounds the scan, so a value left in the array behind the current codes is not
    // reported as present.
    const int count = BodyCodes.ElementCount();
    for (int i = 0; i < count; ++i) {
        if (BodyCodes.values[i] == code) return true;
    }
    return false;
}

// The records keep datasets open, and closing one goes through the installed library, so a reader
// that still has records must be destroyed while the library is installed.
HDF5Reader_cls::~HDF5Reader_cls() { ClearRecords(); }

// Connects the attribute (list 0) or node (list 1) at position `record` to the item the command
// stands for, by storing its name as the item's text. Only the name is kept, so the connection
// also applies to other groups and files that use the same name. An index outside its list,
// another list number or an unknown command changes nothing.
void HDF5Reader_cls::ApplyConnectCommand(int command, int record, int list) {
    std::string name;
    if (list == 0) {
        if (record < 0 || record >= static_cast<int>(AttributeList.size())) return;
        name = AttributeList[record]->name;
    } else if (list == 1) {
        if (record < 0 || record >= static_cast<int>(NodeList.size())) return;
        name = NodeList[record]->name;
    } else {
        return;
    }
    if (command == ID_CONNECT_DETACH) {
        // One name may be connected to several items, so detaching goes through all connections
        // and does not stop at the first match. A row without an Item stands for TagIndex.
        for (const FormatConnection& row : Connections()) {
            ConfItemSTR_cls& item = row.Item ? this->*row.Item : TagIndex;
            if (item.valueText == name) item.valueText = "NONE";
        }
        return;
    }
    const FormatConnection* row = ConnectionOfCommand(command);
    if (!row) return;
    ConfItemSTR_cls& target = row->Item ? this->*row->Item : TagIndex;
    target.valueText = name;
}

// `n` counts from 0 among the attributes of this name in list order, whatever group they belong
// to: with "time" at positions 2, 5 and 9, n = 1 gives the record at 5 and n = 3 gives null.
const HDF5AttributeRecord* HDF5Reader_cls::FindAttribute(const std::string& name, int n) const {
    int seen = 0;
    for (const auto& record : AttributeList) {
        if (record->name != name) continue;
        if (seen == n) return record.get();
        ++seen;
    }
    return nullptr;
}

// Notes for each snapshot group where its node record and its first attribute stand, so that
// lookups need not scan from the start of the lists. The index counts as current while both lists
// keep their lengths. Code that swaps records without changing the lengths must reset indexed_, as
// ClearRecords does: another file may well have the same counts.
void HDF5Reader_cls::IndexRecords() const {
    if (indexed_ && indexedNodes_ == NodeList.size() && indexedAttributes_ == AttributeList.size()) return;
    groupNodeStart_.clear();
    for (std::size_t i = 0; i < NodeList.size(); ++i) {
        if (NodeList[i]->isSnapshotGroup) groupNodeStart_.push_back(i);
    }
    // A group's attributes are listed together, when the group is visited.
    groupAttributeStart_.assign(groupNodeStart_.size(), AttributeList.size());
    // Going backwards makes the lowest position the last one written. Attributes with
    // snapshotGroup -1, 0, 0, 1 give start 1 for group 0 and start 3 for group 1. A group without
    // attributes keeps the list's size as its start, which ends a search at once.
    for (std::size_t i = AttributeList.size(); i-- > 0;) {
        const std::int32_t g = AttributeList[i]->snapshotGroup;
        if (g >= 0 && static_cast<std::size_t>(g) < groupAttributeStart_.size()) {
            groupAttributeStart_[static_cast<std::size_t>(g)] = i;
        }
    }
    indexedNodes_ = NodeList.size();
    indexedAttributes_ = AttributeList.size();
    indexed_ = true;
}

// Starts at the group's first attribute and stops at the first one of another group, so it depends
// on a group's attributes standing next to each other in the list. The pointer belongs to
// AttributeList and is valid until the records are cleared.
const HDF5AttributeRecord* HDF5Reader_cls::FindGroupAttribute(const std::string& name, int g) const {
    IndexRecords();
    if (g < 0 || static_cast<std::size_t>(g) >= groupAttributeStart_.size()) return nullptr;
    for (std::size_t i = groupAttributeStart_[static_cast<std::size_t>(g)]; i < AttributeList.size(); ++i) {
        const HDF5AttributeRecord& record = *AttributeList[i];
        if (record.snapshotGroup != g) break;
        if (record.name == name) return &record;
    }
    return nullptr;
}

const HDF5NodeRecord* HDF5Reader_cls::FindDataset(const std::string& name, int g) const {
    IndexRecords();
    if (g < 0 || static_cast<std::size_t>(g) >= groupNodeStart_.size()) return nullptr;
    // The group's records: up to the next snapshot group (a "Header" inside counts).
    for (std::size_t i = groupNodeStart_[static_cast<std::size_t>(g)] + 1; i < NodeList.size(); ++i) {
        const HDF5NodeRecord& record = *NodeList[i];
        if (record.isSnapshotGroup) break;
        if (record.kind == HDF5_NODE_DATASET && record.name == name) return &record;
    }
    return nullptr;
}

namespace {

// Rows of a dataset the file really stores: its declared rows at most.
std::int64_t StoredRowsOf(const HDF5NodeRecord& record) {
    // A scalar has no first dimension to read. The cap at INT32_MAX is what lets
    // GroupParticleNumber narrow its result to 32 bits.
    if (record.dims.empty()) return 0;
    return static_cast<std::int64_t>(
        std::min<std::uint64_t>({record.dims[0], record.storedRows, static_cast<std::uint64_t>(INT32_MAX)}));
}

}  // namespace

// Gives the declared rows, which may be more than the file stores; DatasetsBeyondStorage compares
// the two. The result -1 means absent or scalar, and the cap at INT64_MAX keeps a huge declared
// count from turning negative and being taken for that.
std::int64_t HDF5Reader_cls::DatasetLength(int g, const std::string& name) const {
    const HDF5NodeRecord* record = FindDataset(name, g);
    // A scalar has no rows to count.
    if (!record || record->dims.empty()) return -1;
    const std::uint64_t rows = record->dims[0];
    return rows > static_cast<std::uint64_t>(INT64_MAX) ? INT64_MAX : static_cast<std::int64_t>(rows);
}

namespace {

// Codes of the items whose text is `name`, in the order the body codes list them.
void AppendCodesOf(const HDF5Reader_cls& reader, const std::string& name, std::vector<int>& codes) {
    struct Coded {
        const ConfItemSTR_cls* item;
        int code;
    };
    const Coded order[] = {
        {&reader.TagIndex, GRAMMAR_ITEM_INDEX},        {&reader.TagXYZ, GRAMMAR_ITEM_POSITION},
        {&reader.TagVXVYVZ, GRAMMAR_ITEM_VELOCITY},    {&reader.TagAXAYAZ, GRAMMAR_ITEM_ACCELERATION},
        {&reader.TagJXJYJZ, GRAMMAR_ITEM_JERK},        {&reader.TagID, GRAMMAR_ITEM_ID},
        {&reader.TagType, GRAMMAR_ITEM_TYPE},          {&reader.TagRadius, GRAMMAR_ITEM_RADIUS},
        {&reader.TagDRadius, GRAMMAR_ITEM_RADIUS_RATE}, {&reader.TagValue1, GRAMMAR_ITEM_VALUE1},
        {&reader.TagDValue1, GRAMMAR_ITEM_VALUE1_RATE},
    };
    // No stop at the first match: one dataset may feed several items. If both TagRadius and
    // TagValue1 say "mass", that dataset adds 5 and then 8. The table's order matters only within
    // one name; between datasets the file's order decides.
    for (const Coded& c : order) {
        if (c.item->valueText == name) codes.push_back(c.code);
    }
}

}  // namespace

// Gives one code list per snapshot group, in the order the datasets are listed: "ID" before "xyz"
// with the default tags gives {6, 0}. Datasets that come before the first snapshot group belong to
// none and are left out. A group without connected datasets still gets its empty list, so the
// result's size is the group count.
std::vector<std::vector<int>> HDF5Reader_cls::BodyCodesOfGroups() const {
    IndexRecords();
    int groupCount = 0;
    for (const auto& record : NodeList) {
        if (record->isSnapshotGroup) ++groupCount;
    }
    std::vector<std::vector<int>> codes(static_cast<std::size_t>(groupCount));
    int current = -1;
    for (const auto& record : NodeList) {
        if (record->isSnapshotGroup) {
            ++current;
            continue;
        }
        if (record->kind == HDF5_NODE_DATASET && current >= 0) {
            AppendCodesOf(*this, record->name, codes[static_cast<std::size_t>(current)]);
        }
    }
    return codes;
}

// Compares the rows of the checked datasets with those of the position dataset in each group. A
// checked dataset that is absent or scalar (-1) passes, but if the positions are missing, any
// checked dataset that has rows is a mismatch. With 100 positions and 90 rows of "radius" in group
// 2, `detail` gets "2:radius". The loop goes on after a mismatch because AnalyseGroups needs
// positionRows for every group.
bool HDF5Reader_cls::DatasetLengthsAgree(int groupCount, std::vector<std::int64_t>& positionRows,
                                         std::string& detail) const {
    static const char* const checkedNames[] = {"index",  "vxvyvz",  "axayaz", "jxjyjz", "ID",
                                               "radius", "dradius", "value1", "dvalue1"};
    bool agree = true;
    positionRows.assign(static_cast<std::size_t>(groupCount), -1);
    for (int g = 0; g < groupCount; ++g) {
        const std::int64_t m = DatasetLength(g, TagXYZ.valueText);
        positionRows[static_cast<std::size_t>(g)] = m;
        for (const char* name : checkedNames) {
            const std::int64_t length = DatasetLength(g, name);
            if (length != -1 && length != m) {
                agree = false;
                detail += numfmt::Int(g) + ":" + name;
            }
        }
    }
    return agree;
}

std::vector<float> HDF5Reader_cls::GroupTimesOf(int groupCount) const {
    // Each group's own "time": an attribute of the root or of a "Header" group is no
    // group's time. A group without one leaves every group without a time.
    std::vector<float> times(static_cast<std::size_t>(groupCount), kHDF5NoTime);
    for (int g = 0; g < groupCount; ++g) {
        const HDF5AttributeRecord* time = FindGroupAttribute("time", g);
        if (!time || !time->hasFloatValue) return std::vector<float>(static_cast<std::size_t>(groupCount), kHDF5NoTime);
        times[static_cast<std::size_t>(g)] = time->floatValue;
    }
    return times;
}

std::int32_t HDF5Reader_cls::GroupParticleNumber(int g, std::int64_t positionRows, std::int64_t fileRows) {
    // The group's "number", else the rows of its position dataset (or of the longest
    // dataset it stores). A number above the rows every dataset of the file stores
    // describes particles no group holds and would only cost memory: it is cut there.
    std::int64_t number = -1;
    // This lookup also brings the index up to date, which the fallback loop below relies on when
    // it reads groupNodeStart_ directly. `g` must be an existing group there, as that access has
    // no range check.
    const HDF5AttributeRecord* attr = FindGroupAttribute("number", g);
    // A negative or non-integer number counts as missing, so the row counts decide instead.
    if (attr && attr->hasIntValue && attr->intValue >= 0) number = attr->intValue;
    if (number < 0) number = positionRows;
    if (number < 0) {
        for (std::size_t i = groupNodeStart_[static_cast<std::size_t>(g)] + 1;
             i < NodeList.size() && !NodeList[i]->isSnapshotGroup; ++i) {
            const HDF5NodeRecord& record = *NodeList[i];
            if (record.kind == HDF5_NODE_DATASET && !record.dims.empty()) {
                number = std::max(number, StoredRowsOf(record));
            }
        }
    }
    if (number < 0) number = 0;
    // For example, a stated number of 1000 in a file whose longest dataset stores 800 rows becomes
    // 800, with a line in Messages. As fileRows is at most INT32_MAX, the cast below cannot
    // overflow.
    if (number > fileRows) {
        Messages += "HDF5 Error. Particle number " + numfmt::Int(number) + " of group " + numfmt::Int(g) +
                    " exceeds every dataset; " + numfmt::Int(fileRows) + " used\n";
        number = fileRows;
    }
    return static_cast<std::int32_t>(number);
}

// Lists the connected datasets that declare more rows than the file stores, such as "0:xyz
// 1000/600 " for group 0, or gives "" when there are none. AnalyseGroups refuses the file on any
// entry.
std::string HDF5Reader_cls::DatasetsBeyondStorage(int groupCount) const {
    std::vector<std::string> names;
    for (const FormatConnection& row : PlanOrder()) {
        if (row.Item) names.push_back((this->*row.Item).valueText);
    }
    names.push_back("index");  // the reading always uses this name
    std::sort(names.begin(), names.end());
    // Several items may share one dataset name; without this step the same dataset would be
    // reported once per item. std::unique drops only neighbouring duplicates, hence the sort
    // before it.
    names.erase(std::unique(names.begin(), names.end()), names.end());
    std::string detail;
    for (int g = 0; g < groupCount; ++g) {
        for (const std::string& name : names) {
            const HDF5NodeRecord* record = FindDataset(name, g);
            if (!record || record->dims.empty() || record->dims[0] <= record->storedRows) continue;
            detail += numfmt::Int(g) + ":" + name + " " + numfmt::UInt(record->dims[0]) + "/" +
                      numfmt::UInt(record->storedRows) + " ";
        }
    }
    return detail;
}

// Fills the grammar first and checks afterwards, so after a false result it may already hold
// codes, counts and times: callers must go by the return value. Only one reason is reported, in
// the order unstored rows, unequal lengths, differing code lists, and it replaces what Messages
// held.
bool HDF5Reader_cls::AnalyseGroups(GrammerHDF5_cls& grammar) {
    const std::vector<std::vector<int>> codes = BodyCodesOfGroups();
    const int groupCount = static_cast<int>(codes.size());
    if (groupCount == 0) {
        // The program without the library never has records, and has nothing to say about
        // a file it does not read.
        if (InstalledHDF5Library()) Messages = "HDF5 Error. No group detected.";
        return false;
    }

    const std::vector<int>& first = codes[0];
    // The grammar takes the codes of group 0, cut to what its array can hold. The comparison below
    // uses the uncut lists.
    const int kept = std::min<int>(static_cast<int>(first.size()), ConfArray_cls::kMaxElements);
    grammar.BodyCodes.count = kept;
    for (int i = 0; i < kept; ++i) grammar.BodyCodes.values[i] = first[static_cast<std::size_t>(i)];
    bool listsAgree = true;
    for (const auto& list : codes) {
        // The order counts too: {0, 1} in one group and {1, 0} in another do not agree, although
        // the same items are connected.
        if (list != first) listsAgree = false;
    }

    std::string detail;
    std::vector<std::int64_t> positionRows;
    const bool lengthsAgree = DatasetLengthsAgree(groupCount, positionRows, detail);

    grammar.GroupCount = groupCount;
    grammar.GroupTimes = GroupTimesOf(groupCount);
    // The longest stored dataset of the whole file, connected or not, is the upper limit for each
    // group's particle number. It has to be known before the first call of GroupParticleNumber.
    std::int64_t fileRows = 0;
    for (const auto& record : NodeList) {
        if (record->kind == HDF5_NODE_DATASET) fileRows = std::max(fileRows, StoredRowsOf(*record));
    }
    grammar.GroupNumbers.assign(static_cast<std::size_t>(groupCount), 0);
    for (int g = 0; g < groupCount; ++g) {
        grammar.GroupNumbers[static_cast<std::size_t>(g)] =
            GroupParticleNumber(g, positionRows[static_cast<std::size_t>(g)], fileRows);
    }

    // Rows the file does not store would be allocated and read as nothing: refused before
    // any snapshot is sized by them.
    const std::string unstored = DatasetsBeyondStorage(groupCount);
    if (!unstored.empty()) {
        Messages = "HDF5 Error. Detect data size larger than the file holds.\n" + unstored;
        return false;
    }
    if (!lengthsAgree) {
        Messages = "HDF5 Error. Particle number are not same in a group.\n" + detail;
        return false;
    }
    if (listsAgree) return true;
    Messages = "HDF5 Error. Dataset are not same between groups.";
    return false;
}

// Picks the table with the group's own number and reads into it; a group without a table is
// skipped silently.
void HDF5Reader_cls::ReadGroup(const GrammerHDF5_cls& grammar, int g, std::int64_t n, bool hermite,
                               const std::vector<SnapDataView>& tables) {
    if (g < 0 || g >= static_cast<int>(tables.size())) return;
    ReadGroup(grammar, g, n, hermite, tables[static_cast<std::size_t>(g)]);
}

// The two HDF5 kinds stay listed but show as disabled while no library is installed; other kinds
// keep their normal label.
const char* DataFormatMenuLabel(std::int64_t kind) {
    const bool hdf5 = kind == DATA_FORMAT_HDF5_SIMPLE || kind == DATA_FORMAT_HDF5_VESK;
    if (hdf5 && !InstalledHDF5Library()) return "--disabled--";
    return DataFormatLabel(kind);
}

// ---------------------------------------------------------------------------------------
// The library's side, reached through the installed HDF5Library. Without one the reader
// is unnamed and empty, with no message prefix: that program has nothing to report.

namespace {

std::atomic<const HDF5Library*> installedLibrary{nullptr};

}  // namespace

// Stores the pointer only, so the caller keeps ownership and the object must outlive its use. It
// must also stay installed while dataset handles exist, because their deleter calls it without a
// null check.
void InstallHDF5Library(const HDF5Library* library) { installedLibrary = library; }

const HDF5Library* InstalledHDF5Library() { return installedLibrary.load(); }

void HDF5DatasetHandleDeleter::operator()(HDF5DatasetHandle* handle) const {
    // Only the library opens datasets, so a handle always has one to close it.
    if (handle) InstalledHDF5Library()->CloseDataset(handle);
}

HDF5Reader_cls::HDF5Reader_cls() {
    // The library is looked up once here for the name, prefix and keys. A reader built before the
    // installation stays without them, even though ReadTree and ReadGroup look the library up
    // again on each call.
    if (!InstalledHDF5Library()) return;
    Group.name = "ReadHDF5";
    MessagePrefix = "HDF5 Warning::";
    Group.Add(TagXYZ, "ReadHDF5TagXYZ=", "xyz");
    Group.Add(TagVXVYVZ, "ReadHDF5TagVXVYVZ=", "vxvyvz");
    Group.Add(TagAXAYAZ, "ReadHDF5TagAXAYAZ=", "axayaz");
    Group.Add(TagJXJYJZ, "ReadHDF5TagJXJYJZ=", "jxjyjz");
    Group.Add(TagID, "ReadHDF5TagID=", "ID");
    Group.Add(TagType, "ReadHDF5TagType=", "type");
    Group.Add(TagRadius, "ReadHDF5TagRadius=", "radius");
    Group.Add(TagDRadius, "ReadHDF5TagDRadius=", "dradius");
    Group.Add(TagValue1, "ReadHDF5TagValue1=", "mass");
    Group.Add(TagDValue1, "ReadHDF5TagDValue1=", "dmass");
    Group.Add(TagIndex, "ReadHDF5TagIndex=", "index");
    Group.Add(TagTime, "ReadHDF5TagTime=", "time");
    Group.Add(TagNumber, "ReadHDF5TagNumber=", "number");
}

void HDF5Reader_cls::ClearRecords() {
    NodeList.clear();
    AttributeList.clear();
    indexed_ = false;
}

// The old records go first, so after a failure, or without a library, no records of the previous
// file can be taken for this one's.
bool HDF5Reader_cls::ReadTree(const std::string& path) {
    ClearRecords();
    const HDF5Library* library = InstalledHDF5Library();
    return library && library->ReadTree(*this, path);
}

// Loads `n` particles of group `g`: first the defaults for arrays without a connected dataset,
// then the row index, then the datasets. The defaults come first, so those arrays are set even
// when the index fails and the function returns early.
void HDF5Reader_cls::ReadGroup(const GrammerHDF5_cls& grammar, int g, std::int64_t n, bool hermite,
                               const SnapDataView& target) {
    const HDF5Library* library = InstalledHDF5Library();
    if (!library) return;
    n = std::clamp<std::int64_t>(n, 0, INT32_MAX);
    ParticleCapacity = n;
    // Motion and identity arrays the connection gives no dataset get their defaults
    // (accelerations and jerks only for a Hermite read); the others keep what they hold.
    ForEachParticleArray([&](const auto& array) {
        if (!array.Has(PARTICLE_HDF5_DEFAULTED) || (array.Has(PARTICLE_DERIVED) && !hermite)) return;
        bool connected = false;
        // An array can be fed by more than one code, and one of them in the grammar is enough to
        // leave it to the datasets. Negative entries are no codes and are skipped.
        for (int code : array.Codes) connected = connected || (code >= 0 && grammar.BodyHasCode(code));
        if (!connected) array.FillDefault(array.In(target), 0, n);
    });

    // The index: slot i takes dataset row IndexArray[i]. Without room for it nothing can
    // be placed.
    if (!library->ReadGroupIndex(*this, g, n)) return;
    library->ReadGroupDatasets(*this, g, n, hermite, target);
}


namespace {

// The file's snapshot groups analysed by the reader, whose records are dropped again (they
// keep the file's datasets open). False, after one log line, when they cannot be used (the
// reader of the program without HDF5, or none, has nothing to say: the line says so).
bool AnalyseHDF5File(HDF5Reader_cls* reader, const std::string& path, GrammerHDF5_cls& grammar) {
    if (reader) {
        const bool listed = reader->ReadTree(path);
        // Runs even if the listing failed, since with a library installed an empty tree sets the
        // "No group detected" message. The results live in `grammar`, and ClearRecords leaves
        // Messages alone, so both can still be used after the records are dropped.
        const bool analysed = reader->AnalyseGroups(grammar);  // says why when nothing was listed
        reader->ClearRecords();
        if (listed && analysed) return true;
        if (!reader->Messages.empty()) {
            reader->ReportMessages();
            return false;
        }
    }
    commandpost::PostProblem("No snapshot groups found in " + path);
    return false;
}

}  // namespace

HDF5SnapshotReader::HDF5SnapshotReader(HDF5Reader_cls* appReader, bool vesk, std::uint32_t particleLimit,
                                       std::uint32_t pairingMode, std::uint32_t searchDepth)
    : appReader_(appReader),
      vesk_(vesk),
      particleLimit_(particleLimit),
      pairingMode_(pairingMode),
      searchDepth_(searchDepth) {
    // The body read gets a reader with records and Messages of its own, so its tree does not
    // replace the one in the application's reader. The settings are taken over here, once, and not
    // again before each read. Without an application reader private_ stays null and ReadBody
    // refuses.
    if (appReader_) {
        private_ = std::make_unique<HDF5Reader_cls>();
        private_->CopySettingsFrom(*appReader_);
    }
}

HDF5SnapshotReader::~HDF5SnapshotReader() = default;

// Gives 0 for a file that cannot be used; AnalyseHDF5File has then already reported why.
std::int32_t HDF5SnapshotReader::SnapshotsInFile(const std::string& path) {
    GrammerHDF5_cls grammar;
    return AnalyseHDF5File(appReader_, path, grammar) ? grammar.GroupCount : 0;
}

bool HDF5SnapshotReader::ReadHeader(const std::string& path, std::vector<SnapshotHeader>& headers) {
    if (!appReader_) {
        const std::int32_t index = headers.empty() ? 0 : headers.front().Index;
        commandpost::PostProblem("Can't read the header of " + path + "; snapshot " + std::to_string(index) +
                             " is left empty");
        return false;
    }
    GrammerHDF5_cls grammar;
    if (!AnalyseHDF5File(appReader_, path, grammar)) return false;
    if (particleLimit_ != 0) {
        for (std::int32_t number : grammar.GroupNumbers) {
            // The group numbers are never negative, as GroupParticleNumber ends at 0 or above, so
            // the unsigned comparison is exact. One group above the limit refuses the whole file,
            // before any header is filled.
            if (static_cast<std::uint32_t>(number) <= particleLimit_) continue;
            // Fewer slots than a group's rows would leave its datasets unread: refused.
            appReader_->Messages = "HDF5 Error. Detect data size larger than PNum\n";
            appReader_->ReportMessages();
            return false;
        }
    }
    for (std::size_t i = 0; i < headers.size(); ++i) {
        SnapshotHeader& header = headers[i];
        // Headers beyond the file's groups get 0 particles and do not make the read fail.
        header.Count = i < grammar.GroupNumbers.size() ? grammar.GroupNumbers[i] : 0;
        header.CountInFile = header.Count;
        header.HasTime = true;
        const bool timed = i < grammar.GroupTimes.size() && grammar.GroupTimes[i] != kHDF5NoTime;
        // Without a stored time the snapshot's index serves as its time, so snapshot 7 gets time 7
        // and HasTime holds in either case.
        header.Time = timed ? grammar.GroupTimes[i] : header.Index;
    }
    return true;
}

// Lists and analyses the file anew, because the records of the header step were dropped and
// belonged to another reader. The groups are then read in file order into the snapshots of the
// same position; surplus snapshots or groups are left alone.
bool HDF5SnapshotReader::ReadBody(const std::string& path, const SnapshotBodyTarget& target) {
    if (!private_) {
        commandpost::PostProblem("No HDF5 reader is connected: " + path + " is not read");
        return false;
    }
    HDF5Reader_cls& reader = *private_;
    GrammerHDF5_cls grammar;
    if (!reader.ReadTree(path) || !reader.AnalyseGroups(grammar)) {
        // No particles for a file that cannot be read; the reader says why.
        reader.ReportMessages();
        reader.ClearRecords();
        return false;
    }
    const std::vector<SnapData_cls*>& snapshots = target.Snapshots;
    const int groups = static_cast<int>(std::min<std::size_t>(
        snapshots.size(), static_cast<std::size_t>(std::max<std::int32_t>(0, grammar.GroupCount))));
    for (int g = 0; g < groups; ++g) {
        SnapData_cls& snapshot = *snapshots[static_cast<std::size_t>(g)];
        const std::int64_t stated = g < static_cast<int>(grammar.GroupNumbers.size()) ? grammar.GroupNumbers[g] : 0;
        // The snapshot was sized earlier, so the count found now is cut to the slots it really
        // has: 1200 stated rows and 1000 slots read 1000.
        const std::int64_t n = std::clamp<std::int64_t>(stated, 0, SnapshotParticles(snapshot));
        const SnapDataView view = SnapshotArrays(snapshot);
        // The read counts as Hermite only when the snapshot has both coefficient arrays; with one
        // missing, accelerations and jerks get no defaults.
        reader.ReadGroup(grammar, g, n, view.HermiteC2 != nullptr && view.HermiteC3 != nullptr, view);
        // Group 0 has no predecessor to fill from. Each later group takes missing particles from
        // the one before, which has already been read and filled itself, so the loop must run in
        // ascending order. `present` is a copy of the index left by the ReadGroup call just above.
        if (vesk_ && g > 0 && reader.IndexArray && reader.IndexCount >= 0) {
            SnapData_cls& previous = *snapshots[static_cast<std::size_t>(g - 1)];
            std::vector<std::int64_t> present(reader.IndexArray.get(), reader.IndexArray.get() + reader.IndexCount);
            const double dt = g < static_cast<int>(grammar.GroupTimes.size())
                                  ? double(grammar.GroupTimes[g]) - double(grammar.GroupTimes[g - 1])
                                  : 0.0;
            FillMissingFromPrevious(SnapshotArrays(previous), SnapshotParticles(previous), view, n, present,
                                    pairingMode_, searchDepth_, dt);
        }
        // Counts finished groups: the first of 4 stores 25, the last 100. With no groups the loop
        // does not run, so the division never sees 0. The value is stored before the status update
        // is posted, so the update finds the new one.
        if (target.Progress) target.Progress->store(static_cast<std::int32_t>((g + 1) * 100 / groups));
        commandpost::Post(ID_UPDATE_STATUS);
    }
    reader.ReportMessages();
    reader.ClearRecords();
    return true;
}
