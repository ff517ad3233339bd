/*
 * Folds positions into the periodic cell in place. Apply picks the boundary, builds a FilterCell
 * from it and the filter's data, then takes each particle into the cell's local axes, keeps the
 * fractional part along each edge and transforms it back. The kind's wrapFrame job runs this on a
 * whole frame.
 */
#include "filters/FilterPeriodic.h"
#include "filters/FilterKind.h"

#include <cmath>

#include "data/FrameWorkers.h"
#include "data/SnapFrame.h"
#include "filters/FilterCell.h"
#include "filters/FilterCtrl.h"

namespace {

// The part after the floor, in [0, 1): rounding can bring a tiny negative value's to 1.
float PeriodicFraction(float q) {
    // -0.25 gives 0.75. For -1e-9 the sum rounds to 1, which becomes 0, so a particle never lands
    // on the far face. A NaN also gives 0.
    const float f = q - std::floor(q);
    return f < 1.0f ? f : 0.0f;
}

}  // namespace

FilterPeriodic_cls::FilterPeriodic_cls(FilterCtrl* ownerList)
    : FilterBase_cls(ownerList, FILTER_PERIODIC, std::make_unique<FilterPeriodicData_cls>()) {}

void FilterPeriodic_cls::Apply(float* positions, std::int64_t count, const PeriodicBoundary_cls* boundary) const {
    if (!data->FilterValid.value || positions == nullptr || count <= 0) return;
    if (boundary == nullptr && owner != nullptr) boundary = owner->periodicBoundary;
    if (boundary == nullptr) return;
    const FilterCell cell(*boundary, *data);
    // Must come before the loop, which divides by the edge lengths.
    if (cell.flat) return;
    // Each worker writes only the particles of its own range and has its own `local`, so no
    // locking is needed.
    RunFrameWorkers(count, [&](std::int64_t first, std::int64_t end, std::int32_t) {
        double local[3];
        for (std::int64_t i = first; i < end; ++i) {
            float* p = positions + 3 * i;
            cell.ToLocal(p, local);
            if (cell.orthogonal) {
                for (int a = 0; a < 3; ++a) {
                    // In an orthogonal cell each axis folds alone: with length 10, -2 becomes
                    // fraction 0.8 and then 8.
                    const float length = cell.edge[a][static_cast<std::size_t>(a)];
                    const float q = static_cast<float>(local[a]) / length;
                    local[a] = PeriodicFraction(q) * length;
                }
            } else {
                float f[3];
                // Slanted edges mix the axes, so all three fractions are folded before the
                // position is rebuilt as their sum along the edges.
                cell.ToFraction(local, f);
                for (float& part : f) part = PeriodicFraction(part);
                for (int c = 0; c < 3; ++c) {
                    local[c] = static_cast<double>(f[0]) * cell.edge[0][static_cast<std::size_t>(c)] +
                               static_cast<double>(f[1]) * cell.edge[1][static_cast<std::size_t>(c)] +
                               static_cast<double>(f[2]) * cell.edge[2][static_cast<std::size_t>(c)];
                }
            }
            cell.ToWorld(local, p);
        }
    });
}

FilterKindJobs PeriodicKindJobs() {
    FilterKindJobs jobs;
    jobs.makeData = [] { return std::unique_ptr<FilterData_cls>(std::make_unique<FilterPeriodicData_cls>()); };
    jobs.makeFilter = [](FilterCtrl* owner) { return std::unique_ptr<FilterBase_cls>(std::make_unique<FilterPeriodic_cls>(owner)); };
    jobs.wrapFrame = [](const FilterBase_cls& filter, SnapFrame_cls& frame) {
        // No boundary is passed, so the owner list's cell applies.
        static_cast<const FilterPeriodic_cls&>(filter).Apply(frame.Positions, frame.Count);
    };
    return jobs;
}
