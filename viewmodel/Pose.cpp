/*
 * Moves a position and its three axes by mouse gestures or by aiming, and turns them into
 * matrices. Orbit, Dolly and LookAt change the vectors and leave a normalised frame; the angles
 * are derived from the axes, and no movement here refreshes them, so UpdateAngles has to follow
 * where they are needed. Orbit, Pan and ViewRotationMatrix read the third axis as right, so they
 * have to come after a normalise and not straight after ToMatrix or ToInverseMatrix, which store
 * its opposite.
 */
#include "viewmodel/Pose.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr double kToRadians = kPosePi / 180.0;
constexpr double kToDegrees = 180.0 / kPosePi;
constexpr double kOrthonormalTolerance = 1e-9;
// A direction this close to the aim looks there.
constexpr double kAimedTolerance = 1e-12;

void Cross(const double a[3], const double b[3], double out[3]) {
    // Temporaries let out be the same array as a or b.
    const double x = a[1] * b[2] - a[2] * b[1];
    const double y = a[2] * b[0] - a[0] * b[2];
    const double z = a[0] * b[1] - a[1] * b[0];
    out[0] = x;
    out[1] = y;
    out[2] = z;
}

double Dot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

double Length(const double v[3]) { return std::sqrt(Dot(v, v)); }

void Set(double v[3], double x, double y, double z) {
    v[0] = x;
    v[1] = y;
    v[2] = z;
}

