#include "view/ShaderCtrl.h"

#include <string>

ShaderCtrl_cls* TheShaderCtrl = nullptr;

ShaderCtrl_cls::ShaderCtrl_cls() : Group("ShaderCtrl", true) {
    for (int i = 0; i < kCustomSlots; ++i) {
        Group.Add(CustomShaderString[i], "CustomShaderString0" + std::to_string(i) + "=",
                  "//Custum Shader. Template is GL/CustomBase.frag");
    }
}
