/*
 * Runs the dialog that sets up an image sequence or a single snapshot and asks for its rendering.
 * The form edits the variables of the sequence, the time line and the image settings in place, and
 * hooks on its items keep the size template, the extension choice, the file name and the visible
 * rows in step. A render button applies the form, checks the pattern and puts its questions; if
 * none of them stops it, it sends the menu event and sets the sequence's running flag.
 * ImgSequence_cls reads that flag and drives the gauge and the expected time through this dialog's
 * setters.
 */
#include "view/ImgSequenceGUI.h"

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/gauge.h>
#include <wx/icon.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/translation.h>

#include <cctype>
#include <filesystem>
#include <memory>
#include <vector>

#include "core/CommandItem.h"
#include "core/CommandSetValue.h"
#include "core/FileUtil.h"
#include "core/MainMenuId.h"
#include "core/TextUtil.h"
#include "core/NumberFormat.h"
#include "params/TimeLine.h"
#include "render/CanvasSettings.h"
#include "scene/CameraPath.h"
#include "view/FrameReadBack.h"
#include "view/ImageSaveSettings.h"
#include "view/ImgSequence.h"
#include "view/MainGLCanvas.h"
#include "view/StereoSettings.h"
#include "view/ViewState.h"
#include "widgets/CommandEvents.h"
#include "widgets/FileDialogEX.h"
#include "widgets/MessageBox.h"
#include "widgets/MultiInputPanel.h"
#include "widgets/MyArtProvider.h"
#include "widgets/UiFonts.h"

namespace {

constexpr int kButtonWidth = 100;

// Screens above 96 pixels per inch get taller buttons, 36 pixels instead of 30. The gauge shares
// the size, so the bottom row lines up.
int SequenceButtonHeight() { return ScreenPPI > 96 ? 36 : 30; }

wxString Confirmation() { return wxGetTranslation("Confirmation"); }

}  // namespace

wxBEGIN_EVENT_TABLE(ImgSequenceGUI_cls, wxDialogEXKey)
    EVT_BUTTON(ImgSequenceGUI_cls::kRenderAnimId, ImgSequenceGUI_cls::OnRenderAnim)
    EVT_BUTTON(ImgSequenceGUI_cls::kRenderSnapId, ImgSequenceGUI_cls::OnRenderSnap)
    EVT_BUTTON(ImgSequenceGUI_cls::kCalcAutoId, ImgSequenceGUI_cls::OnCalcAuto)
    EVT_BUTTON(ImgSequenceGUI_cls::kBrowseId, ImgSequenceGUI_cls::OnBrowse)
    EVT_BUTTON(wxID_CANCEL, ImgSequenceGUI_cls::OnClose)
wxEND_EVENT_TABLE()

ImgSequenceGUI_cls::ImgSequenceGUI_cls(ImgSequence_cls* sequence, wxWindow* parent)
    : wxDialogEXKey(parent, wxGetTranslation("Save Image Sequence"), wxDefaultPosition, wxDefaultSize, wxNullBitmap,
                    wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX, "dialogBox"),
      owner(sequence) {
    const wxString iconPath = DefaultIconFolder() + "/ImgSequence.png";
    // A missing or unreadable icon file is no error: the dialog then just keeps the icon it has.
    if (wxFileExists(iconPath)) {
        const wxBitmap icon(iconPath, wxBITMAP_TYPE_PNG);
        if (icon.IsOk()) {
            wxIcon frameIcon;
            frameIcon.CopyFromBitmap(icon);
            SetIcon(frameIcon);
        }
    }
    // The output size is the preview size the program starts with until this dialog
    // changes it, so a dialog made when first opened starts as one made at start-up: at
    // the template of that size, and at the extension the pattern ends in.
    MatchTemplate(owner->outputWidth, owner->outputHeight);
    // The choice must be matched before BuildForm, which hands the selected index to the extension
    // list.
    SelectByPath(owner->filePattern.Pattern());

    auto* column = new wxBoxSizer(wxVERTICAL);
    BuildForm();
    column->Add(form, 0, wxEXPAND, 0);
    expectedTime = new wxStaticText(this, wxID_ANY, "Expected Time");
    column->Add(expectedTime, 0, wxEXPAND | wxALL, 4);

    const wxSize buttonSize(kButtonWidth, SequenceButtonHeight());
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    renderAnimButton = new wxButton(this, kRenderAnimId, wxGetTranslation("Render Anim"), wxDefaultPosition, buttonSize);
    renderSnapButton = new wxButton(this, kRenderSnapId, wxGetTranslation("Render Snap"), wxDefaultPosition, buttonSize);
    gauge = new wxGauge(this, wxID_ANY, 100, wxDefaultPosition, buttonSize, wxGA_HORIZONTAL);
    auto* close = new wxButton(this, wxID_CANCEL, wxGetTranslation("Close"), wxDefaultPosition, buttonSize);
    buttons->Add(renderAnimButton, 0, wxALIGN_CENTER_VERTICAL);
    buttons->Add(renderSnapButton, 0, wxALIGN_CENTER_VERTICAL);
    buttons->AddSpacer(4);
    buttons->Add(gauge, 1, wxALIGN_CENTER_VERTICAL);
    buttons->AddSpacer(4);
    buttons->Add(close, 0, wxALIGN_CENTER_VERTICAL);
    column->Add(buttons, 0, wxEXPAND | wxALL, 2);
    SetSizer(column);
    Fit();

    gauge->Disable();
    // This comes after SetSizer because UpdateEnables works on the dialog's sizer, and after
    // BuildForm because it needs the row indices.
    UpdateEnables();
    // Writes the matched template's size into the sequence and disables the width and height
    // fields unless the size is a custom one.
    ApplySizeTemplate();
    renderAnimButton->SetFocus();
}

