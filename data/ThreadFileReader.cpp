/*
 * Reads snapshot files on up to four background threads and turns their contents into finished
 * snapshots. StartFileReader claims an idle table entry, Init copies what the read needs while
 * still on the calling thread, and Entry then reads, sorts, runs the script, adjusts and reduces
 * bits, in that order. Done hands the result over: the reader stores it last, and the wait and
 * reap functions test it before they join and delete the reader. The reap lock guards creating and
 * deleting readers. The last two functions work on plain array views and need no reader: one sorts
 * particles by identifier, the other fills gaps from the previous group.
 */
#include "data/ThreadFileReader.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>
#include <system_error>
#include <utility>

#include "core/CommandPost.h"
#include "core/LongTaskAbort.h"
#include "core/MainMenuId.h"
#include "core/NumberFormat.h"
#include "data/DataLoader.h"
#include "data/GrammerBase.h"
#include "data/ParticleArrays.h"
#include "data/SnapSlot.h"
#include "data/ThreadInterpolator.h"

ReaderSlotEntry ReaderSlotTable[kReaderSlotCount];

namespace {

// "Variable (Read and Sort)": particles are sorted by identifier after reading.
constexpr std::uint32_t kPairingReadAndSort = 3;

void SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Not recursive: code that holds it must not call ReapReaderSlot or ReaderSlotFilling, which lock
// it themselves.
std::mutex& ReapMutex() {
    static std::mutex mutex;
    return mutex;
}

// A slot's snapshot is freed only after this wait, so no reader can still write to it.
void InstallSnapSlotReaderWait() {
    static std::once_flag once;
    std::call_once(once, [] {
        SnapSlot_cls::SetReaderWait([](SnapSlot_cls& slot) {
            // The lookup has released the reap lock by the time it returns. WaitForReaderSlot
            // takes that lock again when it reaps, so holding it across the wait would deadlock.
            const int entry = ReaderSlotFilling(slot);
            if (entry >= 0) WaitForReaderSlot(entry);
        });
    });
}

bool AdjustsAnything(const LoaderAdjustSettings& s) {
    return s.translateOn || s.scaleOn || s.value1FactorOn || s.logarithmOn || s.jitter != 0.0f;
}

// Element k takes old element order[k]; `bytes` per element.
void Permute(void* data, std::size_t bytes, const std::vector<std::int64_t>& order,
             std::vector<unsigned char>& scratch) {
    if (!data) return;
    const std::size_t n = order.size();
    unsigned char* base = static_cast<unsigned char*>(data);
    // The copy comes first because writing in place would overwrite elements still to be moved.
    // With order {2, 0, 1}, the elements a b c become c a b. The caller must size scratch for n *
    // bytes.
    std::memcpy(scratch.data(), base, n * bytes);
    for (std::size_t k = 0; k < n; ++k) {
        std::memcpy(base + k * bytes, scratch.data() + static_cast<std::size_t>(order[k]) * bytes, bytes);
    }
}

}  // namespace

int UsedReaderSlots(int ioThreadPreference) {
    // A preference of 0 or below still gives one entry, and 9 gives four.
    return std::clamp(ioThreadPreference, 1, kReaderSlotCount);
}

bool HasIdleReaderSlot(int ioThreadPreference) {
    const int used = UsedReaderSlots(ioThreadPreference);
    for (int e = 0; e < used; ++e) {
        // Reader stays set until the entry is reaped, so a finished but unreaped entry still
        // counts as busy.
        if (ReaderSlotTable[e].Reader.load() == nullptr) return true;
    }
    return false;
}

int ReaderSlotOfFile(std::int32_t fileIndex) {
    for (int e = 0; e < kReaderSlotCount; ++e) {
        // FileIndex is stored before Reader when a read starts, so an entry seen with a reader
        // already carries its index.
        if (ReaderSlotTable[e].Reader.load() != nullptr && ReaderSlotTable[e].FileIndex.load() == fileIndex) return e;
    }
    return -1;
}

