#pragma once
// The particles the POV-Ray tests render: a type drawn as spheres of one pure red (no
// specular highlight), and a frame whose first particle, of radius 3 at the origin,
// covers the view centre while the others lie small on a ring far behind it.
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "data/SnapData.h"
#include "data/SnapFrame.h"
#include "render/ColorCurve.h"
#include "render/GLAttribute.h"
#include "render/SortKeys.h"

namespace tv3test {

// Spheres of constant red: ambient and diffuse red, specular black.
inline void DrawAsRedSpheres(GLAttribute_cls& type) {
    type.DrawType.value = 2;
    for (int slot : {CURVE_AMBIENT, CURVE_DIFFUSE, CURVE_SPECULAR}) {
        ColorCurve_cls& curve = type.Curve(slot);
        curve.UseColorCurve.value = false;
        const float red[4] = {slot == CURVE_SPECULAR ? 0.0f : 1.0f, 0, 0, 1};
        for (int k = 0; k < 4; ++k) curve.ConstantColor.values[static_cast<std::size_t>(k)] = red[k];
    }
}

struct RedParticleFrame {
    struct Release {
        void operator()(SnapFrame_cls* frame) const { SnapFrame_cls::Release(frame); }
    };
    std::unique_ptr<SnapData_cls> snap;
    std::unique_ptr<SnapFrame_cls, Release> frame;
    std::vector<SortKey> drawList;  // every particle, in index order

    void Clear() {
        frame.reset();
        snap.reset();
        drawList.clear();
    }

    // n particles of type 0, drawn with the data's radius as red spheres; false when the
    // snapshot or the frame could not be made.
    bool Build(std::int64_t n, GLAttribute_cls& type0, const FrameAttributes& attributes) {
        Clear();
        snap = std::make_unique<SnapData_cls>();
        snap->HasRadius = 1;
        if (!snap->Allocate(n)) return false;
        for (std::int64_t i = 0; i < n; ++i) {
            const double angle = static_cast<double>(i) * 0.37;
            snap->Positions[3 * i] = i == 0 ? 0.0f : static_cast<float>(40.0 * std::cos(angle));
            snap->Positions[3 * i + 1] = i == 0 ? 0.0f : static_cast<float>(40.0 * std::sin(angle));
            snap->Positions[3 * i + 2] = i == 0 ? 0.0f : -30.0f;
            snap->Radius[i] = i == 0 ? 3.0f : 0.05f;
            snap->Types[i] = 0;
        }
        DrawAsRedSpheres(type0);
        type0.RadiusType.value = 0;
        type0.RadiusFactor.value = 1.0f;
        FrameSettings settings;
        settings.classify = 0;
        frame.reset(SnapFrame_cls::Build(snap.get(), attributes, 0.0f, 1, 0.0, 0, true, settings));
        if (!frame) return false;
        drawList.resize(static_cast<std::size_t>(n));
        for (std::int32_t i = 0; i < n; ++i) drawList[static_cast<std::size_t>(i)] = {i, 0.0f, 4096};
        return true;
    }
};

}  // namespace tv3test
