#pragma once
// The texture dialog: the material and texture settings of one drawable's record, in three
// notebooks. Every entry is bound to an item of the attached record, so an edit writes the
// record at once as an undoable step; with no record the entries are bound to the
// dialog's own placeholder record and disabled, so no entry ever points into a record
// that has gone.
#include <wx/string.h>

#include <array>
#include <cstdint>

#include "core/ConfItemGroup.h"
#include "core/HookItem.h"
#include "render/SceneObjTexture.h"
#include "widgets/wxDialogEXKey.h"

class MultiInputPanel_cls;
class TexPropertyCtrl_cls;
class wxNotebook;

class TexPropertyGUI_cls : public wxDialogEXKey, public HookItem_cls, public TextureRecordView {
public:
    static constexpr std::uint64_t kPageRefreshFlags = 0x2803;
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
    // Each notebook at least 30 pixels taller than its tallest page.
    void FitNotebooks();

    void OnHook2(std::int32_t id, void* data) override;
    void OnHook6(std::int32_t id, void* data) override;
    void RecordDestroyed(SceneObjTexture* texture) override;

    // --- page rules ---
    void UpdateObjectPage();
    void UpdateBillboardPage();
    void UpdatePointPage();
    void UpdateLinePage();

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

private:
    MultiInputPanel_cls* NewPage(int notebook);
    bool* SmoothClipOption();
    // The record the entries point at: the attached one or the placeholder.
    SceneObjTexture& Bound();
    // The custom slot of the current shading type.
    int CustomSlot() const;

    void BuildObjectPage();
    void BuildBillboardPage();
    void BuildPointPage();
    void BuildLinePage();
    void BuildPendingPage(Page page);
    void BindObjectPage(SceneObjTexture* texture);
    void BindBillboardPage(SceneObjTexture* texture);
    void BindPointPage(SceneObjTexture* texture);
    void BindLinePage(SceneObjTexture* texture);
    // Enabled with a record, disabled without; `reread` makes the form show the values.
    void FinishPageBinding(Page page, SceneObjTexture* texture, bool reread);
    void Relayout();
};
