#pragma once
// Simple binary snapshot files read by a column grammar: the header pass (time and particle
// count) and the body pass that fills a snapshot's arrays. The body is horizontal (one
// record per particle, the body items in order) or vertical (one column per item, each as
// long as the file's particle count); floating items are stored as float, double or half
// and always kept as float. A path whose extension is exactly "gz" is read through zlib.
//
// The files come from outside: the header's count and the record size are checked against
// the real (for gzip: decompressed) size before anything is allocated, every read is
// bounded by what the file holds, and the reader streams in blocks, so a damaged file
// gives a log line and the values it holds, never a crash or a runaway allocation.
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "data/GrammerBase.h"
#include "data/ParticleArrays.h"
#include "data/SnapData.h"
#include "data/SnapshotReader.h"

// The grammar items a binary read uses, taken from the loader's working copy
// (GrammarLayoutOf) when a sequence is opened.
using BinaryLayout = GrammarLayout;

// What the header pass found.
struct BinaryHeaderInfo {
    bool Opened = false;           // false: unreadable or refused (counts 0, a log line)
    bool HasTime = false;          // the head has a "Time" item
    double Time = 0.0;
    std::int64_t CountInFile = 0;  // the count the file states (or holds, without "Number")
    std::int64_t Count = 0;        // what is allocated and read: capped by the file and the limit
};

// Header pass. With a "Number" item the count is that value; without it, the whole
// records the body holds. Refused (Count 0, a log line): an unreadable file, a file
// shorter than its header, a negative count, a record size of 0. A count the body cannot
// hold is not allocated: Count becomes the particles the body holds at least in part
// (a log line says so), CountInFile stays the stated count (the column length of a
// vertical body). Count is then cut to the particle limit.
BinaryHeaderInfo ReadBinaryHeader(const std::string& path, const BinaryLayout& layout);

// Body pass for `count` particles into the arrays of `view` (which must hold `count`),
// the file stating `countInFile` particles (the column length of a vertical body).
// A short file loads what it holds: the bytes missing from a record or column read as 0,
// particles with no bytes at all keep the defaults, and one log line says so. Types end
// 0..3.
// Every element of the view's arrays for [0, count) is written, the ones the interpolation
// computes with zero, each worker its own range, so the arrays may come uninitialised;
// with `arraysZero` (every value reads 0 already: fresh pages) the zeros are not written.
// `progress` (may be null) receives 0..100 and `ID_UPDATE_STATUS` is posted as blocks are
// read. `particlesKept` (may be null) receives the count the snapshot keeps: `count`, or
// for a gzip body that ends before what its trailer promised (damaged data), the particles
// that got bytes. False, with a log line, when the file cannot be read at all.
bool ReadBinaryBody(const std::string& path, const BinaryLayout& layout, const SnapDataView& view,
                    std::int64_t count, std::int64_t countInFile,
                    std::atomic<std::int32_t>* progress = nullptr, std::int64_t* particlesKept = nullptr,
                    bool arraysZero = false);

// The simple binary format behind the reader interface, with the loader's grammar.
class BinarySnapshotReader : public SnapshotReader {
public:
    explicit BinarySnapshotReader(const BinaryLayout& layout) : layout_(layout) {}
    bool ReadHeader(const std::string& path, std::vector<SnapshotHeader>& headers) override;
    bool ReadBody(const std::string& path, const SnapshotBodyTarget& target) override;
    bool WritesEveryElement() const override { return true; }

private:
    BinaryLayout layout_;
};

