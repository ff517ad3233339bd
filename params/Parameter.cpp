/*
 * Evaluates and maintains a curve of keys sorted by position: between two keys the type of the
 * earlier one picks the formula, and outside the keys the end values hold. The look-ups use a
 * binary search, so keys must be in order (SortKeys) before a value is asked for. The cubic and
 * SlopeAt read stored slopes, which UpdateAutoSlopes has to renew after keys change. For a cyclic
 * value, interpolation, slopes and export go through UnwrapNear, so they take the short way round
 * and may leave the range of one period. FromText sorts and renews slopes itself; ExportPovRay
 * writes the same curve as formulas over t0.
 */
#include "params/Parameter.h"

#include <algorithm>
#include <cmath>
#include <istream>

#include "core/NumberFormat.h"
#include "core/PovText.h"
#include "core/TextUtil.h"
#include "params/KeyTiming.h"
#include "params/ParamTrackLinks.h"

// Walks b by whole periods to the first candidate on the other side of a (or on it), then compares
// it with the one a period back. For a = 10, b = 350, period 360 the walk gives -10; that is 20
// away against 340 for 350, so -10 is returned.
double UnwrapNear(double a, double b, double period) {
    // Not positive: no period. Not finite: the walk below would never end.
    if (!(period > 0) || !std::isfinite(a) || !std::isfinite(b)) return b;
    if (a < b) {
        // Far away (a corrupt value), jump most of the way first; the walk then takes a
        // step or two and gives the same candidate as walking all the way.
        const double steps = (b - a) / period;
        // Subtracting floor(steps - 2) periods leaves at least two to walk, so rounding in the
        // product cannot carry b past a. With 100.5 periods between them, 98 go at once and 2.5
        // remain.
        if (steps > 64) b -= std::floor(steps - 2) * period;
        while (b > a) {
            const double next = b - period;
            if (next == b) return b;  // the period is below the precision of b
            b = next;
        }
        return (a - b > (b + period) - a) ? b + period : b;
    }
    const double steps = (a - b) / period;
    if (steps > 64) b += std::floor(steps - 2) * period;
    while (b < a) {
        const double next = b + period;
        if (next == b) return b;
        b = next;
    }
    // Mirror of the case above, also reached when a equals b: then the walk does nothing and b
    // comes back unchanged. For a = 350, b = 10 the walk reaches 370, which is 20 away and stays.
    return (b - a > a - (b - period)) ? b - period : b;
}

Parameter_cls::Parameter_cls(const std::string& fullName, const std::string& component,
                             std::uint64_t flags, bool timeDependDefault)
    : name(fullName), componentName(component), refreshFlags(flags) {
    items.applyDefaults = true;
    items.Add(timeDepend, "timeDepend=", timeDependDefault ? "1" : "0");
    items.Add(wrapPeriod, "periodic=", "0");
    keys.push_back(ParamKey{});
}

// Memberwise copying of `items` would not do, as its entries must refer to this object's own
// timeDepend and wrapPeriod. So only its name and flag are taken over, before RegisterItems, which
// restores the flag it finds. pickedKey and changeCount start at their initial values.
Parameter_cls::Parameter_cls(const Parameter_cls& other)
    : keys(other.keys),
      name(other.name),
      componentName(other.componentName),
      refreshFlags(other.refreshFlags),
      timeDepend(other.timeDepend),
      wrapPeriod(other.wrapPeriod),
      owner(other.owner),
      componentIndex(other.componentIndex),
      keyStrip(other.keyStrip),
      currentValue(other.currentValue) {
    items.name = other.items.name;
    items.applyDefaults = other.items.applyDefaults;
    RegisterItems();
}

Parameter_cls& Parameter_cls::operator=(const Parameter_cls& other) {
    if (this != &other) CopyValues(other);
    return *this;
}

// Unlike the copy constructor this takes changeCount along and leaves the links to the group and
// the key strip alone, so a track can receive another's contents while staying in its place. The
// name held in `items` stays too.
void Parameter_cls::CopyValues(const Parameter_cls& other) {
    if (this == &other) return;
    name = other.name;
    componentName = other.componentName;
    refreshFlags = other.refreshFlags;
    timeDepend = other.timeDepend;
    wrapPeriod = other.wrapPeriod;
    changeCount = other.changeCount;
    currentValue = other.currentValue;
    keys = other.keys;
    RegisterItems();
}

