/*
 * Fills a fixed row of snapshot slots from numbered files or HDF5 groups, starts the interpolator
 * between neighbours and gives memory back. PrepareSnap drives a request: BeginLoad finds a free
 * reader, LoadFile reads the header, allocates the arrays and starts the read, and
 * StartInterpolation pairs the loaded slot with its successor. The state bytes Requested, Loaded,
 * Interpolating and Interpolated tell each call what is still to be done. Slots sharing a file are
 * requested and unloaded as a group, since one read fills them all. Readers and the interpolator
 * must have finished with arrays before these are freed or moved.
 */
#include "data/DataSequence.h"

#include <algorithm>
#include <cmath>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <istream>
#include <thread>
#include <utility>
#include <vector>

#include "core/CommandPost.h"
#include "core/FileSequence.h"
#include "core/FileUtil.h"
#include "core/LongTaskAbort.h"
#include "core/MainMenuId.h"
#include "data/DataLoader.h"
#include "data/DataSequenceList.h"
#include "data/GrammerBase.h"
#include "data/ParticleArrays.h"
#include "data/SnapshotReader.h"
#include "data/ThreadFileReader.h"
#include "data/ThreadInterpolator.h"
#include "core/TextUtil.h"

// Here this flag and the next are raised through ScopedFlag, around the blocking waits for the
// interpolator and for a slot's reader.
std::atomic<std::uint8_t> WaitingForInterpolation{0};
std::atomic<std::uint8_t> GbGLLockForLoadingData{0};

namespace {

// LoadFile tests for this name and the next one before it touches the disk: such a slot gets one
// particle and its index as time, and no header is read.
const char kEmptyFile[] = "EmptyFile";
const char kEmptyFileGz[] = "EmptyFile.gz";

void SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Only the first ElementCount() values count as list content; an empty list gives false.
bool ListHasCode(const ConfItemINTARRAY_cls& list, std::int64_t code) {
    const int n = list.ElementCount();
    for (int i = 0; i < n; ++i) {
        if (list.values[i] == code) return true;
    }
    return false;
}

// Stands in when no services.working is set, so the load steps need no null checks. Built on first
// use and then shared, with the struct's own defaults and empty code lists.
const LoaderWorkingSettings& DefaultWorkingSettings() {
    static const LoaderWorkingSettings defaults;
    return defaults;
}

// The item codes of the data format: the grammar's body for the simple formats, the
// connection codes for HDF5 and PDC.
const ConfItemINTARRAY_cls& CodesOfFormat(const LoaderWorkingSettings& w) {
    switch (w.DataType) {
    case DATA_FORMAT_HDF5_SIMPLE:
    case DATA_FORMAT_HDF5_VESK: return w.HDF5BodyCodes;
    case DATA_FORMAT_MAYA_PDC: return w.PDCBodyCodes;
    // Unknown data types end up here as well and are judged by the grammar's body codes.
    default: return w.BodyCodes;
    }
}

// Compares the last extension with four exact spellings, so "run.Hdf5" and "run.h5.gz" (extension
// ".gz") do not count as HDF5.
bool IsHDF5Path(const std::string& path) {
    const std::string ext = std::filesystem::path(path).extension().string();
    return ext == ".h5" || ext == ".H5" || ext == ".hdf5" || ext == ".HDF5";
}

// Bytes of the arrays a snapshot holds now (not what its flags would call for).
std::int64_t ArrayBytes(const SnapData_cls& snap) {
    // The sum uses Capacity, not Count, because that is what the arrays occupy: with a capacity of
    // 1000 and arrays of 12 and 4 bytes per particle it gives 16000.
    if (!snap.Allocated || snap.Capacity <= 0) return 0;
    std::int64_t perParticle = 0;
    ForEachParticleArray([&](const auto& array) {
        if (array.In(snap)) perParticle += array.ElementBytes();
    });
    return snap.Capacity * perParticle;
}

// The slots one read of this slot's file fills.
std::vector<SnapSlot_cls*> FileGroup(SnapSlot_cls& slot) {
    if (slot.SameFileSlots.empty()) return {&slot};
    return slot.SameFileSlots;
}

// FreeOneSnapshot uses this to spare the whole file of the shown snapshot, as unloading any slot
// of a group empties them all.
bool GroupHoldsIndex(SnapSlot_cls& slot, std::int32_t index) {
    for (SnapSlot_cls* s : FileGroup(slot)) {
        if (s->Index == index) return true;
    }
    return false;
}

// Raises a flag for as long as it lives: set before a wait, cleared after it whatever
// way the wait ends.
class ScopedFlag {
public:
    // The flag is a plain 0 or 1, not a count, so two guards on the same flag must not overlap:
    // the first to end would clear it for both.
    explicit ScopedFlag(std::atomic<std::uint8_t>& flag) : flag_(flag) { flag_ = 1; }
    ~ScopedFlag() { flag_ = 0; }
    ScopedFlag(const ScopedFlag&) = delete;
    ScopedFlag& operator=(const ScopedFlag&) = delete;

private:
    std::atomic<std::uint8_t>& flag_;
};

std::string HeaderFailureLine(const std::string& name, std::int32_t index) {
    return "Can't read the header of " + name + "; snapshot " + std::to_string(index) + " is left empty";
}

// Both bytes are needed: a slot whose reader is still running is Requested but not Loaded, and
// must not be picked for unloading.
bool IsLoaded(const SnapSlot_cls& slot) { return slot.Requested && slot.Loaded; }

// An interpolation from this slot (towards its successor) has been started and not ended.
bool InterpolationPending(const SnapSlot_cls* slot) {
    // The null test matters for the first slot, whose Previous is null.
    return slot && slot->Interpolating && !slot->Interpolated;
}

}  // namespace