// Lays out the form and binds each item to the address of the variable it edits, so the sequence,
// its time line and the image settings must outlive the form. The width members are changed
// between items and hold for those added afterwards, so moving an item can change its width. The
// indices kept here are what UpdateEnables, ApplySizeTemplate and the hooks use to find their
// items.
void ImgSequenceGUI_cls::BuildForm() {
    form = new MultiInputPanel_cls(this);
    MultiInputPanel_cls& f = *form;
    ImageSaveSettings& images = TheImageSaveSettings();
    TimeLine_cls* line = owner->timeLine;
    f.labelWidth = 160;
    f.controlWidth = 90;
    f.rowChoiceWidth = 95;
    f.refreshFlags = REFRESH_IMAGE_SEQUENCE;

    f.AddRow(3, wxGetTranslation("Preview (W, H, V)"));
    f.AddItem(KindIntText, &owner->previewWidth, wxString(), false);
    f.AddItem(KindIntText, &owner->previewHeight, wxString(), false);
    f.AddItem(KindFloatText, &owner->viewAngle, wxString(), false);

    sizeRowItem = f.AddRow(3, wxGetTranslation("Output Size"));
    // A 0-pixel image can be neither rendered nor written: sizes start at 1.
    widthItem = f.AddItem(KindIntSpin, &owner->outputWidth, wxString());
    f.SetItemRange(-1, 1, kOutputSizeMax, 1);
    heightItem = f.AddItem(KindIntSpin, &owner->outputHeight, wxString());
    f.SetItemRange(-1, 1, kOutputSizeMax, 1);
    wxArrayString sizes;
    // The loop runs to kTemplateCount inclusive, giving one entry more than there are templates:
    // entry 0 is the custom size and entry n stands for template n - 1 in the width and height
    // tables.
    for (int i = 0; i <= kTemplateCount; ++i) {
        sizes.Add(wxString::FromUTF8(TemplateLabel(i, [](const char* text) { return wxGetTranslation(text).utf8_string(); })));
    }
    ImgSizeTemplate_cls::choiceItem =
        f.AddChoice(AsChoiceIndex(ImgSizeTemplate_cls::selected), static_cast<std::uint32_t>(sizes.size()), sizes, wxString());

    f.AddRow(3, wxGetTranslation("Initial sequence"));
    f.AddItem(KindIntText, &owner->ImgSequenceInitNum.value, wxString());
    f.AddButton(kCalcAutoId, wxGetTranslation("Calc. Auto"));
    wxArrayString extensionTexts;
    for (const std::string& extension : extensions) extensionTexts.Add(extension);
    ExtTemplate_cls::choiceItem =
        f.AddChoice(AsChoiceIndex(ExtTemplate_cls::selected), kExtensionCount, extensionTexts, wxString());

    f.AddRow(2, wxString());
    f.controlWidth = -1;
    // The item edits the pattern's text directly, without going through SetPattern; ApplyForm
    // passes the text through SetPattern again before a run.
    nameItem = f.AddItem(KindText, &owner->filePattern.PatternText(), wxString());
    f.controlWidth = 40;
    f.AddButton(kBrowseId, "..");

    f.controlWidth = -1;
    jpegQualityItem = f.AddItem(KindIntText, &images.ImageJpegQuality.value, wxGetTranslation("Compression Quality"));
    f.SetItemRange(-1, 0, 100, 1);
    pngRow = f.AddRow(2, wxGetTranslation("Compression Level"));
    f.AddItem(KindIntText, &images.ImagePngLevel.value, wxString());
    f.SetItemRange(-1, 0, 9, 1);
    f.AddChoice(&images.ImagePngFilter.value, 5, TranslatedTexts({"None", "Sub", "Up", "Average", "Peath"}), wxString());
    exrRow = f.AddRow(2, wxGetTranslation("OpenEXR Format"));
    // The two OpenEXR lists need more room than the other choices, so the width is raised for them
    // and put back afterwards.
    f.rowChoiceWidth = 135;
    f.AddChoice(&images.ImageExrDepth.value, 2, TranslatedTexts({"Half Float Base", "Float Base"}), wxString());
    f.AddChoice(&images.ImageExrCompress.value, 4, TranslatedTexts({"ZIP", "PIZ", "RLE", "Pxr24(lossy)"}), wxString());
    f.rowChoiceWidth = 95;
    AddTranslatedChoice(f, &images.ImageMultiThrad.value, TranslatedTexts({"off", "on"}), "Thread (Image I/O)");

    f.controlWidth = 90;
    motionBlurRow = f.AddRow(3, wxGetTranslation("Motion Blur (Length/Quality)"));
    if (line) {
        f.AddItem(KindCheck, &line->TimeUseMotionBlur.value, wxGetTranslation("Use"));
        f.AddItem(KindFloatText, &line->blurSpan, wxString());
        f.AddItem(KindIntText, &line->blurSamples, wxString());
        f.SetItemRange(-1, 2, 16, 1);
    } else {
        // Without a time line (a test's sequence) the row keeps its place, empty.
        for (int i = 0; i < 3; ++i) f.AddItem(KindLabel, nullptr, wxString());
    }
    tilingRow = f.AddRow(3, wxGetTranslation("Tiling (Res./Index)"));
    f.AddItem(KindCheck, &owner->tiling, wxGetTranslation("Use"));
    f.AddItem(KindIntText, &owner->tilesPerSide, wxString());
    f.AddItem(KindIntText, &owner->tileIndex, wxString());
    f.Build();

    f.AddHook(this, &HookItem_cls::OnHook6, HookCheckChanged, -1);
    // A template choice reaches two hooks: OnHook0 fills in the size and OnHook1 tells the core
    // about it. A width or height changed by hand needs only OnHook1, since the value is already
    // in the sequence.
    f.AddHook(this, &HookItem_cls::OnHook0, HookChoiceEvent, ImgSizeTemplate_cls::choiceItem);
    f.AddHook(this, &HookItem_cls::OnHook1, HookChoiceEvent, ImgSizeTemplate_cls::choiceItem);
    f.AddHook(this, &HookItem_cls::OnHook1, HookValueChanged, widthItem);
    f.AddHook(this, &HookItem_cls::OnHook1, HookValueChanged, heightItem);
    f.AddHook(this, &HookItem_cls::OnHook2, HookChoiceEvent, ExtTemplate_cls::choiceItem);
    f.AddHook(this, &HookItem_cls::OnHook3, HookValueChanged, nameItem);
}

