/*
 * Chooses tick spacing and label precision for a value range and draws the ruler. SetRange derives
 * the mode, steps and decimals that everything else reads, so it must run before Draw whenever the
 * size, range or view changes. Draw hands VisitTicks a callback; VisitTicks gets its bounds from
 * VisibleIndices, places each value with ValueToPixel and calls back with the pixel, and the
 * callback paints tick and label. Horizontal and vertical rulers share the visiting and differ in
 * the painting.
 */
#include "params/Tics.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "core/NumberFormat.h"
#include "core/SaturatingCast.h"

namespace {

// Replaces every occurrence of `from` by `to`.
void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    // The search resumes behind the inserted text, so one zero is removed per exponent: "5.0e+00"
    // becomes "5.0e+0" and keeps its last digit.
    for (std::size_t pos = text.find(from); pos != std::string::npos; pos = text.find(from, pos + to.size())) {
        text.replace(pos, from.size(), to);
    }
}

// "5.0e+03" -> "5.0e+3".
std::string ShortExponent(std::string text) {
    ReplaceAll(text, "e+0", "e+");
    ReplaceAll(text, "e-0", "e-");
    return text;
}

// The spacing ladder 2, 5, 10, 20, 50, ... 5e10.
constexpr std::int64_t kLadderTop = 50000000000LL;

// However the range and the ruler are shaped, one paint visits at most this many values
// per pixel (the halving skip needs about ten per gap of tenthStep).
constexpr long long kVisitsPerPixel = 64;

}  // namespace

Tics_cls::Tics_cls(bool verticalRuler) : vertical(verticalRuler) {}

int Tics_cls::FontIndexForHeight(int height) {
    if (height <= 20) return 0;
    if (height <= 25) return 1;
    if (height <= 30) return 4;
    return 5;
}

void Tics_cls::SetRange(int width, int height, float minimum, float maximum, int marginPixels) {
    pixelWidth = width;
    pixelHeight = height;
    rangeMin = minimum;
    rangeMax = maximum;
    margin = marginPixels;

    const float span = (viewX1 - viewX0) * (rangeMax - rangeMin);
    const float absSpan = std::fabs(span);
    fineMode = absSpan < 2.0f;
    double perPixel = static_cast<double>(absSpan) / (vertical ? pixelHeight : pixelWidth);
    // Ranges reaching above 1000 have longer labels; doubling the value per pixel selects a wider
    // spacing for them.
    if (rangeMax > 1000.0f) perPixel *= 2.0;

    // A zero (or not finite) span has no scale to refine: the first decimal and a tenth
    // step stand, so the loops below never meet a zero step.
    const bool scaled = absSpan > 0.0f && std::isfinite(absSpan);
    decimals = 1;
    // One decimal more for each tenfold smaller span: 0.5 gives 2 decimals, 0.05 gives 3.
    if (scaled && absSpan < 1.01f) {
        double p = 1.0;
        int d = 1;
        do {
            p /= 10.0;
            ++d;
        } while (absSpan < 1.01 * p);
        decimals = d;
    }
    fineStep = 0.1f;
    // Finds the power of ten that fits the span at least five times. The two lines after it
    // coarsen the step by 2 and then by 5 while more than ten steps would fit: a span of 0.15
    // starts at 0.01, which fits 15 times, and ends at 0.02.
    if (scaled && absSpan < 0.5f) {
        float s = 0.1f;
        do {
            s /= 10.0f;
        } while (absSpan < 5.0f * s);
        fineStep = s;
    }
    if (span / fineStep > 10.0f) fineStep *= 2.0f;
    if (span / fineStep > 10.0f) fineStep *= 5.0f;

    step = 1;
    // Keeps the largest rung below 100 times the value per pixel. A range 0 to 600 over 500 pixels
    // has 1.2 per pixel, so 100 is taken and 200 is not, which puts the major ticks about 83
    // pixels apart. If no rung qualifies the step stays 1.
    for (std::int64_t power = 1; power <= kLadderTop / 5; power *= 10) {
        for (std::int64_t factor : {2, 5, 10}) {
            const std::int64_t s = power * factor;
            if (s > kLadderTop) break;
            if (perPixel > static_cast<double>(s) / 100.0) step = s;
        }
    }
    // Half of 5 is no integer, so a step of 5 has no half ticks. Both subdivisions are raised to
    // at least 1 because VisitTicks and SetTickPen use them as divisors.
    halfStep = step == 5 ? 5 : step / 2;
    tenthStep = step / 10;
    if (halfStep == 0) halfStep = 1;
    if (tenthStep == 0) tenthStep = 1;
}

