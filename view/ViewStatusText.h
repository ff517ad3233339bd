#pragma once
// The information line a view draws at its top: time, particle counts, paint time, frame
// rate and the screen's dots per inch.
#include <array>
#include <cstdint>
#include <string>

struct ViewStatusInputs {
    double dataTime = 0.0;
    double normalizedTime = 0.0;
    bool hasFrame = false;                 // a displayed frame exists
    std::array<int64_t, 4> typeCounts{};   // particles of each type of that frame
    int64_t snapshotCount = 0;             // of the data frame's snapshot; -1 counts as 0
    int32_t downSizing = 1;                // the drawing options' DownSizing=
    int64_t drawnCount = 0;                // particles drawn
    int32_t visibleCopies = 1;             // of the Copy filter
    long msSincePreviousPaint = 0;
    std::array<int32_t, 10> paintTimes{};  // the last ten paints in milliseconds
    int32_t dotsPerInch = 0;
};

std::string ViewStatusLine(const ViewStatusInputs& in);
