// The texture dialog's "Texture" page (images, thumbnails, mapping, transform, image
// sequence) and its surface pages ("Bump Map", "Mirror", "Interior", "Photons",
// "Recieve", "Cast").
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/translation.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <utility>

#include "core/MainMenuId.h"
#include "scene/gui/TexPropertyCtrl.h"
#include "scene/gui/TexPropertyGUI.h"
#include "scripting/gui/TextEntryDialogEX.h"
#include "view/GLTexture.h"
#include "view/ViewState.h"
#include "widgets/BitmapPanel.h"
#include "widgets/CommandEvents.h"
#include "widgets/CurveSwatch.h"
#include "widgets/FileDialogEX.h"
#include "widgets/MultiInputPanel.h"
#include "widgets/wxStaticTextEX.h"

namespace {

// Applies to the panel, not to the picture: ThumbnailBitmap keeps the picture's own width and
// height.
constexpr int kThumbnailSize = 64;

// A thumbnail's picture; an invalid bitmap for an image without pixels.
wxBitmap ThumbnailBitmap(const PixelImage& picture) {
    // Widened before multiplying so large dimensions do not overflow int. A 64 x 64 picture needs
    // 64 * 64 * 3 = 12288 bytes.
    const auto size = static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height) * 3;
    // The copy below reads exactly `size` bytes, so a buffer shorter than its stated dimensions
    // counts as no picture. A longer one is accepted and its tail ignored.
    if (!picture.HasData() || picture.rgb.size() < size) return wxBitmap();
    // `false` skips clearing the new pixels, since the copy overwrites all of them. wxImage stores
    // packed RGB without row padding, so one flat copy fits.
    wxImage image(picture.width, picture.height, false);
    std::copy(picture.rgb.begin(), picture.rgb.begin() + static_cast<std::ptrdiff_t>(size), image.GetData());
    return wxBitmap(image);
}

// Leaves exactly one entry in the panel's list, even for an invalid bitmap, so the picture shown
// before is dropped and the panel falls back to its empty look.
void ShowThumbnail(BitmapPanel_cls* panel, const wxBitmap& bitmap) {
    panel->bitmaps.assign(1, bitmap);
    panel->Refresh();
}

// A row of check boxes "0" to "6", one per light slot.
int AddLightChecks(MultiInputPanel_cls& form, bool* flags) {
    // The seven boxes directly follow the row in the form's numbering, so the returned row index
    // is enough to find them again (RebindLightChecks).
    const int row = form.AddRow(7, wxGetTranslation("Lighting"));
    // The caller's width is put back after the loop. Otherwise entries added later, such as the
    // Fog box, would inherit the narrow 32.
    const int width = form.controlWidth;
    form.controlWidth = 32;
    for (int light = 0; light < 7; ++light) form.AddItem(KindCheck, &flags[light], wxString::Format("%d", light));
    form.controlWidth = width;
    return row;
}

// Counterpart of AddLightChecks, relying on its numbering: the box of light 0 is row + 1 and that
// of light 3 is row + 4. `flags` must hold seven elements and outlive the binding.
void RebindLightChecks(MultiInputPanel_cls& form, int row, bool* flags) {
    for (int light = 0; light < 7; ++light) form.RebindItem(row + 1 + light, &flags[light]);
}

}  // namespace

// ---- the Texture page --------------------------------------------------------------------

