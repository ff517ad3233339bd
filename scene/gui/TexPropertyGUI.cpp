/*
 * Shows one texture record on pages spread over three notebooks, with a placeholder record behind
 * the entries while none is attached. Attaching a record stores it, points its dialog link back
 * here, binds the pages to its variables and then runs the rules that show, hide or enable rows.
 * The rules read the stored record, not an argument, so it has to be set before binding. A choice
 * made on a page comes back through a hook that names the page, reruns the rules it affects and
 * fits the window again. A record being destroyed sends the entries back to the placeholder.
 */
#include "scene/gui/TexPropertyGUI.h"

#include <wx/artprov.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/translation.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>

#include "core/MainMenuId.h"
#include "data/DrawTypes.h"
#include "scene/gui/TexPropertyCtrl.h"
#include "view/ShaderCtrl.h"
#include "view/ViewState.h"
#include "widgets/ArtIds.h"
#include "widgets/CommandEvents.h"
#include "widgets/CurveSwatch.h"
#include "widgets/MultiInputPanel.h"
#include "widgets/WindowPlacement.h"

namespace {

// The Object page's "Editor" button tells its hook apart by this number.
void* const kCustomEditorData = reinterpret_cast<void*>(static_cast<std::intptr_t>(2));

// Translated at the first call and reused after that, so the language must be set before the first
// page is built.
const wxArrayString& DissolveTexts() {
    static const wxArrayString texts = TranslatedTexts({"No Dissolve", "Dissolve", "Dissolve Full"});
    return texts;
}

const wxArrayString& DepthMaskTexts() {
    static const wxArrayString texts = TranslatedTexts({"do not use", "use"});
    return texts;
}

}  // namespace

TexPropertyGUI_cls::TexPropertyGUI_cls(TexPropertyCtrl_cls* owner, wxWindow* parent)
    : wxDialogEXKey(parent, wxGetTranslation("Texture"), wxDefaultPosition, wxDefaultSize,
                    wxArtProvider::GetBitmap(wxART_TEXTURE, wxART_FRAME_ICON), wxDEFAULT_DIALOG_STYLE, "dialogBox"),
      controller(owner),
      titlePrefix(wxGetTranslation("Texture::")),
      placeholderGroup("", true) {
    // The entries need variables to point at even with no record attached. The placeholder must be
    // filled before the pages are built, because they bind to it straight away.
    placeholder.InitConfig(placeholderGroup, TEXTURE_PARTICLES, "");
    // The record's defaults, but for these.
    placeholder.UseDepthMaskPoint.value = 0;
    placeholder.UseDepthMaskLine.value = 0;
    placeholder.AlphaClipping.value = 0.0f;
    placeholder.TextureWrap.value = 1;
    placeholder.ImgSeqLength.value = 0;
    placeholder.TexFormat0.valueText.clear();
    placeholder.TexFormat1.valueText.clear();

    auto* column = new wxBoxSizer(wxVERTICAL);
    for (int n = 0; n < 3; ++n) {
        notebooks[static_cast<size_t>(n)] =
            new wxNotebook(this, kFirstNotebookId + n, wxDefaultPosition, wxDefaultSize, 0, "notebook");
    }
    BuildObjectPage();
    BuildBillboardPage();
    BuildPointPage();
    BuildLinePage();
    BuildTexturePage();
    BuildBumpMapPage();
    BuildMirrorPage();
    BuildInteriorPage();
    BuildPhotonsPage();
    BuildReceivePage();
    BuildCastPage();

    const char* const titles[PAGE_COUNT] = {"Object", "Billboard", "Point",  "Line",    "Texture", "Bump Map",
                                            "Mirror", "Interior",  "Photons", "Recieve", "Cast"};
    for (int p = 0; p < PAGE_COUNT; ++p) {
        // The notebook chosen here must be the one the page was given in NewPage, as a notebook
        // page has to be that notebook's child. The first four titles go to notebook 0, Texture to
        // Interior to 1 and the rest to 2.
        const int notebook = p < PAGE_TEXTURE ? 0 : (p < PAGE_PHOTONS ? 1 : 2);
        notebooks[static_cast<size_t>(notebook)]->AddPage(pages[static_cast<size_t>(p)], wxGetTranslation(titles[p]),
                                                          false);
    }
    for (wxNotebook* notebook : notebooks) column->Add(notebook, 0, wxEXPAND, 0);
    SetSizer(column);
    Fit();
    // Sets the unselected title and leaves the pages disabled. Binding refits the notebooks, so
    // the dialog is fitted once more afterwards.
    AttachTexture(nullptr, wxString());
    Fit();
}

