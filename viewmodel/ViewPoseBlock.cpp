#include "viewmodel/ViewPoseBlock.h"

#include <cmath>
#include <cstddef>

#include "core/NumberFormat.h"
#include "viewmodel/Pose.h"

namespace {

std::string VectorText(const double* v) {
    return numfmt::Format("%.17g %.17g %.17g", v[0], v[1], v[2]);
}

// Three finite numbers, or nothing changes.
void ReadVector(const std::string& text, double* v) {
    double read[3];
    const char* rest = text.c_str();
    for (double& value : read) {
        std::size_t used = 0;
        while (*rest == ' ') ++rest;
        if (!numfmt::ParseDouble(rest, value, &used) || !std::isfinite(value)) return;
        rest += used;
    }
    for (int a = 0; a < 3; ++a) v[a] = read[a];
}

}  // namespace

ViewPoseBlock::ViewPoseBlock(int viewNumber, Pose& freeCamera, double* freePivot, double* axisPivot)
    : group_("Panel" + std::to_string(viewNumber) + "Pose"),
      freeCamera_(freeCamera),
      freePivot_(freePivot),
      axisPivot_(axisPivot) {
    group_.Add(position_, "FreeCameraPosition=", "");
    group_.Add(direction_, "FreeCameraDirection=", "");
    group_.Add(up_, "FreeCameraUp=", "");
    if (freePivot_) group_.Add(freePivotText_, "PivotPoint=", "");
    // No key may hold another: an item takes every line its key appears in.
    if (axisPivot_) group_.Add(axisPivotText_, "AxisPivot=", "");
}

void ViewPoseBlock::Store() {
    position_.valueText = VectorText(freeCamera_.position);
    direction_.valueText = VectorText(freeCamera_.orientation.direction);
    up_.valueText = VectorText(freeCamera_.orientation.up);
    if (freePivot_) freePivotText_.valueText = VectorText(freePivot_);
    if (axisPivot_) axisPivotText_.valueText = VectorText(axisPivot_);
}

void ViewPoseBlock::Load() {
    ReadVector(position_.valueText, freeCamera_.position);
    ReadVector(direction_.valueText, freeCamera_.orientation.direction);
    ReadVector(up_.valueText, freeCamera_.orientation.up);
    // Written from a normalised pose, the axes come back bit for bit; only a hand-made
    // block needs normalising.
    if (!freeCamera_.orientation.IsOrthonormal()) freeCamera_.orientation.Normalize();
    if (freePivot_) ReadVector(freePivotText_.valueText, freePivot_);
    if (axisPivot_) ReadVector(axisPivotText_.valueText, axisPivot_);
}

void ViewPoseBlock::WriteBlock(std::string& text) {
    Store();
    group_.WriteBlock(text);
}

bool ViewPoseBlock::ReadBlock(std::istream& in, const std::string& line) {
    const std::size_t end = !line.empty() && line.back() == '\r' ? line.size() - 1 : line.size();
    if (line.compare(0, end, "-BeginConfItem" + group_.name) != 0 || end != 14 + group_.name.size()) return false;
    // Lines the block does not hold leave their part where it is.
    Store();
    group_.ReadBlock(in, line);
    Load();
    return true;
}