// Makes all kSlotCount slots at once; each lives behind its own pointer, so the addresses kept in
// Previous, Next and SameFileSlots stay valid for the life of the sequence. How many of them are
// in use is told by SnapshotCount alone.
DataSequence_cls::DataSequence_cls(std::int32_t sequenceNumber)
    : SequenceNumber(sequenceNumber),
      headerBytes_(kSlotCount, 0),
      headerFailed_(kSlotCount, 0) {
    const std::string n = std::to_string(sequenceNumber);
    // Sequence 2, for example, gets the key "DataSequence2=" with the text "2".
    SequenceItem.Set("DataSequence" + n + "=", n);
    slots_.reserve(kSlotCount);
    for (std::int32_t i = 0; i < kSlotCount; ++i) {
        slots_.push_back(std::make_unique<SnapSlot_cls>());
        slots_.back()->Index = i;
        slots_.back()->Sequence = this;
    }
    // A second pass, because a slot can only be linked to its successor once that one exists.
    for (std::int32_t i = 0; i < kSlotCount; ++i) {
        if (i > 0) slots_[i]->Previous = slots_[i - 1].get();
        if (i + 1 < kSlotCount) slots_[i]->Next = slots_[i + 1].get();
    }
}

DataSequence_cls::~DataSequence_cls() {
    // The drawer goes first: its frames borrow ids and velocities from the snapshots freed below.
    drawer.reset();
    // Threads still writing into the arrays must finish before the arrays go.
    WaitForLoaders();
    // An interpolator that has already reported its end no longer counts as running, so
    // WaitForLoaders passes it by; its thread still has to be joined here.
    if (runningInterpolator_) runningInterpolator_->Join();
    for (auto& slot : slots_) slot->Snapshot->Free();
}

// Connects the sequence to the program's real readers and interpolator. The loader and the
// periodic boundary are kept as pointers and must outlive the use of these services. An empty
// ioThreads counts as one thread.
void DataSequence_cls::UseStandardServices(DataLoader_cls& loader, std::function<int()> ioThreads,
                                           const PeriodicBoundary_cls* periodic) {
    DataLoader_cls* loaderPtr = &loader;
    services.working = &loader.Working;
    services.hasIdleReader = [ioThreads] { return HasIdleReaderSlot(ioThreads ? ioThreads() : 1); };
    services.reapReaders = [] { ReapFinishedReaders(); };
    services.startReader = [loaderPtr, ioThreads](SnapSlot_cls& slot, const std::string& name) {
        // A negative result means no reader was started; LoadFile then takes the request back.
        return StartFileReader(*slot.Snapshot, name, *loaderPtr, ioThreads ? ioThreads() : 1) >= 0;
    };
    services.readHeader = [loaderPtr](SnapSlot_cls& slot, const std::string& name, std::int32_t dataType) {
        const std::unique_ptr<SnapshotReader> reader = MakeSnapshotReader(*loaderPtr, dataType);
        if (!reader) {
            commandpost::PostProblem(HeaderFailureLine(name, slot.Index));
            return false;
        }
        // One header per snapshot of the file; the reader logs why it fails.
        const std::vector<SnapSlot_cls*> group = FileGroup(slot);
        std::vector<SnapshotHeader> headers(group.size());
        for (std::size_t i = 0; i < group.size(); ++i) headers[i].Index = group[i]->Index;
        // The slots are written only after the whole header was read, so a failure leaves them as
        // they were and ReadFileHeader sets them to empty.
        if (!reader->ReadHeader(name, headers)) return false;
        for (std::size_t i = 0; i < group.size(); ++i) {
            SnapSlot_cls& s = *group[i];
            s.Snapshot->Count = headers[i].Count;
            s.Snapshot->CountInFile = headers[i].CountInFile;
            // Without a time in the file the slot keeps what it had, such as the index
            // ReadFileHeader stored before this call.
            if (headers[i].HasTime) s.Time = headers[i].Time;
        }
        return true;
    };
    services.hdf5GroupCount = [loaderPtr](const std::string& firstFile) {
        // A file named as HDF5 is listed by the HDF5 reader whatever the data type.
        const std::unique_ptr<SnapshotReader> reader = MakeSnapshotReader(*loaderPtr, DATA_FORMAT_HDF5_SIMPLE);
        return reader ? reader->SnapshotsInFile(firstFile) : 0;
    };
    // The object outlives its work: it stays until the next start or wait joins it, so the done
    // flag, not the pointer alone, decides.
    services.interpolatorRunning = [this] { return runningInterpolator_ && !interpolatorDone_.load(); };
    services.waitForInterpolator = [this] {
        if (!runningInterpolator_) return;
        runningInterpolator_->Join();
        runningInterpolator_.reset();
    };
    // Refuses rather than waits when an interpolation is running; waiting is left to
    // StartInterpolation, which knows whether its caller may block.
    services.startInterpolation = [this, periodic](SnapSlot_cls& a, SnapSlot_cls& b, float dt, std::uint32_t pairing) {
        if (runningInterpolator_) {
            if (!interpolatorDone_.load()) return false;
            runningInterpolator_->Join();  // finished but not yet released
            runningInterpolator_.reset();
        }
        // A snapshot without a view has nothing to interpolate. The job works on the arrays behind
        // both views, which is why Unload and ResetSlots wait for the interpolator before they let
        // arrays go.
        if (!a.Snapshot->View || !b.Snapshot->View) return false;
        InterpolationJob job;
        // Mode and search depth come from the first snapshot, where ApplyLoadSettings stored them
        // at load time, not from the present working settings.
        job.mode = a.Snapshot->InterpolateType;
        job.pairing = pairing;
        job.searchDepth = a.Snapshot->SearchLimit;
        job.countA = a.Snapshot->Count;
        job.countB = b.Snapshot->Count;
        job.dt = dt;
        job.viewA = *a.Snapshot->View;
        job.viewB = *b.Snapshot->View;
        job.periodic = InterpolationPeriodic::From(periodic);
        // Must be cleared before the thread starts: a short job could otherwise report its end
        // first, and clearing the flag afterwards would make it look as if it ran for good.
        interpolatorDone_ = 0;
        runningInterpolator_ = std::make_unique<ThreadInterpolator_cls>(&a.Interpolated, job, [this] {
            interpolatorDone_ = 1;
            commandpost::Post(ID_REFRESH_TIME_CONTROLS);
        });
        if (!runningInterpolator_->Start()) {
            // With the done flag at 0, an object left here would count as a running interpolator
            // although no thread works.
            runningInterpolator_.reset();
            return false;
        }
        return true;
    };
}