void TexPropertyGUI_cls::BuildTexturePage() {
    // The page is stored in `pages` before anything else because the bind and update methods
    // called at the end look it up there. All items start on the placeholder's fields, so they
    // have valid targets before a record is attached.
    MultiInputPanel_cls& form = *(pages[PAGE_TEXTURE] = NewPage(1));
    SceneObjTexture& p = placeholder;
    auto& t = texturePage;
    const char* const captions[2] = {"Object", "Billboard"};
    for (size_t i = 0; i < 2; ++i) {
        auto* thumbnail = new BitmapPanel_cls(&form, wxID_ANY, wxDefaultPosition, wxSize(kThumbnailSize, kThumbnailSize));
        thumbnail->SetMinSize(wxSize(kThumbnailSize, kThumbnailSize));
        thumbnail->bitmaps.assign(1, wxBitmap());
        thumbnail->frameWhenEmpty = true;
        thumbnail->label = wxGetTranslation(captions[i]);
        // Kept besides the item index: the index serves for hooks and visibility, the pointer for
        // changing the picture directly.
        thumbnails[i] = thumbnail;
    }

    // The file names and the pictures are written straight into the record: the views read
    // the names at their next redraw.
    form.undoMode = UndoDirect;
    // The label and control widths are form state read by the calls that follow, so each group
    // sets its own before adding rows.
    form.labelWidth = 40;
    // Lets one loop build both slots. Slot 0 is TexFormat0 and slot 1 is TexFormat1, the pairing
    // that BindTexturePage, OnHook0 and ClearTextureSlot also use.
    ConfItemSTR_cls* const names[2] = {&p.TexFormat0, &p.TexFormat1};
    const char* const slotLabels[2] = {"Billboard", "Sphere"};
    for (size_t i = 0; i < 2; ++i) {
        t.slotRow[i] = form.AddRow(3, wxGetTranslation(slotLabels[i]));
        t.fileName[i] = form.AddItem(KindText, &names[i]->valueText, wxString());
        // Narrow for "..", then 50 for "Clear", then back to -1. Without the reset the second
        // slot's file name entry would get the button's width.
        form.controlWidth = 30;
        t.browse[i] = form.AddButton(-1, "..");
        form.controlWidth = 50;
        t.clear[i] = form.AddButton(-1, wxGetTranslation("Clear"));
        form.controlWidth = -1;
    }
    t.thumbnailRow = form.AddRow(2, wxString());
    for (size_t i = 0; i < 2; ++i) t.thumbnail[i] = form.AddItem(KindWindow, thumbnails[i], wxString());

    // Ends the direct writing used for names and pictures: the settings added from here on are
    // undoable value steps.
    form.undoMode = UndoValueSteps;
    form.labelWidth = 120;
    form.rowChoiceWidth = 95;
    t.sizeRow = form.AddRow(2, wxGetTranslation("Baked texture size"));
    t.textureSize = AddTranslatedChoice(
        form, &p.TextureSize.value,
        TranslatedTexts({"128x128", "256x256", "512x512", "1024x1024", "1536x1536", "2048x2048"}), "");
    t.defaultButton = form.AddButton(-1, wxGetTranslation("Default"));

    form.labelWidth = 100;
    form.rowChoiceWidth = 130;
    t.interpolationRow = form.AddRow(2, wxGetTranslation("Interpolation"));
    t.interpolate = AddTranslatedChoice(form, &p.TextureInterpolate.value, TranslatedTexts({"No Interpolate", "Linear"}), "");
    t.wrap = AddTranslatedChoice(form, &p.TextureWrap.value, TranslatedTexts({"Clamp", "Repeat"}), "");
    t.mappingRow = form.AddRow(2, wxGetTranslation("Mapping Type"));
    t.mapping = AddTranslatedChoice(form, &p.Mapping.value, TranslatedTexts({"X", "Y", "Z", "UV"}), "");
    // The order of the texts matters, because the value is the position in the list:
    // UpdateTexturePage takes 1, the second text, as "Use Transform".
    t.matrix = AddTranslatedChoice(form, &p.TextureMatrix.value, TranslatedTexts({"No Transform", "Use Transform"}), "");
    form.controlWidth = 86;
    // The three fields get no saved indices of their own. They are reached as row + 1 to row + 3,
    // so nothing may be inserted between the row and its fields.
    t.translateRow = form.AddRow(3, wxGetTranslation("Translate"));
    for (int k = 0; k < 3; ++k) form.AddItem(KindFloatText, &p.TextureTranslate.values[k], wxString());
    t.scaleRow = form.AddRow(3, wxGetTranslation("Scale"));
    for (int k = 0; k < 3; ++k) form.AddItem(KindFloatText, &p.TextureScale.values[k], wxString());
    form.controlWidth = -1;
    t.sequenceRow = form.AddRow(2, wxGetTranslation("Sequence"));
    t.useSequence = form.AddItem(KindCheck, &p.UseImgSeq.value, wxGetTranslation("Use"));
    t.repeat = form.AddItem(KindCheck, &p.ImgSeqRepeat.value, wxGetTranslation("Repeat"));
    t.offsetRow = form.AddRow(2, wxGetTranslation("Offset/Length"));
    t.offset = form.AddItem(KindIntText, &p.ImgSeqOffset.value, wxString());
    t.length = form.AddItem(KindIntText, &p.ImgSeqLength.value, wxString());
    t.frameBaseRow = form.AddRow(2, wxGetTranslation("Frame Base"));
    t.frameBase = AddTranslatedChoice(form, &p.ImgFrameBase.value, TranslatedTexts({"Scene Length", "Work Area"}), "");
    // Sits in the frame base row, so it is shown and hidden with that row when the sequence is
    // switched.
    t.editorButton = form.AddButton(-1, wxGetTranslation("Editor"));
    // The steps below work on the finished controls and captions, so they have to come after this
    // call.
    form.Build();

    // GTK's button frame alone is wider than 30 pixels: ".." takes what it needs.
    for (int button : t.browse) {
        wxWindow* control = form.Item(button).GetControl();
        // A best width of 38 gives 38, one of 24 gives 30. The minimum height is left as it was.
        control->SetMinSize(wxSize(std::max(30, control->GetBestSize().x), control->GetMinSize().y));
    }
    // The + 1 steps over the row entry itself to the first of its three fields.
    form.TintXYZ(t.translateRow + 1);
    form.TintXYZ(t.scaleRow + 1);
    if (wxStaticTextEX* caption = form.Item(t.offsetRow).labelControl) {
        caption->SetToolTip(wxGetTranslation("Legnth < 0 means automatic."));
    }
    // Browsing and clicking the picture share one handler. No slot number is passed along;
    // SlotOfControl recovers it from the control's id.
    for (size_t i = 0; i < 2; ++i) {
        form.AddHook(this, &HookItem_cls::OnHook0, HookButton, t.browse[i]);
        form.AddHook(this, &HookItem_cls::OnHook0, HookWindowClick, t.thumbnail[i]);
        form.AddHook(this, &HookItem_cls::OnHook2, HookButton, t.clear[i]);
    }
    form.AddHook(this, &HookItem_cls::OnHook1, HookButton, t.defaultButton);
    // This choice and the "Use" box below decide which rows UpdateTexturePage shows, so changing
    // either has to reach the dialog. The other settings here affect no visibility and need no
    // such hook.
    form.AddHook(this, &HookItem_cls::OnHook6, HookChoiceEvent, t.matrix, &form);
    form.AddHook(this, &HookItem_cls::OnHook6, HookCheckChanged, t.useSequence, &form);
    form.AddHook(this, &HookItem_cls::OnHook3, HookButton, t.editorButton, &form);
    // Binds to the placeholder first and applies the rules second; while no record is attached,
    // those rules hide the whole page.
    BindTexturePage(nullptr);
    UpdateTexturePage();
}

