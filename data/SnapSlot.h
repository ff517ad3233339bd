#pragma once
// One place of a loaded file sequence: its snapshot, its file, its data time and the
// load state bytes that the reader and interpolator threads set and the GUI thread polls.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/SnapData.h"

class DataSequence_cls;

class SnapSlot_cls {
public:
    static constexpr double kUnsetTime = -9999.0;
    // FileExistsCache values.
    static constexpr std::int32_t kFileNotTested = 0;
    static constexpr std::int32_t kFileExists = 1;
    static constexpr std::int32_t kFileMissing = 2;

    SnapSlot_cls();
    ~SnapSlot_cls();
    SnapSlot_cls(const SnapSlot_cls&) = delete;
    SnapSlot_cls& operator=(const SnapSlot_cls&) = delete;

    // Waits for a reader still filling this slot's snapshot, frees the snapshot and clears
    // the state bytes; with `clear` also forgets the time, the file names and the cached
    // file test.
    void Reset(bool clear);
    // Runs the wait installed with SetReaderWait (the reader table owns what to wait for);
    // returns at once when none is installed.
    void WaitForReader();
    using ReaderWait = std::function<void(SnapSlot_cls&)>;
    // Installed once by the owner of the reader table; returns the previous wait.
    static ReaderWait SetReaderWait(ReaderWait wait);

    // Whether the slot's file, or its ".gz" twin, can be read; "EmptyFile" always exists.
    // The answer is cached until the slot is reset with clearing or given a file again, so
    // a file created after a negative answer stays missing. Safe to call from any thread
    // while FileName is not being changed.
    bool FileExists();

    // True when the display can use the slot: its file is missing (nothing will come), or
    // it is loaded and, when interpolation data is needed, interpolated. A loaded empty
    // snapshot needs no interpolation: none is ever run for it.
    bool IsReady(bool needInterpolation);

    // Clears Requested, Loaded, Interpolating and Interpolated together (an unloaded slot).
    void ClearStateBytes();

    // The other name a snapshot file may have: without its ".gz" when the extension is
    // "gz", else with ".gz" appended.
    static std::string GzTwinName(const std::string& name);

    std::unique_ptr<SnapData_cls> Snapshot;
    DataSequence_cls* Sequence = nullptr;
    SnapSlot_cls* Next = nullptr;
    SnapSlot_cls* Previous = nullptr;
    std::vector<SnapSlot_cls*> SameFileSlots;  // the slots one read of this file fills
    std::int32_t Index = 0;
    double Time = kUnsetTime;
    std::uint8_t KeyFrameMark = 0;  // a time-line key frame lies on this snapshot
    std::string FileName;
    std::string LoadedFileName;  // the name the last header pass opened
    std::atomic<std::int32_t> FileExistsCache{kFileNotTested};
    std::atomic<std::uint8_t> Requested{0};
    std::atomic<std::uint8_t> Loaded{0};
    std::atomic<std::uint8_t> Interpolating{0};
    std::atomic<std::uint8_t> Interpolated{0};
    // Set on the slot of a file the user just chose: the next read of it (header and body
    // together) hands it the problems it met, once, when it is over; empty for every other
    // read. The GUI thread sets it; the read takes it.
    std::function<void(const std::vector<std::string>& problems)> ReadReport;
};