std::int32_t DataSequence_cls::SnapshotCount() const {
    // Multiplied in 64 bits, since groups times files can exceed 32 bits (3000 groups in 1000000
    // files make 3000000000), and only then clamped to the slots there are.
    const std::int64_t n = static_cast<std::int64_t>(SnapshotsPerFile) * fileCount_;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(n, 0, kSlotCount));
}

// With 10 snapshots, 12 becomes 9 and -3 becomes 0. With no files open the index is still held
// inside the slot array, so it can be used as a subscript without a further check.
std::int32_t DataSequence_cls::ClampIndex(std::int32_t index) const {
    const std::int32_t n = SnapshotCount();
    if (n > 0 && index >= n) index = n - 1;
    return std::clamp(index, 0, kSlotCount - 1);
}

bool DataSequence_cls::HeaderFailed(std::int32_t index) const {
    return headerFailed_[static_cast<std::size_t>(ClampIndex(index))] != 0;
}

// Sets names, groups and counts only; data already in the slots stays until ResetSlots. Returns
// the number of snapshots per file: 1, or the group count for HDF5.
std::int32_t DataSequence_cls::OpenFiles(const std::string& path, bool asSequence, std::int32_t start,
                                         std::int32_t step, std::int32_t max, const std::string& indexScript,
                                         std::int32_t frameCount) {
    Files.SetPattern(path, start, step);
    if (path == kEmptyFile) {
        // A script-only run has no files to count, so a sequence gets its length from frameCount.
        fileCount_ = std::clamp(asSequence ? frameCount : 1, 0, kSlotCount);
        AssignFiles(indexScript);
        return 1;
    }
    std::int32_t count = 1;
    // A max of -1 asks for the files to be counted; any other value is taken as the count without
    // looking whether the files are there. A missing one is met later, when BeginLoad tests
    // FileExists.
    if (asSequence && max == -1) {
        Files.CalcMaxOffset();
        count = Files.FileCount();
    } else if (asSequence) {
        count = max;
    }
    // A negative count from the settings becomes 0, which leaves the sequence without snapshots.
    fileCount_ = std::clamp(count, 0, kSlotCount);
    if (IsHDF5Path(path)) {
        AssignHDF5Groups(indexScript);
    } else {
        AssignFiles(indexScript);
    }
    return SnapshotsPerFile;
}

// Slots from fileCount_ on keep their former names and groups, so code that walks the slots has to
// stop at SnapshotCount.
void DataSequence_cls::AssignFiles(const std::string& indexScript) {
    SnapshotsPerFile = 1;
    for (std::int32_t i = 0; i < fileCount_ && i < kSlotCount; ++i) {
        SnapSlot_cls& slot = *slots_[i];
        slot.FileName = Files.GetFileName(i, FileSequence_cls::kNoTag, indexScript);
        slot.FileExistsCache = SnapSlot_cls::kFileNotTested;
        slot.SameFileSlots = {&slot};
    }
}

// The group count of the first file is applied to all files. With 4 groups per file, file 2 fills
// slots 8 to 11, and each of these slots lists all four as its group.
bool DataSequence_cls::AssignHDF5Groups(const std::string& indexScript) {
    std::int32_t groups = 0;
    if (services.hdf5GroupCount) groups = services.hdf5GroupCount(Files.GetFileName(0));  // logs why when 0
    if (groups <= 0) {
        SnapshotsPerFile = 1;
        // Zero files makes SnapshotCount 0, so nothing of an unreadable sequence is requested.
        fileCount_ = 0;
        return false;
    }
    groups = std::min(groups, kSlotCount);
    SnapshotsPerFile = groups;
    for (std::int32_t j = 0; j < fileCount_; ++j) {
        const std::int64_t first = static_cast<std::int64_t>(j) * groups;
        if (first >= kSlotCount) break;
        const std::string name = Files.GetFileName(j, FileSequence_cls::kNoTag, indexScript);
        // The last file may reach past the slot array; its group is then cut to the slots that
        // exist.
        const std::int32_t end = static_cast<std::int32_t>(std::min<std::int64_t>(first + groups, kSlotCount));
        std::vector<SnapSlot_cls*> group;
        for (std::int32_t i = static_cast<std::int32_t>(first); i < end; ++i) group.push_back(slots_[i].get());
        for (SnapSlot_cls* slot : group) {
            slot->FileName = name;
            slot->FileExistsCache = SnapSlot_cls::kFileNotTested;
            slot->SameFileSlots = group;
        }
    }
    return true;
}

// A frame at rest exactly on a snapshot (fraction 0, not playing) can be shown from the loaded
// data alone, unless the needsInterpolationData service asks for more.
bool DataSequence_cls::NeedsInterpolation(double fraction, bool playing) const {
    return playing || fraction != 0.0 || (services.needsInterpolationData && services.needsInterpolationData());
}

bool DataSequence_cls::InterpolatorRunning() const {
    return services.interpolatorRunning && services.interpolatorRunning();
}

