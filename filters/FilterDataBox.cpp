/*
 * Turns a data box's keyed translation, rotation, scale and anchor into a pose, and carries a
 * camera into the space of that box. FrameAt does the work for both uses: Evaluate stores its
 * result in worldPose, while TransformCamera uses a pose of its own and leaves worldPose alone.
 * The record handed out by Record points back into the same data object, so it lives exactly as
 * long as that object. DataBoxKindJobs ties the data, the filter and the record to the kind.
 */
#include "filters/FilterDataBox.h"
#include "filters/FilterKind.h"

#include <array>

#include "core/CommandItem.h"
#include "params/ParamGroup.h"
#include "scene/SceneObjLiveDrag.h"
#include "viewmodel/Pose.h"

namespace {

// Track refresh flags of the anchor: views, filters, time controls.
constexpr RefreshFlags kAnchorTrackRefreshFlags = REFRESH_UPDATE_FILTERS | REFRESH_TIME_CONTROLS | REFRESH_REDRAW_VIEWS;

// Local axes of a frame as the GL matrix builds them: direction, up x direction, up.
void FrameAxes(const Orientation& o, double axes[3][3]) {
    // For direction (1,0,0) and up (0,0,1) the middle row comes out as (0,1,0), so an unturned
    // frame gives the identity.
    for (int i = 0; i < 3; ++i) {
        axes[0][i] = o.direction[i];
        axes[2][i] = o.up[i];
    }
    axes[1][0] = o.up[1] * o.direction[2] - o.up[2] * o.direction[1];
    axes[1][1] = o.up[2] * o.direction[0] - o.up[0] * o.direction[2];
    axes[1][2] = o.up[0] * o.direction[1] - o.up[1] * o.direction[0];
}

// v given in world axes, expressed in the frame's axes (the inverse turn).
std::array<double, 3> IntoFrame(const double axes[3][3], const double v[3]) {
    std::array<double, 3> out{};
    // One dot product per axis. This undoes the turn only while the axes are of unit length and
    // perpendicular to each other.
    for (int k = 0; k < 3; ++k) out[k] = axes[k][0] * v[0] + axes[k][1] * v[1] + axes[k][2] * v[2];
    return out;
}

}  // namespace

// The anchor is owned here but also listed under the root group, which is how FromText reaches it
// as a child. The record's pointers are set once and refer to this very object.
FilterDataBoxData_cls::FilterDataBoxData_cls() : FilterData_cls(FILTER_DATABOX) {
    anchorGroup = std::make_unique<ParamGroup_cls>("Filter Anchor", 3, std::vector<std::string>{"x", "y", "z"},
                                                   kAnchorTrackRefreshFlags, false);
    rootGroup->childGroups.push_back(anchorGroup.get());
    config.Add(DataBoxInfluence, "DataBoxInfluence=", "1");
    config.Add(RotateOrder, "RotateOrder=", "0");
    record.object = this;
    record.anchor = anchorGroup.get();
    record.frame = this;
}

// The anchor is destroyed before the base class's root group, which would otherwise be left with a
// pointer to a freed group.
FilterDataBoxData_cls::~FilterDataBoxData_cls() {
    // The root lists the anchor without owning it.
    if (rootGroup) rootGroup->childGroups.clear();
}

void FilterDataBoxData_cls::CopyFrom(const FilterData_cls& source, const ParamGroup_cls* t, const ParamGroup_cls* r,
                                     const ParamGroup_cls* s, const ParamGroup_cls* extra) {
    if (&source == this) return;
    // A source of another kind has no anchor, so without `extra` this box then keeps its own.
    const auto* box = dynamic_cast<const FilterDataBoxData_cls*>(&source);
    if (extra) {
        anchorGroup->CopyFromP(*extra);
    } else if (box) {
        anchorGroup->CopyFromP(*box->anchorGroup);
    }
    FilterData_cls::CopyFrom(source, t, r, s, extra);
}

