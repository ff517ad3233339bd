#pragma once
// The base of every object with a place in the scene: the camera, the anchor, the light
// sources and the parameter object of every filter. It gives each a name (its root
// parameter group's display name), key-framed translate, rotation and scale groups under
// that root, a parent named by text, and its frame at a time as poses.
//
// A child follows its parent's position and, through the scale, its size, never its
// turning. Angles are degrees. GUI thread only.
//
// The OpenGL members (MultGLMatrix, MultGLInverseMatrix, DrawPath, DrawGizmo) are defined
// with the views (view/SceneObjGL.cpp).
#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "core/ConfItem.h"
#include "core/ConfItemGroup.h"
#include "params/ParamGroupLinks.h"
#include "core/PovText.h"
#include "viewmodel/Pose.h"

class ParamGroup_cls;
class TimeLine_cls;

// The order in which an object's three axis rotations act on a point carried from its
// frame into the world: 0 x, y, z; 1 x, z, y; 2 y, z, x; 3 y, x, z; 4 z, x, y; 5 z, y, x;
// 6 none (only for the parent lines of WritePovTransform).
using RotationAxisOrder = int;

// Track refresh flags of the transform groups: views, filters, particle frame, time.
constexpr std::uint64_t SCENE_OBJECT_TRACK_REFRESH_FLAGS = 67590;

class SceneObj_cls : public PovSerialize_cls, public ParamGroupObject {
public:
    // GUI-only: MultGLMatrix, MultGLInverseMatrix, DrawPath and DrawGizmo use GL
    // (view/SceneObjGL.cpp).

    // With `listed` the transform groups are the root's children (shown in the parameter
    // rows and saved with it); without, the root is not listed and has no children.
    SceneObj_cls(const std::string& name, bool listed);
    virtual ~SceneObj_cls();
    SceneObj_cls(const SceneObj_cls&) = delete;
    SceneObj_cls& operator=(const SceneObj_cls&) = delete;

    // The root group's display name, which parents are named by.
    std::string Name() const;

    // Keys the edited values of every child group of the root at the current time.
    virtual void KeyEditedValues();
    // The parent chain and the object's groups at normalised time t into the world pose;
    // false, leaving the pose as it was, when the object is already in `visited`.
    virtual bool EvaluateWorldTransform(double t, int index, std::vector<SceneObj_cls*> visited);
    // The object's own groups at t into the local pose.
    virtual bool EvaluateTransform(double t, int index, std::vector<SceneObj_cls*> visited);

    // Sets the parent-loop flag of `start` when following parent names from `object` comes
    // back to it. With `following` off, `object` is the start and its flag is cleared
    // first. A loop higher up that does not pass the start ends the walk without a flag.
    static void CheckParentLoop(SceneObj_cls* object, bool following, SceneObj_cls* start);

    // Kind, parent name and target mode as undoable edits, then the four groups.
    void CopySettingsFrom(const SceneObj_cls& other);
    // A unit direction for directional lights: target mode 1 points along the translation,
    // any other mode along the rotation's heading (z, turned half a turn) and elevation (y).
    std::array<double, 3> GetDirection(double t);

    // Replaces the root group (the core gives the camera its "Camera Path" root); the group
    // becomes owned here and its owner is this object.
    void SetRootGroup(std::unique_ptr<ParamGroup_cls> root);

    // --- points, paths and POV-Ray text (scene/SceneObjGeometry.cpp) ---
    // The inverse of the object's rotation at t, in `order` (0..5; others do nothing);
    // single precision as the data-box filter expects.
    void RotatePoint(float point[3], double t, RotationAxisOrder order);
    // A world point into the object's frame; about the pivot group's point when given. A
    // zero scale component leaves that coordinate undivided.
    void WorldToLocal(float point[3], double t, ParamGroup_cls* pivot, RotationAxisOrder order);
    // The object's rotation at t, order 0, in double precision.
    void RotateToWorld(float point[3], double t);
    // A point of the object's frame into the world; about the pivot group's point when given.
    void LocalToWorld(float point[3], double t, ParamGroup_cls* pivot);
    // Appends the scale, rotate and translate lines, then the parent's scale and translate
    // lines (not while the parent-loop flag is set). `pivot`: empty or three values.
    void WritePovTransform(std::string& out, double t, std::vector<double> pivot, RotationAxisOrder order);
    // Appends a "matrix <...>" block of the world pose, third axis as stored.
    void WritePovMatrix(std::string& out) const;