// The flag is off only while the items are added, since the empty default texts must not replace
// the current values; afterwards it is as before.
void Parameter_cls::RegisterItems() {
    // Registration without defaults: the items keep the values they hold.
    const bool withDefaults = items.applyDefaults;
    items.Clear();
    items.applyDefaults = false;
    items.Add(timeDepend, "timeDepend=", "");
    items.Add(wrapPeriod, "periodic=", "");
    items.applyDefaults = withDefaults;
}

// ---------------------------------------------------------------------------------------
// Evaluation

int Parameter_cls::SegmentAt(double x) const {
    // Keys are sorted, so "the first segment i with x < p(i+1)" is a binary search.
    const auto end = keys.end();
    // The search starts at the second key, so `keys` must not be empty. With keys at 0, 0.5 and 1,
    // x = 0.5 is not below 0.5, the search stops at the key at 1 and the result is segment 1. A
    // NaN is below nothing and ends as -1.
    const auto it = std::partition_point(keys.begin() + 1, end,
                                         [x](const ParamKey& key) { return !(x < key.position); });
    if (it == end) return -1;
    return static_cast<int>(it - keys.begin()) - 1;
}

// The fraction d is not clamped: Evaluate may pass one slightly below 0, which extends the line or
// cubic a little backwards. Types other than STEP read key i + 1, so i must have a successor.
double Parameter_cls::SegmentValue(int i, double d) const {
    const ParamKey& key = keys[i];
    switch (key.type) {
    case KEY_HERMITE_AUTO:
    case KEY_HERMITE_SEMIAUTO:
    case KEY_HERMITE:
        return HermiteSegment(d, i);
    case KEY_STEP:
        return key.value;
    default: {
        const double a = key.value;
        double b = keys[i + 1].value;
        // From 350 to 10 with period 360 the end becomes 370, and half way the result is 360, not
        // 180. The result is not folded back into one period.
        if (Period() > 0) b = UnwrapNear(a, b, Period());
        return a + (b - a) * d;
    }
    }
}

double Parameter_cls::HermiteSegment(double x, int i) const {
    const int n = static_cast<int>(keys.size());
    // An index without a segment gives the value of the nearest key instead of reading past the
    // end, and 0 when there are no keys.
    if (i < 0 || i + 1 >= n) return n > 0 ? keys[std::clamp(i, 0, n - 1)].value : 0.0;
    const HermiteCubic c = HermiteCubicOf(i);
    return c.a0 + c.a1 * x + c.a2 * x * x + c.a3 * x * x * x;
}

Parameter_cls::HermiteCubic Parameter_cls::HermiteCubicOf(int i) const {
    const ParamKey& k0 = keys[i];
    const ParamKey& k1 = keys[i + 1];
    const double m0 = k0.Tangent();
    const double m1 = k1.Tangent();
    const double g = k0.value;
    double h = k1.value;
    if (Period() > 0) h = UnwrapNear(g, h, Period());
    const double length = k1.position - k0.position;
    // The same coefficients, in the same order of operations, as the POV-Ray text.
    const double a1 = m0 * length;
    const double a2 = 3 * h - 2 * a1 - 3 * g - m1 * length;
    const double a3 = 2 * g + a1 - 2 * h + m1 * length;
    return {g, a1, a2, a3};
}

double Parameter_cls::Evaluate(double time, double width, bool wrapToFraction) {
    if (time == -1) time = CurrentNormalizedTime;
    if (width == -1) width = KeySnapWidth;
    const std::size_t n = keys.size();
    if (n == 0) return currentValue = 0.0;
    // Comes after -1 has been replaced, or the current-time marker would itself turn into 0. A
    // time of 1.25 counts as 0.25, and exactly 1 becomes 0, so it yields the first key's value,
    // not the last one's.
    if (wrapToFraction) time -= std::floor(time);
    if (!timeDepend.value || time <= keys.front().position) return currentValue = keys.front().value;
    if (time >= keys.back().position) return currentValue = keys.back().value;
    // The first segment i with time < p(i+1) - w/2: within half a snap width before a key
    // the segment that starts at that key takes over (its fraction is slightly negative).
    const double half = width / 2;
    // Keys at 0, 0.5 and 1, width 0.02, time 0.495: 0.495 is not below 0.49, so the segment
    // starting at 0.5 is used with d = -0.01. A STEP key there thus already shows its own value.
    const auto it = std::partition_point(keys.begin() + 1, keys.end(), [time, half](const ParamKey& key) {
        return !(time < key.position - half);
    });
    // Reached within half a width before the last key, which starts no segment, and for a NaN
    // time.
    if (it == keys.end()) return currentValue = keys.back().value;
    const int i = static_cast<int>(it - keys.begin()) - 1;
    const double d = (time - keys[i].position) / (keys[i + 1].position - keys[i].position);
    return currentValue = SegmentValue(i, d);
}