Pose FilterDataBoxData_cls::FrameAt(double t) {
    std::vector<double> T = translateGroup->GetValues(t, -1, 0);
    std::vector<double> R = rotationGroup->GetValues(t, -1, 0);
    const std::vector<double> S = scaleGroup->GetValues(t, -1, 0);
    const std::vector<double> A = anchorGroup->GetValues(t, -1, 0);
    SceneObjLiveDrag drag;
    // A drag gives the translation outright but the rotation as a change: a keyed 30 with a change
    // of 10 becomes 40, while the keyed translation is ignored.
    if (selected && ReadSceneObjLiveDrag(this, drag)) {
        for (int i = 0; i < 3; ++i) {
            T[i] = drag.translation[i];
            R[i] += drag.rotationChange[i];
        }
    }

    Pose pose;
    for (int i = 0; i < 3; ++i) {
        pose.position[i] = T[i] + A[i];
        pose.auxiliary[i] = 0;
        pose.scale[i] = 1;
    }
    Orientation& o = pose.orientation;
    // Each call starts from the same fixed axes, so the turns never build up from one evaluation
    // to the next.
    const double direction[3] = {1, 0, 0}, up[3] = {0, 0, 1};
    std::copy(direction, direction + 3, o.direction);
    std::copy(up, up + 3, o.up);
    o.Normalize();
    o.Normalize();
    const double rx = R[0], ry = R[1], rz = R[2];
    auto yaw = [&] { o.Yaw(rz), o.Normalize(); };
    auto pitch = [&] { o.Pitch(ry), o.Normalize(); };
    auto roll = [&] { o.Roll(rx), o.Normalize(); };
    // The calls run left to right: with R = (10, 20, 30), order 3 rolls by 10, yaws by 30, then
    // pitches by 20. Any other number leaves the frame unturned.
    switch (RotateOrder.value) {
        case 0: yaw(), pitch(), roll(); break;
        case 1: pitch(), yaw(), roll(); break;
        case 2: yaw(), roll(), pitch(); break;
        case 3: roll(), yaw(), pitch(); break;
        case 4: pitch(), roll(), yaw(); break;
        case 5: roll(), pitch(), yaw(); break;
        default: break;
    }
    o.UpdateAngles(true);
    // The anchor stays put: the turn acts about it.
    for (int i = 0; i < 3; ++i) {
        // With A = (2,0,0) and a turn that leaves direction at (0,1,0), the position becomes T +
        // (2,-2,0); going 2 along direction from there reaches T + A again. The scale plays no
        // part in this shift.
        pose.position[i] = pose.position[i] - o.direction[i] * A[0] + o.third[i] * A[1] - o.up[i] * A[2];
        pose.scale[i] = S[i];
    }
    return pose;
}

void FilterDataBoxData_cls::Evaluate(double t) { worldPose = FrameAt(t); }

// The box's pose depends on no other object, so the remaining arguments are ignored.
bool FilterDataBoxData_cls::EvaluateWorldTransform(double t, int, std::vector<SceneObj_cls*>) {
    Evaluate(t);
    return true;
}

void FilterDataBoxData_cls::TransformCamera(Pose& pose, double t) {
    const Pose frame = FrameAt(t);
    double axes[3][3];
    FrameAxes(frame.orientation, axes);
    double offset[3];
    // With the camera at (5,0,0), an unturned frame at (1,0,0) and scale 2, the offset 4 becomes a
    // local x of 2.
    for (int i = 0; i < 3; ++i) offset[i] = pose.position[i] - frame.position[i];
    const std::array<double, 3> local = IntoFrame(axes, offset);
    for (int i = 0; i < 3; ++i) {
        // A flat box has no inverse along its flat axis: that coordinate stays undivided.
        pose.position[i] = frame.scale[i] != 0 ? local[i] / frame.scale[i] : local[i];
    }
    // The view axes are turned but not divided by the scale, which would change their length. The
    // result goes through `turned` because each component needs all three old ones.
    for (double* axis : {pose.orientation.direction, pose.orientation.third, pose.orientation.up}) {
        const std::array<double, 3> turned = IntoFrame(axes, axis);
        for (int i = 0; i < 3; ++i) axis[i] = turned[i];
    }
}

const LightDataBox* FilterDataBoxData_cls::Record() {
    // Copied at each call, since the record holds the influence as a plain value that would not
    // follow later edits.
    record.influence = DataBoxInfluence.value;
    return &record;
}

FilterDataBox_cls::FilterDataBox_cls(FilterCtrl* ownerList)
    : FilterBase_cls(ownerList, FILTER_DATABOX, std::make_unique<FilterDataBoxData_cls>()) {}

FilterKindJobs DataBoxKindJobs() {
    FilterKindJobs jobs;
    jobs.makeData = [] { return std::unique_ptr<FilterData_cls>(std::make_unique<FilterDataBoxData_cls>()); };
    jobs.makeFilter = [](FilterCtrl* owner) { return std::unique_ptr<FilterBase_cls>(std::make_unique<FilterDataBox_cls>(owner)); };
    // The cast is unchecked, so this job may only be given filters of this kind, as makeFilter
    // builds them.
    jobs.dataBoxRecord = [](FilterBase_cls& filter) { return static_cast<FilterDataBox_cls&>(filter).BoxData()->Record(); };
    return jobs;
}