void ImgSequenceGUI_cls::RefreshForm() {
    // The form is absent until BuildForm has made it, so an earlier refresh does nothing.
    if (form) form->RefreshAll();
}

// Brings the form in line with the check boxes and the chosen extension, then fits the dialog
// around it. It needs a built form and a sizer. Freeze and Thaw must stay paired, so that the form
// is redrawn once after all its changes.
void ImgSequenceGUI_cls::UpdateEnables() {
    const TimeLine_cls* line = owner->timeLine;
    form->Freeze();
    const bool blur = line && line->TimeUseMotionBlur.value;
    // A row's index is followed by those of its cells: + 1 is the "Use" check box, + 2 and + 3 are
    // the two values it governs. The tiling row follows the same scheme, so a cell added to either
    // row shifts these offsets. Without a time line blur is false and the placeholder cells are
    // disabled.
    form->EnableItem(motionBlurRow + 2, blur);
    form->EnableItem(motionBlurRow + 3, blur);
    form->EnableItem(tilingRow + 2, owner->tiling);
    form->EnableItem(tilingRow + 3, owner->tiling);
    const std::string& extension = extensions[static_cast<size_t>(ExtTemplate_cls::selected)];
    form->ShowItem(jpegQualityItem, extension == "jpg");
    form->ShowItem(pngRow, false);
    form->ShowItem(exrRow, extension == "exr");
    form->Layout();
    form->Thaw();
    Layout();
    // Showing or hiding a row changes the form's height, so the dialog's smallest size is worked
    // out again before it is fitted.
    GetSizer()->SetSizeHints(this);
    Fit();
    Refresh();
}