    // --- OpenGL (view/SceneObjGL.cpp) ---
    // Multiplies the current matrix by the world frame, then the world scale.
    void MultGLMatrix();
    // Multiplies by the inverse: the inverse scale, then the inverse frame.
    void MultGLInverseMatrix();
    // The translate path as green points over the work area, when the root group is shown
    // in the view; the tracks' current values are left as they were.
    void DrawPath(const TimeLine_cls& timeLine);
    // A wire shape in the world frame: 0 cube, 1 square, 2 sphere, 3 cylinder, others none.
    void DrawGizmo(int shape, float factor);

    // --- ParamGroupObject ---
    bool IsSelected() const override { return selected; }
    void SetSelected(bool on) override { selected = on; }
    void ClearPickMark() override { pickMark = 0; }
    std::int32_t ObjectId() const override { return id; }
    ParamGroup_cls* RootGroup() const override { return rootGroup.get(); }
    std::string ParentName() const override { return ParentObjectName.valueText; }
    void SetParentName(const std::string& name) override { ParentObjectName.valueText = name; }
    bool UsesParentScale() const override { return UseParentScale.value; }
    void SetUseParentScale(bool on) override { UseParentScale.value = on; }
    bool InParentLoop() const override { return parentLoop; }
    int FilterKind() const override { return kind; }

    bool selected = false;
    bool parentLoop = false;      // the parent chain comes back to this object
    std::uint8_t pickMark = 0;    // cleared when a pick selects the object
    std::int32_t id = 0;          // 0 camera, 1 anchor; lights and filters set their own
    std::int32_t kind = -1;       // the filter kind of a filter's object, else -1

    std::unique_ptr<ParamGroup_cls> translateGroup;
    std::unique_ptr<ParamGroup_cls> rotationGroup;
    std::unique_ptr<ParamGroup_cls> scaleGroup;
    std::unique_ptr<ParamGroup_cls> rootGroup;

    ConfItemGroup config;               // no name; items take their defaults
    ConfItemUINT_cls targetMode;        // registered by light sources under their own key
    ConfItemSTR_cls ParentObjectName;   // "ParentObjectName=": "NONE", "" or no match: none
    ConfItemBOOL_cls UseParentScale;    // "UseParentScale=": the parent's scale applies

    Pose worldPose;  // after the parent chain, from EvaluateWorldTransform
    Pose localPose;  // the object alone, from EvaluateTransform

protected:
    // Settings sections: offers the lines after `line` to the configuration group up to the
    // first group header, or up to one of `endLines` (the owner's block ends without a
    // group), which is left in `line`; false, with `line` empty, when the stream ends first.
    bool ReadItemsUpToGroups(std::istream& in, std::string& line,
                             std::initializer_list<const char*> endLines = {});
    // The first of the groups whose block `line` opens reads it; null when none does.
    static ParamGroup_cls* OfferToGroups(std::istream& in, const std::string& line,
                                         std::initializer_list<ParamGroup_cls*> groups);

    // The object frame of rotation values (rx, ry, rz): Rz Ry Rx, angles updated.
    static void FrameFromRotation(Orientation& orientation, double rx, double ry, double rz);
    // Position T (auxiliary vector 0), the frame of rotation R, then scale S.
    static void SetFrame(Pose& pose, const std::vector<double>& T, const std::vector<double>& R,
                         const std::vector<double>& S);
};

// The scene object whose root group's display name is exactly `name`, or none. Walks the
// list the application installs (camera, anchor, the lights in use, the Object filters).
SceneObj_cls* FindSceneObject(const std::string& name);
using SceneObjectList = std::function<std::vector<SceneObj_cls*>()>;
// Returns the previous list.
SceneObjectList SetSceneObjectList(SceneObjectList list);
