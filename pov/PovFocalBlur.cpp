/*
 * Turns the focal-blur settings into camera lines for POV-Ray and into shifted cameras for the
 * preview. The constructor applies the defaults and builds a fixed table of disc offsets, which
 * OffsetCamera later reads by sample number. WriteCameraBlur and OffsetCamera both take their
 * focal point from FocalPoint, so the written scene and the preview agree on what stays sharp.
 * With focal blur off, the first gives an empty string and the second the pose it was given.
 */
#include "pov/PovFocalBlur.h"

#include "core/NumberFormat.h"
#include "core/PovText.h"

namespace {

// The radical inverse of n in `base`, accumulated in single precision from `weight` (1 /
// base, as the sample table has always been made).
float RadicalInverse(int n, int base, float weight) {
    // Mirrors the digits of n behind the point: n = 7 in base 5 is "12", so the sum is 2 * 0.2 + 1
    // * 0.04 = 0.44.
    float sum = 0.0f;
    while (n > 0) {
        sum += static_cast<float>(n % base) * weight;
        weight /= static_cast<float>(base);
        n /= base;
    }
    return sum;
}

}  // namespace

PovFocalBlur_cls::PovFocalBlur_cls() {
    InitConfig();
    int accepted = 0;
    for (int a = 1; accepted < kSampleCount; ++a) {
        // Subtracting 0.5 centres the square on 0. Each candidate goes into the next free slot,
        // and that slot is kept only if the point lies in the disc of radius 0.5; otherwise the
        // next candidate overwrites it.
        const float x = RadicalInverse(a, 5, 0.2f) - 0.5f;
        const float y = RadicalInverse(a, 7, 0.142857f) - 0.5f;
        sampleX[static_cast<std::size_t>(accepted)] = x;
        sampleY[static_cast<std::size_t>(accepted)] = y;
        if (x * x + y * y <= 0.25f) ++accepted;
    }
}

void PovFocalBlur_cls::InitConfig() {
    group.Clear();
    group.Add(PovFocalBlur, "PovFocalBlur=", "0");
    group.Add(PovFocalBlurScale, "PovFocalBlurScale=", "0");
    group.Add(PovFocalBlurFactor, "PovFocalBlurFactor=", "0.1");
    group.Add(PovFocalBlurQuality, "PovFocalBlurQuality=", "1");
    group.Add(PovFocusLocationType, "PovFocusLocationType=", "0");
    group.Add(PovFocusDistance, "PovFocusDistance=", "1");
    group.Add(PovFocusLocation, "PovFocusLocation=", "0 0 0");
}

void PovFocalBlur_cls::FocalPoint(const double position[3], const double direction[3], const double anchor[3],
                                  double stereoFocusDistance, double point[3]) const {
    // Type 0 and any unknown type end in the default branch, the origin.
    for (int i = 0; i < 3; ++i) {
        switch (PovFocusLocationType.value) {
            case 1: point[i] = anchor[i]; break;
            case 2: point[i] = position[i] + stereoFocusDistance * direction[i]; break;
            case 3: point[i] = position[i] + PovFocusDistance.value * direction[i]; break;
            case 4: point[i] = PovFocusLocation.values[i]; break;
            default: point[i] = 0.0; break;
        }
    }
}

void PovFocalBlur_cls::WriteBlurSamples(std::string& text) const {
    const long long q = PovFocalBlurQuality.value;
    // Quality 2 gives 32 samples, v = 256 * 2 * 1 + 128 = 640 and a confidence of 1 - 1/640.
    // Quality 0 would give no samples at all, so it has its own pair, 3 and 64.
    long long n = 8 * q * q;
    if (n == 0) n = 3;
    long long v = 256 * q * (q - 1) + 128;
    if (q == 0) v = 64;
    text += "\tblur_samples " + numfmt::Int(n) + "\n";
    text += "\tconfidence " + numfmt::Float(1.0f - 1.0f / static_cast<float>(v)) + "\n";
    text += "\tvariance 1/" + numfmt::Int(v) + "\n";
}

std::string PovFocalBlur_cls::WriteCameraBlur(const Pose& camera, const double anchor[3],
                                              double stereoFocusDistance) const {
    if (PovFocalBlur.value == 0) return std::string();
    std::string text = "\taperture " + numfmt::Float(PovFocalBlurFactor.value * PovFocalBlurScale.value) + "\n";
    WriteBlurSamples(text);
    double point[3];
    FocalPoint(camera.position, camera.orientation.direction, anchor, stereoFocusDistance, point);
    return text + PovVector3d("\tfocal_point ", point[0], point[1], point[2]) + "\n";
}

Pose PovFocalBlur_cls::OffsetCamera(const Orientation& orientation, const Pose& pose, const double pivotBlock[9],
                                    int sample, double stereoFocusDistance) const {
    if (PovFocalBlur.value == 0 || sample < 0 || sample >= kSampleCount) return pose;
    Pose camera = pose;
    camera.orientation = orientation;
    // The focal point must be in the target before Orbit runs, since the camera turns about it,
    // and it depends on the orientation set just above.
    FocalPoint(camera.position, camera.orientation.direction, pivotBlock, stereoFocusDistance, camera.target);
    const float k = PovFocalBlurScale.value * 0.02f;
    const auto at = static_cast<std::size_t>(sample);
    camera.Orbit(sampleX[at] * k, sampleY[at] * k, 0.0f, 0.0f);
    return camera;
}