// Puts the button back from "Abort Anim" and closes the run's display. It is used when the user
// aborts.
void ImgSequenceGUI_cls::ResetRenderButton() {
    renderAnimButton->SetLabel(wxGetTranslation("Render Anim"));
    renderAnimButton->SetBackgroundColour(wxNullColour);
    renderAnimButton->SetForegroundColour(wxNullColour);
    // Cleared before UpdateProgress, which empties and disables the gauge only when no run is
    // active; with the flag still set it would compute progress instead.
    owner->running = false;
    owner->UpdateProgress();
    // UpdateProgress leaves this value alone once the run is over, so it is set here, before the
    // status bar is redrawn from it.
    StatusGaugePercent = 100;
    const MainGLCanvas_cls* view = owner->view0;
    if (view && view->services.updateStatusBar) view->services.updateStatusBar();
}

// The gauge was made with a range of 100, so values are held to 0 to 100: -5 shows as 0 and 130 as
// 100.
void ImgSequenceGUI_cls::SetProgress(int percent) { gauge->SetValue(percent < 0 ? 0 : percent > 100 ? 100 : percent); }

void ImgSequenceGUI_cls::EnableProgress(bool enable) { gauge->Enable(enable); }

void ImgSequenceGUI_cls::SetExpectedTimeText(const std::string& text) {
    expectedTime->SetLabel(wxString::FromUTF8(text));
}

std::string ImgSequenceGUI_cls::ExpectedTimeText() const { return expectedTime->GetLabel().utf8_string(); }

// Copies the chosen template's size into the sequence, or leaves the size alone for a custom
// choice, whose fields then accept input.
void ImgSequenceGUI_cls::ApplySizeTemplate() {
    const int chosen = ImgSizeTemplate_cls::selected;
    const bool custom = chosen < 1 || chosen > kTemplateCount;
    if (!custom) {
        // Choice 3 reads table entry 2, because choice 0 is the custom size. The range test above
        // keeps the index inside the tables.
        owner->outputWidth = widths[static_cast<size_t>(chosen - 1)];
        owner->outputHeight = heights[static_cast<size_t>(chosen - 1)];
    }
    form->EnableItem(widthItem, custom);
    form->EnableItem(heightItem, custom);
    RefreshForm();
}

// Gives the file pattern the chosen extension, editing its text in place. With "exr" chosen,
// "shot%04d.png" becomes "shot%04d.exr". The selected index is used unchecked, so it must always
// name an entry of the list.
void ImgSequenceGUI_cls::ApplyExtension() {
    const std::string& chosen = extensions[static_cast<size_t>(ExtTemplate_cls::selected)];
    std::string upper = chosen;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::string& text = owner->filePattern.PatternText();
    std::filesystem::path path(text);
    const std::string current = path.extension().string();
    // The leading dot is dropped for the comparison; an empty extension has none, and substr(1) on
    // it would throw.
    const std::string bare = current.empty() ? current : current.substr(1);
    // An extension in all lower or all upper case is kept as typed: with "png" chosen, "a.PNG"
    // stays, while "a.Png" becomes "a.png".
    if (bare != chosen && bare != upper) {
        path.replace_extension("." + chosen);
        text = path.string();
    }
    RefreshForm();
}

