/*
 * Fills one array of position triples from a configured file and hands copies of it to frame
 * builds. A load compares the configured text with the text last loaded, picks the text or binary
 * reader, then adjusts the triples in place while still holding the lock. The public calls take
 * the mutex and the Locked helpers expect it held; the mutex is not recursive, so a helper must
 * not call back into a public method. Readers size the array first and fill it afterwards, which
 * leaves zeros wherever input runs out.
 */
#include "data/ExternalPositionFile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <optional>

#include "core/ByteSource.h"
#include "core/CommandPost.h"
#include "core/FileUtil.h"
#include "core/MainMenuId.h"
#include "core/NumberFormat.h"
#include "core/Platform.h"
#include "data/DataLoader.h"
#include "data/GrammerBase.h"

std::atomic<std::int32_t> ReadingExternalPositions{0};

namespace {

constexpr std::int64_t kTripleBytes = 12;
// One read asks for at most 1048576 triples, which is 12582912 bytes.
constexpr std::int64_t kTriplesPerChunk = 1048576;
// A line holds three numbers; what lies beyond this many characters is skipped.
constexpr std::size_t kLineKeep = 254;

void Log(const std::string& text) { commandpost::PostLog("External position file: " + text); }

// A forecast only: when the platform cannot tell the available memory the answer is yes, and the
// allocation itself must still be guarded.
bool FitsInMemory(std::int64_t triples) {
    if (triples <= 0) return true;
    // Checked before the multiplication below, so the byte count cannot overflow.
    if (triples > static_cast<std::int64_t>(SIZE_MAX / 2 / kTripleBytes)) return false;
    const std::uint64_t bytes = static_cast<std::uint64_t>(triples) * kTripleBytes;
    const std::optional<std::uint64_t> available = platform::AvailableMemoryBytes();
    return !available || bytes <= *available;
}

// "%g %g %g": as many leading numbers as scan; the others stay.
void ScanTriple(const std::string& line, float* triple) {
    // Each number is scanned from where the previous one ended. A line "1.5 2 abc" sets x and y
    // and leaves z as it was, which is 0 in a freshly allocated array.
    std::size_t at = 0;
    for (int k = 0; k < 3; ++k) {
        std::size_t used = 0;
        if (!numfmt::ParseFloat(line.c_str() + at, triple[k], &used)) return;
        at += used;
    }
}

}  // namespace

// Registered without defaults: the item keeps its initial text until a file sets it.
ExternalPositionFile_cls::ExternalPositionFile_cls() : Group("", false) {
    Group.Add(ConstantPosFile, "ConstantPosFile=", "None");
}

void ExternalPositionFile_cls::Clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    ClearLocked();
}

// Needs the mutex held. Clearing a vector keeps its capacity, so the shrink request is what asks
// for the memory back. The failure and mismatch notes survive, so clearing does not make the same
// log line appear again.
void ExternalPositionFile_cls::ClearLocked() {
    positions.clear();
    positions.shrink_to_fit();
    loadedPath_.clear();
    positionCount = -1;
}

bool ExternalPositionFile_cls::Allocate(std::int64_t n) {
    std::lock_guard<std::mutex> lock(mutex_);
    return AllocateLocked(n);
}

bool ExternalPositionFile_cls::AllocateLocked(std::int64_t n) {
    // The old array goes first, so old and new are not held together and the forecast sees the
    // memory it released.
    ClearLocked();
    // Set even when n is 0, so an empty file counts as 0 positions while -1 keeps meaning that
    // none are loaded.
    positionCount = n;
    if (n <= 0) return true;
    if (FitsInMemory(n)) {
        try {
            positions.assign(static_cast<std::size_t>(n) * 3, 0.0f);
            return true;
        } catch (const std::bad_alloc&) {
        }
    }
    // Reached both when the forecast says no and when the allocation throws; the second clear
    // resets the count set above.
    Log("not enough memory for " + numfmt::Int(n) + " positions");
    ClearLocked();
    return false;
}

std::int64_t ExternalPositionFile_cls::Count() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return positionCount;
}

bool ExternalPositionFile_cls::PositionAt(std::int64_t index, float xyz[3]) const {
    std::lock_guard<std::mutex> lock(mutex_);
    // The size test covers a count that disagrees with the array: index 4 needs elements 12 to 14,
    // so at least 15 floats.
    if (index < 0 || index >= positionCount || static_cast<std::size_t>(3 * index + 2) >= positions.size()) {
        return false;
    }
    for (int k = 0; k < 3; ++k) xyz[k] = positions[static_cast<std::size_t>(3 * index + k)];
    return true;
}

std::string ExternalPositionFile_cls::LoadedPath() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return loadedPath_;
}

void ExternalPositionFile_cls::LogReadFailureOnce(const std::string& path, const std::string& why) {
    // A frame build asks again for every frame; one line per file is enough.
    if (failedPath_ == path) return;
    // Only the latest failing path is remembered, so two failing files asked for in turn are each
    // logged again.
    failedPath_ = path;
    Log(why + " \"" + path + "\"");
}

bool ExternalPositionFile_cls::Load(std::int32_t dataFormat, const DataLoader_cls& loader) {
    return Load(dataFormat, loader.ExternalAdjustSettings());
}

