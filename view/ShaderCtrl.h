#pragma once
// The shader manager's settings, block "ShaderCtrl": the three custom shader texts. Still
// missing: programs, compilation and the uniform registry.
#include <array>

#include "core/ConfItem.h"
#include "core/ConfItemGroup.h"

class ShaderCtrl_cls {
public:
    static constexpr int kCustomSlots = 3;

    ShaderCtrl_cls();

    ConfItemGroup Group;
    std::array<ConfItemSTR_cls, kCustomSlots> CustomShaderString;
};

// The process-wide shader manager (not owned by the core); null until start-up makes it.
extern ShaderCtrl_cls* TheShaderCtrl;