// Moves every entry to the given record, or to the placeholder for null. The parameter picks the
// target, while UpdateTexturePage reads the member `record`, so both must name the same record by
// the time the rules run. A setting added to BuildTexturePage needs a line here too, or it keeps
// editing the placeholder.
void TexPropertyGUI_cls::BindTexturePage(SceneObjTexture* record_) {
    MultiInputPanel_cls& form = *pages[PAGE_TEXTURE];
    SceneObjTexture& r = record_ ? *record_ : placeholder;
    const auto& t = texturePage;
    form.RebindItem(t.fileName[0], &r.TexFormat0.valueText);
    form.RebindItem(t.fileName[1], &r.TexFormat1.valueText);
    form.RebindItem(t.textureSize, &r.TextureSize.value);
    form.RebindItem(t.interpolate, &r.TextureInterpolate.value);
    form.RebindItem(t.wrap, &r.TextureWrap.value);
    form.RebindItem(t.mapping, &r.Mapping.value);
    form.RebindItem(t.matrix, &r.TextureMatrix.value);
    for (int k = 0; k < 3; ++k) {
        form.RebindItem(t.translateRow + 1 + k, &r.TextureTranslate.values[k]);
        form.RebindItem(t.scaleRow + 1 + k, &r.TextureScale.values[k]);
    }
    form.RebindItem(t.useSequence, &r.UseImgSeq.value);
    form.RebindItem(t.repeat, &r.ImgSeqRepeat.value);
    form.RebindItem(t.offset, &r.ImgSeqOffset.value);
    form.RebindItem(t.length, &r.ImgSeqLength.value);
    form.RebindItem(t.frameBase, &r.ImgFrameBase.value);
    // Without a record the form is not re-read: the rules hide the page.
    FinishPageBinding(PAGE_TEXTURE, record_, record_ != nullptr);
    for (size_t i = 0; i < 2; ++i) {
        // A record whose image has no pixels ends up with the same blank frame as no record at
        // all.
        ShowThumbnail(thumbnails[i], record_ ? ThumbnailBitmap(record_->thumbnails[i]) : wxBitmap());
    }
}