double Parameter_cls::ValueAt(double x) const {
    if (keys.empty()) return 0.0;
    if (!timeDepend.value || x <= keys.front().position) return keys.front().value;
    if (x >= keys.back().position) return keys.back().value;
    // The two checks above leave only times strictly between the first and last key, as SegmentAt
    // requires. The segment found has p(i) <= x < p(i + 1), so its length is not zero in the
    // division below, even when keys share a position.
    const int i = SegmentAt(x);
    if (i < 0) return keys.back().value;  // x is NaN
    const double d = (x - keys[i].position) / (keys[i + 1].position - keys[i].position);
    return SegmentValue(i, d);
}

double Parameter_cls::SlopeAt(double x) const {
    if (keys.empty() || !timeDepend.value) return 0.0;
    // The curve is constant outside the keys, and the end positions themselves count as outside.
    if (x <= keys.front().position || x >= keys.back().position) return 0.0;
    const int i = SegmentAt(x);
    if (i < 0) return 0.0;
    const ParamKey& k0 = keys[i];
    const ParamKey& k1 = keys[i + 1];
    switch (k0.type) {
    case KEY_HERMITE_AUTO:
    case KEY_HERMITE_SEMIAUTO:
    case KEY_HERMITE: {
        const double length = k1.position - k0.position;
        const double d = (x - k0.position) / length;
        const HermiteCubic c = HermiteCubicOf(i);
        // The cubic is differentiated by its fraction; dividing by the length turns that into a
        // slope per normalised time. Coefficients 0, 0, 3, -2 over a length of 0.5 give (3 - 1.5)
        // / 0.5 = 3 half way.
        return (c.a1 + 2 * d * c.a2 + 3 * d * d * c.a3) / length;
    }
    case KEY_STEP:
        return 0.0;
    default:
        // The stored slope is returned as it is, so for a LINEAR key it is right only once
        // UpdateAutoSlopes has run after the last change.
        return k0.slope;
    }
}

// ---------------------------------------------------------------------------------------
// Keys

void Parameter_cls::SortKeys() {
    std::stable_sort(keys.begin(), keys.end(),
                     [](const ParamKey& a, const ParamKey& b) { return a.position < b.position; });
}

// Takes the difference quotient between two neighbours chosen by type. For keys at 0, 0.5 and 1
// with values 0, 1 and 4 the middle key gets (4 - 1) / 0.5 = 6 when LINEAR and (4 - 0) / 1 = 4
// when automatic. Needs sorted keys; a single key keeps its slope.
void Parameter_cls::UpdateAutoSlopes() {
    const int n = static_cast<int>(keys.size());
    if (n <= 1) return;
    for (int i = 0; i < n; ++i) {
        ParamKey& key = keys[i];
        if (key.type != KEY_LINEAR && key.type != KEY_HERMITE_AUTO && key.type != KEY_HERMITE_SEMIAUTO)
            continue;
        const int next = i + 1 < n ? i + 1 : i;
        // For a last LINEAR key prev and next are both i, and its slope becomes 0.
        const int prev = key.type == KEY_LINEAR ? i : std::max(i - 1, 0);
        double slope = 0.0;
        const double span = keys[next].position - keys[prev].position;
        // Two keys at one position have no difference quotient; 0 rather than an
        // infinite slope that would poison the cubic and the saved text.
        if (prev != next && span != 0) {
            double vNext = keys[next].value;
            if (Period() > 0) vNext = UnwrapNear(keys[prev].value, vNext, Period());
            slope = (vNext - keys[prev].value) / span;
        }
        key.slope = slope;
    }
}

