#pragma once
// What every snapshot format offers the rest of the program: a header pass that sizes the
// snapshots of one file, a body pass that fills their arrays, and how many snapshots a file
// holds. The loader's data type picks the reader in one place (MakeSnapshotReader); the
// data sequence, the reader threads and the loader use nothing else.
//
// A new format is one class derived from SnapshotReader and one row of the table in
// SnapshotReader.cpp.
//
// Failures: a pass that cannot use its file returns false after one log line saying why
// (the formats whose readers collect messages post them). The caller then leaves every
// snapshot of the file empty; a reader never leaves half-made arrays behind a false. A
// body whose positions or velocities are not all finite numbers is refused the same way
// by the reader thread (FirstNonFiniteParticle).
//
// Threads: a reader is made on the GUI thread, which takes a copy of every setting the body
// pass needs, so the reader thread never reads settings that the dialogs may be editing.
// The header pass and SnapshotsInFile run on the GUI thread and may use the application's
// format readers; the body pass runs on a reader thread and uses only the copies.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/SnapData.h"

class DataLoader_cls;

// One snapshot of a file in the header pass.
struct SnapshotHeader {
    std::int32_t Index = 0;          // in: the slot's index (the time of a file without one)
    std::int64_t Count = 0;          // particles to allocate and read
    std::int64_t CountInFile = 0;    // the count the file states (before any cap)
    bool HasTime = false;            // the file gave the snapshot a time
    double Time = 0.0;
};

// The snapshots one body pass fills: those of the file in slot order, the starting one
// first, already allocated by the header pass's counts.
struct SnapshotBodyTarget {
    std::vector<SnapData_cls*> Snapshots;
    std::int64_t Count = 0;          // particles of the first snapshot (at most its arrays)
    std::int64_t CountInFile = 0;    // what its file states (a vertical body's column length)
    std::atomic<std::int32_t>* Progress = nullptr;  // 0..100 while reading; may be null
    bool ArraysZero = false;         // the first snapshot's arrays read 0 throughout (ZeroPages)
};

class SnapshotReader {
public:
    virtual ~SnapshotReader() = default;

    // Snapshots the file at `path` holds: 1 for the formats of one snapshot a file; 0, after
    // one log line, when a file of several cannot be listed.
    virtual std::int32_t SnapshotsInFile(const std::string& path) { return 1; }
    // Header pass: `headers` holds one entry per snapshot of the file, Index set. Sets the
    // counts (Count capped as the format's reader caps it) and, where the file has one, the
    // time.
    virtual bool ReadHeader(const std::string& path, std::vector<SnapshotHeader>& headers) = 0;
    // Body pass: fills the target's snapshots. A reader may lower a snapshot's Count to the
    // particles its file really held.
    virtual bool ReadBody(const std::string& path, const SnapshotBodyTarget& target) = 0;

    // True when the body pass writes every element of its arrays (each worker its own
    // range), so the arrays may come from the allocation unfilled.
    virtual bool WritesEveryElement() const { return false; }
    // True when "Variable (Read and Sort)" sorts the particles by identifier after the read.
    virtual bool SortsReadParticles() const { return true; }
};

// The header of a one-snapshot file from what a format's header pass found (Opened,
// Count, CountInFile, HasTime, Time): false when the pass could not use the file.
template <typename HeaderInfo>
bool TakeOneSnapshotHeader(const HeaderInfo& info, std::vector<SnapshotHeader>& headers) {
    if (!info.Opened || headers.empty()) return false;
    SnapshotHeader& header = headers.front();
    header.Count = info.Count;
    header.CountInFile = info.CountInFile;
    header.HasTime = info.HasTime;
    header.Time = info.Time;
    return true;
}

// The reader of the loader's data type (its working copy, taken when the load started),
// with the settings of the loader and its format readers the body pass will need; null
// for a data type no reader knows.
std::unique_ptr<SnapshotReader> MakeSnapshotReader(const DataLoader_cls& loader);
// The same for a given data type (a file whose name marks it as HDF5 is listed by the
// HDF5 reader whatever the data type).
std::unique_ptr<SnapshotReader> MakeSnapshotReader(const DataLoader_cls& loader, std::int32_t dataType);

// The arrays of an allocated snapshot (none when it is not allocated) and the particles
// they hold (0 then), as a body pass reads them.
SnapDataView SnapshotArrays(const SnapData_cls& snapshot);
std::int64_t SnapshotParticles(const SnapData_cls& snapshot);
// The first particle of [0, count) whose position or velocity is not a finite number;
// -1 when there is none. A body pass that gives one is refused: such a particle cannot
// be placed, sorted or paired.
std::int64_t FirstNonFiniteParticle(const SnapDataView& view, std::int64_t count);
