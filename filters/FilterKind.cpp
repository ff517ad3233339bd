/*
 * Expands the one list of kinds into a constant table and a row of jobs per kind, and answers
 * lookups by kind number. Both are indexed by that number, so the order of the list matters and is
 * checked at compile time. Numbers outside the table get a neutral answer instead of an access.
 */
#include "filters/FilterKind.h"

#include <array>
#include <cstddef>

// Each kind's row of jobs, in its own model files.
#define TV3_FILTER_KIND_JOBS_DECLARATION(name, ...) FilterKindJobs name##KindJobs();
TV3_FILTER_KINDS(TV3_FILTER_KIND_JOBS_DECLARATION)
#undef TV3_FILTER_KIND_JOBS_DECLARATION

namespace {

#define TV3_FILTER_KIND_ROW(name, value, number, ...) {value, __VA_ARGS__},
constexpr FilterKindInfo kKinds[kFilterKindCount] = {TV3_FILTER_KINDS(TV3_FILTER_KIND_ROW)};
#undef TV3_FILTER_KIND_ROW

// The table is indexed by kind number.
constexpr bool RowsInNumberOrder() {
    for (int kind = 0; kind < kFilterKindCount; ++kind) {
        if (kKinds[kind].kind != kind) return false;
    }
    return true;
}
static_assert(RowsInNumberOrder(), "the kinds are listed in number order, from 0 without gaps");

}  // namespace

const FilterKindInfo* FilterKindInfoOf(int kind) { return IsFilterKind(kind) ? &kKinds[kind] : nullptr; }

int FilterListOfKind(int kind) { return IsFilterKind(kind) ? kKinds[kind].list : 0; }

bool KindPlays(int kind, FilterRole role) { return IsFilterKind(kind) && (kKinds[kind].roles & role) != 0; }

// Scans the table once per menu place, so the result is sorted by place: list 1 gives Object,
// Text, Stick, Grid, Locus. The caller's array must have room for kFilterKindCount entries.
int AddFilterMenuKinds(int list, FilterKind kinds[kFilterKindCount]) {
    int count = 0;
    for (int place = 0; place < kFilterKindCount; ++place) {
        for (const FilterKindInfo& info : kKinds) {
            if (info.list == list && info.addMenuPlace == place) kinds[count++] = info.kind;
        }
    }
    return count;
}

const FilterKindJobs& KindJobs(int kind) {
#define TV3_FILTER_KIND_JOBS_ROW(name, ...) name##KindJobs(),
    // Built on the first call, not at program start.
    static const std::array<FilterKindJobs, kFilterKindCount> rows = {TV3_FILTER_KINDS(TV3_FILTER_KIND_JOBS_ROW)};
#undef TV3_FILTER_KIND_JOBS_ROW
    static const FilterKindJobs none;
    return IsFilterKind(kind) ? rows[static_cast<std::size_t>(kind)] : none;
}