// The window includes its lower end but not its upper one, so a key exactly half a width after
// `time` is no hit while one half a width before is. When several lie inside, the earliest wins.
int Parameter_cls::KeyIndexAt(double time, double width, bool segmentStart) const {
    if (time == -1) time = CurrentNormalizedTime;
    if (width == -1) width = KeySnapWidth;
    const double low = time - width / 2;
    const double high = time + width / 2;
    const int n = static_cast<int>(keys.size());
    for (int i = 0; i < n; ++i) {
        if (low <= keys[i].position && keys[i].position < high) return i;
    }
    if (!segmentStart) return -1;
    for (int i = 0; i < n; ++i) {
        if (keys[i].position > high) return i == 0 ? 0 : i - 1;
    }
    // Past the last key the last one is returned; without keys this is -1, the usual "none".
    return n - 1;
}

int Parameter_cls::FindKeyNear(double position, double width) const {
    int found = -1;
    for (int i = 0; i < static_cast<int>(keys.size()); ++i) {
        // No early exit, so of several keys in reach the last one wins, not the nearest. The
        // comparison is strict: width 0 or less finds nothing.
        if (std::fabs(position - keys[i].position) < width / 2) found = i;
    }
    return found;
}

bool Parameter_cls::HasKeyNear(double time, double width) const {
    if (!timeDepend.value) return true;
    if (time == -1) time = CurrentNormalizedTime;
    if (width == -1) width = KeySnapWidth;
    for (const ParamKey& key : keys) {
        // Both ends count here, unlike in KeyIndexAt, so this can be true where that finds no key.
        if (time - width / 2 <= key.position && key.position <= time + width / 2) return true;
    }
    return false;
}

double Parameter_cls::NextKeyPosition(double time, double width) const {
    if (time == -1) time = CurrentNormalizedTime;
    if (width == -1) width = KeySnapWidth;
    for (const ParamKey& key : keys) {
        // A key within half a width of `time` is skipped, so stepping from a key does not land on
        // it again. PrevKeyPosition does the same in the other direction, and both fall back to
        // the end of the axis.
        if (key.position > time + width / 2) return key.position;
    }
    return 1.0;
}

double Parameter_cls::PrevKeyPosition(double time, double width) const {
    if (time == -1) time = CurrentNormalizedTime;
    if (width == -1) width = KeySnapWidth;
    for (auto it = keys.rbegin(); it != keys.rend(); ++it) {
        if (it->position < time - width / 2) return it->position;
    }
    return 0.0;
}

int Parameter_cls::CountSelectedKeys() const {
    // SelectedKeysText announces this count and then writes keys by the same test, selected == 1;
    // the two must stay alike.
    return static_cast<int>(std::count_if(keys.begin(), keys.end(),
                                          [](const ParamKey& key) { return key.selected == 1; }));
}

// ---------------------------------------------------------------------------------------
// Text

std::string Parameter_cls::ToText() const {
    std::string text = "Parameter_" + componentName + "\n";
    text += items.ItemsText();
    text += "itemnum " + numfmt::Int(static_cast<long long>(keys.size())) + "\n";
    for (const ParamKey& key : keys) text += key.ToText(0.0);
    return text;
}