// Without wait, a call takes the steps possible now and returns, and later calls carry on from the
// state bytes. With wait, it sees the load, the successor's load and the interpolation through to
// their end.
void DataSequence_cls::PrepareSnap(std::int32_t index, double fraction, bool playing, bool wait) {
    const std::int32_t idx = ClampIndex(index);
    const bool need = NeedsInterpolation(fraction, playing);
    SnapSlot_cls& slot = *slots_[idx];
    if (slot.Loaded && slot.Interpolated) return;
    // Requested is tested too, so a slot whose read is under way does not get a second reader.
    if (!slot.Loaded && !slot.Requested) {
        std::printf("Prepare Data -> LoadData %d\n", idx);
        BeginLoad(slot, wait);
    }
    if (wait) WaitForSlotReader(slot);
    if (!need) return;

    // A Count of 0 marks an empty or unreadable snapshot, which is never interpolated. The
    // Interpolating test keeps a running job from being started again.
    if (slot.Loaded && !slot.Interpolating && !slot.Interpolated && slot.Snapshot->Count > 0) {
        SnapSlot_cls* next = slot.Next;
        if (!next || next->Index >= SnapshotCount() || !next->FileExists()) {
            // The last snapshot stands still.
            StartInterpolation(slot, slot, wait);
        } else {
            if (!next->Loaded) {
                if (!next->Requested) {
                    std::printf("NextStep->LoadData %d\n", next->Index);
                    BeginLoad(*next, true);
                } else {
                    std::printf("NextStep->LoadData Skip\n");
                }
                if (!wait) return;
                // A load that never started (quitting) would never end this wait.
                while (next->Requested && !next->Loaded) SleepMs(5);
                if (!next->Loaded) return;
            }
            // An empty successor (unreadable file) cannot be paired with: stand still.
            if (next->Snapshot->Count <= 0 || !next->Snapshot->Allocated) {
                StartInterpolation(slot, slot, wait);
            } else {
                StartInterpolation(slot, *next, wait);
            }
        }
    }
    if (wait) WaitForInterpolation(slot, true);
}

void DataSequence_cls::StartInterpolation(SnapSlot_cls& a, SnapSlot_cls& b, bool wait) {
    if (!services.startInterpolation) return;
    // Only one interpolation runs. A request that meets a running one waits for it when
    // the caller waits; otherwise the slot stays unmarked and the next request retries.
    if (InterpolatorRunning()) {
        if (!wait) return;
        WaitForRunningInterpolator();
        // Still running after the wait means there is no service that could wait for it; the slot
        // stays unmarked.
        if (InterpolatorRunning()) return;
    }
    SnapData_cls& snapA = *a.Snapshot;
    if (snapA.Count == 0) return;
    float dt = static_cast<float>(b.Time - a.Time);
    // Equal times, as when a slot is paired with itself, would give a step of 0; the interpolator
    // gets 1 instead. Times 3.0 and 3.5 give 0.5.
    if (dt == 0.0f) dt = 1.0f;

    const LoaderWorkingSettings& w = services.working ? *services.working : DefaultWorkingSettings();
    // A pairing other than 0 needs particle ids. When the format's codes name neither kind of id,
    // it falls back to 0, where particle i of one snapshot belongs to particle i of the next.
    std::uint32_t pairing = snapA.VariableNumber;
    const ConfItemINTARRAY_cls& codes = CodesOfFormat(w);
    if (!ListHasCode(codes, GRAMMAR_ITEM_ID) && !ListHasCode(codes, GRAMMAR_ITEM_LONG_ID)) {
        if (pairing != 0) commandpost::PostLog("Data does not have ID. Interpolate is based on index");
        pairing = 0;
    }
    // Marked before the start, so the thread never works on a slot that Unload would take for
    // unused.
    a.Interpolating = 1;
    std::printf("Start Interpolate between %d and %d InterpolateType = %d\n", a.Index, b.Index,
                static_cast<int>(snapA.InterpolateType));
    if (!services.startInterpolation(a, b, dt, pairing)) {
        // Marked only while an interpolator really works on it; a later request retries.
        a.Interpolating = 0;
        commandpost::PostLog("Interpolation of snapshot " + std::to_string(a.Index) + " could not be started");
    }
}

// Returns at once when the slot's state differs from what the caller expects: with expectedPending
// true, a slot that is already interpolated does not wait for an interpolator busy with another
// one. For a slot not yet loaded, a request or a started interpolation counts as pending.
void DataSequence_cls::WaitForInterpolation(SnapSlot_cls& slot, bool expectedPending) {
    if (!InterpolatorRunning()) return;
    const bool pending = slot.Loaded ? !slot.Interpolated : (slot.Requested || slot.Interpolating);
    if (pending != expectedPending) return;
    WaitForRunningInterpolator();
}

// Gives up without a message when the program is quitting, the file is missing or no reader is
// free and the caller will not wait. The slot then stays unrequested, so a later call tries again.
void DataSequence_cls::BeginLoad(SnapSlot_cls& slot, bool waitForReaderEntry) {
    if (AppQuitting || !slot.FileExists()) return;
    if (!services.startReader || !services.hasIdleReader) return;
    if (!services.hasIdleReader() && !waitForReaderEntry) return;
    while (!services.hasIdleReader()) {
        if (AppQuitting) return;
        // Finished readers hold their entry until they are reaped, so this may free one without
        // any sleep.
        if (services.reapReaders) services.reapReaders();
        if (services.hasIdleReader()) break;
        PollAbortWhileWaiting();  // the busy readers may be running endless data scripts
        SleepMs(5);
        std::printf("Waiting Idle Thread\n");
    }
    // The whole group is marked before the file is opened; otherwise a request for a neighbour in
    // the same file would start a second read into the same arrays.
    for (SnapSlot_cls* s : FileGroup(slot)) s->Requested = 1;
    std::printf("Begin Load Data %d\n", slot.Index);
    LoadFile(slot, slot.FileName);
}

// The order of the tests decides. A single simple binary file with the Hermite type gives STEP,
// because the sequence test comes first; a simple HDF5 file skips that test, as one file can hold
// several snapshots, and gives HERMITE. What matches no case stays LINEAR.
std::int32_t SnapInterpolationKindOf(std::uint32_t interpolateType, std::int32_t dataType, bool motionCodes,
                                    bool readAsSequence, bool externalPositions) {
    std::int32_t kind = SNAP_INTERPOLATION_LINEAR;
    if (dataType == DATA_FORMAT_HDF5_VESK) {
        kind = SNAP_INTERPOLATION_HERMITE;  // the format carries its own motion
    } else if (interpolateType == SNAP_INTERPOLATE_NONE) {
        // Simple HDF5 files move by what they hold; everything else stands still.
        if (dataType == DATA_FORMAT_HDF5_SIMPLE) {
            kind = motionCodes ? SNAP_INTERPOLATION_HERMITE : SNAP_INTERPOLATION_LINEAR;
        } else {
            kind = SNAP_INTERPOLATION_STEP;
        }
    } else if (!readAsSequence && dataType != DATA_FORMAT_HDF5_SIMPLE) {
        kind = SNAP_INTERPOLATION_STEP;  // single files have no successor to move towards
    } else if (interpolateType == SNAP_INTERPOLATE_HERMITE) {
        kind = SNAP_INTERPOLATION_HERMITE;
    }
    // Positions from an external file have no velocities of their own to fit a cubic to.
    if (externalPositions && kind == SNAP_INTERPOLATION_HERMITE) kind = SNAP_INTERPOLATION_LINEAR;
    return kind;
}

