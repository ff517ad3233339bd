/*
 * Places a scene object by combining its key-framed translate, rotation and scale values with the
 * pose of a parent found by name. Names are resolved through one shared, replaceable list
 * function, so no parent is found until SetSceneObjectList has installed it.
 * EvaluateWorldTransform climbs the parent chain first and works back down, storing a world pose
 * in the objects it passes, while EvaluateTransform uses the object's own groups alone. Parent
 * names are plain text and can form loops, so the evaluation and CheckParentLoop both remember the
 * objects already met.
 */
#include "scene/SceneObj.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>

#include "core/CommandItem.h"
#include "core/CommandSetValue.h"
#include "core/TextUtil.h"
#include "params/ParamGroup.h"

namespace {

SceneObjectList& ObjectList() {
    // Built on first use, so it exists however early a caller asks for it. It starts as an empty
    // function, which FindSceneObject tests for before calling.
    static SceneObjectList list;
    return list;
}

std::unique_ptr<ParamGroup_cls> TransformGroup(const std::string& name) {
    return std::make_unique<ParamGroup_cls>(name, 3, std::vector<std::string>{"x", "y", "z"},
                                            SCENE_OBJECT_TRACK_REFRESH_FLAGS, false);
}

}  // namespace

SceneObj_cls* FindSceneObject(const std::string& name) {
    if (name.empty() || !ObjectList()) return nullptr;
    // The list function runs anew on each lookup. With duplicate names the first object in the
    // list wins.
    for (SceneObj_cls* object : ObjectList()()) {
        if (object && object->Name() == name) return object;
    }
    return nullptr;
}

SceneObjectList SetSceneObjectList(SceneObjectList list) {
    // The moved-from function is overwritten at once. A caller can install a list for a while and
    // put the returned one back afterwards.
    SceneObjectList previous = std::move(ObjectList());
    ObjectList() = std::move(list);
    return previous;
}

SceneObj_cls::SceneObj_cls(const std::string& name, bool listed) : config("", true) {
    // The target mode is registered only by the light sources, under their own key.
    config.Add(ParentObjectName, "ParentObjectName=", "NONE");
    config.Add(UseParentScale, "UseParentScale=", "1");

    rootGroup = std::make_unique<ParamGroup_cls>(name, 0, std::vector<std::string>{}, 0, false);
    rootGroup->owner = this;
    rootGroup->saveChildren = 1;
    translateGroup = TransformGroup(name + " Translate");
    rotationGroup = TransformGroup(name + " Rotation");
    scaleGroup = TransformGroup(name + " Scale");
    if (name == "Camera") {
        // Heading and roll stay continuous across full turns.
        rotationGroup->tracks[0].wrapPeriod.value = 360;
        rotationGroup->tracks[2].wrapPeriod.value = 360;
    }
    if (listed) {
        // The root holds plain pointers here; the groups stay owned by this object's members.
        rootGroup->childGroups = {translateGroup.get(), rotationGroup.get(), scaleGroup.get()};
    } else {
        rootGroup->listed = 0;
    }
}

SceneObj_cls::~SceneObj_cls() {
    // Left to themselves the members would go in reverse order of declaration, the root first;
    // here it goes last.
    translateGroup.reset();
    rotationGroup.reset();
    scaleGroup.reset();
    rootGroup.reset();
}

std::string SceneObj_cls::Name() const { return rootGroup ? rootGroup->displayName : std::string(); }

void SceneObj_cls::SetRootGroup(std::unique_ptr<ParamGroup_cls> root) {
    rootGroup = std::move(root);
    if (rootGroup) rootGroup->owner = this;
}

void SceneObj_cls::KeyEditedValues() {
    if (!rootGroup) return;
    // An object built unlisted has no children under its root, so nothing is keyed for it.
    for (ParamGroup_cls* child : rootGroup->childGroups) {
        if (child) child->KeyEditedValues(-1);
    }
}

void SceneObj_cls::FrameFromRotation(Orientation& o, double rx, double ry, double rz) {
    const double direction[3] = {1, 0, 0}, up[3] = {0, 0, 1};
    std::copy(direction, direction + 3, o.direction);
    std::copy(up, up + 3, o.up);
    o.Normalize();
    o.Normalize();
    // Three separate calls fix the order as z, then y, then x; a single call would leave it to
    // YawPitchRoll.
    o.YawPitchRoll(rz, 0, 0);
    o.YawPitchRoll(0, ry, 0);
    o.YawPitchRoll(0, 0, rx);
    o.UpdateAngles(true);
}

void SceneObj_cls::SetFrame(Pose& pose, const std::vector<double>& T, const std::vector<double>& R,
                            const std::vector<double>& S) {
    for (int i = 0; i < 3; ++i) {
        pose.position[i] = T[i];
        pose.auxiliary[i] = 0;
    }
    FrameFromRotation(pose.orientation, R[0], R[1], R[2]);
    for (int i = 0; i < 3; ++i) pose.scale[i] = S[i];
}