int Tics_cls::ValueToPixel(double value) const {
    const float windowLow = vertical ? viewY0 : viewX0;
    const float windowHigh = vertical ? viewY1 : viewX1;
    if (rangeMax == rangeMin || windowHigh == windowLow) return 0;
    const float q = (static_cast<float>(value) - rangeMin) / (rangeMax - rangeMin);
    const float f = (q - windowLow) / (windowHigh - windowLow);
    // A vertical ruler counts upward while pixels count downward: at height 216 and margin 8, the
    // lowest value of a fully shown range lies at 208 and the highest at 8.
    if (vertical) {
        const double y = pixelHeight - (f * static_cast<double>(pixelHeight - 2 * margin) + margin);
        return SaturatingCast<int>(y);
    }
    return SaturatingCast<int>(f * static_cast<double>(pixelWidth - 2 * margin) + margin);
}

std::string Tics_cls::FineLabel(long long i) const {
    const float value = static_cast<float>(i) * fineStep;
    std::string text;
    if (decimals >= 5) {
        text = numfmt::Format("%.1e", static_cast<double>(value));
    } else {
        // One trailing zero is dropped, so at two decimals 0.50 reads "0.5" while 0.25 stays as it
        // is.
        text = numfmt::Format("%.*f", decimals, static_cast<double>(value));
        if (!text.empty() && text.back() == '0') text.pop_back();
    }
    return ShortExponent(text);
}

std::string Tics_cls::IntegerLabel(long long m) const {
    // Steps above 1000 go with large values, which are shortened to an exponent: 25000 reads
    // "2.5e+4".
    if (step > 1000) return ShortExponent(numfmt::Format("%.1e", static_cast<double>(m)));
    return numfmt::Int(m);
}

bool Tics_cls::VisibleIndices(float unit, long long& first, long long& last) const {
    // The loop bounds the ruler's range gives (divided in single precision: 1 / 0.1 is 10).
    const double a = std::trunc(static_cast<double>(rangeMin / unit));
    // A range may run downward, so the two ends are sorted before use.
    const double b = std::trunc(static_cast<double>(rangeMax / unit));
    double low = std::min(a, b);
    double high = std::max(a, b);

    // The values at the ruler's two ends, widened by what a label may stick out over an
    // end: a fine-mode label runs right of its tick and is drawn without an inside test,
    // a vertical label rises above its tick.
    const float windowLow = vertical ? viewY0 : viewX0;
    const float windowHigh = vertical ? viewY1 : viewX1;
    const int extent = vertical ? pixelHeight : pixelWidth;
    const double scale = static_cast<double>(extent - 2 * margin);
    if (rangeMax != rangeMin && windowHigh != windowLow && scale != 0.0) {
        // Integer mode needs only a pixel of slack, because VisitTicks drops integer values off
        // the ruler itself; fine mode has no such test.
        const double slack = fineMode ? 4.0 * std::max(pixelHeight, 16) + 64.0 : 1.0;
        const double ends[2] = {-slack, extent + slack};
        double v[2];
        for (int k = 0; k < 2; ++k) {
            // Pixel -> fraction of the usable extent (a vertical ruler counts upward).
            const double f = vertical ? (pixelHeight - ends[k] - margin) / scale : (ends[k] - margin) / scale;
            const double q = windowLow + f * (static_cast<double>(windowHigh) - windowLow);
            v[k] = (rangeMin + q * (static_cast<double>(rangeMax) - rangeMin)) / unit;
        }
        // The window can only narrow the range's own bounds, never widen them. The extra index at
        // each side absorbs rounding in the division.
        low = std::max(low, std::floor(std::min(v[0], v[1])) - 1.0);
        high = std::min(high, std::ceil(std::max(v[0], v[1])) + 1.0);
    }
    // Written as a negated comparison so that a NaN bound also ends here, before the casts.
    if (!(low <= high)) return false;
    first = SaturatingCast<long long>(low);
    last = SaturatingCast<long long>(high);
    return true;
}

