#pragma once
// The position-and-orientation record of every camera, anchor and scene object, and the
// small matrix operations used with poses and by the shader uniforms.
//
// Angles are degrees. Every degree/radian conversion uses 3.14159 for pi (kPosePi), not the
// full constant: stored poses and exported scenes carry the angles that conversion gives.
// Matrices are 16 values in column-major (OpenGL) order: element (row r, column c) is 4c + r.
//
// The orientation is a right-handed frame: local x = direction, local y = up x direction,
// local z = up. Normalize and the rotations keep the third axis as right (direction x up);
// the matrix builders store up x direction there instead (the local y axis).
#include <cstdint>

constexpr double kPosePi = 3.14159;

// Rotation part of a pose; copied by value.
struct Orientation {
    double direction[3] = {0, 0, -1};
    double up[3] = {0, 1, 0};
    double third[3] = {1, 0, 0};
    double roll = 0, pitch = 0, heading = 0;  // roll and heading include their turn counters
    // As computed before the turn counters were added; read by the next UpdateAngles.
    double previousRoll = 0, previousPitch = 0, previousHeading = 0;
    // Only the heading counter ever changes; the roll counter is added unchanged.
    std::int32_t rollTurns = 0, pitchTurns = 0, headingTurns = 0;

    // Unit direction, up made orthogonal to it and unit, third = direction x up. Up parallel
    // to direction, a zero direction or values that are not numbers give the default frame.
    // On a frame that is already orthonormal it may still move the axes by a rounding step.
    void Normalize();
    // Direction and up unit and orthogonal to within 1e-9: rounding, not a hand-made frame.
    bool IsOrthonormal() const;
    // Roll, pitch and heading from the axes; with countTurns a heading crossing 180 moves
    // the heading counter (170 -> 190 lowers it, 190 -> 170 and 350 -> 10 raise it).
    void UpdateAngles(bool countTurns);
    // Turns about up, the local y axis and direction; none normalises.
    void Yaw(double degrees);
    void Pitch(double degrees);
    void Roll(double degrees);
    // Yaw, normalise, pitch, normalise, roll.
    void YawPitchRoll(double heading, double pitch, double roll);
};

class Pose {
public:
    // GUI-only: LoadViewMatrix loads the GL matrix (view/ViewMatrices.cpp).

    // Position 0, scale 1, looking down -z with +y up; angles updated with counting on.
    Pose();
    // Copies position, auxiliary vector, scale and orientation; the target goes back to 0
    // and the motion scale, axis factors and aspect to 1, so a copy never carries them.
    // Assignment, unlike copying, takes every field.
    Pose(const Pose& other);
    Pose& operator=(const Pose& other) = default;
    // Position, auxiliary vector and scale from a nine-value block, the orientation copied.
    Pose(const double block[9], const Orientation& orientation);

    // |(target - position) . direction|.
    double DepthOfTarget() const;
    // Trackball about the target; mouse points in normalised device coordinates.
    void Orbit(float prevX, float prevY, float curX, float curY);
    // Moves along the line to the target to (b + 1 - 0.2 a) times the distance. At zero
    // distance or a factor at or below 0 the pose stays as it is.
    void Dolly(float a, float b);
    void Pan(float dx, float dy);
    // Aims at the point (which becomes the target); nothing when it is the position. A frame
    // that already looks there (to rounding) keeps its axes bit for bit and gets its third
    // axis, so aiming again and again, as every paint does, never changes the pose.
    void LookAt(const double point[3]);

    // Local-to-world (columns direction, up x direction, up, position) and its inverse;
    // both store up x direction into the third axis. No scale.
    void ToMatrix(double m[16]);
    void ToInverseMatrix(double m[16]);
    void ToInverseMatrixF(float m[16]);
    // The rotation LoadViewMatrix multiplies with: rows third axis, up, -direction. The
    // third axis must hold right (after Normalize).
    void ViewRotationMatrix(double m[16]) const;
    // Loads the pose as the OpenGL camera (modelview): the view rotation, then a
    // translation by -position. Defined with the views (GL).
    void LoadViewMatrix() const;

    // The nine-value block: position, auxiliary vector, scale.
    void ToBlock(double block[9]) const;

    double position[3] = {0, 0, 0};
    double auxiliary[3] = {0, 0, 0};  // carried along, read by nothing here
    double scale[3] = {1, 1, 1};
    Orientation orientation;
    double target[3] = {0, 0, 0};
    double motionScale = 1;
    double axisFactors[3] = {1, 1, 1};
    double aspect = 1;  // view width over height
};

// b becomes a x b (column-major); a is unchanged.
void MultMatrix4f(const float a[16], float b[16]);
// out becomes the inverse of m; when m is singular a line is printed and out stays.
void InvertMatrix4d(const double m[16], double out[16]);
// v becomes v - axis (v . axis) for a unit axis; true when anything of v is left.
bool RemoveAxisComponent(const double axis[3], double v[3]);