// Fills count and time for every slot of the file. On failure the counts become 0 rather than
// staying -1, so LoadFile does not read the header again and takes the outcome from headerFailed_.
bool DataSequence_cls::ReadFileHeader(SnapSlot_cls& slot, const std::string& name, bool emptyFile) {
    const LoaderWorkingSettings& w = services.working ? *services.working : DefaultWorkingSettings();
    const std::vector<SnapSlot_cls*> group = FileGroup(slot);
    SnapData_cls& snap = *slot.Snapshot;
    const std::int32_t type = w.DataType;
    bool headerOk = true;
    bool readerSaidWhy = false;  // the header reader ran and logs its own failure
    if (emptyFile) {
        slot.Time = slot.Index;
        snap.Count = 1;
        snap.CountInFile = 1;
    } else {
        const bool simple = type == DATA_FORMAT_SIMPLE_BINARY || type == DATA_FORMAT_SIMPLE_ASCII;
        // Set before the header is read, so a time the reader does find still replaces it.
        if ((simple && !ListHasCode(w.HeadCodes, GRAMMAR_HEAD_TIME)) || type == DATA_FORMAT_MAYA_PDC) {
            slot.Time = slot.Index;
        }
        // Relies on the format constants from SIMPLE_BINARY to MAYA_PDC having no gap.
        const bool knownType = type >= DATA_FORMAT_SIMPLE_BINARY && type <= DATA_FORMAT_MAYA_PDC;
        readerSaidWhy = knownType && services.readHeader;
        // Stops at the first false part: without a known type or a header service nothing has been
        // logged, and the line further down does it.
        headerOk = readerSaidWhy && services.readHeader(slot, name, type) && snap.Count >= 0;
        // A limit of 0 means none. A file of 1000000 particles with a limit of 200000 gets a Count
        // of 200000, while CountInFile keeps the full number.
        if (headerOk && w.PNumLimit != 0 && type != DATA_FORMAT_HDF5_SIMPLE && type != DATA_FORMAT_HDF5_VESK) {
            snap.Count = std::min<std::int64_t>(snap.Count, w.PNumLimit);
        }
    }
    // An unreadable or malformed file gives empty snapshots and one log line (the header
    // reader's own when it has one); playback goes on.
    if (!headerOk && !readerSaidWhy) commandpost::PostProblem(HeaderFailureLine(name, slot.Index));
    for (SnapSlot_cls* s : group) {
        headerFailed_[static_cast<std::size_t>(s->Index)] = headerOk ? 0 : 1;
        if (!headerOk) {
            s->Snapshot->Count = 0;
            s->Snapshot->CountInFile = 0;
            s->Time = 0.0;
        } else if (s->Snapshot->Count < 0) {
            s->Snapshot->Count = 0;
        }
    }
    return headerOk;
}

// Copies the settings into each snapshot, so work on it later, such as its interpolation, uses the
// values it was loaded with. LoadFile calls this before allocating, since the Has flags describe
// which arrays the data calls for.
void DataSequence_cls::ApplyLoadSettings(SnapSlot_cls& slot) const {
    const LoaderWorkingSettings& w = services.working ? *services.working : DefaultWorkingSettings();
    const std::int32_t type = w.DataType;
    const ConfItemINTARRAY_cls& codes = CodesOfFormat(w);
    const bool hdf5 = type == DATA_FORMAT_HDF5_SIMPLE || type == DATA_FORMAT_HDF5_VESK;
    const bool motionCodes = ListHasCode(codes, GRAMMAR_ITEM_ACCELERATION) || ListHasCode(codes, GRAMMAR_ITEM_JERK);
    for (SnapSlot_cls* s : FileGroup(slot)) {
        SnapData_cls& d = *s->Snapshot;
        // This format always gets NONE here; its Kind still becomes HERMITE, as
        // SnapInterpolationKindOf tests the format first.
        d.InterpolateType = type == DATA_FORMAT_HDF5_VESK ? SNAP_INTERPOLATE_NONE : w.InterpolateType;
        d.VariableNumber = w.VariableNumber;
        d.SearchLimit = w.SearchLimit;
        d.ExternalPositions = w.ExternalFile;
        d.Kind = SnapInterpolationKindOf(d.InterpolateType, type, motionCodes, w.ReadAsSequence != 0,
                                         d.ExternalPositions == 1);
        // HDF5 snapshots count as having ids even when the connection codes do not list them.
        d.HasId = hdf5 ? 1 : ListHasCode(codes, GRAMMAR_ITEM_ID);
        d.HasLongId = ListHasCode(codes, GRAMMAR_ITEM_LONG_ID);
        d.HasRadius = ListHasCode(codes, GRAMMAR_ITEM_RADIUS);
        d.HasValue1 = ListHasCode(codes, GRAMMAR_ITEM_VALUE1);
        d.HasColor = ListHasCode(codes, GRAMMAR_ITEM_COLOR_RGB) || ListHasCode(codes, GRAMMAR_ITEM_COLOR_RGBA);
    }
}

