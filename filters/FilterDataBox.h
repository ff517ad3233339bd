#pragma once
// The DataBox filter: moves, turns and scales the whole particle data set as one box about
// a pivot, the anchor. The view draws the particles inside the frame of the first valid
// DataBox of the World list and moves its camera into that frame; geometry filters and
// lights follow as "DataBoxInfluence=" says.
#include <memory>

#include "filters/FilterBase.h"
#include "scene/LightSRCCtrl.h"

class Pose;

class FilterDataBoxData_cls : public FilterData_cls, public DataBoxFrame {
public:
    FilterDataBoxData_cls();
    ~FilterDataBoxData_cls() override;

    // The anchor from `extra` (or the source's anchor), then the common copy.
    void CopyFrom(const FilterData_cls& source, const ParamGroup_cls* t = nullptr, const ParamGroup_cls* r = nullptr,
                  const ParamGroup_cls* s = nullptr, const ParamGroup_cls* extra = nullptr) override;

    // The data-box frame at normalised time t into the world pose (MultGLMatrix draws it):
    // a data point p goes to T + A + Rot (S p - A).
    void Evaluate(double t) override;
    // The world pose is the data-box frame, whoever evaluates the filter lists.
    bool EvaluateWorldTransform(double t, int index, std::vector<SceneObj_cls*> visited) override;
    // A camera pose carried into the frame at t: the exact inverse of the frame for the
    // position, the inverse turn for the three axes. Angles and scale stay.
    void TransformCamera(Pose& pose, double t) override;
    // The scene writer's transform of the particles (and objects) at t, about the anchor
    // (filters/FilterDataBoxPov.cpp).
    void WritePovMove(std::string& out, double t) override;

    // The frame at t without storing it.
    Pose FrameAt(double t);
    // What the lights, handles and drawers read; the influence copied from its item.
    const LightDataBox* Record();

    std::unique_ptr<ParamGroup_cls> anchorGroup;  // "Filter Anchor"
    ConfItemUINT_cls DataBoxInfluence;  // "DataBoxInfluence=": 0 particles, 1 + objects, 2 + lights
    ConfItemUINT_cls RotateOrder;       // "RotateOrder=": 0..5, others no rotation

private:
    LightDataBox record;
};

class FilterDataBox_cls : public FilterBase_cls {
public:
    explicit FilterDataBox_cls(FilterCtrl* ownerList);
    FilterDataBoxData_cls* BoxData() const { return static_cast<FilterDataBoxData_cls*>(data.get()); }
};
