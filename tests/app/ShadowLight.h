#pragma once
// Stencil shadows cast by the first light alone while the object lives; the lights and the
// shadow type as they were once it is gone.
#include <cstdint>

#include "render/ShadowSettings.h"
#include "scene/LightSRCCtrl.h"

namespace apptest {

class StencilShadowLight {
public:
    explicit StencilShadowLight(LightSRCCtrl_cls& lights)
        : lights_(lights),
          count_(lights.LightNumber.value),
          enable_(lights.lights[0]->Enable.value),
          cast_(lights.lights[0]->CastShadow.value),
          shadowType_(TheShadowSettings().ShadowType.value) {
        lights.LightNumber.value = 1;
        lights.lights[0]->Enable.value = true;
        lights.lights[0]->CastShadow.value = true;
        TheShadowSettings().ShadowType.value = 1;
    }
    ~StencilShadowLight() {
        lights_.LightNumber.value = count_;
        lights_.lights[0]->Enable.value = enable_;
        lights_.lights[0]->CastShadow.value = cast_;
        TheShadowSettings().ShadowType.value = shadowType_;
    }
    StencilShadowLight(const StencilShadowLight&) = delete;
    StencilShadowLight& operator=(const StencilShadowLight&) = delete;

private:
    LightSRCCtrl_cls& lights_;
    std::int32_t count_;
    bool enable_;
    bool cast_;
    std::uint32_t shadowType_;
};

}  // namespace apptest
