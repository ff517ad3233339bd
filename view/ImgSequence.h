#pragma once
// Image sequence output: the numbered file pattern, the initial number, the sizes, the state
// of a run and its progress. A run renders the time line's work area frame by frame in
// view 0 and saves every frame from the view's frame-buffer texture.
#include <cstdint>
#include <functional>
#include <string>

#include "core/ConfItem.h"
#include "core/ExpectTime.h"
#include "core/FileSequence.h"
#include "widgets/DialogControl.h"

class AppCore;
class FrameBufferObject;
class ImgSequenceGUI_cls;
class MainGLCanvas_cls;
class TimeLine_cls;

class ImgSequence_cls : public DialogControl_cls, public ExpectTime_cls {
public:
    explicit ImgSequence_cls(AppCore* owner);
    ~ImgSequence_cls() override;

    wxWindow* CreateDialog(wxWindow* parent) override;
    void UpdateDialog(bool refreshAll) override;

    // Stores the painting view's size and angle; refreshes a shown dialog when they changed.
    void SetPreviewSize(int32_t width, int32_t height, float angle);
    // A new pattern from a still-image path: a name part of exactly "snapshot" becomes
    // "preview%04d". Empty and "None" change nothing.
    void SetFileName(const std::string& path);
    std::string FrameFileName() const;
    void UpdateProgress();

    // A run starts: counts from frame 0 and from the writers' failures so far.
    void BeginRun();
    // A run ends: waits for its writers and says how many frames were not written (log
    // line, the dialog's "Expected Time" text). Returns that number; 0 when no run began.
    int32_t EndRun();
    bool RunBegun() const { return runBegun; }

    ImgSequenceGUI_cls* Dialog() const;

    AppCore* core = nullptr;
    TimeLine_cls* timeLine = nullptr;  // the progress of a run; set by the core
    // Set by the core: view 0 (whose projection the output must fit), the main window's
    // last image path (LastFileOUT=), and what follows a new output size (the camera
    // dialog's horizontal angle).
    MainGLCanvas_cls* view0 = nullptr;
    std::string* lastImagePath = nullptr;
    std::function<void()> outputSizeChanged;
    FileSequence_cls filePattern;
    ConfItemINT_cls ImgSequenceInitNum;  // in no group: never written to a file
    int32_t lastFrameNumber = 0;
    int32_t lastTag = 0;
    int32_t tilesPerSide = 2;
    int32_t tileIndex = 0;
    bool running = false;
    bool snapshot = false;
    bool tiling = false;
    bool stopRequest = false;  // the frame save posts ID_STOP_OUTPUT once it sees it
    int32_t previewWidth = 640;
    int32_t previewHeight = 480;
    float viewAngle = 35.0f;
    int32_t outputWidth = 640;
    int32_t outputHeight = 480;
    float depthTermA = 0.0f;
    float depthTermB = 0.0f;
    bool depthOrthographic = false;

private:
    int32_t failuresAtStart = 0;
    bool runBegun = false;
};

// The sequence in use (views reach it through this); null while none was opened or run.
extern ImgSequence_cls* CurrentImgSequence;
// The status bar's first gauge in percent; -1 leaves the gauge alone.
extern int32_t StatusGaugePercent;

// The number of the frame the time line shows, counted in sub-frames from the work area.
int32_t SequenceFrameNumber(const TimeLine_cls& timeLine);
// The initial number that counts the files from frame 0 of the time line.
int32_t RecommendedInitialNumber(const TimeLine_cls& timeLine);

// Saves one frame of the run of CurrentImgSequence from `source` (render type: 0 RGB,
// 1 RGBA, 2 depth buffer). Frames numbered below the last one saved with the same tag are
// skipped (true). False when the frame could not be handed to a writer.
bool SaveSequenceFrame(FrameBufferObject* source, FrameBufferObject* overlay, int32_t renderType, int32_t viewWidth,
                       int32_t viewHeight, int32_t frameNumber, int32_t tag, bool sideBySideOverlay, bool depth);
