#include "core/ExpectTime.h"

#include <cmath>

#include "core/NumberFormat.h"

std::string ExpectTime_cls::DurationText(int64_t t) {
    if (t < 0) t = 0;
    const int64_t hours = t / 3600000;
    std::string text;
    if (hours / 24 > 0) text += numfmt::Int(hours / 24) + "day";
    if (hours % 24 > 0) text += numfmt::Int(hours % 24) + "hour";
    const int64_t minutes = t / 60000 - hours * 60;
    if (minutes > 0) text += numfmt::Int(minutes) + "min";
    text += numfmt::Int(t / 1000 - (t / 60000) * 60) + "sec";  // always written
    return text;
}

std::string ExpectTime_cls::ExpectedTextFor(int64_t elapsed, double percent) {
    // Below or at zero (or not a number) there is nothing to scale.
    if (!(percent > 0.0)) return "estimating...";
    const double total = static_cast<double>(elapsed) / percent * 100.0;
    // A tiny progress early on projects absurd times; keep the integer conversion defined.
    constexpr double kLongest = 1e15;  // milliseconds, some 30000 years
    if (!std::isfinite(total) || total > kLongest) return DurationText(static_cast<int64_t>(kLongest));
    return DurationText(static_cast<int64_t>(total));
}

std::string ExpectTime_cls::ElapsedText() const { return DurationText(ElapsedMilliseconds()); }

std::string ExpectTime_cls::ExpectedText(double percent) const {
    return ExpectedTextFor(ElapsedMilliseconds(), percent);
}