// a' = a c + b sa, b' = b c + a sb, from the old values of both.
void Turn(double a[3], double b[3], double degrees, double sa, double sb) {
    // Callers pass opposite signs in sa and sb, which makes this a rotation in the plane of a and
    // b: a perpendicular unit pair stays one up to rounding.
    const double c = std::cos(degrees * kToRadians);
    const double s = std::sin(degrees * kToRadians);
    for (int i = 0; i < 3; ++i) {
        const double oldA = a[i];
        const double oldB = b[i];
        a[i] = oldA * c + oldB * s * sa;
        b[i] = oldB * c + oldA * s * sb;
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Orientation

void Orientation::Normalize() {
    // A zero direction makes the inverse infinite and the products NaN. RemoveAxisComponent then
    // reports nothing left, because comparisons with NaN are false, and the default frame is
    // taken. The direction must be unit before that call, which projects onto it.
    const double inverse = 1.0 / Length(direction);
    for (double& d : direction) d *= inverse;
    if (!RemoveAxisComponent(direction, up)) {
        Set(direction, 0, 0, -1);
        Set(up, 0, 1, 0);
    }
    const double upInverse = 1.0 / Length(up);
    for (double& u : up) u *= upInverse;
    Cross(direction, up, third);
}

bool Orientation::IsOrthonormal() const {
    // The third axis is not tested, because it may hold either sign; LookAt rebuilds it after this
    // test.
    const double t = kOrthonormalTolerance;
    return std::fabs(Dot(direction, direction) - 1.0) <= t && std::fabs(Dot(up, up) - 1.0) <= t &&
           std::fabs(Dot(direction, up)) <= t;
}

void Orientation::UpdateAngles(bool countTurns) {
    // Negating both components and adding half a turn shifts the range of atan2 to about 0..360:
    // +x gives about 0, +y 90 and -x 180.
    const double headingRaw = (std::atan2(-direction[1], -direction[0]) + kPosePi) * kToDegrees;
    // Rounding can put a unit component just past 1, where asin has no value.
    const double pitchNow = std::asin(std::clamp(-direction[2], -1.0, 1.0)) * kToDegrees;
    // This needs right in the third axis; with up x direction there the roll comes out mirrored.
    double quotient = third[2] / std::cos(pitchNow * kToRadians);
    // Looking straight along z the quotient is 0 / 0, and near it rounding leaves -1..1.
    if (std::isnan(quotient)) quotient = 0;
    quotient = std::clamp(quotient, -1.0, 1.0);
    const double q = std::asin(quotient);
    // asin covers only half a turn, so the sign of up's z picks the half. A level frame rolled by
    // 120 has third z -0.866, so q is -60 degrees, and the downward up gives 180 - 60 = 120.
    const double rollRaw = (up[2] < 0 ? kPosePi + q : -q) * kToDegrees;

    if (countTurns) {
        if (headingRaw > 180 && previousHeading < 180) --headingTurns;
        if (headingRaw < 180 && previousHeading > 180) ++headingTurns;
    }
    // Stored without counting too, so the next counted call compares with this heading and not an
    // older one.
    previousRoll = rollRaw;
    previousPitch = pitchNow;
    previousHeading = headingRaw;
    roll = rollTurns * 360.0 + rollRaw;
    heading = headingTurns * 360.0 + headingRaw;
    pitch = pitchNow;
}

// A positive angle turns the view to the left: from the default frame, 90 degrees takes the
// direction from -z to about -x.
void Orientation::Yaw(double degrees) { Turn(direction, third, degrees, -1, +1); }

void Orientation::Pitch(double degrees) { Turn(direction, up, degrees, -1, +1); }

void Orientation::Roll(double degrees) { Turn(up, third, degrees, +1, -1); }

void Orientation::YawPitchRoll(double headingDegrees, double pitchDegrees, double rollDegrees) {
    // Each turn works on axes the one before has moved. Nothing normalises after the roll or
    // updates the angles; both are left to the caller.
    Yaw(headingDegrees);
    Normalize();
    Pitch(pitchDegrees);
    Normalize();
    Roll(rollDegrees);
}

// ---------------------------------------------------------------------------------------
// Pose

Pose::Pose() { orientation.UpdateAngles(true); }

Pose::Pose(const Pose& other) : orientation(other.orientation) {
    std::copy(other.position, other.position + 3, position);
    std::copy(other.auxiliary, other.auxiliary + 3, auxiliary);
    std::copy(other.scale, other.scale + 3, scale);
}

Pose::Pose(const double block[9], const Orientation& source) : orientation(source) {
    std::copy(block, block + 3, position);
    std::copy(block + 3, block + 6, auxiliary);
    std::copy(block + 6, block + 9, scale);
}

void Pose::ToBlock(double block[9]) const {
    std::copy(position, position + 3, block);
    std::copy(auxiliary, auxiliary + 3, block + 3);
    std::copy(scale, scale + 3, block + 6);
}

double Pose::DepthOfTarget() const {
    const double toTarget[3] = {target[0] - position[0], target[1] - position[1], target[2] - position[2]};
    return std::fabs(Dot(toTarget, orientation.direction));
}

void Pose::Orbit(float prevX, float prevY, float curX, float curY) {
    // Each step is capped, so with motionScale 1 a pointer jump of 0.5 counts as 0.2.
    const float dx = std::clamp(static_cast<float>((curX - prevX) * motionScale), -0.2f, 0.2f);
    const float dy = std::clamp(static_cast<float>((curY - prevY) * motionScale), -0.2f, 0.2f);
    double v[3] = {position[0] - target[0], position[1] - target[1], position[2] - target[2]};
    const float dist = static_cast<float>(Length(v));
    // The sideways turn fades as the pointer nears the top or bottom edge, and the tilt as it
    // nears the left or right edge; there the twist below takes over.
    const float wx = std::max(0.0f, 1.0f - curY * curY);
    const float wy = std::max(0.0f, 1.0f - curX * curX);

    double* d = orientation.direction;
    double* u = orientation.up;
    const double* r = orientation.third;
    // When the view looks at the target, v is -dist times the direction. Subtracting the same step
    // times dist therefore keeps both in line, and the target stays in the middle.
    for (int i = 0; i < 3; ++i) {
        v[i] -= dx * r[i] * wx * dist;
        d[i] += dx * r[i] * wx;
    }
    for (int i = 0; i < 3; ++i) {
        v[i] -= dy * u[i] * wy * dist;
        d[i] += dy * u[i] * wy;
    }
    // At the right edge (curX 1, curY 0) a dy of 0.1 gives wy 0 and twist 0.1: no tilt, only a
    // roll. Up is changed after the tilt loop has used it.
    const float twist = static_cast<float>(dy * curX - dx * curY);
    for (int i = 0; i < 3; ++i) u[i] += twist * r[i];

    // The steps above are straight moves, which lengthen v: at distance 10 a step of 0.2 gives
    // about 10.2. Scaling back keeps the orbit's radius; at distance 0 the position stays on the
    // target.
    const double length = Length(v);
    for (int i = 0; i < 3; ++i) {
        const double rescaled = length > 0 ? v[i] * dist / length : 0.0;
        position[i] = target[i] + rescaled;
    }
    orientation.Normalize();
}

void Pose::Dolly(float a, float b) {
    const double v[3] = {position[0] - target[0], position[1] - target[1], position[2] - target[2]};
    const double dist = Length(v);
    const double factor = b + 1.0 - a * 0.2;
    // The negated tests refuse NaN as well. A factor of 0 would put the position on the target and
    // leave no line for the next dolly. With a = 1, b = 0 the factor is 0.8, and distance 10
    // becomes 8.
    if (!(dist > 0) || !(factor > 0)) return;
    const float newDist = static_cast<float>(factor * static_cast<float>(dist));
    for (int i = 0; i < 3; ++i) position[i] = target[i] + v[i] * newDist / dist;
    orientation.Normalize();
}

void Pose::Pan(float dx, float dy) {
    // The position moves against the drag, so the scene follows the pointer. The target stays, so
    // a later Orbit still turns about the old point.
    const double* r = orientation.third;
    const double* u = orientation.up;
    for (int i = 0; i < 3; ++i)
        position[i] -= motionScale * (dx * aspect * r[i] * axisFactors[i] + dy * u[i] * axisFactors[i]);
}

void Pose::LookAt(const double point[3]) {
    // A zero direction would make Normalize replace the frame with the default one.
    if (point[0] == position[0] && point[1] == position[1] && point[2] == position[2]) return;
    // Aiming on a copy keeps the current axes intact for the comparison below; the target is set
    // either way.
    Orientation aimed = orientation;
    for (int i = 0; i < 3; ++i) {
        target[i] = point[i];
        aimed.direction[i] = point[i] - position[i];
    }
    aimed.Normalize();
    // Normalising a unit frame once more can move up by a rounding step: a view that aims
    // at its pivot on every paint would change the pose a project saves and read back.
    const double* d = orientation.direction;
    const bool aimedAlready = std::fabs(aimed.direction[0] - d[0]) <= kAimedTolerance &&
                              std::fabs(aimed.direction[1] - d[1]) <= kAimedTolerance &&
                              std::fabs(aimed.direction[2] - d[2]) <= kAimedTolerance;
    if (aimedAlready && orientation.IsOrthonormal()) {
        // A matrix build may have left the opposite axis here.
        Cross(orientation.direction, orientation.up, orientation.third);
        return;
    }
    orientation = aimed;
}

void Pose::ToMatrix(double m[16]) {
    Orientation& o = orientation;
    Cross(o.up, o.direction, o.third);
    for (int i = 0; i < 3; ++i) {
        m[i] = o.direction[i];
        m[4 + i] = o.third[i];
        m[8 + i] = o.up[i];
        m[12 + i] = position[i];
    }
    m[3] = m[7] = m[11] = 0;
    m[15] = 1;
}

void Pose::ToInverseMatrix(double m[16]) {
    Orientation& o = orientation;
    Cross(o.up, o.direction, o.third);
    // The inverse is the transposed rotation with the position projected onto the axes and
    // negated, which holds only for an orthonormal frame.
    const double* rows[3] = {o.direction, o.third, o.up};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) m[4 * c + r] = rows[r][c];
        m[12 + r] = -Dot(rows[r], position);
    }
    m[3] = m[7] = m[11] = 0;
    m[15] = 1;
}