int ReaderSlotFilling(const SnapSlot_cls& slot) {
    // Under the reap lock: the reader looked at cannot be freed meanwhile.
    std::lock_guard<std::mutex> lock(ReapMutex());
    for (int e = 0; e < kReaderSlotCount; ++e) {
        const ThreadFileReader_cls* reader = ReaderSlotTable[e].Reader.load();
        if (reader && reader->Fills(slot)) return e;
    }
    return -1;
}

int StartFileReader(SnapData_cls& snapshot, const std::string& path, DataLoader_cls& loader,
                    int ioThreadPreference) {
    InstallSnapSlotReaderWait();
    const int used = UsedReaderSlots(ioThreadPreference);
    for (int e = 0; e < used; ++e) {
        ReaderSlotEntry& entry = ReaderSlotTable[e];
        if (entry.Reader.load() != nullptr) continue;
        entry.FileIndex = snapshot.Slot ? snapshot.Slot->Index : -1;
        // Must be cleared before Reader is published. A Done left at 1 by the previous read would
        // let a waiter take the new reader for finished.
        entry.Done = 0;
        entry.Progress = 0;
        ThreadFileReader_cls* reader = nullptr;
        {
            std::lock_guard<std::mutex> lock(ReapMutex());
            entry.Owned = std::make_unique<ThreadFileReader_cls>();
            reader = entry.Owned.get();
        }
        // Init runs before the pointer is published, so ReaderSlotFilling never walks a half-built
        // snapshot list.
        reader->Init(e, &snapshot, path, snapshot.Count, snapshot.CountInFile, snapshot.HasId, snapshot.HasLongId,
                     loader);
        // Published before the thread starts, so a running reader is never hidden behind an entry
        // that looks idle.
        entry.Reader = reader;
        if (!reader->Run()) {
            // No thread: the file is read here rather than left unread.
            commandpost::PostLog("Can't create thread: " + path + " is read on the calling thread");
            // Entry sets Done here too, so the caller waits for and reaps this entry like any
            // other.
            reader->Entry();
        }
        return e;
    }
    return -1;
}

bool ReapReaderSlot(int entryNumber) {
    if (entryNumber < 0 || entryNumber >= kReaderSlotCount) return false;
    // Two callers reaping the same entry must not both delete its reader.
    std::lock_guard<std::mutex> lock(ReapMutex());
    ReaderSlotEntry& entry = ReaderSlotTable[entryNumber];
    ThreadFileReader_cls* reader = entry.Reader.load();
    // The acquire load pairs with the release store at the end of Entry: whoever sees Done also
    // sees everything the reader wrote to the snapshots.
    if (!reader || entry.Done.load(std::memory_order_acquire) == 0) return false;
    // Done is set shortly before the thread function returns, so the thread may still be ending
    // here.
    reader->Join();
    entry.FileIndex = -1;
    // Cleared before the object is deleted, so a lock-free look at the entry finds null and not a
    // dangling pointer.
    entry.Reader = nullptr;
    entry.Owned.reset();
    return true;
}

void ReapFinishedReaders() {
    for (int e = 0; e < kReaderSlotCount; ++e) ReapReaderSlot(e);
}

void WaitForReaderSlot(int entryNumber) {
    // The -1 that StartFileReader returns when no entry is idle may be passed straight in; it
    // returns at once.
    if (entryNumber < 0 || entryNumber >= kReaderSlotCount) return;
    ReaderSlotEntry& entry = ReaderSlotTable[entryNumber];
    // The reader may be running an endless data script: the Abort button stays live.
    while (entry.Reader.load() != nullptr && entry.Done.load(std::memory_order_acquire) == 0) {
        PollAbortWhileWaiting();
        SleepMs(5);
    }
    // The result is ignored because another caller may have reaped the entry since the loop ended.
    ReapReaderSlot(entryNumber);
}

void WaitForLoaderThreads() {
    for (int e = 0; e < kReaderSlotCount; ++e) WaitForReaderSlot(e);
}

ThreadFileReader_cls::ThreadFileReader_cls() = default;