// Both links are cut so that neither the record nor the controller keeps a pointer to the
// destroyed window. The controller's destructor clears the pointer held here if it goes first.
TexPropertyGUI_cls::~TexPropertyGUI_cls() {
    if (record) record->dialog = nullptr;
    if (controller) controller->DialogGone();
}

MultiInputPanel_cls* TexPropertyGUI_cls::NewPage(int notebook) {
    auto* form = new MultiInputPanel_cls(notebooks[static_cast<size_t>(notebook)]);
    form->labelWidth = 120;
    form->rowChoiceWidth = 120;
    form->controlWidth = -1;
    form->refreshFlags = kPageRefreshFlags;
    form->undoMode = UndoValueSteps;
    return form;
}

// The option belongs to the shader control rather than to a record, so the shading pages share one
// variable and their Bind methods leave its entries alone. Without a shader control the fallback
// member supplies an address to bind.
bool* TexPropertyGUI_cls::SmoothClipOption() {
    return TheShaderCtrl ? &TheShaderCtrl->smoothClippingOption : &smoothClipFallback;
}

// Returns the row number, from which RebindValueRow finds the two entries. A top of 1 sets a range
// of 0 to 100.
int TexPropertyGUI_cls::AddFloatSlider(MultiInputPanel_cls& form, float* value, const char* label, int top) {
    const int row = form.AddValueSlider(KindFloatText, value, wxGetTranslation(label), -2, -2);
    form.SetItemRange(-1, 0, 100 * top, 100);
    return row;
}

// A value row holds two entries on one variable, at the next two numbers: row 12 has 13 and 14.
// Both must move together, or one would go on editing the old record. The pointer is untyped, so
// it must have the type the row was built with.
void TexPropertyGUI_cls::RebindValueRow(MultiInputPanel_cls& form, int row, void* value) {
    form.RebindItem(row + 1, value);
    form.RebindItem(row + 2, value);
}

wxWindow* TexPropertyGUI_cls::AddSwatch(MultiInputPanel_cls& form) {
    wxWindow* swatch = MakeCurveSwatch(&form, nullptr, true, false, false);
    // Where nothing installed the swatch (a test of the pages alone), an empty panel of its
    // height keeps the row's places.
    if (swatch == nullptr) swatch = new wxPanel(&form, wxID_ANY, wxDefaultPosition, wxSize(-1, 20));
    form.AddItem(KindWindow, swatch, wxString());
    return swatch;
}

SceneObjTexture& TexPropertyGUI_cls::Bound() { return record ? *record : placeholder; }

int TexPropertyGUI_cls::CustomSlot() const {
    const SceneObjTexture& bound = record ? *record : placeholder;
    // Shader types 5, 6 and 7 are custom slots 0, 1 and 2. Other types are clamped, so type 3
    // gives -2 and then slot 0, which keeps the array index in range. The cast comes before the
    // subtraction to let the result go negative.
    const int slot = static_cast<int>(bound.ShaderType.value) - 5;
    return std::clamp(slot, 0, 2);
}

// ---- the shading pages ------------------------------------------------------------------

