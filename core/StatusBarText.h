#pragma once
// The texts of the main frame's status bar: the drawing phase with its passes, eye and
// motion-blur sample, the readers' progress, and the file of the current snapshot. The
// values come from the drawing code and the reader threads (RenderProgress, reader slots);
// the frame only shows what is composed here.
#include <atomic>
#include <string>
#include <vector>

// Written by the drawing code (any thread), read by the status bar without locks: a stale
// value only shows an older number.
struct RenderProgressValues {
    std::atomic<int> phase{0};          // 0 drawing, 1 shadow, 2 drawing LH
    std::atomic<int> percent{100};      // -1: none
    std::atomic<int> secondGauge{100};  // -1: leave the gauge
    std::atomic<int> passIndex{0};
    std::atomic<int> passCount{1};
    std::atomic<int> eyeCount{1};       // 2: stereo output with two eyes
    std::atomic<int> eye{0};            // 0 left, otherwise right
    // The part of the frame the running particle draw covers (a copy, an ensemble
    // sample), as fractions of the whole frame.
    std::atomic<float> rangeLow{0.0f};
    std::atomic<float> rangeHigh{1.0f};
    // The part of the frame the running pass covers (DrawProgressPart): ranges are set
    // within it.
    std::atomic<float> partLow{0.0f};
    std::atomic<float> partHigh{1.0f};
};
extern RenderProgressValues RenderProgress;

// The drawing code's progress. A particle draw starts at the low end of its range and
// reports `done` of `total` within it; the range is a share of the running pass's part,
// and the percentage covers the whole frame.
void SetDrawProgressRange(float low, float high);
void BeginDrawProgress();
void SetDrawProgress(long long done, long long total);

// One pass of a frame (the frame's build, an eye, a face, a sample, a light's pass, the
// geometry around the particles) as a share of the pass that holds it, from `low` to
// `high` (fractions of it): the ranges set and the progress reported while it lives fall
// within that share, so the percentage of one frame never goes back from one pass to the
// next. Parts nest; each starts as its own range and puts back the part and range that
// held it when it ends. GUI thread.
class DrawProgressPart {
public:
    DrawProgressPart(float low, float high);
    // Share `index` of `count` equal ones.
    DrawProgressPart(int index, int count);
    ~DrawProgressPart();
    DrawProgressPart(const DrawProgressPart&) = delete;
    DrawProgressPart& operator=(const DrawProgressPart&) = delete;

private:
    float outerLow_, outerHigh_, rangeLow_, rangeHigh_;
};

// One reader slot as the status bar shows it.
struct ReaderSlotProgress {
    int percent = 100;  // 100: idle
    int frame = 0;
};

// The playback motion-blur sample shown after the passes.
struct BlurSampleProgress {
    bool active = false;
    int sample = 0;
    int count = 1;
};

namespace statusbar {

// Field 2: "Drawing 40%(1/2)L(3/4)"; empty when the percentage is -1 or the phase unknown.
std::string PhaseText(int phase, int percent, int passIndex, int passCount, int eyeCount, int eye,
                      const BlurSampleProgress& blur);

// Field 3: "Reading XYZ" (the external position file is being read), or "<frame>-Load<percent>% " for each busy slot.
std::string LoadingText(bool readingXYZ, const std::vector<ReaderSlotProgress>& slots);

// Field 0: the resolved name when known, else the nominal one; "EmptyFile" (and its ".gz"
// twin) become `scriptText`; past 50 characters ".." and the last 50.
std::string FileText(const std::string& resolvedName, const std::string& nominalName,
                     const std::string& scriptText);

}  // namespace statusbar