// Returns true when the run may go on: without a view, without a fisheye projection or with a
// square output there is nothing to ask. Otherwise the user's answer decides.
bool ImgSequenceGUI_cls::ConfirmFisheyeSquare() {
    const MainGLCanvas_cls* view = owner->view0;
    if (!view || !view->IsFisheyeProjection() || owner->outputWidth == owner->outputHeight) return true;
    return AskYesNo(this, Confirmation(), wxGetTranslation("Output is fisheye, but image size is not square. Continue ?"));
}

bool ImgSequenceGUI_cls::ConfirmPanoramaAspect() {
    const MainGLCanvas_cls* view = owner->view0;
    if (!view) return true;
    const int direction = view->canvasSettings.DisplayMode.value;
    // Stays -1 when the view looks neither freely nor through a camera path; no question is then
    // asked.
    int kind = -1;
    if (direction == VIEW_FREE || direction == VIEW_COPY_OF_VIEW_0) {
        kind = view->canvasSettings.GLGeometry.value;
    } else if (direction == VIEW_CAM) {
        // Through a camera the projection is the camera's own, not the canvas setting. An object
        // that is no CameraPath_cls leaves the kind unknown.
        if (const auto* camera = dynamic_cast<const CameraPath_cls*>(view->GetCameraObject())) {
            kind = camera->CameraGeometry.value;
        }
    }
    // A 2:1 picture such as 4096 x 2048 suits both projections below, so it passes without a look
    // at the kind.
    if (owner->outputWidth == 2 * owner->outputHeight) return true;
    if (kind == PROJECTION_DUAL_FISHEYE) {
        return AskYesNo(this, Confirmation(),
                        wxGetTranslation("Output is dual fisheyes, but image size does not have aspect ratio 2:1. Continue ?"));
    }
    if (kind == PROJECTION_EQUIRECTANGULAR) {
        return AskYesNo(
            this, Confirmation(),
            wxGetTranslation("Output is equirectangular, but image size does not have aspect ratio 2:1. Continue ?"));
    }
    return true;
}

// Must run before the pattern or the sizes are read for a run, so that they hold what the form
// shows.
void ImgSequenceGUI_cls::ApplyForm() {
    form->ApplyItem(-3, false);
    const std::string text = owner->filePattern.Pattern();
    // The form writes the pattern's text behind SetPattern's back, so the text is set once more as
    // a whole. It is passed as a copy, not as the pattern's own string.
    owner->filePattern.SetPattern(text, 0, 1);
    RefreshForm();
}

// Tells the user itself why a name is refused, so callers just return on false. The blank name is
// dealt with first and gets its own message.
bool ImgSequenceGUI_cls::PatternCanBeWritten() {
    const std::string& pattern = owner->filePattern.Pattern();
    if (RefuseBlankFileName(this, pattern, "..")) return false;
    if (CanWriteImage(pattern)) return true;
    ShowInfoBox(this, UnwritableImageText(pattern), "Error");
    return false;
}

// Asks before existing files are replaced; true means go on. The names depend on the stereo
// settings: STEREO_LEFT or STEREO_RIGHT gives one tagged name, the types from STEREO_LINE_BY_LINE
// up give both when dual output is on, and a monogram, no parallax or a single combined picture
// gives the untagged name.
bool ImgSequenceGUI_cls::ConfirmOverwrite() {
    const StereoSettings* stereo = owner->view0 ? owner->view0->services.stereo : nullptr;
    const unsigned type = stereo ? stereo->StereogramEye.value : 0;
    const bool separate = stereo && stereo->SterogramDualOutput.value == 1;
    std::vector<int> tags;
    if (stereo && stereo->StereogramType.value != STEREO_MONOGRAM && type != STEREO_NO_PARALLAX &&
        (type < STEREO_LINE_BY_LINE || separate)) {
        if (type == STEREO_LEFT || (type >= STEREO_LINE_BY_LINE && separate)) tags.push_back(FileSequence_cls::kLeftTag);
        if (type == STEREO_RIGHT || (type >= STEREO_LINE_BY_LINE && separate)) tags.push_back(FileSequence_cls::kRightTag);
    } else {
        tags.push_back(FileSequence_cls::kNoTag);
    }
    wxString existing;
    for (int tag : tags) {
        // Frame 0 of a run gets the initial number, so this is the name of the run's first file
        // for the tag.
        const std::string name = owner->filePattern.GetFileName(owner->ImgSequenceInitNum.value, tag);
        std::error_code error;
        // With the error code given, a path that cannot be examined counts as not existing instead
        // of throwing.
        if (std::filesystem::exists(std::filesystem::u8path(name), error)) existing += wxString::FromUTF8(name) + "\n";
    }
    if (existing.empty()) return true;
    return AskYesNo(this, Confirmation(), existing + wxGetTranslation("This file already exists. Overwrite it ?"));
}

