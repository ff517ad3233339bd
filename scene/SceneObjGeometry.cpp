// Scene objects mapping single points through their groups and writing their placement as
// POV-Ray text.
#include <cmath>
#include <vector>

#include "params/ParamGroup.h"
#include "scene/SceneObj.h"

namespace {

// Degrees to radians as the data-box filter has always converted them (pi as 3.14159).
constexpr double kDegreesToRadians = 0.017453277777777776;

// Inverse elementary rotations in single precision; each uses the results before it.
void InverseX(float p[3], float a) {
    const float c = std::cos(a), s = std::sin(a);
    // Both results are computed before either is stored, since each needs the old y and z. At 90
    // degrees (0, 1, 0) becomes (0, 0, -1), the reverse of a forward turn.
    const float y = p[1] * c + p[2] * s;
    const float z = p[2] * c - p[1] * s;
    p[1] = y, p[2] = z;
}

void InverseY(float p[3], float a) {
    const float c = std::cos(a), s = std::sin(a);
    // The signs are the other way round from InverseX and InverseZ, because a positive turn about
    // y carries z towards x: at 90 degrees (1, 0, 0) becomes (0, 0, 1) here.
    const float x = p[0] * c - p[2] * s;
    const float z = p[2] * c + p[0] * s;
    p[0] = x, p[2] = z;
}

void InverseZ(float p[3], float a) {
    const float c = std::cos(a), s = std::sin(a);
    const float x = p[0] * c + p[1] * s;
    const float y = p[1] * c - p[0] * s;
    p[0] = x, p[1] = y;
}

bool AnyDiffers(const std::vector<double>& values, double from) {
    for (const double value : values) {
        // The comparison is exact, so a value that is off by a rounding error still counts as
        // different and gets its line written.
        if (value != from) return true;
    }
    return false;
}

// The POV-Ray rotate lines of each order, as axis numbers.
constexpr int kPovAxisOrder[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 2, 0}, {1, 0, 2}, {2, 0, 1}, {2, 1, 0}};

// Declared ahead because WritePovTransform calls it before its definition below.
void WriteTransformChain(SceneObj_cls& object, std::string& out, double t, const std::vector<double>& pivot,
                         RotationAxisOrder order, std::vector<const SceneObj_cls*>& written);

}  // namespace

void SceneObj_cls::RotatePoint(float point[3], double t, RotationAxisOrder order) {
    const std::vector<double> R = rotationGroup->GetValues(t, -1, 0);
    const float ax = static_cast<float>(R[0] * kDegreesToRadians);
    const float ay = static_cast<float>(R[1] * kDegreesToRadians);
    const float az = static_cast<float>(R[2] * kDegreesToRadians);
    // To undo a rotation the axes are taken backwards: order 0 turns about x, y, z, so z is undone
    // first and x last. Swapping calls within a case would give a different point whenever more
    // than one angle is set.
    switch (order) {
        case 0: InverseZ(point, az), InverseY(point, ay), InverseX(point, ax); break;
        case 1: InverseY(point, ay), InverseZ(point, az), InverseX(point, ax); break;
        case 2: InverseX(point, ax), InverseZ(point, az), InverseY(point, ay); break;
        case 3: InverseZ(point, az), InverseX(point, ax), InverseY(point, ay); break;
        case 4: InverseY(point, ay), InverseX(point, ax), InverseZ(point, az); break;
        case 5: InverseX(point, ax), InverseY(point, ay), InverseZ(point, az); break;
        default: break;
    }
}

void SceneObj_cls::WorldToLocal(float point[3], double t, ParamGroup_cls* pivot, RotationAxisOrder order) {
    const std::vector<double> T = translateGroup->GetValues(t, -1, 0);
    const std::vector<double> S = scaleGroup->GetValues(t, -1, 0);
    if (pivot) {
        const std::vector<double> P = pivot->GetValues(t, -1, 0);
        for (std::size_t i = 0; i < 3 && i < P.size(); ++i) point[i] = static_cast<float>(point[i] + P[i]);
        RotatePoint(point, t, order);
        for (std::size_t i = 0; i < 3 && i < P.size(); ++i) point[i] = static_cast<float>(point[i] - P[i]);
    } else {
        RotatePoint(point, t, order);
    }
    for (int i = 0; i < 3; ++i) {
        // Translation comes off before scale: without rotation, a point at 7 with translation 3
        // and scale 2 gives (7 - 3) / 2 = 2. The sum is done in double and narrowed only when
        // stored.
        double value = point[i] - T[i];
        // A flat object has no inverse along its flat axis: the coordinate stays as it is.
        if (S[i] != 0) value /= S[i];
        point[i] = static_cast<float>(value);
    }
}

void SceneObj_cls::RotateToWorld(float point[3], double t) {
    const std::vector<double> R = rotationGroup->GetValues(t, -1, 0);
    const double ax = R[0] * kDegreesToRadians, ay = R[1] * kDegreesToRadians, az = R[2] * kDegreesToRadians;
    double x = point[0], y = point[1], z = point[2];
    // The turns go x, y, z, each working on the result of the one before, so apart from rounding
    // this reverses RotatePoint with order 0. The new pair is held in temporaries because both
    // formulas need the old values. With only a z angle of 90, (1, 0, 0) ends at about (0, 1, 0).
    const double y1 = y * std::cos(ax) - z * std::sin(ax);
    const double z1 = y * std::sin(ax) + z * std::cos(ax);
    y = y1, z = z1;
    const double z2 = z * std::cos(ay) - x * std::sin(ay);
    const double x2 = z * std::sin(ay) + x * std::cos(ay);
    z = z2, x = x2;
    const double x3 = x * std::cos(az) - y * std::sin(az);
    const double y3 = y * std::cos(az) + x * std::sin(az);
    point[0] = static_cast<float>(x3);
    point[1] = static_cast<float>(y3);
    point[2] = static_cast<float>(z);
}

