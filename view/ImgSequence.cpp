/*
 * Numbers, names and saves the frames of an image sequence and reports how far the run has come.
 * BeginRun notes the writers' failure count; SaveSequenceFrame then records each frame's number
 * and tag, hands the picture to a writer and updates the progress; EndRun waits for the writers
 * and turns the rise in failures into a count of lost frames. Saving goes through
 * CurrentImgSequence, so that pointer must be set before the first frame arrives.
 */
#include "view/ImgSequence.h"

#include <filesystem>

#include "core/CommandPost.h"
#include "core/NumberFormat.h"
#include "params/TimeLine.h"
#include "view/FrameBufferObject.h"
#include "view/FrameReadBack.h"
#include "view/ImageSaveSettings.h"
#include "view/ImgSequenceGUI.h"

ImgSequence_cls* CurrentImgSequence = nullptr;
int32_t StatusGaugePercent = -1;

namespace {

// The work area's first sub-frame counts only when it lies inside a frame.
int32_t WorkAreaSubStart(const TimeLine_cls& t) {
    // With 4 sub-frames a start of 3 counts, while 4 lies outside the frame and becomes 0.
    return t.TimeWorkAreaSubMin.value < t.SubFrames() ? t.TimeWorkAreaSubMin.value : 0;
}

}  // namespace

int32_t SequenceFrameNumber(const TimeLine_cls& t) {
    // With 4 sub-frames, play step 2, a work area from frame 10 and sub-start 0, frame 14
    // sub-frame 1 gives 1 + 4 * 2 = 9.
    return t.currentSubFrame + t.SubFrames() * ((t.currentFrame - t.TimeWorkAreaMin.value) / t.PlayStep()) -
           WorkAreaSubStart(t);
}

int32_t RecommendedInitialNumber(const TimeLine_cls& t) {
    // With those same numbers this is 4 * 5 = 20, so that frame goes to file 29.
    return t.SubFrames() * (t.TimeWorkAreaMin.value / t.PlayStep()) + WorkAreaSubStart(t);
}

ImgSequence_cls::ImgSequence_cls(AppCore* owner) : core(owner) {
    std::error_code error;
    // On an error current_path returns an empty path instead of throwing, and the pattern is then
    // a bare file name.
    const std::filesystem::path folder = std::filesystem::current_path(error);
    filePattern.SetPattern((folder / "Preview%04d.png").string(), 0, 1);
    ImgSequenceInitNum.Set("ImgSequenceInitNum=", "0");
}

ImgSequence_cls::~ImgSequence_cls() {
    if (CurrentImgSequence == this) CurrentImgSequence = nullptr;
}

wxWindow* ImgSequence_cls::CreateDialog(wxWindow* parent) {
    dialog = new ImgSequenceGUI_cls(this, parent);
    return dialog;
}

ImgSequenceGUI_cls* ImgSequence_cls::Dialog() const { return static_cast<ImgSequenceGUI_cls*>(dialog); }

void ImgSequence_cls::UpdateDialog(bool) {
    if (!dialog) return;
    Dialog()->RefreshForm();
    Dialog()->UpdateEnables();
}

void ImgSequence_cls::SetPreviewSize(int32_t width, int32_t height, float angle) {
    const bool changed = width != previewWidth || height != previewHeight || angle != viewAngle;
    previewWidth = width;
    previewHeight = height;
    viewAngle = angle;
    if (changed && dialog && dialog->IsShownOnScreen()) UpdateDialog(true);
}

void ImgSequence_cls::SetFileName(const std::string& path) {
    if (path.empty() || path == "None") return;
    std::filesystem::path p(path);
    if (p.stem() == "snapshot") p = p.parent_path() / ("preview%04d" + p.extension().string());
    filePattern.SetPattern(p.string(), 0, 1);
    if (dialog) Dialog()->SelectByPath(filePattern.Pattern());
}

std::string ImgSequence_cls::FrameFileName() const {
    return filePattern.GetFileName(lastFrameNumber + ImgSequenceInitNum.value, lastTag);
}

void ImgSequence_cls::UpdateProgress() {
    ImgSequenceGUI_cls* gui = Dialog();
    if (!running) {
        if (gui) {
            gui->SetProgress(0);
            gui->EnableProgress(false);
        }
        return;
    }
    if (gui) gui->EnableProgress(true);
    const double p = timeLine ? timeLine->GetWorkAreaProgress() : 0.0;
    if (gui) gui->SetProgress(static_cast<int>(p));
    StatusGaugePercent = static_cast<int32_t>(p);
    // The finish time is derived from the share done, so its text waits until 0.1 percent is
    // reached or 3 seconds have passed.
    if (p < 0.1 && ElapsedMilliseconds() < 3000) return;
    if (gui)
        gui->SetExpectedTimeText(numfmt::Format("%d", static_cast<int>(p)) + "% : " + ElapsedText() +
                                 " : expected finish time = " + ExpectedText(p));
}

void ImgSequence_cls::BeginRun() {
    lastFrameNumber = 0;
    runBegun = true;
    failuresAtStart = TheImageSaveSettings().failedWrites.load();
    RestartStopwatch();
}

int32_t ImgSequence_cls::EndRun() {
    if (!runBegun) return 0;
    runBegun = false;
    ImageSaveSettings& settings = TheImageSaveSettings();
    // The writers raise the failure counter themselves, so it is final only after both rings have
    // been waited for.
    settings.imageRing.WaitAll();
    settings.exrRing.WaitAll();
    const int32_t missing = settings.failedWrites.load() - failuresAtStart;
    failuresAtStart = settings.failedWrites.load();
    if (missing > 0) {
        const std::string text = numfmt::Count(missing, "frame was", "frames were") + " not written.";
        commandpost::PostLog("Image sequence: " + text);
        if (Dialog()) Dialog()->SetExpectedTimeText(text);
    }
    return missing;
}

bool SaveSequenceFrame(FrameBufferObject* source, FrameBufferObject* overlay, int32_t renderType, int32_t,
                       int32_t, int32_t frameNumber, int32_t tag, bool sideBySideOverlay, bool depth) {
    ImgSequence_cls* s = CurrentImgSequence;
    if (!s) return false;
    // Only a lower number with the same tag is skipped: after left frame 5, right frame 5 still
    // goes through.
    if (tag == s->lastTag && frameNumber < s->lastFrameNumber) return true;
    s->lastTag = tag;
    // FrameFileName builds the name from this number and the tag, so both are set before the save.
    s->lastFrameNumber = frameNumber;
    if (!FBOSupported || !source) {
        commandpost::PostLog("Tried image from FBO but FBO is not supported. ");
        return false;
    }
    ImageSaveSettings& settings = TheImageSaveSettings();
    // The depth terms travel in the shared settings and must be there before the save starts.
    settings.depthTermA = s->depthTermA;
    settings.depthTermB = s->depthTermB;
    settings.depthOrthographic = s->depthOrthographic;
    const bool saved = SaveTextureToImage(source, overlay, s->outputWidth, s->outputHeight, s->FrameFileName(),
                                          renderType == 1 ? 1 : 0, sideBySideOverlay ? 1 : 0, depth);
    s->UpdateProgress();
    return saved;
}