// Decides visibility from the record's draw class, the matrix choice and the sequence flag. It can
// be run repeatedly, because it starts from a fully shown page and does not depend on what was
// hidden before.
void TexPropertyGUI_cls::UpdateTexturePage() {
    MultiInputPanel_cls& form = *pages[PAGE_TEXTURE];
    // Must come first: everything below reads the record.
    if (record == nullptr) {
        form.ShowAll(false);
        return;
    }
    // Undoes both the hiding done without a record and that of an earlier draw class. Calling it
    // after the ShowItem lines would cancel them.
    form.ShowAll(true);
    const auto& t = texturePage;
    const bool particles = record->drawClass == TEXTURE_PARTICLES;
    // Particles have a second image and a baked size; the other draw classes have interpolation,
    // mapping and an image sequence instead.
    form.ShowItem(t.slotRow[1], particles);
    form.ShowItem(t.thumbnail[1], particles);
    form.ShowItem(t.sizeRow, particles);
    for (int row : {t.interpolationRow, t.mappingRow, t.sequenceRow}) form.ShowItem(row, !particles);
    // The first slot's row serves all draw classes, so its caption changes with the class. A row
    // may have no caption control, hence the test.
    if (wxStaticTextEX* caption = form.Item(t.slotRow[0]).labelControl) {
        caption->SetLabel(wxGetTranslation(particles ? "Billboard" : "path"));
    }
    // Read from the form entry, which is bound to the record's TextureMatrix.
    const bool transform = form.Item(t.matrix).GetIntValue() == 1;
    form.ShowItem(t.translateRow, transform);
    form.ShowItem(t.scaleRow, transform);
    // The flag alone is not enough: a particle record with UseImgSeq set would otherwise show the
    // offset and frame base rows while the "Use" box that controls them is hidden.
    const bool sequence = !particles && record->UseImgSeq.value;
    form.ShowItem(t.offsetRow, sequence);
    form.ShowItem(t.frameBaseRow, sequence);
}

// Refreshes one picture without rebinding the page. A slot other than 0 or 1, or no record, is
// ignored.
void TexPropertyGUI_cls::UpdateTextureSlot(int slot) {
    if (record == nullptr || slot < 0 || slot > 1) return;
    const auto i = static_cast<size_t>(slot);
    const PixelImage& picture = record->thumbnails[i];
    if (picture.HasData()) {
        thumbnails[i]->bitmaps.assign(1, ThumbnailBitmap(picture));
        // The name is stored together with the picture it belongs to and cleared when there is
        // none, so it does not describe an image that is no longer displayed.
        thumbnailNames[i] = record->thumbnailNames[i];
    } else {
        thumbnails[i]->bitmaps.assign(1, wxBitmap());
        thumbnailNames[i].clear();
    }
    thumbnails[i]->Refresh();
}

// Translates a control's window id into a slot by comparing it with the ids of both slots' three
// controls. Item indices and window ids are different numbers, hence GetItemId. Ids from elsewhere
// give -1, which callers treat as nothing to do.
int TexPropertyGUI_cls::SlotOfControl(std::int32_t id) const {
    const MultiInputPanel_cls& form = *pages[PAGE_TEXTURE];
    for (int slot = 0; slot < 2; ++slot) {
        const auto i = static_cast<size_t>(slot);
        for (int item : {texturePage.browse[i], texturePage.clear[i], texturePage.thumbnail[i]}) {
            if (form.GetItemId(item) == id) return slot;
        }
    }
    return -1;
}

