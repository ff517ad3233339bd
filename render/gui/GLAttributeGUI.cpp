/*
 * Builds the settings page for a particle type's render attributes and keeps its rows in step with
 * the chosen modes. BuildPage creates every row once, bound directly to the attribute's values,
 * and UpdateRows then shows those that fit the draw type, alpha type, radius type and billboard
 * shader. Choice events come back through a hook to UpdateRows, while other hooks open the texture
 * editor and the alpha expression editor. The attribute must be set before the page is built and
 * must outlive the form.
 */
#include "render/gui/GLAttributeGUI.h"

#include <wx/event.h>
#include <wx/translation.h>

#include <initializer_list>

#include "core/CommandItem.h"
#include "core/MainMenuId.h"
#include "data/DrawTypes.h"
#include "data/LuaReadSnapData.h"
#include "render/ColorCurve.h"
#include "render/GLAttribute.h"
#include "render/gui/ColorCurveBtn.h"
#include "render/gui/ExpressionSetting.h"
#include "widgets/CommandEvents.h"
#include "widgets/MultiInputPanel.h"

namespace glattributegui {

// The draw types' names in "DrawType=" order.
wxArrayString DrawTypeNames() {
    const char* names[kDrawTypeCount];
    // Taken from the draw type table, so the position in the list equals the value stored in
    // DrawType.
    for (int d = 0; d < kDrawTypeCount; ++d) names[d] = DrawTypeRow(static_cast<std::uint32_t>(d)).name;
    return TranslatedTexts(names, kDrawTypeCount);
}

// The alpha expression is read by the frame builder: redraw and rebuild the frame.
constexpr auto kAlphaExpressionFlags = static_cast<std::int32_t>(REFRESH_FRAME_REBUILD | REFRESH_REDRAW_VIEWS);

// Every entry of the page changes the picture: the views redraw with a rebuilt frame at
// once, and the pages show the value again after an undo.
constexpr RefreshFlags kPageRefreshFlags = REFRESH_ATTRIB_PAGES | REFRESH_REDRAW_VIEWS | REFRESH_FRAME_REBUILD;

}  // namespace glattributegui