bool ExternalPositionFile_cls::Load(std::int32_t dataFormat, const LoaderAdjustSettings& adjust) {
    std::lock_guard<std::mutex> lock(mutex_);
    // The configured text, not the path that is opened, is what gets remembered and compared, so
    // an unchanged setting costs no file access.
    const std::string configured = ConstantPosFile.valueText;
    if (configured == loadedPath_) return false;
    const std::string path = ConstantPosFile.ToOpen();
    if (FileSize(path) < 0) return false;

    // Raised before the status update is posted, so the handler finds it set; lowering it below
    // follows the same order.
    ReadingExternalPositions = 1;
    commandpost::Post(ID_UPDATE_STATUS);
    const bool read = dataFormat == DATA_FORMAT_SIMPLE_ASCII ? ReadTextLocked(path)
                                                             : ReadBinaryLocked(path);
    if (read) {
        loadedPath_ = configured;
        // Forgetting the failure after a good read lets a later failure of the same file be logged
        // again.
        failedPath_.clear();
        // Runs under the lock already held, so it uses the holder's public fields directly;
        // calling Count() there would lock the mutex twice.
        AdjustExternalPositions(*this, adjust);
    }
    ReadingExternalPositions = 0;
    commandpost::Post(ID_UPDATE_STATUS);
    return read;
}

// Reads even when the same file is already loaded, and leaves the triples unadjusted.
bool ExternalPositionFile_cls::ReadText() {
    std::lock_guard<std::mutex> lock(mutex_);
    const std::string configured = ConstantPosFile.valueText;
    if (!ReadTextLocked(ConstantPosFile.ToOpen())) return false;
    loadedPath_ = configured;
    return true;
}

bool ExternalPositionFile_cls::ReadTextLocked(const std::string& path) {
    ByteSource source;
    if (!source.Open(path)) {
        LogReadFailureOnce(path, "cannot open");
        return false;
    }
    ByteLineReader lines(source, kLineKeep);
    // The count is measured on the text itself, so it never exceeds what the file holds.
    const std::int64_t count = CountFileLines(path);
    if (!AllocateLocked(count)) return false;
    std::string line;
    // Ends at the count or at the last line delivered, whichever comes first; every line uses up
    // one triple, even if no number scans from it.
    for (std::int64_t i = 0; i < count && lines.Next(line); ++i) {
        ScanTriple(line, &positions[static_cast<std::size_t>(i) * 3]);
    }
    return true;
}

bool ExternalPositionFile_cls::ReadBinaryLocked(const std::string& path) {
    // Binary positions are read as stored, whatever the name.
    ByteSource source;
    if (!source.Open(path, ByteSource::Compression::Plain)) {
        LogReadFailureOnce(path, "cannot open");
        return false;
    }
    // The division drops an incomplete triple at the end: a 30-byte file holds 2 positions and its
    // last 6 bytes are ignored.
    const std::int64_t n = source.StoredBytes() / kTripleBytes;
    if (!AllocateLocked(n)) return false;
    std::int64_t done = 0;
    while (done < n) {
        const std::int64_t chunk = std::min<std::int64_t>(kTriplesPerChunk, n - done);
        const std::int64_t got = source.Read(&positions[static_cast<std::size_t>(done) * 3], chunk * kTripleBytes);
        // Only whole triples count. A short read ends the loop, so each further read starts on a
        // triple boundary.
        done += got / kTripleBytes;
        if (got < chunk * kTripleBytes) {
            // The file shrank while read: the triples not read stay 0.
            Log("read " + numfmt::Int(static_cast<long long>(done)) + " of " +
                numfmt::Int(n) + " positions of \"" + path + "\"");
            break;
        }
    }
    return true;
}

std::int64_t ExternalPositionFile_cls::CopyPositionsTo(float* dest, std::int64_t count) {
    if (!dest || count <= 0) return 0;
    std::lock_guard<std::mutex> lock(mutex_);
    // The unloaded count of -1 becomes 0, so the whole destination is then zeroed.
    const std::int64_t held = positionCount > 0 ? positionCount : 0;
    const std::int64_t copied = std::min(held, count);
    if (copied > 0) std::memcpy(dest, positions.data(), static_cast<std::size_t>(copied) * kTripleBytes);
    if (copied < count) {
        // With 100 positions held and 150 particles, 100 triples are copied, the last 50 are
        // zeroed and 100 is returned.
        std::memset(dest + copied * 3, 0, static_cast<std::size_t>(count - copied) * kTripleBytes);
    }
    if (held != count) {
        // File and both counts form the key, so a repeated frame build stays quiet while a
        // snapshot of another size logs once more.
        const std::string key = loadedPath_ + "\n" + numfmt::Int(held) + "\n" + numfmt::Int(count);
        if (key != mismatchLogged_) {
            mismatchLogged_ = key;
            Log(numfmt::Count(held, "position", "positions") + " for a snapshot of " +
                numfmt::Count(count, "particle", "particles") + "; the others are placed at 0");
        }
    }
    return copied;
}

// Takes no lock of its own. It works in place, so a second call on the same triples would adjust
// them twice.
void AdjustExternalPositions(ExternalPositionFile_cls& holder, const LoaderAdjustSettings& adjust) {
    if (holder.positionCount <= 0) return;
    // Works on a copy with the value1 factor and logarithm off, because the view below carries
    // only positions and no value1 array.
    LoaderAdjustSettings positionsOnly = adjust;
    positionsOnly.value1FactorOn = false;
    positionsOnly.logarithmOn = false;
    SnapDataView arrays;
    arrays.Positions = holder.positions.data();
    AdjustParticles(arrays, holder.positionCount, positionsOnly);
}

void AdjustExternalPositions(ExternalPositionFile_cls& holder, const DataLoader_cls& loader) {
    AdjustExternalPositions(holder, loader.ExternalAdjustSettings());
}
