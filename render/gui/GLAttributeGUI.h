#pragma once
// The page of the render attributes of one particle type ("Attrib 0".."3"): a form bound
// directly to the attribute's settings. Its hooks keep the visible rows in step with the
// draw type and the alpha and radius modes, open the alpha expression editor, and point
// the texture editor at this attribute on a press on the page.
#include <array>
#include <cstdint>

#include "core/HookItem.h"
#include "widgets/FormPage.h"

class ColorCurveBtn_cls;
class GLAttribute_cls;

class GLAttributeGUI_cls : public FormPage_cls, public HookItem_cls {
public:
    // Without an attribute the page is an empty form.
    GLAttributeGUI_cls(GLAttribute_cls* edited, wxWindow* notebook) : FormPage_cls(notebook), attribute(edited) {}

    // Fills the form from the attribute's values as they are now; nothing when it is
    // filled. A page nobody has shown yet waits with its form empty.
    void BuildPage();
    bool Built() const { return built_; }
    // Shows, hides and enables the rows for the attribute's modes; nothing when they are
    // the ones last arranged or the form is not filled yet.
    void UpdateRows();

    // The alpha expression editor (Editor button).
    void OnHook0(std::int32_t id, void* data) override;
    // A choice changed.
    void OnHook6(std::int32_t id, void* data) override;
    // A left press on the page points the texture editor at this attribute.
    void OnHook8(std::int32_t id, void* data) override;

    GLAttribute_cls* attribute = nullptr;

    // Form indices of the rows and items UpdateRows arranges.
    int colorRow = -1;
    int materialRow = -1;
    int drawQualityItem = -1;
    int objectIndexItem = -1;
    int alphaFactorRow = -1;
    int alphaFactorObjRow = -1;
    int baseMaxRow = -1;
    int radiusItem = -1;
    int pointSizeRow = -1;
    int radiusFactorItem = -1;
    int radiusFactorConstItem = -1;
    int blendTypeObjItem = -1;
    int blendTypeItem = -1;
    int shadingItem = -1;
    int billboardShaderItem = -1;
    int pointShaderItem = -1;
    int scatteringItem = -1;
    int editorItem = -1;
    // Color, Ambient, Diffuse, Specular.
    std::array<ColorCurveBtn_cls*, 4> curveButtons{};

    // DrawType, AlphaType, RadiusType and GasShader the rows were last arranged for.
    std::array<std::int64_t, 4> shownModes{-1, -1, -1, -1};

private:
    bool built_ = false;
};
