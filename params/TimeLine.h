#pragma once
// The scene's one time model. It holds the scene length in frames, the sub-frames per
// frame, the current frame and sub-frame, the work area (the play range, with sub-frame
// ends), the active area (what the time panels show), the play step, repeat, the time
// remap, the motion-blur sampling of image sequences, the markers and the key-frame set,
// and turns frame positions into the two time scales of the program: the normalised time
// nt in [0, 1] that keys and evaluations use, and the data time t in frames that picks
// snapshots.
//
// Every user edit of a time-line value goes through SetValue and the undo steps of
// params/CommandTimeLine.h. Windows are reached only through TimeLineHost; refreshes of
// the main frame are posted command ids. GUI thread only.
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/ConfItem.h"
#include "core/ConfItemGroup.h"
#include "core/SettingsOwner.h"

class ParamGroup_cls;
class PlaybackClock;

// The time-line values that SetValue and CommandSetTimeCtrlValue_cls change.
enum TimeCtrlValue : int {
    TIMECTRL_FRAME = 0,
    TIMECTRL_SUB_FRAME = 1,
    TIMECTRL_WORK_AREA_MIN = 2,      // "TimeWorkAreaMin="
    TIMECTRL_WORK_AREA_MAX = 3,      // "TimeWorkAreaMax="
    TIMECTRL_ACTIVE_AREA_MIN = 4,    // "TimeActiveAreaMin="
    TIMECTRL_ACTIVE_AREA_MAX = 5,    // "TImeActiveAreaMax="
    TIMECTRL_REPEAT = 6,             // "TimeRepeat="
    TIMECTRL_PLAY_STEP = 7,          // "TimeAnimStep="
    TIMECTRL_SUB_FRAMES = 8,         // "TimeAnimInterp="
    TIMECTRL_PREFETCH = 9,           // prefetchCount
    TIMECTRL_SCENE_LENGTH = 10,      // "TimeMaxFrame="
    TIMECTRL_WORK_AREA_SUB_MIN = 11, // "TimeWorkAreaSubMin="
    TIMECTRL_WORK_AREA_SUB_MAX = 12, // "TimeWorkAreaSubMax="
    TIMECTRL_DEFAULT_KEY = 13,       // "DefaultKey="
    TIMECTRL_COUNT = 14
};

// The frame ruler as the time line sees it: only a name for the window that draws a
// marker. The ruler panel implements it; the model never calls into it.
class TimeRulerPanel {
public:
    virtual ~TimeRulerPanel() = default;
};

// A marker on the frame ruler; drawn as the letter "A" + tag.
struct TimeMarker {
    TimeRulerPanel* panel = nullptr;  // the ruler that draws it
    int frame = 0;
    int tipY = 0;               // the ruler's height when the marker was made
    int tag = 0;                // 0..3
};

// What the time line needs of the windows and of the snapshot store. The GUI installs
// one (TimeLine_cls::SetHost); without it every call does nothing.
class TimeLineHost {
public:
    virtual ~TimeLineHost() = default;
    // Repaint the time panels (main slider, active-area bar, numeric entry, ruler,
    // buttons).
    virtual void RefreshPanels() {}
    // The play control copies the time line's values into its fields.
    virtual void UpdatePlayControls() {}
    // The play control shows whether playback runs.
    virtual void UpdatePlayButtons() {}
    // The frame ruler that draws the markers, and its current height.
    virtual TimeRulerPanel* RulerPanel() { return nullptr; }
    virtual int RulerHeight() { return 0; }
    // The groups listed in the parameter rows, whose keys make the key-frame set.
    virtual std::vector<ParamGroup_cls*> ListedGroups() { return {}; }
    // Key-frame marks of the current data sequence's snapshot slots. SnapshotCount is
    // files x snapshots per file; SetKeyFrameMark ignores a slot the sequence lacks.
    virtual void ClearKeyFrameMarks() {}
    virtual int SnapshotCount() { return 0; }
    virtual void SetKeyFrameMark(int slot) {}
    // Marks the main frame so that the ID_STOP_OUTPUT about to be posted leaves playback
    // running (repeat wrapped around).
    virtual void KeepPlayingOnStopOutput() {}
};

class TimeLine_cls : public SettingsOwner {
public:
    // The longest scene in frames: past any data sequence the loader opens (8000 files of
    // 2000 snapshots), and short enough that frames times sub-frames stay inside an int.
    static constexpr int kMaxSceneLength = 1 << 24;
    // Play step and sub-frames per frame, as the play control offers them.
    static constexpr int kMaxPlayStep = 99;
    static constexpr int kMaxSubFrames = 99;
    // Work-area sub-frame ends, as the scene dialog offers them.
    static constexpr int kMaxSubFrameEnd = 65535;