// Finds the slot from the control, preselects a file, runs the dialog and writes the chosen path
// straight into the record. The file dialog is set up through static calls, so message, filter and
// path must all be set before ShowModal.
void TexPropertyGUI_cls::OnHook0(std::int32_t id, void*) {
    const int slot = SlotOfControl(id);
    if (record == nullptr || slot < 0) return;
    std::string& name = slot == 0 ? record->TexFormat0.valueText : record->TexFormat1.valueText;
    TexPropertyCtrl_cls* owner = controller;

    FileDialogEX::SetMessage(wxGetTranslation("Select Texture"));
    FileDialogEX::SetWildcard("IMAGE");
    // "NONE" marks an empty slot and is no file name, so there is nothing to preselect.
    if (name != "NONE") {
        // Relative names are the program folder's, as the views load them.
        wxFileName file(TextureFilePath(name));
        // Resolves dot segments, a leading tilde and relative paths; environment variables in a
        // name are left alone.
        file.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_TILDE | wxPATH_NORM_ABSOLUTE);
        FileDialogEX::SetPath(file.GetFullPath());
    } else if (owner != nullptr && !owner->lastTexturePath.empty()) {
        const wxFileName last(owner->lastTexturePath);
        // An empty slot starts at the image chosen last, which the controller remembers.
        FileDialogEX::SetDirAndName(last.GetPath(), last.GetFullName());
    }
    // Anything but OK (a cancel, or no dialog to show) chooses nothing.
    if (FileDialogEX::ShowModal() != wxID_OK || record == nullptr) return;
    const wxString chosen = FileDialogEX::GetPath();
    // Remembered even if the same file was picked again, as it is the starting point for the next
    // empty slot.
    if (owner != nullptr) owner->lastTexturePath = chosen;
    // Fetched again instead of reusing `name`: events are still handled while the dialog is open,
    // so the earlier reference may belong to a record that has gone.
    std::string& current = slot == 0 ? record->TexFormat0.valueText : record->TexFormat1.valueText;
    const std::string path = chosen.utf8_string();
    // Picking the file already in use causes no redraw and no pending refresh.
    if (path != current) {
        current = path;
        SendMenuEventToOwner(this, ID_REDRAW_VIEWS);
        TextureEditorRefreshPending = true;
    }
    // The name was changed behind the entry's back, so the form has to re-read it to show the new
    // path.
    pages[PAGE_TEXTURE]->RefreshAll();
}

void TexPropertyGUI_cls::OnHook1(std::int32_t, void*) {
    if (record == nullptr) return;
    // Particles get both slots reset. For the other draw classes the second slot's row is hidden,
    // so its name is left untouched.
    if (record->drawClass == TEXTURE_PARTICLES) {
        record->TexFormat0.valueText = "Texture/ParticleA.png";
        record->TexFormat1.valueText = "NONE";
    } else {
        record->TexFormat0.valueText = "NONE";
    }
    SendMenuEventToOwner(this, ID_REDRAW_VIEWS);
    TextureEditorRefreshPending = true;
    pages[PAGE_TEXTURE]->RefreshAll();
}

// Expects a result of SlotOfControl: -1 does nothing, 0 clears the first image and any other value
// the second. The slot gets "NONE", the marker OnHook0 tests for, not an empty string.
void TexPropertyGUI_cls::ClearTextureSlot(int slot) {
    if (record == nullptr || slot < 0) return;
    (slot == 0 ? record->TexFormat0 : record->TexFormat1).valueText = "NONE";
    pages[PAGE_TEXTURE]->RefreshAll();
    SendMenuEventToOwner(this, ID_REDRAW_VIEWS);
    TextureEditorRefreshPending = true;
}

// Edits the record's time sheet expression in a modal text editor whose help lists the variables
// the expression can use. Cancelling leaves the expression unchanged.
void TexPropertyGUI_cls::OnHook3(std::int32_t, void*) {
    if (record == nullptr) return;
    wxString help;
    help << "-----" << wxGetTranslation("Predefined Variables") << "\n"
         << "seqFrame = sequential image index\n"
         << "frame = frame\n"
         << "subFrame = sub frame\n"
         << "PNum = particle number\n"
         << "-----" << wxGetTranslation("Return Value") << "\n"
         << "sequential image index\n";
    TextEntryDialogEX_cls editor(this, help, wxGetTranslation("Time Sheet"),
                                 wxString::FromUTF8(record->TimeSheetExpression.valueText), 1, 15);
    // The record is tested a second time because it can be detached while the editor is open.
    if (editor.ShowModal() != wxID_OK || record == nullptr) return;
    wxString text = editor.GetText();
    // `true` trims the right end: "seqFrame + 1" followed by a line break is stored without the
    // break, while leading blanks stay.
    text.Trim(true);
    record->TimeSheetExpression.valueText = text.utf8_string();
}

// ---- the surface pages -------------------------------------------------------------------