// The button has two roles: during a run it asks for a stop and resets itself, otherwise it starts
// one. Each refusal on the way returns before the event is sent, leaving the running flag and the
// button as they were. Changes already applied to the form's values stay.
void ImgSequenceGUI_cls::OnRenderAnim(wxCommandEvent&) {
    if (owner->running) {
        SendMenuEventToOwner(this, ID_STOP_OUTPUT);
        ResetRenderButton();
        return;
    }
    ApplyForm();
    if (!PatternCanBeWritten()) return;
    if (owner->lastImagePath) *owner->lastImagePath = owner->filePattern.Pattern();

    // A negative count means the name has no number field, so the frames could not get names of
    // their own. Refusing the 4-digit field ends the attempt.
    if (owner->filePattern.DigitCount() < 0) {
        if (!AskYesNo(this, wxGetTranslation("Sequence Format error"),
                      wxGetTranslation("Not Sequence. Append 4-digit tag ?"))) {
            return;
        }
        owner->filePattern.ResetPattern();
        RefreshForm();
    }
    if (!ConfirmFisheyeSquare() || !ConfirmPanoramaAspect()) return;

    if (const TimeLine_cls* line = owner->timeLine) {
        const std::int32_t recommended = RecommendedInitialNumber(*line);
        std::int32_t& initial = owner->ImgSequenceInitNum.value;
        // Unlike the other questions, a "no" here does not stop the run; it keeps the user's
        // number. With 1 sub-frame, play step 1 and a work area from frame 100, 100 is
        // recommended, while an initial number of 0 would name that frame's file 0.
        if (initial != recommended) {
            if (AskYesNo(this, Confirmation(), InitialNumberQuestion(initial, line->TimeWorkAreaMin.value, recommended))) {
                initial = recommended;
                RefreshForm();
            }
        }
    }
    // Render type 1 is RGBA. The question is put for the listed formats only, and other render
    // types pass without it.
    if (TheCanvasSettings && TheCanvasSettings->GLRenderType.value == 1) {
        const std::string extension = ImageExtOfPath(owner->filePattern.Pattern());
        if ((extension == "bmp" || extension == "jpeg" || extension == "gif") &&
            !AskYesNo(this, Confirmation(),
                      wxString::FromUTF8(extension) + wxGetTranslation(" does can not have alpha channnel. Continue ?"))) {
            return;
        }
    }
    if (!ConfirmOverwrite()) return;

    SendMenuEventToOwner(this, ID_RUN_IMAGE_SEQUENCE);
    renderAnimButton->SetLabel(wxGetTranslation("Abort Anim"));
    renderAnimButton->SetBackgroundColour(wxColour("RED"));
    renderAnimButton->SetForegroundColour(wxColour("WHITE"));
    // From here on a click on this button means abort and "Render Snap" does nothing, until the
    // flag is cleared.
    owner->running = true;
}

// Builds the question from translated pieces with the numbers set between them, so each piece must
// stay the exact key of its translation.
wxString InitialNumberQuestion(std::int32_t initial, std::int32_t workAreaStart, std::int32_t recommended) {
    return wxGetTranslation("Initial Number is set to ") + wxString::Format("%d", initial) + "\n" +
           wxGetTranslation("Working area starts at ") + wxString::Format("%d", workAreaStart) + "\n" +
           wxGetTranslation("Recommended Initial Number is ") + wxString::Format("%d", recommended) + "\n" +
           wxGetTranslation("Change Initial Number ?");
}

// Starts a one-picture run with the same menu event as an animation; the snapshot flag tells the
// two apart. A name without a number field is accepted here, and neither the initial number nor
// the button's label is touched.
void ImgSequenceGUI_cls::OnRenderSnap(wxCommandEvent&) {
    if (owner->running) return;
    ApplyForm();
    if (!PatternCanBeWritten()) return;
    if (!ConfirmFisheyeSquare() || !ConfirmPanoramaAspect()) return;
    if (owner->lastImagePath) *owner->lastImagePath = owner->filePattern.Pattern();
    SendMenuEventToOwner(this, ID_RUN_IMAGE_SEQUENCE);
    owner->running = true;
    owner->snapshot = true;
    // Notes the frame and sub-frame shown now as the position for the time line to return to.
    if (TimeLine_cls* line = owner->timeLine) line->SetReturnPosition(line->currentFrame, line->currentSubFrame);
}

