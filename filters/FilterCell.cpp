/*
 * Builds the geometry of a periodic cell once, so points can then be converted cheaply between
 * world, local and fractional coordinates. The constructor must find the cell not flat before its
 * fractions mean anything, and callers go through ToLocal before ToFraction.
 */
#include "filters/FilterCell.h"

#include <cmath>

#include "data/PeriodicBoundary.h"
#include "filters/FilterData.h"

FilterCell::FilterCell(const PeriodicBoundary_cls& boundary, const FilterData_cls& data) {
    const float* size = boundary.PeriodicSize.values;
    for (int k = 0; k < 3; ++k) {
        // The size scales by component, not by edge: size (10, 20, 30) and base vector (0.5, 1, 0)
        // give the edge (5, 20, 0).
        for (int c = 0; c < 3; ++c) edge[k][static_cast<std::size_t>(c)] = size[c] * boundary.PeriodicBaseVector[k].values[c];
    }
    orthogonal = boundary.IsOrthogonal();
    // A copy: the matrix builders write the pose's third axis.
    Pose copy = data.worldPose;
    copy.ToMatrix(pose);
    copy.ToInverseMatrix(inverse);

    const Vec& A = edge[0];
    const Vec& B = edge[1];
    const Vec& C = edge[2];
    if (orthogonal) {
        for (int k = 0; k < 3; ++k) {
            const float length = edge[k][static_cast<std::size_t>(k)];
            // The first test catches a length of 0, isfinite catches infinity and values that are
            // not numbers.
            if (!(length != 0.0f) || !std::isfinite(length)) flat = true;
        }
        // edgeInverse stays all zero for an orthogonal cell, so ToFraction is of no use there;
        // callers divide by the edge lengths instead.
        return;
    }
    // Cofactors of the matrix whose columns are A, B, C, divided by A . (B x C).
    const float cof[9] = {
        B[1] * C[2] - B[2] * C[1], B[2] * C[0] - B[0] * C[2], B[0] * C[1] - B[1] * C[0],
        C[1] * A[2] - C[2] * A[1], C[2] * A[0] - C[0] * A[2], C[0] * A[1] - C[1] * A[0],
        A[1] * B[2] - A[2] * B[1], A[2] * B[0] - A[0] * B[2], A[0] * B[1] - A[1] * B[0],
    };
    // This is the signed volume of the cell. Returning on 0 keeps the division below from filling
    // the inverse with infinities.
    const float determinant = A[0] * cof[0] + A[1] * cof[1] + A[2] * cof[2];
    if (!(determinant != 0.0f) || !std::isfinite(determinant)) {
        flat = true;
        return;
    }
    // Row k of the inverse is (the cross product belonging to edge k) / determinant.
    for (int i = 0; i < 9; ++i) edgeInverse[i] = cof[i] / determinant;
}

void FilterCell::ToLocal(const float world[3], double local[3]) const {
    const double x = world[0], y = world[1], z = world[2];
    for (int r = 0; r < 3; ++r) local[r] = inverse[r] * x + inverse[4 + r] * y + inverse[8 + r] * z + inverse[12 + r];
}

void FilterCell::ToWorld(const double local[3], float world[3]) const {
    for (int r = 0; r < 3; ++r) {
        world[r] = static_cast<float>(pose[r] * local[0] + pose[4 + r] * local[1] + pose[8 + r] * local[2] + pose[12 + r]);
    }
}

// Unlike the pose matrices, edgeInverse is stored row by row and has no translation. The local
// point A / 4 gives (0.25, 0, 0), and points outside the cell give values outside 0..1.
void FilterCell::ToFraction(const double local[3], float fraction[3]) const {
    const float l[3] = {static_cast<float>(local[0]), static_cast<float>(local[1]), static_cast<float>(local[2])};
    for (int r = 0; r < 3; ++r) {
        fraction[r] = edgeInverse[3 * r] * l[0] + edgeInverse[3 * r + 1] * l[1] + edgeInverse[3 * r + 2] * l[2];
    }
}
