/*
 * Builds a view's status line by appending to one string from left to right, so the order of the
 * statements is the order on screen. It reads only the inputs it is given and keeps nothing
 * between calls.
 */
#include "view/ViewStatusText.h"

#include <cinttypes>

#include "core/NumberFormat.h"

std::string ViewStatusLine(const ViewStatusInputs& in) {
    std::string line = "T=" + numfmt::Format("%g", in.dataTime) + ":nt=" + numfmt::Format("%g", in.normalizedTime);
    if (in.hasFrame) {
        line += ":N=[";
        for (int64_t count : in.typeCounts) line += numfmt::Format("%" PRId64 ":", count);
        line += "]";
    }
    line += numfmt::Format("%" PRId64, in.snapshotCount < 0 ? 0 : in.snapshotCount);
    // With snapshotCount 1000, downSizing 10, drawnCount 100 and three copies the text is
    // 1000/10*3=300; with neither factor the count stands alone.
    const int64_t product = in.drawnCount * in.visibleCopies;
    if (in.downSizing != 1) {
        line += numfmt::Format("/%d", in.downSizing);
        if (in.visibleCopies > 1) line += numfmt::Format("*%d", in.visibleCopies);
        line += numfmt::Format("=%" PRId64, product);
    } else if (in.visibleCopies > 1) {
        line += numfmt::Format("*%d=%" PRId64, in.visibleCopies, product);
    }
    line += numfmt::Format(":%ldms", in.msSincePreviousPaint);
    // Paint times adding up to 250 ms give 10 / 250 * 1000 = 40.00fps.
    int64_t sum = 0;
    for (int32_t ms : in.paintTimes) sum += ms;
    // Ten paints of under a millisecond each have no measurable rate.
    const double fps = sum > 0 ? 10.0 / static_cast<double>(sum) * 1000.0 : 0.0;
    line += ":" + numfmt::Format("%.2f", fps) + "fps";
    line += numfmt::Format(":DDIX %d", in.dotsPerInch);
    return line;
}
