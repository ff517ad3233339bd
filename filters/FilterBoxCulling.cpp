/*
 * Finds which sub-boxes of the periodic cell a view can see, so particles in the others need not
 * be drawn. MarkParticles stores a sub-box number per particle in the frame, and MarkVisibleBoxes
 * projects the sub-boxes through the view's matrices into visibleBoxes. The two meet only through
 * the box number, so both must use the same counts, numbering and FilterCell placement. UsableFor
 * compares their box totals before the marks serve as indices.
 */
#include "filters/FilterBoxCulling.h"
#include "filters/FilterKind.h"

#include <algorithm>
#include <cmath>

#include "data/FrameWorkers.h"
#include "data/SnapFrame.h"
#include "filters/FilterCell.h"
#include "filters/FilterCtrl.h"

namespace {

// The sub-box index of cell coordinate q (in sub-box edges) wrapped into 0..n-1, so a
// particle outside the cell counts in the periodic image of its sub-box; a coordinate that
// is not a number gives 0.
std::int32_t WrappedSubBoxIndex(float q, std::int32_t n) {
    // With n = 4, q = -0.3 floors to -1 and wraps to 3, and q = 5.2 floors to 5 and wraps to 1. A
    // plain integer cast would round -0.3 to 0 and put the particle in the wrong box. The range
    // check also catches an infinite q, whose wrap is not a number.
    const double whole = std::floor(static_cast<double>(q));
    const double index = whole - std::floor(whole / n) * n;
    return index >= 0 && index < n ? static_cast<std::int32_t>(index) : 0;
}

// gluProject of one point; false when it has no window position (w of 0).
bool ProjectCorner(const double p[3], const double modelview[16], const double projection[16], const int viewport[4],
             double window[3]) {
    // Both matrices are stored column by column. The point goes to eye space, then to clip space,
    // then through the divide by w to 0..1 and on to window pixels; depth stays in 0..1 between
    // the near and far planes.
    double eye[4], clip[4];
    for (int r = 0; r < 4; ++r) {
        eye[r] = modelview[r] * p[0] + modelview[4 + r] * p[1] + modelview[8 + r] * p[2] + modelview[12 + r];
    }
    for (int r = 0; r < 4; ++r) {
        clip[r] = projection[r] * eye[0] + projection[4 + r] * eye[1] + projection[8 + r] * eye[2] +
                  projection[12 + r] * eye[3];
    }
    if (clip[3] == 0.0) return false;
    // Stops at r < 3 so that the divisor clip[3] keeps its value for all three components.
    for (int r = 0; r < 3; ++r) clip[r] = clip[r] / clip[3] * 0.5 + 0.5;
    window[0] = clip[0] * viewport[2] + viewport[0];
    window[1] = clip[1] * viewport[3] + viewport[1];
    window[2] = clip[2];
    return true;
}

}  // namespace

FilterBoxCullingData_cls::FilterBoxCullingData_cls() : FilterData_cls(FILTER_BOX_CULLING) {
    config.Add(BoxNum, "BoxNum=", "4 4 4");
    config.Add(Margin, "Margin=", "0.05");
}

// A count of 0 becomes 1 and 40 becomes 16. At most 16 * 16 * 16 = 4096 boxes result, so each
// number fits the 16-bit marks.
std::array<std::int32_t, 3> FilterBoxCullingData_cls::BoxCounts() const {
    std::array<std::int32_t, 3> counts{};
    for (int a = 0; a < 3; ++a) {
        counts[static_cast<std::size_t>(a)] =
            static_cast<std::int32_t>(std::clamp<std::int64_t>(BoxNum.values[a], 1, kMaxSubBoxes));
    }
    return counts;
}

FilterBoxCulling_cls::FilterBoxCulling_cls(FilterCtrl* ownerList)
    : FilterBase_cls(ownerList, FILTER_BOX_CULLING, std::make_unique<FilterBoxCullingData_cls>()) {}