void TexPropertyGUI_cls::BuildObjectPage() {
    MultiInputPanel_cls& form = *(pages[PAGE_OBJECT] = NewPage(0));
    SceneObjTexture& p = placeholder;
    // The list position is the stored shader type: five fixed names take 0 to 4, so the custom
    // shaders added by the loop take 5 to 7. The slot arithmetic and UpdateObjectPage depend on
    // this order.
    wxArrayString shaders = TranslatedTexts({"original", "Gouroud", "Phong", "Toon", "NormalMap"});
    for (int k = 0; k < 3; ++k) shaders.Add(wxString::Format("%s %d", wxGetTranslation("Custom"), k));

    object.shaderRow = form.AddRow(2, wxGetTranslation("Shader"));
    object.shaderType = AddTranslatedChoice(form, &p.ShaderType.value, shaders, "");
    object.dissolve = AddTranslatedChoice(form, &p.UseDissolveObj.value, DissolveTexts(), "");
    object.smoothClip = form.AddItem(KindCheck, SmoothClipOption(), wxGetTranslation("Smooth Clip"));
    object.edgeRow = AddFloatSlider(form, &p.CartoonBold.value, "Edge threshold", 1);
    object.outlineRow = AddFloatSlider(form, &p.OutlineBold.value, "Outline Width", 1);
    object.shininessRow = form.AddValueSlider(KindIntSpin, &p.Shininess.value, wxGetTranslation("Shininess"), -2, -2);
    form.SetItemRange(-5, 0, 100, 1);
    object.transmitType =
        AddTranslatedChoice(form, &p.TransmitType.value, TranslatedTexts({"no transmit", "transmit", "filtered"}), "Transmit Type");
    object.alphaRow = AddFloatSlider(form, &p.Alpha.value, "Alpha", 1);
    object.customRow = form.AddRow(3, wxGetTranslation("Custom Shader"));
    customColorButton = AddSwatch(form);
    object.customParam = form.AddItem(KindFloatText, &p.CustomParam[0].value, wxString());
    object.editorButton = form.AddButton(-1, wxGetTranslation("Editor"));
    FinishPage(PAGE_OBJECT, true);
    // The data value is what sends this button to the shader editor in OnHook2; with other data
    // the click is taken as a texture slot to clear.
    form.AddHook(this, &HookItem_cls::OnHook2, HookButton, object.editorButton, kCustomEditorData);
}

void TexPropertyGUI_cls::BuildBillboardPage() {
    MultiInputPanel_cls& form = *(pages[PAGE_BILLBOARD] = NewPage(0));
    SceneObjTexture& p = placeholder;
    billboard.shaderRow = form.AddRow(2, wxGetTranslation("Shader"));
    billboard.gasShader = AddTranslatedChoice(form, &p.GasShader.value,
                                    TranslatedTexts(GasShaderNames, kGasShaderCount), "");
    billboard.dissolve = AddTranslatedChoice(form, &p.UseDissolve.value, DissolveTexts(), "");
    billboard.smoothClip = form.AddItem(KindCheck, SmoothClipOption(), wxGetTranslation("Smooth Clip"));
    billboard.depthMask = AddTranslatedChoice(form, &p.UseDepthMask.value, DepthMaskTexts(), "Depth Mask");
    billboard.alphaClipRow = AddFloatSlider(form, &p.AlphaClipping.value, "Alpha Clipping", 1);
    billboard.ambientRow = AddFloatSlider(form, &p.ScatterAmbient.value, "Ambient Factor", 1);
    FinishPage(PAGE_BILLBOARD, true);
}

void TexPropertyGUI_cls::BuildPointPage() {
    MultiInputPanel_cls& form = *(pages[PAGE_POINT] = NewPage(0));
    SceneObjTexture& p = placeholder;
    point.shaderRow = form.AddRow(2, wxGetTranslation("Shader"));
    point.pointShader = AddTranslatedChoice(form, &p.PointShader.value, TranslatedTexts(PointShaderNamesTextureDialog, kPointShaderCount), "");
    point.dissolve = AddTranslatedChoice(form, &p.UseDissolvePoint.value,
                               TranslatedTexts({"No Dissolve", "Dissolve", "Dissolve Full", "Dissolve Particle"}), "");
    point.smoothClip = form.AddItem(KindCheck, SmoothClipOption(), wxGetTranslation("Smooth Clip"));
    point.depthMask = AddTranslatedChoice(form, &p.UseDepthMaskPoint.value, DepthMaskTexts(), "Depth Mask");
    point.sizeRow = form.AddRow(2, wxGetTranslation("Size Dependency"));
    point.distanceBase = form.AddItem(KindCheck, &p.DistantDependent.value, wxGetTranslation("Distance base"));
    point.baseDistance = form.AddItem(KindFloatText, &p.BaseDistance.value, wxString());
    FinishPage(PAGE_POINT, true);
}