void GLAttributeGUI_cls::BuildPage() {
    if (built_) return;
    // Set before any row is made, because UpdateRows at the end of this method does nothing on a
    // page that isn't built.
    built_ = true;
    MultiInputPanel_cls& f = *MakeForm();
    if (attribute == nullptr) {
        // Without an attribute the form is built empty, and a later call returns at the top;
        // setting the attribute afterwards adds no rows.
        f.Build();
        return;
    }
    GLAttribute_cls& a = *attribute;
    SceneObjTexture& texture = a.texture;
    f.refreshFlags = glattributegui::kPageRefreshFlags;
    f.labelWidth = 80;
    f.rowChoiceWidth = 98;

    f.AddRow(3, wxGetTranslation("Type/Quality"));
    AddTranslatedChoice(f, &a.DrawType.value, glattributegui::DrawTypeNames(), "");
    drawQualityItem = AddTranslatedChoice(f, &a.DrawQuality.value, TranslatedTexts({"Low", "Middle", "High"}), "");
    objectIndexItem = f.AddItem(KindIntSpin, &a.ObjectIndex.value, wxString());
    f.SetItemRange(-1, 0, 99, 1);

    // Two blend lists and three shader lists share this row. For a type that sets its mode rows,
    // UpdateRows shows at most one of each.
    f.AddRow(5, wxGetTranslation("Modes"));
    blendTypeItem = AddTranslatedChoice(f, &a.BlendType.value, TranslatedTexts({"AlphaBlend", "Additive"}), "");
    blendTypeObjItem = AddTranslatedChoice(f, &a.BlendTypeObj.value, TranslatedTexts({"AlphaBlend", "Additive"}), "");
    wxArrayString shadings = TranslatedTexts({"original", "Gouroud", "Phong", "Toon", "NormalMap"});
    // The custom entries follow five named ones, so ShaderType 5, 6 and 7 are Custom 0, 1 and 2. A
    // new name put before them would shift the meaning of stored values.
    for (int custom = 0; custom < 3; ++custom) shadings.Add(wxString::Format("%ls %d", wxGetTranslation("Custom"), custom));
    shadingItem = AddTranslatedChoice(f, &texture.ShaderType.value, shadings, "");
    // The widths are form settings changed between items, so moving an item past such a line can
    // change its width.
    f.controlWidth = -1;
    billboardShaderItem = AddTranslatedChoice(
        f, &texture.GasShader.value, TranslatedTexts(GasShaderNames, kGasShaderCount), "");
    pointShaderItem =
        AddTranslatedChoice(f, &texture.PointShader.value, TranslatedTexts(PointShaderNames, kPointShaderCount), "");

    radiusItem = AddTranslatedChoice(f, &a.RadiusType.value, TranslatedTexts({"Use Data", "Constant (unity)"}), "Radius");
    // Two values under one label: the factor for data radii and the one for constant radii are
    // stored apart, and only the one that fits RadiusType is shown.
    radiusFactorItem = f.AddItem(KindFloatText, &a.RadiusFactor.value, wxGetTranslation("Radius Factor"));
    radiusFactorConstItem = f.AddItem(KindFloatText, &a.RadiusFactorForConst.value, wxGetTranslation("Radius Factor"));

    f.controlWidth = 98;
    pointSizeRow = f.AddValueSlider(KindIntText, &a.PointSize.value, wxGetTranslation("Point Size"), -2, -2);
    f.SetItemRange(-5, 1, 50, 1);

    f.rowChoiceWidth = 131;
    f.AddRow(2, wxGetTranslation("Alpha"));
    // The order matters: UpdateRows tests for 1, the dependence on R, and 2, the expression.
    AddTranslatedChoice(f, &a.AlphaType.value,
                        TranslatedTexts({"Constant (unity)", "Depend on R (power -2)", "Expression"}), "");
    f.controlWidth = 65;
    editorItem = f.AddButton(wxID_ANY, wxGetTranslation("Editor"));
    f.controlWidth = 98;

    alphaFactorRow = f.AddValueSlider(KindFloatText, &a.AlphaFactor.value, wxGetTranslation("Alpha Factor"), -2, -2);
    f.SetItemRange(-1, 0, 100, 100);
    alphaFactorObjRow =
        f.AddValueSlider(KindFloatText, &a.AlphaFactorObj.value, wxGetTranslation("Alpha Factor"), -2, -2);
    f.SetItemRange(-1, 0, 100, 100);

    baseMaxRow = f.AddRow(2, wxGetTranslation("Base/Max"));
    f.AddItem(KindFloatText, &a.AlphaDependBase.value, wxString());
    f.AddItem(KindFloatText, &a.AlphaMax.value, wxString());

    for (std::size_t i = 0; i < curveButtons.size(); ++i) {
        // Each button edits a curve owned by the attribute. Curve 0 is the colour; 1, 2 and 3 are
        // ambient, diffuse and specular, as the rows below place them.
        curveButtons[i] = new ColorCurveBtn_cls(&f, a.curves[i].get(), true, true, false);
    }
    f.controlWidth = -1;
    colorRow = f.AddRow(2, wxGetTranslation("Color"));
    f.AddItem(KindWindow, curveButtons[0], wxString());
    scatteringItem = f.AddItem(KindFloatText, &a.GasScattering.value, wxString());
    materialRow = f.AddRow(3, wxGetTranslation("Material"));
    f.AddItem(KindWindow, curveButtons[1], wxGetTranslation("Ambient"));
    f.AddItem(KindWindow, curveButtons[2], wxGetTranslation("Diffuse"));
    f.AddItem(KindWindow, curveButtons[3], wxGetTranslation("Specular"));
    f.AddItem(KindWindow, new wxPanel(&f, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0x280000), wxString());

    f.Build();
    // Connected after Build, once all items exist. The button hook is tied to the editor item,
    // while the choice and mouse hooks are given -1 instead of one item.
    f.AddHook(this, &HookItem_cls::OnHook6, HookChoiceEvent, -1);
    f.AddHook(this, &HookItem_cls::OnHook8, HookMouse, -1);
    f.AddHook(this, &HookItem_cls::OnHook0, HookButton, editorItem);
    UpdateRows();
}

