// The sticks as POV-Ray text: eight unions, one per periodic shift code. Each of four shares
// formats its quarter of the sticks once, into one text per code; the unions are then put
// together share by share, so a union keeps stick order. The shares' texts are handed on as
// pieces, not copied.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/NumberFormat.h"
#include "core/ParallelFor.h"
#include "core/TextPieces.h"
#include "filters/StickList.h"

namespace {

// "x, y, z" with "%.3f" each; false when a coordinate is not finite (POV-Ray refuses "nan").
bool PutStickEnd(const float p[3], char* out, std::size_t& length) {
    length = 0;
    for (int a = 0; a < 3; ++a) {
        if (!std::isfinite(p[a])) return false;
        if (a > 0) {
            out[length++] = ',';
            out[length++] = ' ';
        }
        length += numfmt::FormatFixed3(p[a], out + length);
    }
    return true;
}

}  // namespace

ThreadStickString_cls::ThreadStickString_cls(const StickList_cls& list, const float* positions, const float* weights,
                                             std::int32_t begin, std::int32_t end, const std::string& macro)
    : list_(list), positions_(positions), weights_(weights), begin_(begin), end_(end), macro_(macro) {}

void ThreadStickString_cls::Entry() {
    // Each line is made here and appended whole: macro, first end, ">,<", second end, ">,",
    // alpha, ")\n".
    std::string line = macro_;
    line.resize(macro_.size() + 2 * (3 * numfmt::kFixed3Max + 4) + numfmt::kFixed3Max + 8);
    char* const a = &line[macro_.size()];
    // Room for the usual line of each code up front: a 200 MB text grown line by line spends
    // most of its time copying itself.
    std::int64_t counts[8] = {};
    for (std::int32_t i = begin_; i < end_; ++i) ++counts[list_.shift[static_cast<std::size_t>(i)] & 7];
    for (int code = 0; code < 8; ++code) text_[code].reserve(static_cast<std::size_t>(counts[code]) * (macro_.size() + 64));
    for (std::int32_t i = begin_; i < end_; ++i) {
        const std::size_t s = static_cast<std::size_t>(i);
        const int code = list_.shift[s];
        if (code > 7) continue;
        const float w0 = weights_[list_.first[s]];
        const float w1 = weights_[list_.second[s]];
        if (w0 == 0.0f || w1 == 0.0f) continue;
        const float* p = positions_ + 3 * static_cast<std::int64_t>(list_.first[s]);
        float q[3];
        list_.SecondEnd(positions_, i, q);
        std::size_t lengthA = 0, lengthB = 0;
        if (!PutStickEnd(p, a, lengthA)) continue;
        char* const b = a + lengthA + 3;
        if (!PutStickEnd(q, b, lengthB)) continue;
        // A stick shorter than the printed precision would be a cylinder of length 0.
        if (lengthA == lengthB && std::equal(a, a + lengthA, b)) continue;
        float value = list_.value[s] * w0 * w1;
        if (!std::isfinite(value)) value = 0.0f;
        std::memcpy(a + lengthA, ">,<", 3);
        char* out = b + lengthB;
        std::memcpy(out, ">,", 2);
        out += 2;
        out += numfmt::FormatFixed3(value, out);
        std::memcpy(out, ")\n", 2);
        out += 2;
        text_[code].append(line.data(), static_cast<std::size_t>(out - line.data()));
    }
}

void StickList_cls::WritePovSticks(TextPieces& target, const StickFrameInput& frame, const std::string& suffix,
                                   int workers) {
    if (!CheckValidity(frame.positions ? frame.count : -1)) {
        target += "// PNumValidity Fails";
        return;
    }
    // The weights of the particles drawn now; every other particle hides its sticks.
    std::vector<float> weights(static_cast<std::size_t>(frame.count), 0.0f);
    for (std::int32_t u = 0; frame.drawList && u < frame.drawCount; ++u) {
        const SortKey& record = frame.drawList[u];
        if (record.index >= 0 && record.index < frame.count) {
            weights[static_cast<std::size_t>(record.index)] = record.weight / 4096.0f;
        }
    }
    const std::int64_t n = Size();
    if (workers < 1) workers = 1;
    const std::string macro = "CY" + suffix + "(<";
    std::vector<ThreadStickString_cls> shares;
    shares.reserve(static_cast<std::size_t>(workers));
    for (int q = 0; q < workers; ++q) {
        shares.emplace_back(*this, frame.positions, weights.data(), static_cast<std::int32_t>(q * n / workers),
                            static_cast<std::int32_t>((q + 1) * n / workers), macro);
    }
    RunWorkers(workers, [&shares](int q) { shares[static_cast<std::size_t>(q)].Entry(); });
    for (int code = 0; code < 8; ++code) {
        target += "#declare STICKS" + numfmt::Int(code) + suffix + "=\nunion{\n";
        for (ThreadStickString_cls& share : shares) target.Take(share.TakeText(code));
        target += "};\n";
    }
}

void StickList_cls::WritePovSticks(std::string& target, const StickFrameInput& frame, const std::string& suffix,
                                   int workers) {
    TextPieces pieces;
    WritePovSticks(pieces, frame, suffix, workers);
    pieces.AppendTo(target);
}
