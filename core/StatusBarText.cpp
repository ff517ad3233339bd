#include "core/StatusBarText.h"

#include <algorithm>

RenderProgressValues RenderProgress;

namespace {

// A fraction of the running part, as a fraction of the frame. The part's own ends are kept
// exactly: a share that ends where its part ends must not end a hair past where the next
// part begins, or the percentage would go back there.
float WithinPart(float fraction) {
    const float low = RenderProgress.partLow.load();
    const float high = RenderProgress.partHigh.load();
    if (fraction <= 0.0f) return low;
    if (fraction >= 1.0f) return high;
    return low + fraction * (high - low);
}

}  // namespace

void SetDrawProgressRange(float low, float high) {
    RenderProgress.rangeLow = WithinPart(low);
    RenderProgress.rangeHigh = WithinPart(high);
}

DrawProgressPart::DrawProgressPart(float low, float high)
    : outerLow_(RenderProgress.partLow.load()),
      outerHigh_(RenderProgress.partHigh.load()),
      rangeLow_(RenderProgress.rangeLow.load()),
      rangeHigh_(RenderProgress.rangeHigh.load()) {
    SetDrawProgressRange(low, high);
    RenderProgress.partLow = RenderProgress.rangeLow.load();
    RenderProgress.partHigh = RenderProgress.rangeHigh.load();
}

DrawProgressPart::DrawProgressPart(int index, int count)
    : DrawProgressPart(count > 0 ? static_cast<float>(index) / static_cast<float>(count) : 0.0f,
                       count > 0 ? static_cast<float>(index + 1) / static_cast<float>(count) : 1.0f) {}

DrawProgressPart::~DrawProgressPart() {
    RenderProgress.partLow = outerLow_;
    RenderProgress.partHigh = outerHigh_;
    RenderProgress.rangeLow = rangeLow_;
    RenderProgress.rangeHigh = rangeHigh_;
}

// Both in double: a share's end and the next share's start, the same float, give the same
// percentage.
void BeginDrawProgress() { RenderProgress.percent = static_cast<int>(100.0 * RenderProgress.rangeLow.load()); }

void SetDrawProgress(long long done, long long total) {
    const float low = RenderProgress.rangeLow.load();
    const float high = RenderProgress.rangeHigh.load();
    const double part = total > 0 ? std::clamp(static_cast<double>(done) / static_cast<double>(total), 0.0, 1.0) : 1.0;
    RenderProgress.percent = static_cast<int>(100.0 * (low + part * (high - low)));
}

namespace statusbar {

std::string PhaseText(int phase, int percent, int passIndex, int passCount, int eyeCount, int eye,
                      const BlurSampleProgress& blur) {
    std::string text;
    if (phase == 0) {
        text = "Drawing ";
    } else if (phase == 1) {
        text = "Shadow ";
    } else if (phase == 2) {
        text = "Drawing LH";
    }
    if (percent == -1) return std::string();
    text += std::to_string(percent) + "%";
    if (passCount != 1) {
        text += "(" + std::to_string(passIndex + 1) + "/" + std::to_string(passCount) + ")";
    }
    if (eyeCount == 2) text += eye == 0 ? "L" : "R";
    if (blur.active) {
        text += "(" + std::to_string(blur.sample + 1) + "/" + std::to_string(blur.count) + ")";
    }
    return text;
}

std::string LoadingText(bool readingXYZ, const std::vector<ReaderSlotProgress>& slots) {
    if (readingXYZ) return "Reading XYZ";
    std::string text;
    for (const ReaderSlotProgress& slot : slots) {
        if (slot.percent == 100) continue;
        text += std::to_string(slot.frame) + "-Load" + std::to_string(slot.percent) + "% ";
    }
    return text;
}

namespace {

// Byte offset where the last `count` characters of UTF-8 text begin (0 when it has fewer).
std::size_t LastCharactersStart(const std::string& text, std::size_t count) {
    std::size_t pos = text.size();
    std::size_t seen = 0;
    while (pos > 0 && seen < count) {
        --pos;
        if ((static_cast<unsigned char>(text[pos]) & 0xC0) != 0x80) ++seen;
    }
    return pos;
}

}  // namespace

std::string FileText(const std::string& resolvedName, const std::string& nominalName,
                     const std::string& scriptText) {
    std::string text = resolvedName.empty() ? nominalName : resolvedName;
    if (text == "EmptyFile" || text == "EmptyFile.gz") text = scriptText;
    constexpr std::size_t kShownCharacters = 50;
    const std::size_t start = LastCharactersStart(text, kShownCharacters);
    if (start > 0) text = ".." + text.substr(start);
    return text;
}

}  // namespace statusbar