void TexPropertyGUI_cls::BuildLinePage() {
    MultiInputPanel_cls& form = *(pages[PAGE_LINE] = NewPage(0));
    SceneObjTexture& p = placeholder;
    line.shaderRow = form.AddRow(2, wxString::Format("%s/%s", wxGetTranslation("Shader"), wxGetTranslation("Width")));
    line.dissolve = AddTranslatedChoice(form, &p.UseDissolveLine.value, DissolveTexts(), "");
    line.width = form.AddItem(KindIntText, &p.WidthLine.value, wxString());
    line.smoothClip = form.AddItem(KindCheck, SmoothClipOption(), wxGetTranslation("Smooth Clip"));
    line.depthMask = AddTranslatedChoice(form, &p.UseDepthMaskLine.value, DepthMaskTexts(), "Depth Mask");
    line.alphaRow = AddFloatSlider(form, &p.AlphaLine.value, "Alpha", 1);
    FinishPage(PAGE_LINE, true);
}

// The form is built before hooks and bindings are added, and the page starts on the placeholder
// with its entries disabled. Handing &form to the hook lets one OnHook6 serve several pages, since
// it compares that pointer with pages.
void TexPropertyGUI_cls::FinishPage(Page page, bool choiceRules) {
    MultiInputPanel_cls& form = *pages[static_cast<size_t>(page)];
    form.Build();
    if (choiceRules) form.AddHook(this, &HookItem_cls::OnHook6, HookChoiceEvent, -1, &form);
    BindPage(page, nullptr);
    UpdatePage(page);
}

void TexPropertyGUI_cls::BindPage(Page page, SceneObjTexture* texture) {
    switch (page) {
    case PAGE_OBJECT: BindObjectPage(texture); break;
    case PAGE_BILLBOARD: BindBillboardPage(texture); break;
    case PAGE_POINT: BindPointPage(texture); break;
    case PAGE_LINE: BindLinePage(texture); break;
    case PAGE_TEXTURE: BindTexturePage(texture); break;
    case PAGE_BUMP_MAP: BindBumpMapPage(texture); break;
    case PAGE_MIRROR: BindMirrorPage(texture); break;
    case PAGE_INTERIOR: BindInteriorPage(texture); break;
    case PAGE_PHOTONS: BindPhotonsPage(texture); break;
    case PAGE_RECIEVE: BindReceivePage(texture); break;
    case PAGE_CAST: BindCastPage(texture); break;
    case PAGE_COUNT: break;
    }
}

void TexPropertyGUI_cls::UpdatePage(Page page) {
    switch (page) {
    case PAGE_OBJECT: UpdateObjectPage(); break;
    case PAGE_BILLBOARD: UpdateBillboardPage(); break;
    case PAGE_POINT: UpdatePointPage(); break;
    case PAGE_LINE: UpdateLinePage(); break;
    case PAGE_TEXTURE: UpdateTexturePage(); break;
    case PAGE_BUMP_MAP: UpdateBumpMapPage(); break;
    case PAGE_MIRROR: UpdateMirrorPage(); break;
    case PAGE_INTERIOR: UpdateInteriorPage(); break;
    default: break;  // the other pages have no rules
    }
}

// Enables or disables the whole page, so it has to run before the page's rules; the other way
// round it would switch on entries the rules had just disabled. With reread false the entries
// point at new variables but keep showing the old values.
void TexPropertyGUI_cls::FinishPageBinding(Page page, SceneObjTexture* texture, bool reread) {
    MultiInputPanel_cls& form = *pages[static_cast<size_t>(page)];
    form.EnableAll(texture != nullptr);
    if (reread) form.RefreshAll();
}