void Tics_cls::VisitTicks(const std::function<void(long long value, int pixel, bool major)>& tick) const {
    const int extent = vertical ? pixelHeight : pixelWidth;
    // A hard limit on the work of one paint: an extent of 500 pixels allows 64 * 501 + 1024 =
    // 33088 visits.
    long long visitsLeft = kVisitsPerPixel * (static_cast<long long>(std::max(extent, 0)) + 1) + 1024;
    long long first = 0;
    long long last = 0;
    if (fineMode) {
        if (!VisibleIndices(fineStep, first, last)) return;
        for (long long i = first; visitsLeft-- > 0; ++i) {
            tick(i, ValueToPixel(static_cast<double>(i) * fineStep), true);
            // Compared before the increment, so a last index at the top of the type's range cannot
            // overflow.
            if (i == last) break;
        }
        return;
    }
    if (!VisibleIndices(1.0f, first, last)) return;
    const bool degenerate = rangeMax == rangeMin;
    // Wider than the bounds, so stepping past a last value near the 64-bit limit cannot wrap round
    // and loop.
    __int128 m = first;
    std::int64_t inc = 1;
    while (m <= last && visitsLeft-- > 0) {
        const long long value = static_cast<long long>(m);
        const std::int64_t r = value % tenthStep;
        // The remainder takes the sign of the value: the next multiple is tenthStep - r ahead for
        // positive values and -r ahead for negative ones. With tenthStep 100 the visit goes 1, 51,
        // 76, 89, 95 and then one by one, so no multiple is jumped over.
        if (r != 0) {
            // Halves the distance to the next multiple instead of visiting every integer.
            if (r > 0 && tenthStep - r > 10) m += (tenthStep - r) / 2;
            if (r < -10) m += (-r) / 2;
            m += inc;
            continue;
        }
        const int pixel = ValueToPixel(static_cast<double>(value));
        if ((pixel < 0 && !degenerate) || pixel > extent) {
            m += inc;
            continue;
        }
        const bool major = value % step == 0;
        tick(value, pixel, major);
        // From the first minor tick on, m sits on a multiple of the tenth step, so it can move by
        // whole tenths and the search above is no longer needed.
        if (!major && step > 100) inc = step / 10;
        m += inc;
    }
}

void Tics_cls::Draw(TicsCanvas& canvas) {
    canvas.Clear(backgroundColour);
    if (vertical) {
        DrawVertical(canvas);
        return;
    }
    canvas.SetFont(FontIndexForHeight(pixelHeight));
    int probeWidth = 0;
    int lineHeight = 0;
    // The height of a sample text sets one rise for all labels, so they share a line whatever
    // their digits.
    canvas.TextExtent("0.0", probeWidth, lineHeight);
    const int labelRise = lineHeight * 7 / 8;
    canvas.SetPenColour(minorColour);
    canvas.SetTextColour(minorColour);
    // Starting at -1 also leaves out a fine-mode label whose tick lies at -3 or further left.
    long long lastLabelEnd = -1;
    VisitTicks([&](long long value, int x, bool major) {
        SetTickPen(canvas, value);
        if (!major) {
            canvas.FillRectangle(x, pixelHeight - 3, 1, 3);
            return;
        }
        // A label that would start at or before the end of the previous one is left out
        // with its tick.
        if (lastLabelEnd >= static_cast<long long>(x) + 2) return;
        const std::string label = fineMode ? FineLabel(value) : IntegerLabel(value);
        int width = 0;
        int height = 0;
        canvas.TextExtent(label, width, height);
        const int tickLength = height / 4;
        canvas.DrawText(label, x + 2, pixelHeight - labelRise);
        canvas.FillRectangle(x, pixelHeight - tickLength, 1, tickLength);
        lastLabelEnd = static_cast<long long>(x) + 2 + width;
    });
}

void Tics_cls::SetTickPen(TicsCanvas& canvas, long long value) const {
    // Fine-mode ticks and multiples of the half step, which include the major ones, get the
    // stronger colour.
    canvas.SetPenColour(fineMode || value % halfStep == 0 ? majorColour : minorColour);
}

void Tics_cls::DrawVertical(TicsCanvas& canvas) {
    canvas.SetFont(0);
    canvas.SetPenColour(minorColour);
    canvas.SetTextColour(minorColour);
    // Unlike the horizontal ruler, no overlap test is made here; the spacing chosen by SetRange
    // alone keeps the labels apart.
    VisitTicks([&](long long value, int y, bool major) {
        SetTickPen(canvas, value);
        if (!major) {
            canvas.FillRectangle(pixelWidth - 3, y, 3, 1);
            return;
        }
        DrawVerticalLabel(canvas, fineMode ? FineLabel(value) : IntegerLabel(value), y);
    });
}

void Tics_cls::DrawVerticalLabel(TicsCanvas& canvas, const std::string& text, int y) {
    int width = 0;
    int height = 0;
    canvas.TextExtent(text, width, height);
    // Labels end at seven eighths of the width and the tick fills the last eighth: at width 40 the
    // text ends at 35 and the tick is 5 pixels long.
    const int right = pixelWidth * 7 / 8;
    canvas.DrawText(text, right - width, y - height + 2);
    canvas.FillRectangle(right, y, pixelWidth / 8, 1);
}