void TexPropertyGUI_cls::BuildBumpMapPage() {
    MultiInputPanel_cls& form = *(pages[PAGE_BUMP_MAP] = NewPage(1));
    SceneObjTexture& p = placeholder;
    form.labelWidth = -1;
    form.rowChoiceWidth = -1;
    // One list serves both patterns. "no normal pattern" must keep the position that equals
    // NORMAL_NONE, because UpdateBumpMapPage compares the chosen value with it.
    const wxArrayString patterns = TranslatedTexts({"no normal pattern", "agate", "bozo", "bumps", "brick", "cells",
                                                    "checker", "crackle", "dents", "facets", "marble", "ridged_mf"});
    for (size_t j = 0; j < 2; ++j) {
        bumpMap.pattern[j] = AddTranslatedChoice(form, &p.NormalPattern[j].value, patterns, "Normal");
        // The last argument scales the slider: 1 gives positions 0 to 100 for the degree, 10 gives
        // 0 to 1000 for the scale below.
        bumpMap.degreeRow[j] = AddFloatSlider(form, &p.NormalDegree[j].value, "degree", 1);
        bumpMap.scaleRow[j] = AddFloatSlider(form, &p.NormalScale[j].value, "scale", 10);
    }
    // `true` because choosing a pattern has to show or hide that pattern's degree and scale rows.
    FinishPage(PAGE_BUMP_MAP, true);
}

void TexPropertyGUI_cls::BuildMirrorPage() {
    MultiInputPanel_cls& form = *(pages[PAGE_MIRROR] = NewPage(1));
    SceneObjTexture& p = placeholder;
    auto& m = mirror;
    form.labelWidth = 90;
    m.typeRow = form.AddRow(1, wxGetTranslation("Reflex Type"));
    // "no mirror" has to stay first: UpdateMirrorPage and UpdateInteriorPage take 0 as no
    // reflection.
    m.reflectType = AddTranslatedChoice(form, &p.ReflectType.value, TranslatedTexts({"no mirror", "mirror like", "metal like"}), "");
    m.minRow = AddFloatSlider(form, &p.ReflectMin.value, "Reflex min", 1);
    m.maxRow = AddFloatSlider(form, &p.ReflectMax.value, "Reflex max", 1);
    m.fresnelRow = form.AddRow(2, wxString());
    form.controlWidth = 120;
    m.fresnel = form.AddItem(KindCheck, &p.ReflectFresnel.value, wxGetTranslation("Fresnel"));
    m.conserve = form.AddItem(KindCheck, &p.ReflectConserve.value, wxGetTranslation("Conserve En."));
    form.controlWidth = -1;
    // Builds the form, so the caption tooltips and the Fresnel hook follow it.
    FinishPage(PAGE_MIRROR, true);

    const std::pair<int, const char*> tips[] = {
        {m.typeRow, "Metal like reflection is affected by the color of material itself."},
        {m.minRow, "Reflection when viewed from a direction parallel to its normal."},
        {m.maxRow, "Reflection when viewed from shallow angle. Many materials are more reflective in shallow angle."},
    };
    for (const auto& [row, tip] : tips) {
        if (wxStaticTextEX* caption = form.Item(row).labelControl) caption->SetToolTip(wxGetTranslation(tip));
    }
    // FinishPage's rule hook covers choices, not check boxes. Fresnel needs its own because
    // UpdateInteriorPage uses it to decide whether the Interior page has anything to show.
    form.AddHook(this, &HookItem_cls::OnHook6, HookCheckChanged, m.fresnel, &form);
}

void TexPropertyGUI_cls::BuildInteriorPage() {
    MultiInputPanel_cls& form = *(pages[PAGE_INTERIOR] = NewPage(1));
    SceneObjTexture& p = placeholder;
    auto& in = interior;
    form.labelWidth = 80;
    in.iorRow = AddFloatSlider(form, &p.IOR.value, "IOR", 2);
    form.controlWidth = 60;
    in.mediaRow = form.AddRow(4, wxGetTranslation("Emi./Abs."));
    in.emission = form.AddItem(KindFloatText, &p.Emission.value, wxString());
    // Swatches 0, 1 and 2 stand for emission, absorption and scattering; BindInteriorPage pairs
    // them by index with the record's mediaCurves, so the order must match.
    mediaButtons[0] = AddSwatch(form);
    in.absorption = form.AddItem(KindFloatText, &p.Absorption.value, wxString());
    mediaButtons[1] = AddSwatch(form);
    in.scatterRow = form.AddRow(4, wxGetTranslation("Scat./Sample"));
    in.scattering = form.AddItem(KindFloatText, &p.Scattering.value, wxString());
    mediaButtons[2] = AddSwatch(form);
    in.samples = form.AddItem(KindIntText, &p.Samples.value, wxString());
    // Only fills the row's fourth place.
    form.AddItem(KindWindow, new wxPanel(&form), wxString());
    form.controlWidth = -1;
    // No choice on this page affects its rows. They depend on the transmit type of the Object page
    // and the reflection of the Mirror page.
    FinishPage(PAGE_INTERIOR, false);
}