void DataSequence_cls::ReadChosenFile(std::int32_t index) {
    // Checked, not clamped: an index outside the sequence must not read the nearest file in its
    // place.
    if (index < 0 || index >= SnapshotCount()) return;
    SnapSlot_cls& slot = *slots_[static_cast<std::size_t>(index)];
    // A loaded slot is not read again; for a fresh read it has to be reset first.
    if (slot.Loaded || slot.Requested) return;
    if (services.reportToUser) {
        slot.ReadReport = [report = services.reportToUser](const std::vector<std::string>& problems) {
            std::string text;
            // Joins the problems with line breaks and none at the end; an empty list leads to no
            // report.
            for (const std::string& problem : problems) text += (text.empty() ? "" : "\n") + problem;
            if (!text.empty()) report(text);
        };
    }
    // True waits for a free reader, not for the end of the read.
    BeginLoad(slot, true);
    // The read took the report; one that could not start leaves none for a later read.
    slot.ReadReport = nullptr;
}

// Runs the header pass, the allocation and the reader start in this order, because the array sizes
// come from the header. Each way out leaves the group either being read, loaded as empty or
// unrequested.
void DataSequence_cls::LoadFile(SnapSlot_cls& slot, const std::string& fileName) {
    const std::vector<SnapSlot_cls*> group = FileGroup(slot);
    const bool emptyFile = fileName == kEmptyFile || fileName == kEmptyFileGz;
    // The header's problems of a file the user chose wait for the body's, for one report.
    const auto report = std::exchange(slot.ReadReport, nullptr);
    const commandpost::ProblemCollector collected(static_cast<bool>(report));
    std::string name = fileName;
    // When neither the name nor its twin opens, the given name is kept and the failure is reported
    // under it.
    if (!emptyFile && !CanOpenForReading(name)) {
        const std::string twin = SnapSlot_cls::GzTwinName(name);
        if (CanOpenForReading(twin)) name = twin;
    }

    bool headerOk = true;
    // A Count of -1 means the header has not been read. Since one header pass serves the whole
    // group, a load with any other Count skips it and keeps the settings applied then.
    if (slot.Snapshot->Count == -1) {
        headerOk = ReadFileHeader(slot, name, emptyFile);
        ApplyLoadSettings(slot);
        slot.LoadedFileName = name;
    } else {
        headerOk = !headerFailed_[static_cast<std::size_t>(slot.Index)];
    }

    std::printf("Start Loading Data And Allocate %d \n", slot.Index);
    for (SnapSlot_cls* s : group) {
        // Unfilled: the reader's workers give every element its value.
        s->Snapshot->AllocateUnfilled(s->Snapshot->Count, &spareArrays_);
        // Noted before the reader starts, because MemoryInUseBytes must not look at the arrays
        // while they are being filled.
        headerBytes_[static_cast<std::size_t>(s->Index)] = ArrayBytes(*s->Snapshot);
    }
    if (!headerOk) {
        // Marked as loaded so that waits end and the file is not tried again on every pass. No
        // reader will run, so the report has to be given here.
        MarkLoadedEmpty(slot);
        if (report) report(collected.Texts());
        return;
    }
    if (report) {
        // Has to be in place before the reader starts. The header's texts are copied into it and
        // come first in the joined report.
        slot.ReadReport = [report, header = collected.Texts()](const std::vector<std::string>& body) {
            std::vector<std::string> problems = header;
            problems.insert(problems.end(), body.begin(), body.end());
            report(problems);
        };
    }
    if (!services.startReader(slot, name)) {
        slot.ReadReport = nullptr;
        // Nothing will fill the arrays: undo the request so a later one retries.
        commandpost::PostProblem("No reader could be started for " + name);
        if (report) report(collected.Texts());
        for (SnapSlot_cls* s : group) {
            s->Snapshot->Free();
            s->ClearStateBytes();
            headerBytes_[static_cast<std::size_t>(s->Index)] = 0;
        }
    }
}

void DataSequence_cls::WaitForRunningInterpolator() {
    // The views do not paint while the GUI thread waits for the interpolator.
    const ScopedFlag waiting(WaitingForInterpolation);
    if (services.waitForInterpolator) services.waitForInterpolator();
}

void DataSequence_cls::WaitForSlotReader(SnapSlot_cls& slot) {
    // A slot that was never requested has no reader that could end the wait.
    if (!slot.Requested || slot.Loaded) return;
    // The views do not paint while the GUI thread waits for a reader.
    const ScopedFlag paintLock(GbGLLockForLoadingData);
    slot.WaitForReader();
}

// Sets Requested as well, since IsLoaded asks for both bytes; otherwise these slots would never be
// considered for unloading.
void DataSequence_cls::MarkLoadedEmpty(SnapSlot_cls& slot) {
    for (SnapSlot_cls* s : FileGroup(slot)) {
        s->Requested = 1;
        s->Loaded = 1;
    }
}

void DataSequence_cls::ReleaseFramesOf(const std::vector<SnapSlot_cls*>& group) {
    // The next-frame worker may be building from one of them, and the frames borrow their
    // ids, velocities and types.
    if (!drawer) return;
    for (SnapSlot_cls* s : group) drawer->ReleaseFramesOf(*s->Snapshot);
}

// The order matters: interpolator, readers, drawn frames, then arrays, so that nobody still uses
// an array when it is moved or freed.
void DataSequence_cls::Unload(SnapSlot_cls& slot) {
    const std::vector<SnapSlot_cls*> group = FileGroup(slot);
    // The interpolator writes into its first snapshot and reads its successor.
    bool inUse = false;
    // The predecessor counts too, because its interpolation reads this slot's arrays.
    for (SnapSlot_cls* s : group) inUse = inUse || InterpolationPending(s) || InterpolationPending(s->Previous);
    if (inUse && InterpolatorRunning()) {
        WaitForRunningInterpolator();
    }
    for (SnapSlot_cls* s : group) WaitForSlotReader(*s);
    ReleaseFramesOf(group);
    // Only one set of spare arrays is kept, so of a file with several filled snapshots just the
    // last one's arrays remain for reuse.
    for (SnapSlot_cls* s : group) {
        if (s->Snapshot->Allocated && s->Snapshot->Capacity > 0) {
            s->Snapshot->MoveArraysTo(spareArrays_);  // frees the arrays kept before
        } else {
            s->Snapshot->Free();
        }
        s->ClearStateBytes();
        headerBytes_[static_cast<std::size_t>(s->Index)] = 0;
    }
}