void TexPropertyGUI_cls::BindObjectPage(SceneObjTexture* texture) {
    MultiInputPanel_cls& form = *pages[PAGE_OBJECT];
    SceneObjTexture& r = texture ? *texture : placeholder;
    form.RebindItem(object.shaderType, &r.ShaderType.value);
    form.RebindItem(object.dissolve, &r.UseDissolveObj.value);
    RebindValueRow(form, object.edgeRow, &r.CartoonBold.value);
    RebindValueRow(form, object.outlineRow, &r.OutlineBold.value);
    RebindValueRow(form, object.shininessRow, &r.Shininess.value);
    form.RebindItem(object.transmitType, &r.TransmitType.value);
    RebindValueRow(form, object.alphaRow, &r.Alpha.value);
    // Worked out from r and not through CustomSlot, which reads record: the page must follow the
    // texture it was handed. Type 6 selects slot 1, with its parameter and its curve.
    const auto slot = static_cast<size_t>(std::clamp(static_cast<int>(r.ShaderType.value) - 5, 0, 2));
    form.RebindItem(object.customParam, &r.CustomParam[slot].value);
    ShowSwatchCurve(customColorButton, texture ? texture->customCurves[slot].get() : nullptr);
    FinishPageBinding(PAGE_OBJECT, texture, true);
}

void TexPropertyGUI_cls::BindBillboardPage(SceneObjTexture* texture) {
    MultiInputPanel_cls& form = *pages[PAGE_BILLBOARD];
    SceneObjTexture& r = texture ? *texture : placeholder;
    form.RebindItem(billboard.gasShader, &r.GasShader.value);
    form.RebindItem(billboard.dissolve, &r.UseDissolve.value);
    form.RebindItem(billboard.depthMask, &r.UseDepthMask.value);
    RebindValueRow(form, billboard.alphaClipRow, &r.AlphaClipping.value);
    RebindValueRow(form, billboard.ambientRow, &r.ScatterAmbient.value);
    FinishPageBinding(PAGE_BILLBOARD, texture, true);
}

void TexPropertyGUI_cls::BindPointPage(SceneObjTexture* texture) {
    MultiInputPanel_cls& form = *pages[PAGE_POINT];
    SceneObjTexture& r = texture ? *texture : placeholder;
    form.RebindItem(point.pointShader, &r.PointShader.value);
    form.RebindItem(point.dissolve, &r.UseDissolvePoint.value);
    form.RebindItem(point.depthMask, &r.UseDepthMaskPoint.value);
    form.RebindItem(point.distanceBase, &r.DistantDependent.value);
    form.RebindItem(point.baseDistance, &r.BaseDistance.value);
    // Without a record the page keeps showing the last record's values, disabled.
    FinishPageBinding(PAGE_POINT, texture, texture != nullptr);
}

void TexPropertyGUI_cls::BindLinePage(SceneObjTexture* texture) {
    MultiInputPanel_cls& form = *pages[PAGE_LINE];
    SceneObjTexture& r = texture ? *texture : placeholder;
    form.RebindItem(line.dissolve, &r.UseDissolveLine.value);
    form.RebindItem(line.width, &r.WidthLine.value);
    form.RebindItem(line.depthMask, &r.UseDepthMaskLine.value);
    RebindValueRow(form, line.alphaRow, &r.AlphaLine.value);
    FinishPageBinding(PAGE_LINE, texture, texture != nullptr);
}