void TexPropertyGUI_cls::BuildPhotonsPage() {
    MultiInputPanel_cls& form = *(pages[PAGE_PHOTONS] = NewPage(2));
    SceneObjTexture& p = placeholder;
    form.labelWidth = 80;
    photons.target = form.AddItem(KindCheck, &p.PhotonTarget.value, wxGetTranslation("target"));
    photons.collect = form.AddItem(KindCheck, &p.PhotonCollect.value, wxGetTranslation("collect"));
    // These boxes have no visibility rules, so no choice hook is asked for.
    FinishPage(PAGE_PHOTONS, false);
}

void TexPropertyGUI_cls::BuildReceivePage() {
    MultiInputPanel_cls& form = *(pages[PAGE_RECIEVE] = NewPage(2));
    SceneObjTexture& p = placeholder;
    form.labelWidth = 80;
    // Passes the whole flag array; its seven elements are bound one per box.
    recieve.lightRow = AddLightChecks(form, p.LightRecieve.values);
    recieve.fog = form.AddItem(KindCheck, &p.FogRecieve.value, wxGetTranslation("Fog"));
    FinishPage(PAGE_RECIEVE, false);
}

void TexPropertyGUI_cls::BuildCastPage() {
    MultiInputPanel_cls& form = *(pages[PAGE_CAST] = NewPage(2));
    SceneObjTexture& p = placeholder;
    form.labelWidth = 120;
    form.rowChoiceWidth = 140;
    cast.shadowRow = form.AddRow(2, wxGetTranslation("Shadow Volume"));
    cast.castShadow = AddTranslatedChoice(
        form, &p.CastShadow.value,
        TranslatedTexts({"No Shadow", "Spherical Shadow", "Polygon Shadow (slow)", "Shadow Only"}), "");
    cast.shadowLength = form.AddItem(KindFloatText, &p.ShadowLength.value, wxString());
    // One flag per light, separate from the shadow kind chosen above, which is a single value for
    // the record.
    cast.lightRow = AddLightChecks(form, p.CastShadowRespective.values);
    FinishPage(PAGE_CAST, false);
}

void TexPropertyGUI_cls::BindBumpMapPage(SceneObjTexture* record_) {
    MultiInputPanel_cls& form = *pages[PAGE_BUMP_MAP];
    SceneObjTexture& r = record_ ? *record_ : placeholder;
    for (size_t j = 0; j < 2; ++j) {
        form.RebindItem(bumpMap.pattern[j], &r.NormalPattern[j].value);
        // A slider row has two entries on one variable, the number and the slider. Both must be
        // moved together, or one would go on editing the previous target.
        RebindValueRow(form, bumpMap.degreeRow[j], &r.NormalDegree[j].value);
        RebindValueRow(form, bumpMap.scaleRow[j], &r.NormalScale[j].value);
    }
    // Re-read even without a record, so the form shows the placeholder's values and not those of
    // the record just detached. The Texture page differs in this.
    FinishPageBinding(PAGE_BUMP_MAP, record_, true);
}

void TexPropertyGUI_cls::BindMirrorPage(SceneObjTexture* record_) {
    MultiInputPanel_cls& form = *pages[PAGE_MIRROR];
    SceneObjTexture& r = record_ ? *record_ : placeholder;
    form.RebindItem(mirror.reflectType, &r.ReflectType.value);
    RebindValueRow(form, mirror.minRow, &r.ReflectMin.value);
    RebindValueRow(form, mirror.maxRow, &r.ReflectMax.value);
    form.RebindItem(mirror.fresnel, &r.ReflectFresnel.value);
    form.RebindItem(mirror.conserve, &r.ReflectConserve.value);
    FinishPageBinding(PAGE_MIRROR, record_, true);
}

