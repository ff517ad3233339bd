#pragma once
// Simple ASCII snapshot files read by a column grammar: the header pass (time and particle
// count) and the body pass, which splits the lines over four workers that fill the
// snapshot's arrays. Horizontal bodies hold one line per particle with the body items in
// order; vertical bodies one block of lines per item (three and ten blocks for the triple
// and tenfold dummies), each block one line per particle of the file.
//
// The files come from outside: every value is parsed token by token into its own
// destination, a line that stops early leaves the particle's other values as they were
// set before the read, and counts never exceed the lines the file holds.
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "data/GrammerBase.h"
#include "data/SnapData.h"
#include "data/SnapshotReader.h"

// The grammar items an ASCII read uses (GrammarLayoutOf the loader's working copy); the
// precisions and the particle limit do not matter to it.
using AsciiLayout = GrammarLayout;

// What the header pass found.
struct AsciiHeaderInfo {
    bool Opened = false;     // false: the file could not be read (counts 0, a log line)
    bool HasTime = false;    // the head has a "Time" item and the file holds its line
    double Time = 0.0;
    std::int64_t CountInFile = 0;  // before the particle cap
    std::int64_t Count = 0;        // after the cap
};

// Lines of the header: one per "Time", "Number" and "Dummy", three per "Dummy*3", ten per
// "Dummy*10"; other head codes take none.
std::int64_t AsciiHeaderLineCount(const std::vector<int>& headCodes);
// Lines per particle in a vertical body: one block per item, three and ten for the
// dummies, none for codes without a value (11 to 15 and unknown codes).
std::int64_t AsciiVerticalBlockCount(const std::vector<int>& bodyCodes);

// Header pass. The path is read as gzip when its extension is exactly "gz". The count
// in the file is the "Number" item (negative gives 0) but never more than the body lines
// hold (divided by the blocks of a vertical body); without "Number" it is what the body
// lines hold. A plain file is read only as far as its header when the body's bytes can
// hold the stated count (two bytes a line): its lines are not counted then, and the body
// pass lowers the count should they be fewer. `particleLimit` (0 = none) caps Count.
AsciiHeaderInfo ReadAsciiHeader(const std::string& path, const AsciiLayout& layout,
                                std::uint32_t particleLimit);

// One of the four workers of a body pass; worker w parses a contiguous quarter of the
// body's bytes, cut at line ends.
class ThreadAsciiReader_cls {
public:
    static constexpr int kWorkerCount = 4;

    // Body pass: reads the whole file (gzip by extension) and fills `snapshot`'s arrays
    // for its Count particles, the file holding CountInFile per block. Before parsing,
    // every particle gets its unread values (SetSnapUnreadValues), each worker a share, so
    // the arrays may come from AllocateUnfilled. `progress` (may be
    // null) receives 0..100 while worker 0 parses; `ID_UPDATE_STATUS` is posted with it.
    // When the file holds fewer lines than the header pass took from its "Number" item,
    // Count and CountInFile are lowered to what the lines hold. When the file cannot be
    // read the snapshot is emptied (Count 0), a log line says why, and false is returned.
    static bool ReadFile(const std::string& path, const AsciiLayout& layout,
                         SnapData_cls& snapshot,
                         std::atomic<std::int32_t>* progress = nullptr);

    // Parses an in-memory file text (header included) into the arrays of `view` for
    // `count` particles, the file holding `countInFile` per block. The arrays must hold
    // `count` particles; nothing is initialised here. Used by ReadFile and the tests.
    static void ParseText(const char* text, std::size_t length, const AsciiLayout& layout,
                          const SnapDataView& view, std::int64_t count,
                          std::int64_t countInFile,
                          std::atomic<std::int32_t>* progress = nullptr);
};

// The simple ASCII format behind the reader interface, with the loader's grammar (its
// particle limit caps the header's count).
class AsciiSnapshotReader : public SnapshotReader {
public:
    explicit AsciiSnapshotReader(const AsciiLayout& layout) : layout_(layout) {}
    bool ReadHeader(const std::string& path, std::vector<SnapshotHeader>& headers) override;
    bool ReadBody(const std::string& path, const SnapshotBodyTarget& target) override;
    bool WritesEveryElement() const override { return true; }

private:
    AsciiLayout layout_;
};