void TexPropertyGUI_cls::UpdateObjectPage() {
    MultiInputPanel_cls& form = *pages[PAGE_OBJECT];
    const SceneObjTexture& r = Bound();
    // True for an attached record that is not made of lines; otherwise the conditional rows are
    // all hidden. Shader 6 with TransmitType 0 shows the custom row and smooth clip and hides
    // edge, outline and alpha.
    const bool f = record != nullptr && record->drawClass != TEXTURE_LINES;
    const std::uint32_t s = r.ShaderType.value;
    form.ShowItem(object.edgeRow, f && s == 3);
    form.ShowItem(object.outlineRow, f && s == 3);
    form.ShowItem(object.alphaRow, f && r.TransmitType.value != 0);
    form.ShowItem(object.customRow, f && s >= 5 && s <= 7);
    form.EnableItem(object.shaderRow, f);
    form.EnableItem(object.shininessRow, f);
    form.EnableItem(object.transmitType, f);
    form.ShowItem(object.smoothClip, f && s != 0);
}

void TexPropertyGUI_cls::UpdateBillboardPage() {
    MultiInputPanel_cls& form = *pages[PAGE_BILLBOARD];
    const bool attached = record != nullptr;
    // Showing depends on the chosen shader, enabling on the draw class: a record that is not
    // TEXTURE_PARTICLES still shows its rows but has the shader row and depth mask disabled.
    // GasShader 1 shows clipping, ambient and smooth clip, 2 drops the ambient row and 0 hides all
    // three.
    const bool e = attached && record->drawClass == TEXTURE_PARTICLES;
    const std::uint32_t g = Bound().GasShader.value;
    form.EnableItem(billboard.shaderRow, e);
    form.EnableItem(billboard.depthMask, e);
    form.ShowItem(billboard.alphaClipRow, attached && g != 0);
    form.ShowItem(billboard.ambientRow, attached && g == 1);
    form.ShowItem(billboard.smoothClip, attached && g != 0);
}

void TexPropertyGUI_cls::UpdatePointPage() {
    MultiInputPanel_cls& form = *pages[PAGE_POINT];
    const bool attached = record != nullptr;
    // Same split as on the billboard page. PointShader 2 is the one value that brings up the size
    // row, while smooth clip appears for any value but 0.
    const bool e = attached && record->drawClass == TEXTURE_PARTICLES;
    const std::uint32_t p = Bound().PointShader.value;
    form.EnableItem(point.shaderRow, e);
    form.EnableItem(point.depthMask, e);
    form.ShowItem(point.sizeRow, attached && p == 2);
    form.ShowItem(point.smoothClip, attached && p != 0);
}

void TexPropertyGUI_cls::UpdateLinePage() {
    MultiInputPanel_cls& form = *pages[PAGE_LINE];
    // No row is hidden on this page: the entries listed below are disabled unless the record draws
    // lines or sticks.
    const bool e = record != nullptr && (record->drawClass == TEXTURE_LINES || record->drawClass == TEXTURE_STICKS);
    for (int item : {line.shaderRow, line.smoothClip, line.depthMask, line.alphaRow}) form.EnableItem(item, e);
}

// ---- attaching, binding, refreshing ------------------------------------------------------

void TexPropertyGUI_cls::AttachTexture(SceneObjTexture* texture, const wxString& title) {
    if (record) record->dialog = nullptr;
    if (texture) {
        SetTitle(titlePrefix + title);
        // Stored before BindTexture, because the Update methods it runs read record and would
        // otherwise judge the old one.
        record = texture;
        texture->dialog = this;
        BindTexture(texture);
        Layout();
        Relayout();
        return;
    }
    SetTitle(titlePrefix + wxGetTranslation("Not selected"));
    record = nullptr;
    BindTexture(nullptr);
}

void TexPropertyGUI_cls::BindTexture(SceneObjTexture* texture) {
    // Painting is held until the pages are bound and fitted; each Freeze needs its Thaw, so an
    // early return between them would leave the window frozen.
    Freeze();
    // Every page bound before any rule runs: a page's rules read other pages' entries.
    for (int page = 0; page < PAGE_COUNT; ++page) BindPage(static_cast<Page>(page), texture);
    for (int page = 0; page < PAGE_COUNT; ++page) UpdatePage(static_cast<Page>(page));
    FitNotebooks();
    Thaw();
}