// True only when there was something to free.
bool DataSequence_cls::FreeSpareArrays() {
    if (!spareArrays_.Allocated) return false;
    spareArrays_.Free();
    return true;
}

// An index of -2 resets all slots. Any other value is clamped and resets that slot with its file,
// so -1 means slot 0.
void DataSequence_cls::ResetSlots(std::int32_t index, bool clear) {
    if (InterpolatorRunning()) {
        WaitForRunningInterpolator();
    }
    if (index == -2) {
        for (auto& slot : slots_) WaitForSlotReader(*slot);
        // The frames borrow the snapshots' ids and velocities.
        if (drawer) drawer->ReleaseFrames();
        for (auto& slot : slots_) slot->Reset(clear);
        spareArrays_.Free();
        std::fill(headerBytes_.begin(), headerBytes_.end(), 0);
        std::fill(headerFailed_.begin(), headerFailed_.end(), 0);
        // Forgets the files as well; SnapshotCount is then 0 until OpenFiles runs again.
        if (clear) {
            Files.SetPattern("", 0, 1);
            fileCount_ = 0;
            SnapshotsPerFile = 1;
        }
        return;
    }
    SnapSlot_cls& slot = *slots_[static_cast<std::size_t>(ClampIndex(index))];
    // The other snapshots of the file go too: one read refills them all.
    for (SnapSlot_cls* s : FileGroup(slot)) WaitForSlotReader(*s);
    ReleaseFramesOf(FileGroup(slot));
    for (SnapSlot_cls* s : FileGroup(slot)) {
        // The neighbours lose only their arrays and state bytes; the full Reset is for the chosen
        // slot.
        if (s != &slot) {
            s->Snapshot->Free();
            s->ClearStateBytes();
        }
        headerBytes_[static_cast<std::size_t>(s->Index)] = 0;
        headerFailed_[static_cast<std::size_t>(s->Index)] = 0;
    }
    slot.Reset(clear);
}

// Picks one loaded snapshot to unload, preferring those far away, behind the current one and
// without a KeyFrameMark. With current 10, step 1 and unmarked slots 4 and 30 loaded, the
// distances are 6 and 20: 20 exceeds 2*6 and 3*1, so 30 goes. With 20 in place of 30, 10 does not
// exceed 12 and slot 4 goes. False means nothing was given up.
bool DataSequence_cls::FreeOneSnapshot(std::int32_t currentIndex, std::int32_t step) {
    const std::int32_t n = SnapshotCount();
    const std::int64_t c = currentIndex;
    const std::int64_t s = std::max(1, step);
    std::int32_t ahead0 = -1, behind0 = -1, ahead1 = -1, behind1 = -1;
    for (std::int32_t j = 0; j < n; ++j) {
        SnapSlot_cls& slot = *slots_[j];
        if (!IsLoaded(slot) || GroupHoldsIndex(slot, currentIndex)) continue;
        const bool marked = slot.KeyFrameMark != 0;
        if (j > c) {
            (marked ? ahead1 : ahead0) = j;
        } else if (j < c) {
            std::int32_t& behind = marked ? behind1 : behind0;
            if (behind < 0) behind = j;
        }
    }
    // A missing candidate gets distance 0, so it never holds back the comparison with the other
    // side or the other kind.
    const std::int64_t dA0 = ahead0 < 0 ? 0 : ahead0 - c;
    const std::int64_t dB0 = behind0 < 0 ? 0 : c - behind0;
    const std::int64_t dA1 = ahead1 < 0 ? 0 : ahead1 - c;
    const std::int64_t dB1 = behind1 < 0 ? 0 : c - behind1;
    std::int32_t victim = -1;
    // What lies within three steps ahead is spared, as playback will need it soon. The last test
    // spares an unmarked slot when a marked one is at least twice as far: distances 5 and 10 fail
    // it.
    if (ahead0 >= 0 && dA0 > 2 * dB0 && dA0 > 3 * s && 2 * dA0 > dA1) {
        victim = ahead0;
    } else if (behind0 >= 0 && 2 * dB0 > dB1) {
        victim = behind0;
    } else if (ahead1 >= 0 && dA1 > 2 * dB1 && dA1 > 3 * s) {
        victim = ahead1;
    } else if (behind1 >= 0) {
        victim = behind1;
    }
    if (victim < 0) return false;
    Unload(*slots_[victim]);
    return true;
}

void DataSequence_cls::DropSkippedSnapshots(std::int32_t currentIndex, std::int32_t step) {
    // With a step of 1 or 2 the remainders are only 0 and 1, so nothing would be skipped.
    if (step <= 2) return;
    const std::int32_t n = SnapshotCount();
    // The shown snapshot and its successor stay even when the step skips them (paused
    // on a skipped frame): dropping them would reload them on every pass.
    auto skipped = [&](const SnapSlot_cls* s) {
        // Remainder 1 is kept because the shown frame is interpolated towards its successor: a
        // step of 5 keeps 0, 1, 5, 6 and drops 2, 3, 4.
        return s->Index % step > 1 && s->Index != currentIndex && s->Index != currentIndex + 1;
    };
    for (std::int32_t j = 0; j < n; ++j) {
        SnapSlot_cls& slot = *slots_[j];
        if (!IsLoaded(slot) || !skipped(&slot)) continue;
        // A file holding several snapshots goes only when none of them is still needed.
        bool allSkipped = true;
        // Neighbours that are not loaded do not hold the file back.
        for (SnapSlot_cls* s : FileGroup(slot)) allSkipped = allSkipped && (!IsLoaded(*s) || skipped(s));
        if (allSkipped) Unload(slot);
    }
}