// Works out the visible rows from four settings and does nothing while these are the same as at
// the last layout, so it is cheap to call after any event.
void GLAttributeGUI_cls::UpdateRows() {
    if (attribute == nullptr || !built_) return;
    using namespace glattributegui;
    const GLAttribute_cls& a = *attribute;
    const std::uint32_t d = a.DrawType.value;
    const std::uint32_t alphaType = a.AlphaType.value;
    const std::uint32_t radiusType = a.RadiusType.value;
    const std::uint32_t gasShader = a.texture.GasShader.value;
    // Every setting that a row's visibility depends on must be listed here; a change to one left
    // out would return early and keep the old rows.
    const std::array<std::int64_t, 4> modes{d, alphaType, radiusType, gasShader};
    if (modes == shownModes) return;

    MultiInputPanel_cls& f = *form;
    // Holds back repainting until Thaw, so the rows don't flicker one by one. There must be no
    // return between the two calls.
    f.Freeze();
    const DrawTypeInfo& row = DrawTypeRow(d);
    // Points have a point size where the other types have a radius factor.
    const bool points = row.fastForm == FastDrawForm::Points;
    f.ShowItem(pointSizeRow, points);
    f.ShowItem(radiusFactorItem, !points && radiusType != 1);
    f.ShowItem(radiusFactorConstItem, !points && radiusType == 1);
    f.ShowItem(colorRow, row.colourRow);
    f.ShowItem(materialRow, row.materialRow);
    // Hide draws nothing: its blend and shader rows stay as the type before left them.
    if (!row.keepsModeRows) {
        const bool billboards = row.shaders == DrawShaderList::Billboard;
        // Solid types show the object blend list and other blended types the plain one, the same
        // split that GLAttribute_cls::ApplyBlend makes.
        f.ShowItem(blendTypeItem, row.blended && !row.solid);
        f.ShowItem(blendTypeObjItem, row.solid);
        f.ShowItem(shadingItem, row.shaders == DrawShaderList::Shading);
        f.ShowItem(pointShaderItem, row.shaders == DrawShaderList::Point);
        f.ShowItem(billboardShaderItem, billboards);
        // Scattering is used by billboard shader 1 alone, so its field appears only with that
        // choice.
        f.ShowItem(scatteringItem, billboards && gasShader == 1);
    }
    f.ShowItem(drawQualityItem, !row.objectIndexRow);
    f.ShowItem(objectIndexItem, row.objectIndexRow);
    const bool solid = row.solid;
    // Of the next three rows exactly one is shown. Alpha type 0 with a solid type shows the object
    // factor, while type 1 shows base and maximum for solid and other types alike.
    f.ShowItem(alphaFactorRow, alphaType != 1 && !solid);
    f.ShowItem(alphaFactorObjRow, alphaType != 1 && solid);
    f.ShowItem(baseMaxRow, alphaType == 1);
    // The button is greyed instead of hidden, so the alpha row keeps its layout.
    f.EnableItem(editorItem, alphaType == 2);
    f.Layout();
    f.Thaw();
    // Noted last, once the rows really match these modes.
    shownModes = modes;
}

// Runs for every choice on the page, including those that move no rows; the comparison in
// UpdateRows filters these out.
void GLAttributeGUI_cls::OnHook6(std::int32_t, void*) { UpdateRows(); }

// The hook hands over the mouse event as an untyped pointer. Only a left press counts; it asks the
// top window for the texture editor by menu command, so the page needs no link to that dialog.
void GLAttributeGUI_cls::OnHook8(std::int32_t, void* data) {
    auto* event = static_cast<wxMouseEvent*>(data);
    if (event != nullptr && event->GetEventType() == wxEVT_LEFT_DOWN) SendMenuEventToTop(form, ID_EDIT_ATTRIB_TEXTURE);
}

void GLAttributeGUI_cls::OnHook0(std::int32_t, void*) {
    if (attribute == nullptr) return;
    // The particle variables' text is UTF-8 and is converted explicitly, so it doesn't depend on
    // the system's locale.
    const wxString help = ExpressionHelpHead() + wxString::FromUTF8(ParticleVariablesHelpText()) + "alpha\n" +
                          ExpressionHelpTail("alpha");
    // The result can be ignored: OK has already stored the text as an undo step with the refresh
    // flags, and Cancel changes nothing.
    EditExpressionSetting(form, help, attribute->ExpAlpha.valueText, 15, glattributegui::kAlphaExpressionFlags);
}
