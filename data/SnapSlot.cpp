#include "data/SnapSlot.h"

#include <mutex>
#include <utility>

#include "core/FileUtil.h"

namespace {

const char kEmptyFileName[] = "EmptyFile";

std::mutex& ReaderWaitMutex() {
    static std::mutex mutex;
    return mutex;
}

SnapSlot_cls::ReaderWait& InstalledReaderWait() {
    static SnapSlot_cls::ReaderWait wait;
    return wait;
}

}  // namespace

SnapSlot_cls::SnapSlot_cls() : Snapshot(std::make_unique<SnapData_cls>(this)) {}

SnapSlot_cls::~SnapSlot_cls() = default;

SnapSlot_cls::ReaderWait SnapSlot_cls::SetReaderWait(ReaderWait wait) {
    std::lock_guard<std::mutex> lock(ReaderWaitMutex());
    std::swap(InstalledReaderWait(), wait);
    return wait;
}

void SnapSlot_cls::WaitForReader() {
    ReaderWait wait;
    {
        std::lock_guard<std::mutex> lock(ReaderWaitMutex());
        wait = InstalledReaderWait();
    }
    if (wait) wait(*this);
}

void SnapSlot_cls::ClearStateBytes() {
    Requested = 0;
    Loaded = 0;
    Interpolating = 0;
    Interpolated = 0;
}

void SnapSlot_cls::Reset(bool clear) {
    // The reader may still be writing into the arrays about to be freed.
    WaitForReader();
    Snapshot->Free();
    ClearStateBytes();
    if (clear) {
        Time = kUnsetTime;
        FileName.clear();
        LoadedFileName.clear();
        FileExistsCache = kFileNotTested;
        ReadReport = nullptr;
    }
}

std::string SnapSlot_cls::GzTwinName(const std::string& name) {
    if (IsGzPath(name)) return name.substr(0, name.size() - 3);
    return name + ".gz";
}

bool SnapSlot_cls::FileExists() {
    if (FileName.empty()) return false;
    const std::int32_t cached = FileExistsCache.load();
    if (cached == kFileMissing) return false;
    if (cached == kFileExists) return true;
    if (FileName == kEmptyFileName) {
        FileExistsCache = kFileExists;
        return true;
    }
    // Two threads testing at once find the same answer; either store is right.
    const bool exists = CanOpenForReading(FileName) || CanOpenForReading(GzTwinName(FileName));
    FileExistsCache = exists ? kFileExists : kFileMissing;
    return exists;
}

bool SnapSlot_cls::IsReady(bool needInterpolation) {
    if (!FileExists()) return true;
    // The state bytes first: until Loaded is set the reader may still resize the
    // snapshot, so its count is only read once the load has finished.
    if (!Requested || !Loaded) return false;
    if (Snapshot->Count == -1) return false;
    if (!needInterpolation || Snapshot->Count == 0) return true;
    return Interpolating && Interpolated;
}