void SceneObj_cls::LocalToWorld(float point[3], double t, ParamGroup_cls* pivot) {
    const std::vector<double> T = translateGroup->GetValues(t, -1, 0);
    const std::vector<double> S = scaleGroup->GetValues(t, -1, 0);
    for (int i = 0; i < 3; ++i) point[i] = static_cast<float>((point[i] + T[i]) * S[i]);
    if (pivot) {
        const std::vector<double> P = pivot->GetValues(t, -1, 0);
        // Subtracting the pivot before the turn and adding it back afterwards keeps the pivot
        // itself fixed. Axes missing from a short pivot are left unshifted.
        for (std::size_t i = 0; i < 3 && i < P.size(); ++i) point[i] = static_cast<float>(point[i] - P[i]);
        RotateToWorld(point, t);
        for (std::size_t i = 0; i < 3 && i < P.size(); ++i) point[i] = static_cast<float>(point[i] + P[i]);
    } else {
        RotateToWorld(point, t);
    }
}

void SceneObj_cls::WritePovTransform(std::string& out, double t, std::vector<double> pivot, RotationAxisOrder order) {
    // The list lives for one call, so each export starts its own record of the objects written.
    std::vector<const SceneObj_cls*> written;
    WriteTransformChain(*this, out, t, pivot, order, written);
}

namespace {

void WriteTransformChain(SceneObj_cls& object, std::string& out, double t, const std::vector<double>& pivot,
                         RotationAxisOrder order, std::vector<const SceneObj_cls*>& written) {
    // Recorded before climbing, so that an object naming itself as parent is also caught by the
    // check below.
    written.push_back(&object);
    const std::vector<double> S = object.scaleGroup->GetValues(t, -1, 0);
    const std::vector<double> T = object.translateGroup->GetValues(t, -1, 0);
    std::vector<double> R = object.rotationGroup->GetValues(t, -1, 0);
    // Rounded to single precision before the zero tests, so an angle too small for a float counts
    // as no rotation.
    for (double& angle : R) angle = static_cast<float>(angle);

    // POV-Ray applies transformations in the order written, so scale has to come before rotation
    // and translation. Lines that would change nothing are left out.
    if (AnyDiffers(S, 1)) out += PovVector3d("\tscale", S[0], S[1], S[2]) + "\n";
    if (AnyDiffers(R, 0)) {
        // A pivot is three values; a shorter one counts its missing values as 0.
        double P[3] = {0, 0, 0};
        for (std::size_t i = 0; i < 3 && i < pivot.size(); ++i) P[i] = pivot[i];
        // The minus sign in the label negates the whole vector, which moves the pivot to the
        // origin for the turn; the line after the rotations moves it back.
        if (!pivot.empty()) out += PovVector3d("\ttranslate -", P[0], P[1], P[2]) + "\n";
        if (order >= 0 && order <= 5) {
            // One line per axis, because a single POV-Ray rotate vector is applied as x, y, z
            // whatever order is wanted. Order 4 with angles (10, 0, 30) writes the z turn of 30,
            // then the x turn of 10, and skips y.
            for (const int axis : kPovAxisOrder[order]) {
                if (R[axis] == 0) continue;
                double vector[3] = {0, 0, 0};
                vector[axis] = R[axis];
                out += PovVector3d("\trotate", vector[0], vector[1], vector[2]) + "\n";
            }
        }
        if (!pivot.empty()) out += PovVector3d("\ttranslate +", P[0], P[1], P[2]) + "\n";
    }
    if (AnyDiffers(T, 0)) out += PovVector3d("\ttranslate", T[0], T[1], T[2]) + "\n";

    SceneObj_cls* parent = FindSceneObject(object.ParentObjectName.valueText);
    if (!parent || object.parentLoop) return;
    // The loop flags may be stale (parent names edited since they were checked): an object
    // met again ends the chain instead of recursing without end.
    for (const SceneObj_cls* seen : written) {
        if (seen == parent) return;
    }
    // Parents add their scale and translation, never their rotation.
    WriteTransformChain(*parent, out, t, pivot, 6, written);
}

}  // namespace

void SceneObj_cls::WritePovMatrix(std::string& out) const {
    // Reads the stored world pose, so EvaluateWorldTransform must have run for the wanted time
    // first. The pose's scale is not part of the output.
    const Orientation& o = worldPose.orientation;
    const auto row = [](const double v[3], const char* end) {
        return "\t\t" + PovFixed(v[0], 4) + "," + PovFixed(v[1], 4) + "," + PovFixed(v[2], 4) + end + "\n";
    };
    out += "\tmatrix <\n";
    // The first three rows say where the x, y and z axes go and the fourth is the translation, so
    // the third axis belongs between direction and up.
    out += row(o.direction, ",");
    out += row(o.third, ",");
    out += row(o.up, ",");
    out += row(worldPose.position, ">");
}
