#pragma once
// The render attributes of the four particle types, owned by the test, as a frame reads
// them (FrameAttributes holds plain pointers).
#include <array>
#include <memory>

#include "data/SnapFrame.h"
#include "render/GLAttribute.h"

namespace frametest {

struct Attributes {
    std::array<std::unique_ptr<GLAttribute_cls>, 4> owned;
    FrameAttributes pointers{};
    Attributes() {
        for (int t = 0; t < 4; ++t) {
            owned[static_cast<std::size_t>(t)] = std::make_unique<GLAttribute_cls>(nullptr, 0, t);
            pointers[static_cast<std::size_t>(t)] = owned[static_cast<std::size_t>(t)].get();
        }
    }
    GLAttribute_cls& operator[](int t) { return *owned[static_cast<std::size_t>(t)]; }
    // Every type's Color curve on, fed by `depend`.
    void ColorCurvesOn(std::uint32_t depend) {
        for (int t = 0; t < 4; ++t) {
            (*this)[t].Curve(CURVE_COLOR).UseColorCurve.value = true;
            (*this)[t].Curve(CURVE_COLOR).DependType.value = depend;
        }
    }
    // The Color curve of a type set to one constant colour.
    void Constant(int t, float r, float g, float b, float a) {
        ColorCurve_cls& curve = (*this)[t].Curve(CURVE_COLOR);
        curve.ConstantColor.values[0] = r;
        curve.ConstantColor.values[1] = g;
        curve.ConstantColor.values[2] = b;
        curve.ConstantColor.values[3] = a;
    }
};

}  // namespace frametest
