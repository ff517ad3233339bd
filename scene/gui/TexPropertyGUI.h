#pragma once
// The texture dialog: the material and texture settings of one drawable's record, in three
// notebooks. Every entry is bound to an item of the attached record, so an edit writes the
// record at once as an undoable step; with no record the entries are bound to the
// dialog's own placeholder record and disabled, so no entry ever points into a record
// that has gone.
#include <wx/string.h>

#include <array>
#include <cstdint>
#include <string>

#include "core/CommandItem.h"
#include "core/ConfItemGroup.h"
#include "core/HookItem.h"
#include "render/SceneObjTexture.h"
#include "widgets/wxDialogEXKey.h"

class BitmapPanel_cls;
class ColorCurve_cls;
class MultiInputPanel_cls;
class TexPropertyCtrl_cls;
class wxNotebook;

class TexPropertyGUI_cls : public wxDialogEXKey, public HookItem_cls, public TextureRecordView {
public:
    static constexpr RefreshFlags kPageRefreshFlags =
        REFRESH_TEXTURE_EDITOR | REFRESH_UPDATE_FILTERS | REFRESH_REDRAW_VIEWS | REFRESH_ATTRIB_PAGES;
    static constexpr int kFirstNotebookId = 9008;

    // The pages in the order they are added, bound and listed.
    enum Page {
        PAGE_OBJECT,
        PAGE_BILLBOARD,
        PAGE_POINT,
        PAGE_LINE,
        PAGE_TEXTURE,
        PAGE_BUMP_MAP,
        PAGE_MIRROR,
        PAGE_INTERIOR,
        PAGE_PHOTONS,
        PAGE_RECIEVE,
        PAGE_CAST,
        PAGE_COUNT
    };

    TexPropertyGUI_cls(TexPropertyCtrl_cls* controller, wxWindow* parent);
    ~TexPropertyGUI_cls() override;

    // Shows the record (null: none) under "Texture::" and the title.
    void AttachTexture(SceneObjTexture* texture, const wxString& title);
    void BindTexture(SceneObjTexture* texture);
    // ID_REFRESH_TEXTURE_EDITOR: the pages re-read their values and rules.
    void RefreshFromRecord();
    // Each notebook fitted to its pages (FitNotebookToPages).
    void FitNotebooks();

    // Choose the image of a slot (".." or a click on its thumbnail).
    void OnHook0(std::int32_t id, void* data) override;
    // "Default": the draw class's default images.
    void OnHook1(std::int32_t id, void* data) override;
    // "Clear" of a slot, or (data 2) the custom shader editor.
    void OnHook2(std::int32_t id, void* data) override;
    // The time sheet editor.
    void OnHook3(std::int32_t id, void* data) override;
    void OnHook6(std::int32_t id, void* data) override;
    void RecordDestroyed(SceneObjTexture* texture) override;

    // Thumbnail 0 or 1 shows the record's thumbnail of that slot.
    void UpdateTextureSlot(int slot);

    // --- page rules ---
    void UpdateObjectPage();
    void UpdateBillboardPage();
    void UpdatePointPage();
    void UpdateLinePage();
    void UpdateTexturePage();
    void UpdateBumpMapPage();
    void UpdateMirrorPage();
    void UpdateInteriorPage();

    TexPropertyCtrl_cls* controller = nullptr;
    SceneObjTexture* record = nullptr;
    wxString titlePrefix;
    std::array<wxNotebook*, 3> notebooks{};
    std::array<MultiInputPanel_cls*, PAGE_COUNT> pages{};

    // What the entries show while no record is attached.
    ConfItemGroup placeholderGroup;
    SceneObjTexture placeholder;
    // The smooth clipping option when there is no shader manager (tests without GL).
    bool smoothClipFallback = false;

    // The Texture page's pictures of the two slots, and the record's thumbnail names they
    // last showed.
    std::array<BitmapPanel_cls*, 2> thumbnails{};
    std::array<std::string, 2> thumbnailNames;
    // Colour curve swatches: the custom colour (Object page) and the media's Emission,
    // Absorption and Scattering (Interior page).
    wxWindow* customColorButton = nullptr;
    std::array<wxWindow*, 3> mediaButtons{};