// Destroying a std::thread that is still joinable would terminate the program.
ThreadFileReader_cls::~ThreadFileReader_cls() { Join(); }

void ThreadFileReader_cls::Init(int entry, SnapData_cls* snapshot, const std::string& path, std::int64_t count,
                                std::int64_t countInFile, std::uint8_t hasId, std::uint8_t hasLongId,
                                DataLoader_cls& loader) {
    // An entry outside the table becomes -1: progress then goes to the private counter and Entry
    // sets no Done.
    entry_ = entry >= 0 && entry < kReaderSlotCount ? entry : -1;
    path_ = path;
    snapshot_ = snapshot;
    fileSnapshots_.clear();
    // The starting snapshot has to be element 0, because AdjustLoaded treats it apart and loops
    // over the others from 1.
    fileSnapshots_.push_back(snapshot);
    readReport_ = nullptr;
    // The callback is moved out of the slot, so it reports this read and not a later one of the
    // same slot.
    if (snapshot && snapshot->Slot) readReport_ = std::exchange(snapshot->Slot->ReadReport, nullptr);
    if (snapshot && snapshot->Slot) {
        for (SnapSlot_cls* slot : snapshot->Slot->SameFileSlots) {
            if (slot && slot->Snapshot && slot->Snapshot.get() != snapshot) fileSnapshots_.push_back(slot->Snapshot.get());
        }
    }
    arrays_ = snapshot ? SnapshotArrays(*snapshot) : SnapDataView{};
    // Never more than the arrays hold, whatever the caller says.
    const std::int64_t held = snapshot ? SnapshotParticles(*snapshot) : 0;
    // With arrays for 800 particles, a count of 1000 becomes 800; a countInFile of 500 is then
    // raised to 800, so the file count is never below the particle count.
    count_ = std::clamp<std::int64_t>(count, 0, held);
    countInFile_ = std::max(countInFile, count_);
    hasId_ = hasId;
    hasLongId_ = hasLongId;
    loader_ = &loader;
    dataFormat_ = loader.Working.DataType;
    // Null has two meanings, an empty file or an unknown data type. Entry tells them apart by
    // comparing the path again.
    reader_ = path == "EmptyFile" || path == "EmptyFile.gz" ? nullptr : MakeSnapshotReader(loader);
    sortById_ = loader.Working.VariableNumber == kPairingReadAndSort;
    adjust_ = loader.AdjustSettings();
    bitReduction_ = loader.BitReduction();
}

bool ThreadFileReader_cls::Fills(const SnapSlot_cls& slot) const {
    for (const SnapData_cls* snapshot : fileSnapshots_) {
        if (snapshot && (snapshot->Slot == &slot || slot.Snapshot.get() == snapshot)) return true;
    }
    return false;
}