// Ignores a record the dialog is not showing. With record already null, AttachTexture does not
// write to the dialog link of the one being destroyed.
void TexPropertyGUI_cls::RecordDestroyed(SceneObjTexture* texture) {
    if (texture != record) return;
    // Every entry goes back to its placeholder before the record's items are freed.
    record = nullptr;
    AttachTexture(nullptr, wxString());
}

void TexPropertyGUI_cls::RefreshFromRecord() {
    pages[PAGE_OBJECT]->RefreshAll();
    pages[PAGE_BILLBOARD]->RefreshAll();
    for (size_t p = PAGE_TEXTURE; p < PAGE_COUNT; ++p) pages[p]->RefreshAll();
    UpdateObjectPage();
    UpdateBillboardPage();
    UpdatePointPage();
    FitNotebooks();
    Layout();
    if (record == nullptr) return;
    for (int slot = 0; slot < 2; ++slot) {
        // A slot is updated only if the record's thumbnail name differs from the one held here, so
        // an ordinary value refresh skips slots whose image is unchanged.
        if (record->thumbnailNames[static_cast<size_t>(slot)] != thumbnailNames[static_cast<size_t>(slot)]) {
            UpdateTextureSlot(slot);
        }
    }
}

void TexPropertyGUI_cls::FitNotebooks() {
    for (wxNotebook* notebook : notebooks) FitNotebookToPages(notebook);
}

void TexPropertyGUI_cls::Relayout() {
    GetSizer()->Layout();
    GetSizer()->Fit(this);
    Refresh();
}

// The data pointer is the form that FinishPage registered, compared with pages to find whose rules
// to rerun. Some choices reach further: the mirror and object pages also update the interior page.
// A choice on the line page just refits the window.
void TexPropertyGUI_cls::OnHook6(std::int32_t, void* data) {
    auto* page = static_cast<MultiInputPanel_cls*>(data);
    if (page == pages[PAGE_TEXTURE]) {
        UpdateTexturePage();
    } else if (page == pages[PAGE_MIRROR]) {
        UpdateMirrorPage();
        UpdateInteriorPage();
    } else if (page == pages[PAGE_BUMP_MAP]) {
        UpdateBumpMapPage();
    } else if (page == pages[PAGE_OBJECT]) {
        // A new shader type may mean another custom slot: going from Custom 0 to Custom 2 moves
        // the entry from CustomParam[0] to CustomParam[2] and swaps the curve. Without a record
        // the entry stays on the placeholder.
        if (record) {
            MultiInputPanel_cls& form = *pages[PAGE_OBJECT];
            const auto slot = static_cast<size_t>(CustomSlot());
            form.RebindItem(object.customParam, &record->CustomParam[slot].value);
            form.Item(object.customParam).Refresh();
            ShowSwatchCurve(customColorButton, record->customCurves[slot].get());
        }
        UpdateInteriorPage();
        UpdateObjectPage();
    } else if (page == pages[PAGE_BILLBOARD]) {
        UpdateBillboardPage();
    } else if (page == pages[PAGE_POINT]) {
        UpdatePointPage();
    }
    // Rules may have shown or hidden rows, so the notebooks are refitted first and the dialog
    // around them second.
    FitNotebooks();
    Relayout();
}

void TexPropertyGUI_cls::OnHook2(std::int32_t id, void* data) {
    if (data != kCustomEditorData) {
        ClearTextureSlot(SlotOfControl(id));
        return;
    }
    if (record == nullptr) return;
    // Not clamped as CustomSlot does: type 3 gives -2 and must open no editor, whereas clamping
    // would open slot 0.
    const int slot = static_cast<int>(record->ShaderType.value) - 5;
    // Compiling follows only when EditCustomShader returns true; the redraw and the refresh flag
    // below happen either way.
    if (TheShaderCtrl && slot >= 0 && slot <= 2 && TheShaderCtrl->EditCustomShader(this, slot)) {
        TheShaderCtrl->CompileCustomShader(this, slot);
    }
    SendMenuEventToOwner(this, ID_REDRAW_VIEWS);
    TextureEditorRefreshPending = true;
}
