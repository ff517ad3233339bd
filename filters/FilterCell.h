#pragma once
// The periodic cell as the Periodic and BoxCulling filters place it: the edges A, B, C (the
// boundary's base vectors times the cell size, component by component), the filter's pose
// as the list last evaluated it and its inverse, and the inverse of the edge matrix for
// cells that are not orthogonal.
#include <array>

class FilterData_cls;
class PeriodicBoundary_cls;

struct FilterCell {
    using Vec = std::array<float, 3>;

    FilterCell(const PeriodicBoundary_cls& boundary, const FilterData_cls& data);

    // Local coordinates (double) of a world point, and the world point of local ones.
    void ToLocal(const float world[3], double local[3]) const;
    void ToWorld(const double local[3], float world[3]) const;
    // Fractional cell coordinates of a local point (the edge matrix inverted).
    void ToFraction(const double local[3], float fraction[3]) const;

    Vec edge[3];         // A, B, C
    bool orthogonal = true;
    // No cell to wrap or divide: an orthogonal length of 0 or a general cell of volume 0
    // (or lengths that are not numbers).
    bool flat = false;
    double pose[16] = {};
    double inverse[16] = {};
    float edgeInverse[9] = {};  // row-major, single precision
};