void TexPropertyGUI_cls::BindInteriorPage(SceneObjTexture* record_) {
    MultiInputPanel_cls& form = *pages[PAGE_INTERIOR];
    SceneObjTexture& r = record_ ? *record_ : placeholder;
    RebindValueRow(form, interior.iorRow, &r.IOR.value);
    form.RebindItem(interior.emission, &r.Emission.value);
    form.RebindItem(interior.absorption, &r.Absorption.value);
    form.RebindItem(interior.scattering, &r.Scattering.value);
    form.RebindItem(interior.samples, &r.Samples.value);
    // A null pointer is passed both without a record and for a curve the record does not have. The
    // record keeps ownership of its curves.
    for (size_t k = 0; k < 3; ++k) ShowSwatchCurve(mediaButtons[k], record_ ? record_->mediaCurves[k].get() : nullptr);
    FinishPageBinding(PAGE_INTERIOR, record_, true);
}

void TexPropertyGUI_cls::BindPhotonsPage(SceneObjTexture* record_) {
    MultiInputPanel_cls& form = *pages[PAGE_PHOTONS];
    SceneObjTexture& r = record_ ? *record_ : placeholder;
    form.RebindItem(photons.target, &r.PhotonTarget.value);
    form.RebindItem(photons.collect, &r.PhotonCollect.value);
    FinishPageBinding(PAGE_PHOTONS, record_, true);
}

void TexPropertyGUI_cls::BindReceivePage(SceneObjTexture* record_) {
    MultiInputPanel_cls& form = *pages[PAGE_RECIEVE];
    SceneObjTexture& r = record_ ? *record_ : placeholder;
    // Depends on the boxes still following the row in light order, as AddLightChecks created them.
    RebindLightChecks(form, recieve.lightRow, r.LightRecieve.values);
    form.RebindItem(recieve.fog, &r.FogRecieve.value);
    FinishPageBinding(PAGE_RECIEVE, record_, true);
}

void TexPropertyGUI_cls::BindCastPage(SceneObjTexture* record_) {
    MultiInputPanel_cls& form = *pages[PAGE_CAST];
    SceneObjTexture& r = record_ ? *record_ : placeholder;
    form.RebindItem(cast.castShadow, &r.CastShadow.value);
    form.RebindItem(cast.shadowLength, &r.ShadowLength.value);
    RebindLightChecks(form, cast.lightRow, r.CastShadowRespective.values);
    FinishPageBinding(PAGE_CAST, record_, true);
}

void TexPropertyGUI_cls::UpdateBumpMapPage() {
    MultiInputPanel_cls& form = *pages[PAGE_BUMP_MAP];
    for (size_t j = 0; j < 2; ++j) {
        // The null test comes first, so without a record both patterns' sliders are hidden. With
        // "agate" in the first pattern and none in the second, just the first pair of rows
        // appears.
        const bool shown = record != nullptr && form.Item(bumpMap.pattern[j]).GetIntValue() != NORMAL_NONE;
        form.ShowItem(bumpMap.degreeRow[j], shown);
        form.ShowItem(bumpMap.scaleRow[j], shown);
    }
}

void TexPropertyGUI_cls::UpdateMirrorPage() {
    MultiInputPanel_cls& form = *pages[PAGE_MIRROR];
    const bool mirrored = record != nullptr && form.Item(mirror.reflectType).GetIntValue() != 0;
    // The Fresnel row also holds the energy conservation box, so both disappear with "no mirror".
    // The type row stays, or a reflection could not be chosen again.
    for (int row : {mirror.minRow, mirror.maxRow, mirror.fresnelRow}) form.ShowItem(row, mirrored);
}

void TexPropertyGUI_cls::UpdateInteriorPage() {
    MultiInputPanel_cls& form = *pages[PAGE_INTERIOR];
    // Reads the Object page's entry, so that page must be built before this one: BuildInteriorPage
    // already applies these rules through FinishPage.
    bool transmits = pages[PAGE_OBJECT]->Item(object.transmitType).GetIntValue() != 0;
    // A Fresnel reflection refracts too, so it needs the interior's index.
    if (record != nullptr) transmits = transmits || (record->ReflectType.value != 0 && record->ReflectFresnel.value);
    // With transmit type 0, "mirror like" plus Fresnel still shows the rows, while Fresnel left on
    // under "no mirror" does not.
    for (int row : {interior.iorRow, interior.mediaRow, interior.scatterRow}) {
        form.ShowItem(row, record != nullptr && transmits);
    }
}
