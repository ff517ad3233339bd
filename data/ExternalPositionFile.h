#pragma once
// The holder of particle positions read from one separate file ("ConstantPosFile="),
// used instead of the snapshots' own positions when the loader's "ExternalFile=" is 1.
// The file is either raw little-endian float triples (12 bytes a particle, no header) or,
// for the ASCII data format, text with one "x y z" line a particle (plain, or gzip when
// the extension is "gz"). The positions are adjusted once per load with the loader's
// translation, per-axis scale and jitter, like snapshot positions.
//
// A frame build loads on demand (Load) and copies the triples (CopyPositionsTo); the
// holder is cleared whenever data is opened, so the next build reads the file again with
// the loader settings then in force. Load, Clear and the copy may come from the GUI
// thread and the next-frame thread; they are serialised here.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "core/ConfItem.h"
#include "core/ConfItemGroup.h"
#include "data/ThreadAdjust.h"

class DataLoader_cls;

// 1 while the file is read; the status bar then shows "Reading XYZ".
extern std::atomic<std::int32_t> ReadingExternalPositions;

class ExternalPositionFile_cls {
public:
    ExternalPositionFile_cls();
    ExternalPositionFile_cls(const ExternalPositionFile_cls&) = delete;
    ExternalPositionFile_cls& operator=(const ExternalPositionFile_cls&) = delete;

    // Drops the positions and the loaded path; the count becomes -1. The configured path
    // stays.
    void Clear();
    // Clears, then holds n zeroed triples (none for n <= 0; the count is then n). False,
    // with a log line and the holder cleared, when the memory is not there.
    bool Allocate(std::int64_t n);

    // Reads the configured file when it differs from the loaded one and exists: text for
    // the ASCII data format, raw triples for every other one; then adjusts the triples.
    // True when a file was read.
    bool Load(std::int32_t dataFormat, const DataLoader_cls& loader);
    bool Load(std::int32_t dataFormat, const LoaderAdjustSettings& adjust);
    // The text reader on the configured file, without adjusting. True when read.
    bool ReadText();

    // Copies the triples into `dest` (count particles). When the holder has another
    // number of positions, the first min(n, count) are copied, the rest set to 0, and one
    // log line says so (once per file and particle count). Returns the triples copied.
    std::int64_t CopyPositionsTo(float* dest, std::int64_t count);

    std::int64_t Count() const;
    std::string LoadedPath() const;
    // The triple of position `index` when the holder has it; false otherwise.
    bool PositionAt(std::int64_t index, float xyz[3]) const;

    ConfItemGroup Group;
    ConfItemPATH_cls ConstantPosFile;
    // Read without the lock only while no Load or Clear can run.
    std::int64_t positionCount = -1;  // -1: none loaded
    std::vector<float> positions;     // x, y, z per position

private:
    void ClearLocked();
    bool AllocateLocked(std::int64_t n);
    bool ReadTextLocked(const std::string& path);
    bool ReadBinaryLocked(const std::string& path);
    void LogReadFailureOnce(const std::string& path, const std::string& why);

    mutable std::mutex mutex_;
    std::string loadedPath_;
    std::string failedPath_;          // the last path whose read failed (logged once)
    std::string mismatchLogged_;      // the last file and count a mismatch was logged for
};

// Adjusts the holder's triples: translation, per-axis scale and jitter (no radii), split
// over workers like a snapshot. Called by Load.
void AdjustExternalPositions(ExternalPositionFile_cls& holder, const LoaderAdjustSettings& adjust);
// The same with the loader's current settings.
void AdjustExternalPositions(ExternalPositionFile_cls& holder, const DataLoader_cls& loader);