void Pose::ToInverseMatrixF(float m[16]) {
    double inverse[16];
    ToInverseMatrix(inverse);
    for (int i = 0; i < 16; ++i) m[i] = static_cast<float>(inverse[i]);
}

void Pose::ViewRotationMatrix(double m[16]) const {
    const Orientation& o = orientation;
    for (int c = 0; c < 3; ++c) {
        m[4 * c + 0] = o.third[c];
        m[4 * c + 1] = o.up[c];
        m[4 * c + 2] = -o.direction[c];
        m[4 * c + 3] = 0;
    }
    m[12] = m[13] = m[14] = 0;
    m[15] = 1;
}

// ---------------------------------------------------------------------------------------
// Matrices

void MultMatrix4f(const float a[16], float b[16]) {
    // b is read until the last element is done, so the result is collected apart.
    float product[16];
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            float sum = 0;
            for (int k = 0; k < 4; ++k) sum += a[4 * k + r] * b[4 * c + k];
            product[4 * c + r] = sum;
        }
    }
    std::copy(product, product + 16, b);
}

void InvertMatrix4d(const double m[16], double out[16]) {
    // Cofactor of element (row r, column c), stored at 4c + r like the element.
    double cofactor[16];
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            double minor[9];
            int n = 0;
            for (int mc = 0; mc < 4; ++mc) {
                if (mc == c) continue;
                for (int mr = 0; mr < 4; ++mr) {
                    if (mr == r) continue;
                    minor[n++] = m[4 * mc + mr];
                }
            }
            // minor is column-major 3x3.
            const double det3 = minor[0] * (minor[4] * minor[8] - minor[7] * minor[5]) -
                                minor[3] * (minor[1] * minor[8] - minor[7] * minor[2]) +
                                minor[6] * (minor[1] * minor[5] - minor[4] * minor[2]);
            cofactor[4 * c + r] = ((r + c) % 2 == 0) ? det3 : -det3;
        }
    }
    // Expansion along the first column. The negated test below also catches NaN, and it judges
    // absolute size: a uniform scale of 1e-6 has determinant 1e-18 and counts as singular.
    const float det = static_cast<float>(m[0] * cofactor[0] + m[1] * cofactor[1] + m[2] * cofactor[2] +
                                         m[3] * cofactor[3]);
    if (!(std::fabs(det) >= 2.220446e-16f)) {
        std::printf("Can't calculate inverse matrix\n");
        std::fflush(stdout);
        return;
    }
    const float reciprocal = 1.0f / det;
    for (int c = 0; c < 4; ++c) {
        // Swapping the indices transposes the cofactors. m is no longer read here, so out may be
        // the same array.
        for (int r = 0; r < 4; ++r) out[4 * c + r] = cofactor[4 * r + c] * reciprocal;
    }
}

bool RemoveAxisComponent(const double axis[3], double v[3]) {
    const double along = Dot(v, axis);
    bool left = false;
    for (int i = 0; i < 3; ++i) {
        v[i] -= axis[i] * along;
        // The tolerance is needed because parallel vectors can leave rounding remains instead of
        // exact zeros. v is changed even when the result is false.
        if (v[i] > 1e-12 || v[i] < -1e-12) left = true;
    }
    return left;
}