bool ThreadFileReader_cls::Run() {
    // Assigning to a std::thread that is still joinable would terminate the program.
    if (thread_.joinable()) return false;
    try {
        thread_ = std::thread([this] { Entry(); });
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

void ThreadFileReader_cls::Join() {
    // A thread that joins itself would deadlock, so a call from the reader thread does nothing.
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

std::atomic<std::int32_t>* ThreadFileReader_cls::ProgressCounter() {
    return entry_ >= 0 ? &ReaderSlotTable[entry_].Progress : &privateProgress_;
}

void ThreadFileReader_cls::Entry() {
    const commandpost::ProblemCollector collected(static_cast<bool>(readReport_));
    std::atomic<std::int32_t>* progress = ProgressCounter();
    progress->store(0);
    const int index = snapshot_ && snapshot_->Slot ? snapshot_->Slot->Index : 0;
    std::printf("Begin Reading %d --------\n", index);

    if (snapshot_) {
        const bool emptyFile = path_ == "EmptyFile" || path_ == "EmptyFile.gz";
        // Some readers write every element of their arrays, each worker its own range; the
        // others start from the allocation's values.
        const bool readerFillsAll = !emptyFile && reader_ && reader_->WritesEveryElement();
        for (SnapData_cls* snapshot : fileSnapshots_) {
            if (!snapshot) continue;
            if (readerFillsAll) {
                // Filling first would be wasted work, as the reader overwrites every element.
                snapshot->Unfilled = false;
            } else {
                FillUnfilledSnapshot(*snapshot);
            }
        }
        if (emptyFile) {
            SetDefaults();
        } else {
            ReadFile();
            // Sorting comes before the script and the adjustments, so both see the sorted order.
            // Only the starting snapshot is sorted.
            if (sortById_ && reader_ && reader_->SortsReadParticles()) SortById();
        }
        for (SnapData_cls* snapshot : fileSnapshots_) {
            // The flag was passed to the reader as ArraysZero; once values have been written it no
            // longer holds.
            if (snapshot) snapshot->ZeroPages = false;
        }
        std::printf("End Reading %d -------\n", index);

        if (loader_) loader_->CompilePostProcessScript(snapshot_);
        RetakeArrays();  // the script may have resized the snapshot
        AdjustLoaded();
        for (SnapData_cls* snapshot : fileSnapshots_) {
            // Runs after the adjustments, so those still work on the values before reduction.
            if (snapshot && snapshot->Allocated) ReduceBits(*snapshot, bitReduction_);
        }

        if (snapshot_->Slot) {
            // Set only after the last change to the arrays, for all slots of the file together.
            snapshot_->Slot->Loaded = 1;
            for (SnapSlot_cls* slot : snapshot_->Slot->SameFileSlots) {
                if (slot) slot->Loaded = 1;
            }
        }
    }

    // The callback is a member of this reader, so it has to run before Done allows the reader to
    // be deleted.
    if (readReport_) readReport_(collected.Texts());
    progress->store(100);
    commandpost::Post(ID_UPDATE_STATUS);
    commandpost::Post(ID_REFRESH_TIME_CONTROLS);
    // Last: a waiter that sees Done may free the snapshots and reap this reader at once.
    if (entry_ >= 0) ReaderSlotTable[entry_].Done.store(1, std::memory_order_release);
}

void ThreadFileReader_cls::RetakeArrays() {
    // The view holds raw array pointers, which go stale when a snapshot is reallocated; count_
    // must change along with them.
    arrays_ = snapshot_ ? SnapshotArrays(*snapshot_) : SnapDataView{};
    count_ = snapshot_ ? SnapshotParticles(*snapshot_) : 0;
}

void ThreadFileReader_cls::ReadFile() {
    if (!reader_) {
        // The snapshot keeps its count and the values filled in by Entry, and is still marked
        // loaded afterwards.
        commandpost::PostProblem(numfmt::Format("Unknown data type %d: ", dataFormat_) + path_ + " is not read");
        return;
    }
    // No particles for a file the reader could not use or whose particles cannot be
    // placed; the line saying why has been posted.
    const auto emptyAll = [this] {
        for (SnapData_cls* snapshot : fileSnapshots_) {
            if (snapshot) snapshot->Allocate(0);
        }
        RetakeArrays();
    };
    SnapshotBodyTarget target;
    target.Snapshots = fileSnapshots_;
    target.Count = count_;
    target.CountInFile = countInFile_;
    target.Progress = ProgressCounter();
    target.ArraysZero = snapshot_->ZeroPages;
    // Kept from before the read, because the body pass may lower the snapshot's Count.
    const std::int64_t stated = snapshot_->Count;
    if (!reader_->ReadBody(path_, target)) {
        emptyAll();
        return;
    }
    if (snapshot_->Count != stated) RetakeArrays();  // the file held fewer particles than its header said
    for (std::size_t s = 0; s < fileSnapshots_.size(); ++s) {
        const SnapData_cls* snapshot = fileSnapshots_[s];
        // A negative result means no bad particle. One bad particle in any snapshot empties all
        // snapshots of the file.
        const std::int64_t bad = snapshot ? FirstNonFiniteParticle(SnapshotArrays(*snapshot), SnapshotParticles(*snapshot)) : -1;
        if (bad < 0) continue;
        const std::string which = fileSnapshots_.size() > 1 ? " of snapshot " + numfmt::Int(static_cast<long long>(s)) : "";
        commandpost::PostProblem("Snapshot file " + path_ + ": particle " + numfmt::Int(bad) + which +
                             " has a position or velocity that is not a number; nothing is read");
        emptyAll();
        return;
    }
}

void ThreadFileReader_cls::SetDefaults() { SetSnapDefaults(arrays_, 0, count_); }

void ThreadFileReader_cls::SortById() { SortParticlesById(arrays_, count_); }

void ThreadFileReader_cls::AdjustLoaded() {
    if (!AdjustsAnything(adjust_)) return;
    // Every snapshot of the file (HDF5 groups), the starting one as the script left it.
    AdjustParticles(arrays_, count_, adjust_);
    // Element 0 was adjusted just above through arrays_; starting at 0 would adjust it twice.
    for (std::size_t i = 1; i < fileSnapshots_.size(); ++i) {
        if (fileSnapshots_[i]) AdjustParticles(SnapshotArrays(*fileSnapshots_[i]), SnapshotParticles(*fileSnapshots_[i]), adjust_);
    }
}

bool SortParticlesById(const SnapDataView& view, std::int64_t count) {
    if (count <= 1 || (!view.LongIds && !view.Ids)) return true;
    try {
        std::vector<std::pair<std::int64_t, std::int64_t>> records(static_cast<std::size_t>(count));
        for (std::int64_t i = 0; i < count; ++i) {
            // Each record pairs an identifier with its old index. 32-bit identifiers are widened
            // so that one comparison serves both kinds.
            records[i] = {view.LongIds ? view.LongIds[i] : static_cast<std::int64_t>(view.Ids[i]), i};
        }
        std::sort(records.begin(), records.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<std::int64_t> order(static_cast<std::size_t>(count));
        // Identifiers 30, 10, 20 give the order 1, 2, 0.
        for (std::int64_t k = 0; k < count; ++k) order[k] = records[k].second;
        // The records take 16 bytes a particle and are dropped before the scratch buffer is
        // allocated, to keep peak memory down.
        records.clear();
        records.shrink_to_fit();

        std::int64_t widest = 0;
        ForEachParticleArray([&](const auto& array) { widest = std::max(widest, array.ElementBytes()); });
        // One buffer sized for the widest element serves every array. It is the last large
        // allocation before the first Permute, so running out of memory here leaves all arrays in
        // file order.
        std::vector<unsigned char> scratch(static_cast<std::size_t>(count * widest));
        ForEachParticleArray([&](const auto& array) {
            // Every array gets the same order, which keeps each particle's values together;
            // Permute skips arrays the view lacks.
            Permute(array.In(view), static_cast<std::size_t>(array.ElementBytes()), order, scratch);
        });
    } catch (const std::bad_alloc&) {
        commandpost::PostLog("Sort by ID: not enough memory; the particles stay in file order");
        return false;
    }
    return true;
}

std::int64_t FillMissingFromPrevious(const SnapDataView& previous, std::int64_t previousCount,
                                     const SnapDataView& current, std::int64_t currentCount,
                                     const std::vector<std::int64_t>& present, std::uint32_t pairingMode,
                                     std::uint32_t searchDepth, double dt) {
    if (currentCount <= 0) return 0;
    const std::int64_t p = std::max<std::int64_t>(0, previousCount);
    std::vector<std::uint8_t> isPresent(static_cast<std::size_t>(currentCount), 0);
    std::int64_t presentCount = 0;
    for (std::int64_t k : present) {
        // Repeated indices are counted once.
        if (k >= 0 && k < currentCount && !isPresent[k]) {
            isPresent[k] = 1;
            ++presentCount;
        }
    }
    std::printf("%lld %lld\n", static_cast<long long>(currentCount), static_cast<long long>(presentCount));

    std::vector<std::int64_t> partner(static_cast<std::size_t>(currentCount), -1);
    // Matching by identifier needs the 32-bit identifiers on both sides; otherwise partners are
    // chosen by index, whatever the mode.
    const bool byIds = pairingMode >= 1 && pairingMode <= 3 && previous.Ids && current.Ids;
    if (byIds) {
        std::vector<std::uint8_t> used(static_cast<std::size_t>(p), 0);
        if (pairingMode == 2) {
            // Both identifier lists must ascend, since j never moves back. With previous
            // identifiers 1, 3, 5, 7 and present ones 3 and 7, indices 1 and 3 are marked used,
            // leaving 0 and 2 for the missing particles.
            std::int64_t j = 0;
            for (std::int64_t k = 0; k < currentCount; ++k) {
                if (!isPresent[k]) continue;
                const std::int32_t d = current.Ids[k];
                while (j < p && previous.Ids[j] < d) ++j;
                if (j < p && previous.Ids[j] == d) used[j++] = 1;
            }
        } else {
            const ThreadInterporateCommon_cls lookup(previous.Ids, nullptr, p);
            for (std::int64_t k = 0; k < currentCount; ++k) {
                if (!isPresent[k]) continue;
                const std::int32_t d = current.Ids[k];
                // The same index is tried first, as it spares the search when the order has not
                // changed between groups.
                const std::int64_t j = k < p && previous.Ids[k] == d ? k : lookup.FindId32(k, d, searchDepth);
                if (j >= 0) used[j] = 1;
            }
        }
        // The first missing particle takes the first unused previous one, the second the next, and
        // so on. The missing particles' own identifiers are not consulted.
        std::int64_t j = 0;
        for (std::int64_t k = 0; k < currentCount; ++k) {
            if (isPresent[k]) continue;
            while (j < p && used[j]) ++j;
            if (j >= p) break;  // more missing than unused: the rest stay as read
            partner[k] = j++;
        }
    } else {
        // Particles beyond the previous count get no partner and stay as read.
        for (std::int64_t k = 0; k < currentCount && k < p; ++k) {
            if (!isPresent[k]) partner[k] = k;
        }
    }

    // An absent array counts as zeros, so without the Hermite coefficients the particle moves in a
    // straight line at its partner's velocity.
    const auto triple = [](const float* array, std::int64_t j, int c) { return array ? double(array[j * 3 + c]) : 0.0; };
    std::int64_t filled = 0;
    for (std::int64_t k = 0; k < currentCount; ++k) {
        const std::int64_t j = partner[k];
        if (j < 0) continue;
        for (int c = 0; c < 3; ++c) {
            const double x = triple(previous.Positions, j, c);
            const double v = triple(previous.Velocities, j, c);
            const double c2 = triple(previous.HermiteC2, j, c);
            const double c3 = triple(previous.HermiteC3, j, c);
            // The cubic x + v*dt + c2*dt^2 + c3*dt^3 in nested form, with its derivative below for
            // the velocity. For x = 1, v = 2, c2 = 3, c3 = 1 and dt = 2 the position is 25 and the
            // velocity 26.
            if (current.Positions) current.Positions[k * 3 + c] = static_cast<float>(((c3 * dt + c2) * dt + v) * dt + x);
            if (current.Velocities) current.Velocities[k * 3 + c] = static_cast<float>((3 * dt * c3 + 2 * c2) * dt + v);
            if (current.HermiteC2) current.HermiteC2[k * 3 + c] = static_cast<float>(6 * c3 * dt + c2);
            if (current.HermiteC3) current.HermiteC3[k * 3 + c] = static_cast<float>(c3);
        }
        // Arrays flagged for gap filling are copied unchanged from the partner, provided both
        // views have them. With three components and j = 4, elements 12 to 14 are copied.
        ForEachParticleArray([&](const auto& array) {
            auto* to = array.In(current);
            const auto* from = array.In(previous);
            if (!array.Has(PARTICLE_GAP_FILL_COPIED) || !to || !from) return;
            std::copy(from + j * array.Components, from + (j + 1) * array.Components, to + k * array.Components);
        });
        ++filled;
    }
    return filled;
}