void FilterBoxCulling_cls::MarkParticles(SnapFrame_cls& frame, const PeriodicBoundary_cls* boundary) const {
    // Returning here leaves earlier marks and their count in the frame as they were.
    if (!data->FilterValid.value || frame.Count <= 0 || frame.Positions == nullptr) return;
    if (boundary == nullptr && owner != nullptr) boundary = owner->periodicBoundary;
    if (boundary == nullptr) return;
    const FilterCell cell(*boundary, *data);
    if (cell.flat) {
        // Nothing to divide: no box count the drawer could match, so nothing is culled.
        frame.BoxMarkCount = 0;
        return;
    }
    // Marks already present are overwritten in place, so they must have room for Count entries. A
    // new array is flagged as owned by the frame.
    if (frame.BoxMarks == nullptr) {
        frame.BoxMarks = new std::uint16_t[static_cast<std::size_t>(frame.Count)];
        frame.OwnsBoxMarks = 1;
    }
    const std::array<std::int32_t, 3> n = Data().BoxCounts();
    const float* positions = frame.Positions;
    std::uint16_t* marks = frame.BoxMarks;
    RunFrameWorkers(frame.Count, [&](std::int64_t first, std::int64_t end, std::int32_t) {
        double local[3];
        std::int32_t index[3];
        for (std::int64_t i = first; i < end; ++i) {
            cell.ToLocal(positions + 3 * i, local);
            if (cell.orthogonal) {
                for (int a = 0; a < 3; ++a) {
                    // The cell starts at local 0. An edge of 10 in 4 parts gives 2.5 per sub-box,
                    // so local 6 is 2.4 sub-box edges along and falls in index 2.
                    const float size = cell.edge[a][static_cast<std::size_t>(a)] / static_cast<float>(n[a]);
                    index[a] = WrappedSubBoxIndex(static_cast<float>(local[a]) / size, n[a]);
                }
            } else {
                // Fractional cell coordinates stand in for the axis lengths of a sheared cell.
                float f[3];
                cell.ToFraction(local, f);
                for (int a = 0; a < 3; ++a) index[a] = WrappedSubBoxIndex(f[a] * static_cast<float>(n[a]), n[a]);
            }
            // The first axis runs fastest: index (1, 2, 3) with 4 boxes per axis gives 1 + 4 * (2
            // + 4 * 3) = 57. MarkVisibleBoxes must number its boxes the same way.
            marks[i] = static_cast<std::uint16_t>(index[0] + n[0] * (index[1] + n[1] * index[2]));
        }
    });
    frame.BoxMarkCount = n[0] * n[1] * n[2];
}

void FilterBoxCulling_cls::MarkVisibleBoxes(const double modelview[16], const double projection[16],
                                            const int viewport[4], const PeriodicBoundary_cls* boundary) {
    const std::array<std::int32_t, 3> n = Data().BoxCounts();
    const std::size_t total = static_cast<std::size_t>(n[0] * n[1] * n[2]);
    // The array is cleared only when the box total changes; otherwise the loop below overwrites
    // each flag.
    if (visibleBoxes.size() != total) visibleBoxes.assign(total, 0);
    if (boundary == nullptr && owner != nullptr) boundary = owner->periodicBoundary;
    if (boundary == nullptr) return;
    const FilterCell cell(*boundary, *data);
    if (cell.flat) {
        // A cell without volume has no boxes to project, so none is reported hidden.
        std::fill(visibleBoxes.begin(), visibleBoxes.end(), 1);
        return;
    }
    for (int c = 0; c < n[2]; ++c) {
        for (int b = 0; b < n[1]; ++b) {
            for (int a = 0; a < n[0]; ++a) {
                visibleBoxes[static_cast<std::size_t>(a + n[0] * (b + n[1] * c))] =
                    IsSubBoxVisible(a, b, c, cell, n, modelview, projection, viewport) ? 1 : 0;
            }
        }
    }
}

