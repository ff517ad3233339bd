#pragma once
// The reader thread of one snapshot file: reads the body with the data format's reader
// (SnapshotReader), sorts by identifier when asked, runs the loader's post-process script,
// adjusts and bit-reduces the particles, marks the file's snapshots loaded and reports to
// the main frame.
//
// The reader slot table has four entries; the first PREF_IO_THREAD= of them are used. The
// GUI thread starts readers in idle entries and frees finished ones (ReapReaderSlot); a
// reader's last act is to set its entry's Done, after which it touches neither the entry
// nor the snapshots, so a waiter that sees Done finds the snapshots complete. An entry owns
// its reader until it is reaped.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "data/BitReduction.h"
#include "data/SnapData.h"
#include "data/SnapshotReader.h"
#include "data/ThreadAdjust.h"

class DataLoader_cls;
class SnapSlot_cls;
class ThreadFileReader_cls;

struct ReaderSlotEntry {
    std::unique_ptr<ThreadFileReader_cls> Owned;         // set and reset under the reap lock
    std::atomic<ThreadFileReader_cls*> Reader{nullptr};  // Owned, for lock-free looks; null: idle
    std::atomic<std::int32_t> FileIndex{-1};             // slot index being read; -1: idle
    std::atomic<std::uint8_t> Done{0};
    std::atomic<std::int32_t> Progress{100};             // 0..100
};

constexpr int kReaderSlotCount = 4;
extern ReaderSlotEntry ReaderSlotTable[kReaderSlotCount];

// The entries in use for a PREF_IO_THREAD= value: 1 to 4.
int UsedReaderSlots(int ioThreadPreference);
// True when one of the used entries has no reader.
bool HasIdleReaderSlot(int ioThreadPreference);

// Starts a reader for `snapshot` (already allocated by the header pass) in the first idle
// used entry: FileIndex, Done 0, Progress 0, then the thread. Returns the entry number, or
// -1 when no entry is idle. When no thread can be had the file is read on the calling
// thread, after a log line, and the entry returned is already done. GUI thread.
int StartFileReader(SnapData_cls& snapshot, const std::string& path, DataLoader_cls& loader,
                    int ioThreadPreference);
// Frees an entry whose reader has set Done: joins and deletes the reader, Reader null,
// FileIndex -1. False when the entry is idle or its reader still runs. Serialised by a
// lock, so two callers never free one reader twice.
bool ReapReaderSlot(int entry);
// Reaps every finished entry (the frame timer's pass).
void ReapFinishedReaders();
// Waits, polling every 5 ms, until the entry's reader is done, then reaps it.
void WaitForReaderSlot(int entry);
// Waits for every reader (quitting, closing data).
void WaitForLoaderThreads();
// The entry reading the slot with this index, or -1.
int ReaderSlotOfFile(std::int32_t fileIndex);
// The entry whose reader fills this slot's snapshot (any slot of an HDF5 file's groups),
// or -1. Any thread: it holds the reap lock while it looks at the readers.
int ReaderSlotFilling(const SnapSlot_cls& slot);

class ThreadFileReader_cls {
public:
    ThreadFileReader_cls();
    ~ThreadFileReader_cls();
    ThreadFileReader_cls(const ThreadFileReader_cls&) = delete;
    ThreadFileReader_cls& operator=(const ThreadFileReader_cls&) = delete;

    // Takes what the read needs: the entry (-1: none, progress kept privately), the
    // snapshot and the snapshots of its slot's SameFileSlots, the counts, the loader's
    // working grammar and its current adjustment and bit-reduction values.
    void Init(int entry, SnapData_cls* snapshot, const std::string& path, std::int64_t count,
              std::int64_t countInFile, std::uint8_t hasId, std::uint8_t hasLongId,
              DataLoader_cls& loader);
    // Runs Entry on a thread of its own. False when no thread could be had.
    bool Run();
    // The thread body; public so that a caller without threads (and the tests) can run it.
    void Entry();
    // Waits for the thread to end (after Done it ends at once).
    void Join();

    // The steps, on the reader thread: the body pass of the format's reader, the defaults
    // of an "EmptyFile" snapshot, the sort and the adjustments.
    void ReadFile();
    void SetDefaults();
    void SortById();
    void AdjustLoaded();

    const std::string& Path() const { return path_; }
    // True when this read fills the snapshot of `slot` (fixed after Init).
    bool Fills(const SnapSlot_cls& slot) const;

private:
    void RetakeArrays();
    std::atomic<std::int32_t>* ProgressCounter();

    std::thread thread_;
    int entry_ = -1;
    std::atomic<std::int32_t> privateProgress_{0};
    std::string path_;
    SnapData_cls* snapshot_ = nullptr;
    SnapDataView arrays_;
    std::vector<SnapData_cls*> fileSnapshots_;  // SameFileSlots order, the starting one first
    std::uint8_t hasId_ = 0;
    std::uint8_t hasLongId_ = 0;
    std::int64_t count_ = 0;
    std::int64_t countInFile_ = 0;
    DataLoader_cls* loader_ = nullptr;
    std::int32_t dataFormat_ = 0;
    // The format's reader, made on the GUI thread when the read is set up with a copy of
    // the settings it reads, so the thread never reads the application's readers while
    // their panels edit them. Null for an unknown data type.
    std::unique_ptr<SnapshotReader> reader_;
    bool sortById_ = false;
    LoaderAdjustSettings adjust_;
    BitReductionSettings bitReduction_;
    // Taken from the slot of a file the user chose (SnapSlot_cls::ReadReport).
    std::function<void(const std::vector<std::string>& problems)> readReport_;
};

// Reorders every per-particle array of the view so that identifiers ascend: by the long
// identifiers when there are any, else by the identifiers; nothing without either. The
// order of equal identifiers is not defined. False (nothing changed, a log line) when the
// scratch memory is not there.
bool SortParticlesById(const SnapDataView& view, std::int64_t count);

// Gap filling of the second HDF5 layout: the particles of `current` not named in
// `present` (indices into current; out-of-range ones are ignored) are given a partner in
// `previous` by `pairingMode` (0 by index; 1 and 3 by identifier near the same index,
// `searchDepth` as the interpolation search; 2 by a forward walk over ascending
// identifiers; then the previous group's unused particles in order) and placed where the
// partner's Hermite motion carries it over `dt`, with its radius, type, identifier and
// value1. Returns the particles filled.
std::int64_t FillMissingFromPrevious(const SnapDataView& previous, std::int64_t previousCount,
                                     const SnapDataView& current, std::int64_t currentCount,
                                     const std::vector<std::int64_t>& present, std::uint32_t pairingMode,
                                     std::uint32_t searchDepth, double dt);