// The caller has already read the header line. Once it matches, the old keys are gone, and a
// missing or short key list still returns true with the problem only in `error`; the track may
// then have no keys, which the evaluation functions answer with 0.
bool Parameter_cls::FromText(std::istream& in, const std::string& header, std::string* error) {
    const std::string tag = "Parameter_" + componentName;
    if (!LineStartsWithMarker(header, tag)) return false;
    keys.clear();

    std::string line;
    bool countLine = false;
    while (ReadTextLine(in, line)) {
        // The first line that is no item ends the loop and is already taken off the stream, so
        // that same line is tested for "itemnum " below.
        if (!items.ReadLine(line)) {
            countLine = true;
            break;
        }
    }
    if (countLine && LineStartsWithMarker(line, "itemnum ")) {
        // The count is trusted only as far as the text goes: lines are read one by one
        // and nothing is reserved from it.
        const long long announced = line.size() > 8 ? numfmt::ToInt64(line.substr(8)) : 0;
        long long read = 0;
        while (read < announced && ReadTextLine(in, line)) {
            ParamKey key;
            key.FromText(line);
            keys.push_back(key);
            ++read;
        }
        if (read < announced && error) {
            *error = tag + ": " + numfmt::Count(announced, "key", "keys") + " announced, the text ends after " +
                     numfmt::Int(read);
        }
    } else if (error) {
        *error = tag + ": no \"itemnum \" line; the track has no keys";
    }

    // Written sorted; a text edited by hand may not be, and every look-up relies on it.
    if (!std::is_sorted(keys.begin(), keys.end(),
                        [](const ParamKey& a, const ParamKey& b) { return a.position < b.position; }))
        SortKeys();
    // Must follow the sort, as slopes depend on neighbours. It replaces the slopes read for LINEAR
    // and both automatic types; those of HERMITE and STEP keys stay as read.
    UpdateAutoSlopes();
    if (keyStrip) keyStrip->ShowTimeDepend(timeDepend.value);
    return true;
}

// Builds one #if / #elseif chain with a branch per segment. Branches are in order of time, so each
// tests only its upper end. Inside a branch `rate` is the fraction of the segment, the d of
// SegmentValue; there is no snapping as in Evaluate.
std::string Parameter_cls::ExportPovRay(const std::string& declaredName) const {
    const std::string id = PovIdentifier(declaredName);
    const std::string declare = "#declare " + id + " = ";
    const int n = static_cast<int>(keys.size());
    if (n == 0) return declare + "0;\n";
    if (!timeDepend.value || n == 1) return declare + PovNumber(keys.front().value) + ";\n";

    const double period = Period();
    std::string text;
    double lastEnd = 0.0;
    double lastValue = 0.0;
    for (int k = 0; k + 1 < n; ++k) {
        const ParamKey& k0 = keys[k];
        const ParamKey& k1 = keys[k + 1];
        const double b = k0.position;
        const double d = k1.position;
        const double e = k0.value;
        const double f = period > 0 ? UnwrapNear(e, k1.value, period) : k1.value;
        const double length = d - b;
        if (k == 0) {
            // A first key after 0 needs a branch of its own that holds its value until then, and
            // the first segment then continues the chain with #elseif instead of opening it.
            if (b != 0) {
                text += "#if (t0 <= " + PovNumber(b) + ")\n";
                text += "\t" + declare + PovNumber(e) + ";\n";
                text += "#elseif ";
            } else {
                text += "#if ";
            }
        } else {
            text += "#elseif ";
        }
        text += "(t0 <= " + PovNumber(d) + ")\n";
        // A segment of zero length is only reached at its own time, where it holds its
        // first value; POV-Ray stops on a division by zero.
        if (length != 0)
            text += "\t#declare rate = (t0 - " + PovNumber(b) + ")/" + PovNumber(length) + ";\n";
        else
            text += "\t#declare rate = 0;\n";
        text += "\t" + declare;
        switch (k0.type) {
        case KEY_HERMITE_AUTO:
        case KEY_HERMITE_SEMIAUTO:
        case KEY_HERMITE: {
            const HermiteCubic c = HermiteCubicOf(k);
            text += PovNumber(e) + " + " + PovNumber(c.a1) + "*rate + " + PovNumber(c.a2) + "*rate*rate + " +
                    PovNumber(c.a3) + "*rate*rate*rate;\n";
            break;
        }
        case KEY_STEP:
            text += PovNumber(e) + ";\n";
            break;
        default:
            // f is already unwrapped: from 350 to 10 with period 360 this writes a rise of 20, not
            // a fall of 340.
            text += PovNumber(e) + " + " + PovNumber(f - e) + "* rate;\n";
            break;
        }
        lastEnd = d;
        // The unwrapped value is kept, so the #else branch goes on at 370 where a cyclic curve
        // from 350 to 10 ended, rather than jumping to 10.
        lastValue = f;
    }
    // A last key at 1 already covers the normalised time axis to its end; an earlier one needs
    // #else to hold its value for the rest.
    if (lastEnd != 1) {
        text += "#else\n";
        text += "\t" + declare + PovNumber(lastValue) + ";\n";
    }
    text += "#end\n";
    return text;
}