// Projects the eight corners and rejects the box only when all of them lie beyond the same side of
// the view. Having no corner in view is not enough to reject it, since a box larger than the
// window can still cross it.
bool FilterBoxCulling_cls::IsSubBoxVisible(int a, int b, int c, const FilterCell& cell,
                                           const std::array<std::int32_t, 3>& counts, const double modelview[16],
                                           const double projection[16], const int viewport[4]) const {
    const float margin = Data().Margin.value;
    const int sub[3] = {a, b, c};
    float range[3][2];
    for (int k = 0; k < 3; ++k) {
        const float count = static_cast<float>(counts[static_cast<std::size_t>(k)]);
        // The margin counts in sub-box edges, so it is divided by the count to become a fraction
        // of the cell. Sub-box 1 of 4 with margin 0.05 spans 0.2375 to 0.5125 instead of 0.25 to
        // 0.5.
        range[k][0] = static_cast<float>(sub[k]) / count - margin / count;
        range[k][1] = static_cast<float>(sub[k] + 1) / count + margin / count;
    }
    const double left = viewport[0], right = viewport[0] + viewport[2];
    const double bottom = viewport[1], top = viewport[1] + viewport[3];
    bool allLeft = true, allRight = true, allBelow = true, allAbove = true, allNear = true, allFar = true;
    for (int corner = 0; corner < 8; ++corner) {
        // The three bits of corner choose the low or high end per axis: corner 5 is high, low,
        // high.
        const float fa = range[0][corner & 1], fb = range[1][(corner >> 1) & 1], fc = range[2][(corner >> 2) & 1];
        double local[3];
        for (int k = 0; k < 3; ++k) {
            const std::size_t i = static_cast<std::size_t>(k);
            // The corner is fa * A + fb * B + fc * C, which holds for sheared and orthogonal cells
            // alike.
            local[k] = static_cast<double>(cell.edge[0][i] * fa + cell.edge[1][i] * fb + cell.edge[2][i] * fc);
        }
        // Placed by the whole pose: a turned filter's boxes are tested turned, as it marks.
        float world[3];
        cell.ToWorld(local, world);
        const double point[3] = {world[0], world[1], world[2]};
        double w[3];
        // A corner that cannot be projected proves nothing, so the box is kept.
        if (!ProjectCorner(point, modelview, projection, viewport, w)) return true;
        const bool front = w[2] < 1.0;
        // Each flag starts true and one corner on the inner side clears it. In a window from 0 to
        // 800, front corners at x = -50 and x = 900 clear allRight and allLeft, so the box stays.
        if ((w[0] > left && front) || (w[0] < -left && !front)) allLeft = false;
        if ((w[0] < right && front) || (w[0] > -right && !front)) allRight = false;
        if ((w[1] > bottom && front) || (w[1] < -bottom && !front)) allBelow = false;
        if ((w[1] < top && front) || (w[1] > -top && !front)) allAbove = false;
        if (w[2] > 0.0) allNear = false;
        if (w[2] < 1.0) allFar = false;
    }
    return !(allLeft || allRight || allBelow || allAbove || allNear || allFar);
}

bool FilterBoxCulling_cls::UsableFor(const SnapFrame_cls& frame) const {
    // visibleBoxes is not empty when the totals are compared, so the count of 0 that MarkParticles
    // sets for a flat cell cannot match.
    return !visibleBoxes.empty() && frame.BoxMarks != nullptr &&
           frame.BoxMarkCount == static_cast<std::int32_t>(visibleBoxes.size());
}

FilterKindJobs BoxCullingKindJobs() {
    FilterKindJobs jobs;
    jobs.makeData = [] { return std::unique_ptr<FilterData_cls>(std::make_unique<FilterBoxCullingData_cls>()); };
    jobs.makeFilter = [](FilterCtrl* owner) { return std::unique_ptr<FilterBase_cls>(std::make_unique<FilterBoxCulling_cls>(owner)); };
    jobs.markFrame = [](const FilterBase_cls& filter, SnapFrame_cls& frame) {
        // No boundary is passed, so MarkParticles takes the one of the filter's owner.
        static_cast<const FilterBoxCulling_cls&>(filter).MarkParticles(frame);
    };
    // The written return type matters: without it the lambda would return a copy of the vector
    // instead of a reference to the filter's own.
    jobs.visibleBoxes = [](const FilterBase_cls& filter) -> const std::vector<std::uint8_t>& {
        return static_cast<const FilterBoxCulling_cls&>(filter).visibleBoxes;
    };
    return jobs;
}