    TimeLine_cls();
    ~TimeLine_cls() override;
    TimeLine_cls(const TimeLine_cls&) = delete;
    TimeLine_cls& operator=(const TimeLine_cls&) = delete;

    // nullptr: back to no windows.
    void SetHost(TimeLineHost* host);
    // Replaces the pacing clock (tests); the clock restarts the pacing from its own zero.
    void SetClock(std::unique_ptr<PlaybackClock> clock);

    // --- edits ---
    // Pushes (do: index, new; undo: index, old) and runs the do step.
    void SetValue(int index, int newValue, int oldValue);
    // The execution of a CommandSetTimeCtrlValue_cls step: one value, no range check;
    // an index outside 0..13 changes nothing.
    void ApplyValue(int index, int value);
    // Not undoable: the current frame, CurrentNormalizedTime, the refresh flags and
    // ID_TIME_CHANGED. The sub-frame stays.
    void SetCurrentFrame(int frame, std::uint64_t refreshFlags);
    // Not undoable: the scene length (held to 0..kMaxSceneLength), area ends that sat on
    // the previous length, the key snap grid.
    void SetSceneLength(int length);
    // Undoable position changes, one block each (sub-frame first, then frame).
    void StepSubFrames(int count);
    void JumpToWorkAreaEdge(int direction);
    void JumpToKeyFrame(int direction);
    void JumpToNormalizedTime(double nt);
    // Undoable; -1 as the old value means the present one. When the ends would cross the
    // other end moves along, keeping the length.
    void SetWorkAreaStart(int frame, int oldFrame = -1);
    void SetWorkAreaEnd(int frame, int oldFrame = -1);
    // Undoable; keeps the current sub-frame below the new count.
    void SetStepping(int subFrames, int oldSubFrames);
    // Undoable: halves (in) or doubles (out) the active area around the current frame.
    void Zoom(bool in);
    // Moves every key (not at 0) of the listed groups to factor x its position, one block.
    void RemapKeys(double factor);
    void RefreshPanels();

    // --- markers (the bodies of the marker undo steps) ---
    // Indices outside the list change nothing.
    void InsertMarker(int index, int frame, int tag = 0);
    void RemoveMarker(int index);
    void SetMarkerFrame(int index, int frame);
    void SetMarkerTag(int index, int tag);

    // --- conversions (frame and sub-frame -1: the current ones; rules in the .cpp) ---
    // frame -2: active-area start, -3: its end.
    double GetNormalizedTime(int frame, double subFrame, int sample) const;
    double GetDataTime(int frame = -1, double subFrame = -1, int sample = -1) const;
    int GetDataFrame(int frame, double subFrame) const;
    double GetWorkAreaStartNT() const;
    double GetWorkAreaEndNT() const;
    double GetWorkAreaProgress() const;
    // Carries and clamps (frame, subFrame) into the play range; returns the frame.
    int NormalizeFramePosition(int& frame, int& subFrame) const;
    // The frame `count` play steps from the current one.
    int GetSteppedFrame(int count, bool clampToPlayRange) const;
    // Offset in frames of a motion-blur sample (-1: the current one).
    double MotionBlurOffset(int sample) const;
    void RebuildKeyFrameSet();
    bool IsKeyFrame(int frame) const;

    // --- playback ---
    // Stops when playing; otherwise records and runs an undoable start.
    void StartStopAnimation(int direction);
    // Ends playback; a recorded return position becomes the current one again (and
    // repeat does not restart playback). Otherwise, with repeat on and the current frame at
    // the end of the work area in the play direction, playback wraps around and goes on:
    // how the idle loop repeats.
    void StopPlaying();
    // The user's stop and an abort's: ends playback as StopPlaying does, but never wraps
    // around, and drops a stop the last step asked for.
    void StopPlayingForGood();
    // The position the time line comes back to when playback stops next (a one-frame image
    // output plays from it).
    void SetReturnPosition(int frame, int subFrame);
    // Blocks until framePeriodMs have passed since the last tick, then records the tick.
    void WaitForNextTick();
    // One playback step of the main frame's idle loop. True when a frame was shown and
    // another pass is wanted.
    bool AdvancePlayback();
    // The idle loop's first act: a stop requested by the last step (the scene end was
    // shown) stops playback now. True when it did.
    bool ServeStopRequest();
    // The position the next step will show; true when it differs from the current one
    // or a further blur sample of the same frame comes.
    bool GetNextPlayPosition(int& frame, int& subFrame) const;
    // The sample index the next step will show.
    int NextBlurSample() const;
    // The image-sequence start: with "TimeUseMotionBlur=" on, each following step shows
    // the next sample of the same frame, the frame advancing when the sample index wraps.
    // Call after playback started (the direction decides the first sample).
    void StartBlurSampling();
    // The execution of the start and stop steps.
    void BeginPlayback(int direction);
    void EndPlayback(int frame, int subFrame);