    // Entries the binding and the rules address.
    struct ObjectItems {
        int shaderRow = -1, shaderType = -1, dissolve = -1, smoothClip = -1;
        int edgeRow = -1, outlineRow = -1, shininessRow = -1, transmitType = -1, alphaRow = -1;
        int customRow = -1, customParam = -1, editorButton = -1;
    } object;
    struct BillboardItems {
        int shaderRow = -1, gasShader = -1, dissolve = -1, smoothClip = -1, depthMask = -1;
        int alphaClipRow = -1, ambientRow = -1;
    } billboard;
    struct PointItems {
        int shaderRow = -1, pointShader = -1, dissolve = -1, smoothClip = -1, depthMask = -1;
        int sizeRow = -1, distanceBase = -1, baseDistance = -1;
    } point;
    struct LineItems {
        int shaderRow = -1, dissolve = -1, width = -1, smoothClip = -1, depthMask = -1, alphaRow = -1;
    } line;
    struct TextureItems {
        std::array<int, 2> slotRow{-1, -1}, fileName{-1, -1}, browse{-1, -1}, clear{-1, -1}, thumbnail{-1, -1};
        int thumbnailRow = -1, sizeRow = -1, textureSize = -1, defaultButton = -1;
        int interpolationRow = -1, interpolate = -1, wrap = -1;
        int mappingRow = -1, mapping = -1, matrix = -1;
        int translateRow = -1, scaleRow = -1;
        int sequenceRow = -1, useSequence = -1, repeat = -1;
        int offsetRow = -1, offset = -1, length = -1;
        int frameBaseRow = -1, frameBase = -1, editorButton = -1;
    } texturePage;
    struct BumpMapItems {
        std::array<int, 2> pattern{-1, -1}, degreeRow{-1, -1}, scaleRow{-1, -1};
    } bumpMap;
    struct MirrorItems {
        int typeRow = -1, reflectType = -1, minRow = -1, maxRow = -1, fresnelRow = -1, fresnel = -1, conserve = -1;
    } mirror;
    struct InteriorItems {
        int iorRow = -1, mediaRow = -1, emission = -1, absorption = -1;
        int scatterRow = -1, scattering = -1, samples = -1;
    } interior;
    struct PhotonsItems {
        int target = -1, collect = -1;
    } photons;
    struct RecieveItems {
        int lightRow = -1, fog = -1;
    } recieve;
    struct CastItems {
        int shadowRow = -1, castShadow = -1, shadowLength = -1, lightRow = -1;
    } cast;

private:
    MultiInputPanel_cls* NewPage(int notebook);
    // A float entry and a slider of positions 0 to 100 x `top` on one variable.
    static int AddFloatSlider(MultiInputPanel_cls& form, float* value, const char* label, int top);
    // Both entries of a value-slider row on one variable.
    static void RebindValueRow(MultiInputPanel_cls& form, int row, void* value);
    // A colour curve swatch placed in the form (an empty panel where none can be made).
    wxWindow* AddSwatch(MultiInputPanel_cls& form);
    bool* SmoothClipOption();
    // The record the entries point at: the attached one or the placeholder.
    SceneObjTexture& Bound();
    // The custom slot of the current shading type.
    int CustomSlot() const;

    void BuildObjectPage();
    void BuildBillboardPage();
    void BuildPointPage();
    void BuildLinePage();
    void BuildTexturePage();
    void BuildBumpMapPage();
    void BuildMirrorPage();
    void BuildInteriorPage();
    void BuildPhotonsPage();
    void BuildReceivePage();
    void BuildCastPage();
    void BindObjectPage(SceneObjTexture* texture);
    void BindBillboardPage(SceneObjTexture* texture);
    void BindPointPage(SceneObjTexture* texture);
    void BindLinePage(SceneObjTexture* texture);
    void BindTexturePage(SceneObjTexture* texture);
    void BindBumpMapPage(SceneObjTexture* texture);
    void BindMirrorPage(SceneObjTexture* texture);
    void BindInteriorPage(SceneObjTexture* texture);
    void BindPhotonsPage(SceneObjTexture* texture);
    void BindReceivePage(SceneObjTexture* texture);
    void BindCastPage(SceneObjTexture* texture);
    // The slot a ".." button, a thumbnail or a "Clear" button belongs to; -1 none.
    int SlotOfControl(std::int32_t id) const;
    void ClearTextureSlot(int slot);
    // The end of a page's build: its form built, (with `choiceRules`) a choice made on it
    // applying the rules again, the placeholder bound and the rules applied.
    void FinishPage(Page page, bool choiceRules);
    // The page bound to the record (null: the placeholder); its rules (none for Photons,
    // Recieve and Cast).
    void BindPage(Page page, SceneObjTexture* texture);
    void UpdatePage(Page page);
    // Enabled with a record, disabled without; `reread` makes the form show the values.
    void FinishPageBinding(Page page, SceneObjTexture* texture, bool reread);
    void Relayout();
};