// The parent's world pose is refreshed on the way, as a side effect. In a loop A, B, A the second
// visit to A returns false, so B is evaluated from a default pose, as if it had no parent, and A
// is then placed relative to B.
bool SceneObj_cls::EvaluateWorldTransform(double t, int index, std::vector<SceneObj_cls*> visited) {
    Pose parentPose;
    SceneObj_cls* parent = FindSceneObject(ParentObjectName.valueText);
    if (parent == this) parent = nullptr;
    if (std::find(visited.begin(), visited.end(), this) != visited.end()) return false;
    if (parent) {
        visited.push_back(this);
        if (parent->EvaluateWorldTransform(t, index, visited)) parentPose = parent->worldPose;
    }

    std::vector<double> T = translateGroup->GetValues(t, -1, index);
    const std::vector<double> R = rotationGroup->GetValues(t, -1, index);
    std::vector<double> S = scaleGroup->GetValues(t, -1, index);
    for (int i = 0; i < 3; ++i) {
        // The parent's scale stretches the offset even when UseParentScale is off; that switch
        // governs only the object's own size. With parent position 10 and scale 2, an offset of 3
        // ends at 3 * 2 + 10 = 16.
        T[i] *= parentPose.scale[i];
        if (UseParentScale.value) S[i] *= parentPose.scale[i];
        T[i] += parentPose.position[i];
    }
    SetFrame(worldPose, T, R, S);
    return true;
}

bool SceneObj_cls::EvaluateTransform(double t, int index, std::vector<SceneObj_cls*>) {
    const std::vector<double> T = translateGroup->GetValues(t, -1, index);
    const std::vector<double> R = rotationGroup->GetValues(t, -1, index);
    const std::vector<double> S = scaleGroup->GetValues(t, -1, index);
    SetFrame(localPose, T, R, S);
    return true;
}

void SceneObj_cls::CheckParentLoop(SceneObj_cls* object, bool following, SceneObj_cls* start) {
    if (!object) return;
    if (!following) {
        object->parentLoop = false;
        start = object;
        // The walk starts one step up, so meeting the start again means a real loop. An object
        // naming itself as parent is flagged too, although EvaluateWorldTransform treats it as
        // having none.
        object = FindSceneObject(object->ParentObjectName.valueText);
    }
    // Names come from files: a loop that does not pass the start must not trap the walk.
    std::set<const SceneObj_cls*> seen;
    for (SceneObj_cls* current = object; current;
         current = FindSceneObject(current->ParentObjectName.valueText)) {
        if (current == start) {
            start->parentLoop = true;
            return;
        }
        // For A with parent B, where B and C name each other, the walk meets B twice and stops,
        // leaving A unflagged.
        if (!seen.insert(current).second) return;
    }
}

void SceneObj_cls::CopySettingsFrom(const SceneObj_cls& other) {
    // The first command carries the new value and the second the present one, which has to be read
    // before the edit is carried out.
    PushCommand(std::make_unique<CommandSetValue_cls>(&kind, other.kind, 0),
                std::make_unique<CommandSetValue_cls>(&kind, kind, 0));
    RedoCommand();
    std::string* parentName = &ParentObjectName.valueText;
    PushCommand(std::make_unique<CommandSetValue_cls>(parentName, other.ParentObjectName.valueText, 0),
                std::make_unique<CommandSetValue_cls>(parentName, *parentName, 0));
    RedoCommand();
    PushCommand(std::make_unique<CommandSetValue_cls>(&targetMode.value, other.targetMode.value, 0),
                std::make_unique<CommandSetValue_cls>(&targetMode.value, targetMode.value, 0));
    RedoCommand();
    rootGroup->CopyFromP(*other.rootGroup);
    translateGroup->CopyFromP(*other.translateGroup);
    rotationGroup->CopyFromP(*other.rotationGroup);
    scaleGroup->CopyFromP(*other.scaleGroup);
}

std::array<double, 3> SceneObj_cls::GetDirection(double t) {
    if (targetMode.value == 1) {
        const std::vector<double> T = translateGroup->GetValues(t, 0, 0);
        const double length = std::sqrt(T[0] * T[0] + T[1] * T[1] + T[2] * T[2]);
        // A light at the origin has no direction of its own; this also avoids dividing by zero.
        if (length == 0) return {0, 0, -1};
        return {T[0] / length, T[1] / length, T[2] / length};
    }
    const std::vector<double> R = rotationGroup->GetValues(t, 0, 0);
    // The added 1 is the half turn: with all angles 0 the result is (-1, 0, 0), and a z angle of
    // 180 gives (1, 0, 0).
    const double heading = (R[2] / 180 + 1) * kPosePi;
    const double elevation = R[1] * kPosePi / 180;
    return {std::cos(heading) * std::cos(elevation), std::sin(heading) * std::cos(elevation), std::sin(elevation)};
}

bool SceneObj_cls::ReadItemsUpToGroups(std::istream& in, std::string& line,
                                       std::initializer_list<const char*> endLines) {
    while (ReadTextLine(in, line)) {
        // Tested before the line reaches the configuration group, so the header stays in the
        // caller's string, ready for OfferToGroups.
        if (LineHoldsKey(line, "ParamGroup=")) return true;
        for (const char* end : endLines) {
            if (line == end) return true;
        }
        config.ReadLine(line);
    }
    line.clear();
    return false;
}

ParamGroup_cls* SceneObj_cls::OfferToGroups(std::istream& in, const std::string& line,
                                            std::initializer_list<ParamGroup_cls*> groups) {
    for (ParamGroup_cls* group : groups) {
        // The groups are tried in turn with the same header line, so one that declines must leave
        // the stream where it was.
        if (group && group->FromText(in, line)) return group;
    }
    return nullptr;
}