std::int64_t DataSequence_cls::MemoryInUseBytes() const {
    // The spare arrays belong to no slot but still occupy memory.
    std::int64_t total = ArrayBytes(spareArrays_);
    for (const auto& slot : slots_) {
        if (slot->Loaded) {
            total += ArrayBytes(*slot->Snapshot);
        } else if (slot->Requested) {
            // The reader may still resize these arrays: count what the header pass made.
            total += headerBytes_[static_cast<std::size_t>(slot->Index)];
        }
    }
    return total;
}

bool DataSequence_cls::IsSnapReady(std::int32_t index, double fraction, bool playing) {
    SnapSlot_cls& slot = Slot(index);
    // While its reader runs the snapshot's count may change under the post-process
    // script: answer from the state bytes alone then.
    if (slot.FileExists() && slot.Requested && !slot.Loaded) return false;
    return slot.IsReady(NeedsInterpolation(fraction, playing));
}

void DataSequence_cls::WaitForLoaders() {
    for (auto& slot : slots_) {
        WaitForSlotReader(*slot);
    }
    if (InterpolatorRunning()) {
        WaitForRunningInterpolator();
    }
}

// The pattern goes on the line right after the key, where FromText expects it.
std::string DataSequence_cls::ToText() const {
    std::string text = SequenceItem.WriteLine();
    text += Files.Pattern() + "\n";
    if (services.renderAttributesText) text += services.renderAttributesText();
    return text;
}

bool DataSequence_cls::FromText(std::istream& in, const std::string& line, const SequenceOpenSettings& open) {
    // The next line is the pattern only when this line is the sequence's own: a time tag
    // or a script naming the key is not.
    const bool found = SequenceItem.ReadLine(line);
    if (found) {
        std::string pattern;
        if (std::getline(in, pattern)) {
            StripTrailingCR(pattern);
            // The script-only name stands for no file, so it is passed on without a search. An
            // empty pattern opens nothing.
            if (!pattern.empty() && pattern != "EmptyFile") {
                // As written, or slashed for a project made on Windows: whichever names the
                // first file, from the current folder or beside the project (a numbered
                // pattern by its first file, as a plain name by itself).
                const auto firstFile = [&open](const std::string& candidate) {
                    return FirstFileOf(candidate, open.start, open.step, open.indexScript);
                };
                const auto firstFileReads = [&firstFile](const std::string& candidate) {
                    return CanOpenForReading(firstFile(candidate));
                };
                // First settles how the path is written, then where it lies; the test looks beside
                // the project too, so a spelling valid only there is not rejected.
                pattern = PathToOpen(pattern, [&](const std::string& candidate) {
                    return PathIsThere(firstFile(FindBesideFolder(candidate, open.projectFolder, firstFileReads)));
                });
                pattern = FindBesideFolder(pattern, open.projectFolder, firstFileReads);
            }
            if (!pattern.empty()) {
                OpenFiles(pattern, open.asSequence, open.start, open.step, open.max, open.indexScript, open.frameCount);
            }
        }
    }
    // Gets the line even when it was the sequence's key, in which case the stream already stands
    // after the pattern. The result speaks of the key alone.
    if (services.renderAttributesFromText) services.renderAttributesFromText(in, line);
    return found;
}

void DataSequence_cls::SetSortView(const float eye[3], const float direction[3], const float facing[3],
                                   const float up[3]) {
    // Kept here as well as in the drawer, because Draw builds its eye frame from it.
    for (int a = 0; a < 3; ++a) sortEye_[a] = eye[a];
    if (drawer) drawer->SetSortView(eye, direction, facing, up);
}

void DataSequence_cls::Draw(const SequenceDrawCall& call) {
    // Works on a copy, so the caller's values stay as they were. The aspect is 800/600 = 1.33 for
    // such a view, and 1 when the height is 0, which avoids a division by zero.
    SequenceDrawCall pass = call;
    pass.dataFrame = ClampIndex(call.dataFrame);
    pass.viewAspect = call.viewHeight != 0.0f ? call.viewWidth / call.viewHeight : 1.0f;
    if (!call.planar) {
        pass.eyeFrameSet = true;
        pass.eyeFrame = EyeSortViewFrame(sortEye_);
    }
    const SnapData_cls* snapshot = Slot(pass.dataFrame).Snapshot.get();
    // Nothing is drawn for an empty snapshot (0) or one whose header has not been read (-1).
    if (snapshot == nullptr || snapshot->Count == 0 || snapshot->Count == -1) return;
    if (services.drawParticles) services.drawParticles(pass);
}

// Builds the view from the eye towards the origin. An eye at (3, 0, 4) has length 5, direction
// (-0.6, 0, -0.8) and up (-0.48, 0, 0.36) / 0.6 = (-0.8, 0, 0.6).
SortViewFrame EyeSortViewFrame(const float eye[3]) {
    SortViewFrame frame{{0.0f, 0.0f, -1.0f}, {0.0f, 0.0f, 1.0f}};
    const double px = eye[0], py = eye[1], pz = eye[2];
    const double length = std::sqrt(px * px + py * py + pz * pz);
    double d[3] = {0.0, 0.0, -1.0};
    // An eye at the origin or with a non-finite coordinate gives no direction; the default along
    // negative z stays.
    if (std::isfinite(length) && length > 1e-20) {
        d[0] = -px / length;
        d[1] = -py / length;
        d[2] = -pz / length;
    }
    // Up is world z made orthogonal to the direction; along z that vanishes, so y is used.
    double u[3] = {-d[2] * d[0], -d[2] * d[1], 1.0 - d[2] * d[2]};
    double ulength = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
    // An eye at (0, 0, 5) looks along (0, 0, -1), which makes the first up vector zero; the second
    // gives (0, 1, 0). Without it the division below would be by zero.
    if (!(ulength > 1e-6)) {
        u[0] = -d[1] * d[0];
        u[1] = 1.0 - d[1] * d[1];
        u[2] = -d[1] * d[2];
        ulength = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
    }
    for (int i = 0; i < 3; ++i) {
        frame.direction[i] = static_cast<float>(d[i]);
        frame.up[i] = static_cast<float>(u[i] / ulength);
    }
    return frame;
}
