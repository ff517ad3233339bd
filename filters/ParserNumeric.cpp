/*
 * Turns list text into ranges and answers whether a key is in them. Parse first reads all fields
 * to find top, then clips each range against it and sorts the result into merged runs and stepped
 * ranges. IsListed relies on that form: a binary search over the runs, then a linear pass over the
 * stepped ranges. Current keeps the last result under the mutex and hands it out as a shared,
 * constant list.
 */
#include "filters/ParserNumeric.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <limits>

#include "core/TextUtil.h"

namespace {

constexpr std::int64_t kInt64Max = std::numeric_limits<std::int64_t>::max();

// The decimal number at the start of the part; false when it has no digits (the field or
// part then counts as absent). Values beyond the type saturate.
bool ReadNumber(const std::string& part, bool thirtyTwoBit, std::int64_t& value) {
    const char* text = part.c_str();
    const char* digits = (*text == '-' || *text == '+') ? text + 1 : text;
    if (*digits < '0' || *digits > '9') return false;
    errno = 0;
    long long read = std::strtoll(text, nullptr, 10);
    // A 32-bit read of 3000000000 gives 2147483647 instead of wrapping to a negative number.
    if (thirtyTwoBit) {
        read = std::clamp<long long>(read, std::numeric_limits<std::int32_t>::min(),
                                     std::numeric_limits<std::int32_t>::max());
    }
    value = static_cast<std::int64_t>(read);
    return true;
}

}  // namespace

ParticleList ParticleList::Parse(const std::string& text, bool allowAll, bool thirtyTwoBit) {
    ParticleList list;
    if (allowAll && text == "all") {
        list.all = true;
        list.top = kInt64Max;
        return list;
    }
    struct Field {
        std::int64_t start = 0, step = 1, end = 0;
        bool hasEnd = false;
    };
    std::vector<Field> fields;
    std::string rest = text;
    while (!rest.empty()) {
        const std::string item = Trim(PopCommaField(rest));
        Field field;
        if (!ReadNumber(RangeFieldStart(item), thirtyTwoBit, field.start)) continue;
        field.hasEnd = ReadNumber(RangeFieldEnd(item), thirtyTwoBit, field.end);
        if (!field.hasEnd) field.end = field.start;
        if (!ReadNumber(RangeFieldStep(item), thirtyTwoBit, field.step)) field.step = 1;
        fields.push_back(field);
        // One past the largest end; negative ends do not lower it.
        const std::int64_t past = field.end < kInt64Max ? field.end + 1 : kInt64Max;
        list.top = std::max(list.top, past);
    }
    // A second pass, since clipping needs the top of the whole list.
    for (Field& field : fields) {
        Range range;
        range.start = std::max<std::int64_t>(field.start, 0);
        // No end exceeds top - 1, which is below the 64-bit maximum, so the end + 1 of the merge
        // cannot overflow.
        range.end = std::min(field.hasEnd ? field.end : range.start, list.top - 1);
        // A step of at least 1 also keeps the remainder in IsListed from dividing by zero.
        range.step = std::max<std::int64_t>(field.step, 1);
        if (range.end < range.start) continue;
        if (range.step == 1 || range.start == range.end) {
            range.step = 1;
            list.runs.push_back(range);
        } else {
            list.stepped.push_back(range);
        }
    }
    // The merge compares a run only with the last one kept, so it needs ascending starts.
    std::sort(list.runs.begin(), list.runs.end(), [](const Range& a, const Range& b) { return a.start < b.start; });
    std::vector<Range> merged;
    for (const Range& run : list.runs) {
        // Touching runs join as well as overlapping ones: 1-3 and 4-6 become 1-6. The larger end
        // is kept, so 2-4 inside 1-9 does not shorten it.
        if (!merged.empty() && run.start <= merged.back().end + 1) {
            merged.back().end = std::max(merged.back().end, run.end);
        } else {
            merged.push_back(run);
        }
    }
    list.runs = std::move(merged);
    return list;
}

bool ParticleList::IsListed(std::int64_t key) const {
    if (all) return true;
    if (key < 0 || key >= top) return false;
    // The last run starting at or before the key.
    auto after = std::upper_bound(runs.begin(), runs.end(), key,
                                  [](std::int64_t k, const Range& r) { return k < r.start; });
    // One run is enough to check because the runs are disjoint: with 1-3 and 8-9, key 5 finds 1-3,
    // which ends too early.
    if (after != runs.begin() && key <= std::prev(after)->end) return true;
    for (const Range& range : stepped) {
        // For start 5, step 2 and end 11, key 9 is listed (4 % 2 is 0) and key 8 is not.
        if (key >= range.start && key <= range.end && (key - range.start) % range.step == 0) return true;
    }
    return false;
}

std::shared_ptr<const ParticleList> ParserNumeric_cls::Current(const std::string& text, bool allowAll,
                                                               bool thirtyTwoBit) {
    const std::lock_guard<std::mutex> lock(mutex_);
    // Without parsed_, an empty first text would equal the initial lastText_ and return a null
    // list.
    if (!parsed_ || text != lastText_) {
        // A new object replaces the old one, which is never edited, so readers can call IsListed
        // without the lock.
        list_ = std::make_shared<const ParticleList>(ParticleList::Parse(text, allowAll, thirtyTwoBit));
        lastText_ = text;
        parsed_ = true;
        ++parseCount_;
    }
    return list_;
}

int ParserNumeric_cls::ParseCount() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return parseCount_;
}