void ImgSequenceGUI_cls::OnCalcAuto(wxCommandEvent&) {
    // Without a time line there is nothing to compute from, and the number stays as it is.
    if (owner->timeLine) owner->ImgSequenceInitNum.value = RecommendedInitialNumber(*owner->timeLine);
    RefreshForm();
}

// Lets the user pick the output file and enters it as an undoable change. The file dialog's state
// is static and shared, so it is left alone while in use, and all its options are set before it is
// shown.
void ImgSequenceGUI_cls::OnBrowse(wxCommandEvent&) {
    if (FileDialogEX::InUse()) return;
    FileDialogEX::SetMessage(wxGetTranslation("Select a image file to save"));
    FileDialogEX::SetWildcard("IMAGE|EXR");
    FileDialogEX::SetStyle(wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    FileDialogEX::SetPath(wxString::FromUTF8(owner->filePattern.Pattern()));
    const int result = FileDialogEX::ShowModal();
    // Put back before the result is examined, so a cancelled dialog does not leave the save style
    // behind for the next user.
    FileDialogEX::SetStyle(wxFD_OPEN);
    const std::string chosen = FileDialogEX::GetPath().utf8_string();
    if (result != wxID_OK || chosen.empty()) return;

    // Taken before SetPattern overwrites it, since the undo command needs the former text.
    const std::string oldText = owner->filePattern.Pattern();
    owner->filePattern.SetPattern(chosen, 0, 1);
    std::string newText = owner->filePattern.Pattern();
    // Matches a tag letter right before the number field, as in "shotL%04d.png", which becomes
    // "shot%04d.png". A name like "FINAL%04d.png" matches too, so the user decides.
    if (newText.find("L%") != std::string::npos || newText.find("R%") != std::string::npos) {
        // The question's "%d" is part of its text, never a format.
        if (AskYesNo(this, Confirmation(),
                     wxGetTranslation("Detect stereogram tag (L or R) in ahead of sequence tag %d. Remove them ?"))) {
            newText = newText.find("L%") != std::string::npos ? ReplaceAll(newText, "L%", "%")
                                                              : ReplaceAll(newText, "R%", "%");
        }
    }
    std::string* text = &owner->filePattern.PatternText();
    const auto flags = static_cast<std::int32_t>(REFRESH_IMAGE_SEQUENCE);
    // The first command carries the new text and the second the old one. Both hold the address of
    // the sequence's own pattern text, so the sequence must outlive the commands.
    PushCommand(std::make_unique<CommandSetValue_cls>(text, newText, flags),
                std::make_unique<CommandSetValue_cls>(text, oldText, flags));
    RedoCommand();
    // The picked file may have another extension, so the choice is matched again before the form
    // is refreshed and the rows for its format are shown.
    SelectByPath(newText);
    RefreshForm();
    UpdateEnables();
}

void ImgSequenceGUI_cls::OnClose(wxCommandEvent&) {
    RefreshForm();
    CloseDialog();
}

void ImgSequenceGUI_cls::OnHook0(std::int32_t, void*) { ApplySizeTemplate(); }

void ImgSequenceGUI_cls::OnHook1(std::int32_t, void*) {
    // The callback is optional; a sequence used without the core has none.
    if (owner->outputSizeChanged) owner->outputSizeChanged();
}

void ImgSequenceGUI_cls::OnHook2(std::int32_t, void*) { ApplyExtension(); }

// The reverse of OnHook2: here the typed name sets the extension choice. The rows are then
// updated, because the JPEG and OpenEXR settings show only for their own extension.
void ImgSequenceGUI_cls::OnHook3(std::int32_t, void*) {
    SelectByPath(owner->filePattern.Pattern());
    RefreshForm();
    UpdateEnables();
}

// Registered with -1 instead of one item's index, since both the blur and the tiling check box
// enable the values beside them.
void ImgSequenceGUI_cls::OnHook6(std::int32_t, void*) { UpdateEnables(); }