    // --- text ---
    // Offered every line of a settings or project file: reads the "TimeLine" block or
    // the "---TimeRemap" section. True when the line was taken. `error` (when given) gets
    // what the remap group could not read.
    bool FromText(std::istream& in, const std::string& line, std::string* error = nullptr);
    // The "TimeLine" block (markers folded into "TimeMarkerNum=" / "TimeMarkerStr=") and,
    // with time remap on, "---TimeRemap" and the remap group.
    std::string ToText();
    void WriteSettingsSection(SettingsSection section, SettingsFileKind kind, std::string& text) override;
    bool ReadSettingsLine(SettingsReadPlace place, SettingsFileKind kind, std::istream& in,
                          const std::string& line) override;

    // Values as the arithmetic uses them: a sub-frame count or play step below 1 (only a
    // damaged file gives one) counts as 1.
    int SceneLength() const { return TimeMaxFrame.value; }
    int SubFrames() const { return TimeAnimInterp.value < 1 ? 1 : TimeAnimInterp.value; }
    int PlayStep() const { return TimeAnimStep.value < 1 ? 1 : TimeAnimStep.value; }

    std::unique_ptr<PlaybackClock> frameClock;
    std::int64_t lastTickMs = 0;
    int framePeriodMs = 30;
    bool shyMode = false;
    bool timeDependentOnly = false;
    bool playing = false;
    bool rangeOverride = false;
    int overrideStart = 0;
    int overrideEnd = 0;
    int playDirection = 1;
    int prefetchCount = 3;
    std::unique_ptr<ParamGroup_cls> remapGroup;  // "Time Remap": nt -> data time in frames
    int currentFrame = 0;
    int currentSubFrame = 0;
    int returnFrame = -1;  // -1: none
    int returnSubFrame = -1;
    bool blurSampling = false;
    int blurSample = 0;
    float blurSpan = 0.5f;
    int blurSamples = 4;
    std::vector<TimeMarker> markers;
    bool stopPlayRequested = false;  // the last step showed the scene end
    int previousSceneLength = 99;    // the length SetSceneLength last set

    ConfItemGroup Group;
    ConfItemINT_cls TimeMaxFrame;
    ConfItemINT_cls TimeWorkAreaMin;
    ConfItemINT_cls TimeWorkAreaMax;
    ConfItemINT_cls TimeWorkAreaSubMin;
    ConfItemINT_cls TimeWorkAreaSubMax;
    ConfItemINT_cls TimeActiveAreaMin;
    ConfItemINT_cls TImeActiveAreaMax;
    ConfItemBOOL_cls TimeUseTimeRemap;
    ConfItemBOOL_cls TimeUseMotionBlur;
    ConfItemBOOL_cls TimeUseEnsemble;
    ConfItemBOOL_cls TimeUseGammaEnsemble;
    ConfItemBOOL_cls TimeUseTransparentShadowEnsemble;
    ConfItemUINT_cls EnsembleDownsize;
    ConfItemINT_cls TimeAnimStep;
    ConfItemINT_cls TimeAnimInterp;
    ConfItemBOOL_cls TimeRepeat;
    ConfItemUINT_cls DefaultKey;
    ConfItemINT_cls TimeMarkerNum;
    ConfItemSTR_cls TimeMarkerStr;
    ConfItemUINT_cls TimeSceneLengthType;

private:
    TimeLineHost& Host() const;
    // The play range: the override or the work area.
    int PlayRangeStart() const { return rangeOverride ? overrideStart : TimeWorkAreaMin.value; }
    int PlayRangeEnd() const { return rangeOverride ? overrideEnd : TimeWorkAreaMax.value; }
    // A frame past the scene length: wrapped (repeat) or clamped, by the direction it came.
    int WrapPastSceneEnd(int direction) const;
    // The key snap globals from the scene length and sub-frames.
    void UpdateKeySnap() const;
    // Sub-frame then frame, as one block; nothing when the target is the current position
    // unless `always`.
    void MoveTo(int frame, int subFrame, bool always);
    void ParseMarkers();
    // StopPlaying, with its wrap around under repeat or without.
    void Stop(bool repeatWraps);
    // Values read from a file, held to the ranges the controls offer, so that no frame
    // arithmetic on them overflows.
    void HoldReadValuesToRanges();

    TimeLineHost* host_ = nullptr;
    std::set<int> keyFrames_;   // frames holding a key, as last rebuilt
    int keyFrameSetSize_ = 0;   // frames 0 .. size - 1 were looked at
    bool startJumpPending_ = false;  // the start step found the position outside the range
    int startJumpFrom_ = 0;
};
