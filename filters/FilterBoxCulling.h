#pragma once
// The BoxCulling filter: the periodic cell divided into nA x nB x nC sub-boxes, every
// particle of a frame marked with the number of the sub-box it falls in (wrapped into the
// cell), and before a view draws, the sub-boxes it can see marked visible. The drawer skips
// particles whose sub-box is not visible.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/ConfItemArray.h"
#include "filters/FilterBase.h"

class SnapFrame_cls;
struct FilterCell;

// Sub-boxes along each axis, as read for work: "BoxNum=" held to 1..16 (0 would divide by
// zero, large counts would allocate and project millions of boxes and overflow the marks).
constexpr std::int32_t kMaxSubBoxes = 16;

class FilterBoxCullingData_cls : public FilterData_cls {
public:
    FilterBoxCullingData_cls();

    // nA, nB, nC of "BoxNum=", each held to 1..16.
    std::array<std::int32_t, 3> BoxCounts() const;

    ConfItemINTARRAY_cls BoxNum;  // "BoxNum="
    ConfItemFLOAT_cls Margin;     // "Margin=": sub-box enlargement per side, in sub-box edges
};

class FilterBoxCulling_cls : public FilterBase_cls {
public:
    explicit FilterBoxCulling_cls(FilterCtrl* ownerList);

    FilterBoxCullingData_cls& Data() const { return static_cast<FilterBoxCullingData_cls&>(*data); }

    // The sub-box number of every particle of the frame and the frame's box count (taken
    // under FilterMutex by the frame builders' hook). Nothing while "FilterValid=" is off;
    // a cell without volume marks nothing and clears the frame's box count.
    void MarkParticles(SnapFrame_cls& frame, const PeriodicBoundary_cls* boundary = nullptr) const;

    // The visible-box array for the given matrices and viewport (the view's current GL
    // state, through the filter's drawing in the VisibleBoxes pass).
    void MarkVisibleBoxes(const double modelview[16], const double projection[16], const int viewport[4],
                          const PeriodicBoundary_cls* boundary = nullptr);
    // True when sub-box (a, b, c), widened by the margin and placed by the cell's pose, may
    // be seen.
    bool IsSubBoxVisible(int a, int b, int c, const FilterCell& cell, const std::array<std::int32_t, 3>& counts,
                         const double modelview[16], const double projection[16], const int viewport[4]) const;

    // True when the drawer may cull the frame by its marks: the filter has a visible-box
    // array, the frame has marks, and their box counts agree.
    bool UsableFor(const SnapFrame_cls& frame) const;
    // True when the sub-box of a particle's mark may be seen.
    bool IsMarkVisible(std::uint16_t mark) const { return mark < visibleBoxes.size() && visibleBoxes[mark] != 0; }

    std::vector<std::uint8_t> visibleBoxes;  // one byte per sub-box, nonzero when visible
};
