/*
 * Holds the scene's play position, length, work area, shown area and markers, converts positions
 * to normalized and data time, and steps the playback. Edits go through SetValue, which pushes a
 * redo and undo pair and runs it, while ApplyValue writes a value without recording. Single steps
 * and playback both pass through NormalizeFramePosition, which carries sub-frames, wraps at the
 * scene end and holds the play range. AdvancePlayback makes one paced step and may leave a stop
 * request for ServeStopRequest. FromText and ToText carry the state to and from text, with the
 * markers packed into one string.
 */
#include "params/TimeLine.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <istream>
#include <iterator>
#include <memory>

#include "core/CommandItem.h"
#include "core/CommandPost.h"
#include "core/MainMenuId.h"
#include "core/NumberFormat.h"
#include "params/CommandTimeLine.h"
#include "params/KeyTiming.h"
#include "params/ParamGroup.h"
#include "params/PlaybackClock.h"
#include "core/SaturatingCast.h"
#include "core/TextUtil.h"

namespace {

constexpr std::uint64_t kFrameRefresh = REFRESH_UPDATE_STATUS | REFRESH_TIME_CONTROLS | REFRESH_REDRAW_VIEWS;
constexpr std::uint64_t kPositionRefresh = REFRESH_TIME_CONTROLS | REFRESH_REDRAW_VIEWS;
// Redraw, time controls, filters, status: what a change of the remap curve needs.
constexpr std::uint64_t kRemapTrackRefresh = 0x4806;

// One default host shared by time lines without a host of their own, so users of Host() need no
// null test.
TimeLineHost& NoHost() {
    static TimeLineHost none;
    return none;
}

// A double as an int, truncated toward zero; values beyond the int range (a remap
// expression may return anything) are clamped, not undefined.
int TruncToInt(double value) { return SaturatingCast<int>(value); }

int ClampToInt(long long value) { return SaturatingCast<int>(value); }

// The views redraw and the filters re-evaluate for a new play position.
void PostTimeRefreshEvents() {
    PostFrameCommand(ID_REDRAW_VIEWS);
    PostFrameCommand(ID_UPDATE_FILTERS);
}

// The leading decimal integer at `pos` (blanks before it skipped); `value` keeps what it
// held when there is none.
void ReadLeadingInt(const std::string& text, std::size_t pos, int& value) {
    if (pos >= text.size()) return;
    numfmt::ParseInt(text.c_str() + pos, value);
}

// Just past the next blank at or after `pos`, or the end of the text.
std::size_t SkipPastBlank(const std::string& text, std::size_t pos) {
    const std::size_t blank = text.find(' ', pos);
    return blank == std::string::npos ? text.size() : blank + 1;
}

}  // namespace

// Each setting is registered with its key and its default as text; Group then reads and writes
// them all as one block. The defaults describe a scene of 100 frames whose work area and shown
// area cover it entirely.
TimeLine_cls::TimeLine_cls()
    : frameClock(MakeSteadyPlaybackClock()), Group("TimeLine", true) {
    Group.Add(TimeMaxFrame, "TimeMaxFrame=", "100");
    Group.Add(TimeWorkAreaMin, "TimeWorkAreaMin=", "0");
    Group.Add(TimeWorkAreaMax, "TimeWorkAreaMax=", "100");
    Group.Add(TimeWorkAreaSubMin, "TimeWorkAreaSubMin=", "0");
    Group.Add(TimeWorkAreaSubMax, "TimeWorkAreaSubMax=", "0");
    Group.Add(TimeActiveAreaMin, "TimeActiveAreaMin=", "0");
    Group.Add(TImeActiveAreaMax, "TImeActiveAreaMax=", "100");
    Group.Add(TimeUseTimeRemap, "TimeUseTimeRemap=", "0");
    Group.Add(TimeUseMotionBlur, "TimeUseMotionBlur=", "0");
    Group.Add(TimeUseEnsemble, "TimeUseEnsemble=", "0");
    Group.Add(TimeUseGammaEnsemble, "TimeUseGammaEnsemble=", "1");
    Group.Add(TimeUseTransparentShadowEnsemble, "TimeUseTransparentShadowEnsemble=", "1");
    Group.Add(EnsembleDownsize, "EnsembleDownsize=", "1");
    Group.Add(TimeAnimStep, "TimeAnimStep=", "1");
    Group.Add(TimeAnimInterp, "TimeAnimInterp=", "1");
    Group.Add(TimeRepeat, "TimeRepeat=", "0");
    Group.Add(DefaultKey, "DefaultKey=", "5");
    Group.Add(TimeMarkerNum, "TimeMarkerNum=", "0");
    Group.Add(TimeMarkerStr, "TimeMarkerStr=", "");
    TimeMarkerStr.valueText.clear();  // an empty default sets no value
    Group.Add(TimeSceneLengthType, "TimeSceneLengthType=", "0");

    // GetDataTime and GetDataFrame take the first value of this group as the data time.
    remapGroup = std::make_unique<ParamGroup_cls>("Time Remap", 1, std::vector<std::string>{"Time"},
                                                  kRemapTrackRefresh, false);
    // The shared pointer refers to a member of this object, so the latest time line constructed
    // supplies the default key.
    DefaultKeySource = &DefaultKey.value;
}

TimeLine_cls::~TimeLine_cls() {
    // Cleared only while it still points here; another time line may have taken it over since, and
    // its pointer must stay.
    if (DefaultKeySource == &DefaultKey.value) DefaultKeySource = nullptr;
}

void TimeLine_cls::SetHost(TimeLineHost* host) { host_ = host; }

void TimeLine_cls::SetClock(std::unique_ptr<PlaybackClock> clock) {
    // A null clock restores the steady one. The last tick was read from the old clock and cannot
    // be compared with readings of the new one, so it is reset.
    frameClock = clock ? std::move(clock) : MakeSteadyPlaybackClock();
    lastTickMs = 0;
}

TimeLineHost& TimeLine_cls::Host() const { return host_ ? *host_ : NoHost(); }

// ---- edits ----

void TimeLine_cls::SetValue(int index, int newValue, int oldValue) {
    // The first command carries the new value for redo, the second the old value for undo. Callers
    // therefore pass the value undo should return to, which need not be the one held now.
    PushCommand(std::make_unique<CommandSetTimeCtrlValue_cls>(*this, index, newValue),
                std::make_unique<CommandSetTimeCtrlValue_cls>(*this, index, oldValue));
    RedoCommand();
}

void TimeLine_cls::ApplyValue(int index, int value) {
    // Cases that return early post their own refreshes; those that break share the time control
    // refresh at the end. An unknown index changes nothing and posts nothing.
    switch (index) {
    case TIMECTRL_FRAME:
        SetCurrentFrame(value, kFrameRefresh);
        return;
    case TIMECTRL_SUB_FRAME:
        // The normalized time is not recomputed here but in SetCurrentFrame, which is why MoveTo
        // sets the sub-frame before the frame.
        currentSubFrame = value;
        AddRefreshFlags(kPositionRefresh);
        PostFrameCommand(ID_TIME_CHANGED);
        return;
    case TIMECTRL_WORK_AREA_MIN: TimeWorkAreaMin.value = value; break;
    case TIMECTRL_WORK_AREA_MAX: TimeWorkAreaMax.value = value; break;
    case TIMECTRL_ACTIVE_AREA_MIN:
    case TIMECTRL_ACTIVE_AREA_MAX:
        (index == TIMECTRL_ACTIVE_AREA_MIN ? TimeActiveAreaMin : TImeActiveAreaMax).value = value;
        PostFrameCommand(ID_REFRESH_TIME_CONTROLS);
        PostFrameCommand(ID_TIME_CHANGED);
        return;
    case TIMECTRL_REPEAT: TimeRepeat.value = value != 0; break;
    case TIMECTRL_PLAY_STEP: TimeAnimStep.value = value; break;
    case TIMECTRL_SUB_FRAMES:
        TimeAnimInterp.value = value;
        // The snap width depends on the number of sub-frames as well as on the scene length.
        UpdateKeySnap();
        break;
    case TIMECTRL_PREFETCH: prefetchCount = value; break;
    case TIMECTRL_SCENE_LENGTH:
        SetSceneLength(value);
        return;
    case TIMECTRL_WORK_AREA_SUB_MIN: TimeWorkAreaSubMin.value = value; break;
    case TIMECTRL_WORK_AREA_SUB_MAX: TimeWorkAreaSubMax.value = value; break;
    case TIMECTRL_DEFAULT_KEY: DefaultKey.value = static_cast<std::uint32_t>(value); break;
    default:
        return;
    }
    PostFrameCommand(ID_REFRESH_TIME_CONTROLS);
}

void TimeLine_cls::SetCurrentFrame(int frame, std::uint64_t refreshFlags) {
    currentFrame = frame;
    const int length = SceneLength();
    // An empty scene has no scale, and dividing by its length must be avoided.
    if (length == 0) {
        CurrentNormalizedTime = 0.0;
    } else {
        const double subFrames = SubFrames();
        // Frame 10 at sub-frame 1 of 2 in a scene of 100 gives (0.5 + 10) / 100 = 0.105. The blur
        // offset counts in sub-frames, hence its extra division. The result is capped at 1 because
        // sub-frames or blur on the last frame would pass the end.
        double nt = (currentSubFrame / subFrames + frame) / length;
        if (blurSampling) nt += MotionBlurOffset(-1) / subFrames / length;
        CurrentNormalizedTime = std::min(1.0, nt);
    }
    AddRefreshFlags(refreshFlags);
    PostFrameCommand(ID_TIME_CHANGED);
}

void TimeLine_cls::SetSceneLength(int length) {
    length = std::clamp(length, 0, kMaxSceneLength);
    TimeMaxFrame.value = length;
    // Compared with the remembered length, since TimeMaxFrame has just been overwritten. Going
    // from 100 to 150 moves an end at 100 to 150 and leaves one at 80; going from 100 to 50 brings
    // both to 50.
    if (length != previousSceneLength) {
        // Ends that sat on the old length follow it; none may lie past the new one.
        const int previous = previousSceneLength;
        if (TImeActiveAreaMax.value == previous) TImeActiveAreaMax.value = length;
        if (TimeWorkAreaMax.value == previous) TimeWorkAreaMax.value = length;
        TImeActiveAreaMax.value = std::min(TImeActiveAreaMax.value, length);
        TimeWorkAreaMax.value = std::min(TimeWorkAreaMax.value, length);
        previousSceneLength = length;
    }
    // A position past the new end goes back to the start of the scene, not to its new last frame.
    if (currentFrame > length) currentFrame = 0;
    UpdateKeySnap();
    RefreshPanels();
}

void TimeLine_cls::UpdateKeySnap() const {
    const int length = SceneLength();
    // KeySnapCount turns key positions into frames in RebuildKeyFrameSet, so this must run after
    // each change of the length. A scene of 100 frames with 2 sub-frames gets a width of 0.005; an
    // empty one gets 1.0 instead of a division by zero.
    KeySnapCount = length;
    KeySnapWidth = length <= 0 ? 1.0 : 1.0 / length / SubFrames();
}

void TimeLine_cls::MoveTo(int frame, int subFrame, bool always) {
    // Without `always`, a move to the present position records no command, so it leaves no empty
    // step to undo.
    if (!always && frame == currentFrame && subFrame == currentSubFrame) return;
    const ScopedComBlock block("");
    // The sub-frame goes first, because applying the frame computes the normalized time from both.
    SetValue(TIMECTRL_SUB_FRAME, subFrame, currentSubFrame);
    SetValue(TIMECTRL_FRAME, frame, currentFrame);
}

void TimeLine_cls::StepSubFrames(int count) {
    int frame = currentFrame;
    int subFrame = currentSubFrame;
    const int direction = count < 0 ? -1 : 1;
    // Goes one sub-frame at a time because NormalizeFramePosition carries at most one play step
    // per call. Only the final position is recorded, as a single move. The early exit keeps a
    // large count from spinning at the end of the range.
    for (int i = 0; i != count; i += direction) {
        const int lastFrame = frame;
        const int lastSubFrame = subFrame;
        subFrame += direction;
        NormalizeFramePosition(frame, subFrame);
        if (frame == lastFrame && subFrame == lastSubFrame) break;  // held at a range end
    }
    MoveTo(frame, subFrame, false);
}

void TimeLine_cls::JumpToWorkAreaEdge(int direction) {
    int frame = direction < 0 ? TimeWorkAreaMin.value : TimeWorkAreaMax.value;
    int subFrame = direction < 0 ? TimeWorkAreaSubMin.value : TimeWorkAreaSubMax.value;
    // A stored sub-frame at or above the present sub-frame count does not apply, and the edge is
    // then the whole frame.
    if (!(subFrame < SubFrames())) subFrame = 0;
    MoveTo(frame, subFrame, false);
}

void TimeLine_cls::JumpToKeyFrame(int direction) {
    const int length = SceneLength();
    int target;
    if (direction <= 0) {
        // Relies on the set left by the last RebuildKeyFrameSet. Both directions exclude the
        // current frame: with keys at 10 and 20 and the position at 20, going back finds 10, and
        // going forward finds no key and takes the scene end. Without an earlier key the target is
        // 0.
        const auto above = keyFrames_.lower_bound(currentFrame);
        target = above == keyFrames_.begin() ? 0 : *std::prev(above);
    } else if (currentFrame >= length) {
        target = length;
    } else {
        const auto next = keyFrames_.lower_bound(currentFrame + 1);
        target = next != keyFrames_.end() && *next <= length ? *next : length;
    }
    MoveTo(target, 0, true);
}

void TimeLine_cls::JumpToNormalizedTime(double nt) {
    // The added 0.1 makes up for products that fall just short of a whole frame: 0.29 of 100
    // frames computes slightly below 29 and would otherwise be cut to 28.
    MoveTo(TruncToInt(SceneLength() * nt + 0.1), 0, false);
}

void TimeLine_cls::SetWorkAreaStart(int frame, int oldFrame) {
    const int start = TimeWorkAreaMin.value;
    const int end = TimeWorkAreaMax.value;
    // -1 stands for the present start as the value undo returns to.
    if (oldFrame == -1) oldFrame = start;
    if (frame <= end) {
        SetValue(TIMECTRL_WORK_AREA_MIN, frame, oldFrame);
        return;
    }
    const ScopedComBlock block("");
    SetValue(TIMECTRL_WORK_AREA_MIN, frame, oldFrame);
    // A start moved past the end pushes the end along and keeps the area's length: with 10 to 30,
    // a start at 50 puts the end at 70, or at the scene length if that is less. The sum is taken
    // in 64 bits so it cannot overflow.
    const long long movedEnd = static_cast<long long>(frame) + end - start;
    SetValue(TIMECTRL_WORK_AREA_MAX, ClampToInt(std::min<long long>(SceneLength(), movedEnd)), end);
}

void TimeLine_cls::SetWorkAreaEnd(int frame, int oldFrame) {
    const int start = TimeWorkAreaMin.value;
    const int end = TimeWorkAreaMax.value;
    if (oldFrame == -1) oldFrame = end;
    if (frame >= start) {
        SetValue(TIMECTRL_WORK_AREA_MAX, frame, oldFrame);
        return;
    }
    const ScopedComBlock block("");
    // The mirror case: with 40 to 60, an end moved to 30 puts the start at 10. The start is held
    // at 0, which shortens the area when there is no room left.
    const long long movedStart = static_cast<long long>(frame) + start - end;
    SetValue(TIMECTRL_WORK_AREA_MIN, ClampToInt(std::max<long long>(0, movedStart)), start);
    SetValue(TIMECTRL_WORK_AREA_MAX, frame, oldFrame);
}

void TimeLine_cls::SetStepping(int subFrames, int oldSubFrames) {
    // The current sub-frame must stay below the count. Going from 4 to 2 sub-frames while at
    // sub-frame 3 also moves the position to sub-frame 1, in the same block.
    if (subFrames > currentSubFrame) {
        SetValue(TIMECTRL_SUB_FRAMES, subFrames, oldSubFrames);
        return;
    }
    const ScopedComBlock block("");
    SetValue(TIMECTRL_SUB_FRAMES, subFrames, oldSubFrames);
    SetValue(TIMECTRL_SUB_FRAME, subFrames - 1, currentSubFrame);
}

void TimeLine_cls::Zoom(bool in) {
    const long long c = currentFrame;
    const long long first = TimeActiveAreaMin.value;
    const long long last = TImeActiveAreaMax.value;
    long long start;
    long long end;
    if (in) {
        // Zooming in halves the distance from the current frame to each end, and zooming out
        // doubles it. Around frame 50, 0 to 100 becomes 25 to 75 and back again.
        start = c - (c - first) / 2;
        end = c + (last - c) / 2;
    } else {
        start = 2 * first - c;
        end = 2 * last - c;
    }
    // The ends are held to the scene, but the current frame has the last word and stays within the
    // shown area even if it lies outside the scene.
    start = std::min(std::max(start, 0LL), c);
    end = std::max(std::min(end, static_cast<long long>(SceneLength())), c);
    // At the limit of the zoom nothing is recorded.
    if (start == first && end == last) return;
    const ScopedComBlock block("");
    SetValue(TIMECTRL_ACTIVE_AREA_MIN, ClampToInt(start), ClampToInt(first));
    SetValue(TIMECTRL_ACTIVE_AREA_MAX, ClampToInt(end), ClampToInt(last));
}

void TimeLine_cls::RemapKeys(double factor) {
    UpdateKeySnap();
    const ScopedComBlock block("");
    for (ParamGroup_cls* group : Host().ListedGroups()) {
        if (!group) continue;
        for (Parameter_cls& track : group->tracks) {
            // Keys move by an offset, not to a target: at factor 0.5 a key at 0.8 is moved by -0.4
            // and lands at 0.4. A key at 0 would not move and is skipped.
            const double offsetFactor = factor - 1.0;
            if (factor < 1.0) {
                // Keys move left: taken first to last; a key merged into the one before it
                // is gone, so the same index is visited again.
                for (int i = 0; i < static_cast<int>(track.keys.size()); ++i) {
                    const double position = track.keys[i].position;
                    if (position == 0.0) continue;
                    if (track.MoveKey(i, offsetFactor * position, -1) == 3) --i;
                }
            } else {
                // Keys move right here, so the last goes first and leaves room for the one before
                // it. The bounds test in the loop covers a list that became shorter during a move.
                for (int i = static_cast<int>(track.keys.size()) - 1; i >= 0; --i) {
                    if (i >= static_cast<int>(track.keys.size())) continue;
                    const double position = track.keys[i].position;
                    if (position == 0.0) continue;
                    track.MoveKey(i, offsetFactor * position, -1);
                }
            }
        }
    }
}

void TimeLine_cls::RefreshPanels() {
    Host().RefreshPanels();
    Host().UpdatePlayControls();
}

// ---- markers ----

void TimeLine_cls::InsertMarker(int index, int frame, int tag) {
    // An index equal to the count is allowed and appends; anything beyond it is ignored.
    if (index < 0 || index > static_cast<int>(markers.size())) return;
    TimeMarker marker;
    marker.panel = Host().RulerPanel();
    marker.tipY = Host().RulerHeight();
    marker.frame = frame;
    marker.tag = tag;
    markers.insert(markers.begin() + index, marker);
}

void TimeLine_cls::RemoveMarker(int index) {
    if (index < 0 || index >= static_cast<int>(markers.size())) return;
    markers.erase(markers.begin() + index);
}

void TimeLine_cls::SetMarkerFrame(int index, int frame) {
    if (index < 0 || index >= static_cast<int>(markers.size())) return;
    markers[index].frame = frame;
}

void TimeLine_cls::SetMarkerTag(int index, int tag) {
    if (index < 0 || index >= static_cast<int>(markers.size())) return;
    markers[index].tag = tag;
}

// ---- conversions ----

double TimeLine_cls::MotionBlurOffset(int sample) const {
    // -1 selects the sample being played.
    if (sample == -1) sample = blurSample;
    // Zero samples means no blur and would otherwise divide by zero. With a span of 1, sample 2 of
    // 8 lies 0.25 sub-frames in.
    if (blurSamples == 0) return 0.0;
    // Single precision, as the sample offsets have always been computed.
    const float offset = blurSpan * static_cast<float>(sample) / static_cast<float>(blurSamples);
    return offset;
}

double TimeLine_cls::GetNormalizedTime(int frame, double subFrame, int sample) const {
    const int length = SceneLength();
    if (length == 0) return 0.0;
    // Negative frames are codes: -1 is the current position, with the sub-frame and sample
    // arguments ignored, -2 the start and -3 the end of the shown area. A real frame -1 therefore
    // cannot be asked for.
    if (frame == -2) return static_cast<double>(TimeActiveAreaMin.value) / length;
    if (frame == -3) return static_cast<double>(TImeActiveAreaMax.value) / length;
    const double subFrames = SubFrames();
    double nt;
    if (frame == -1) {
        nt = (currentSubFrame / subFrames + currentFrame) / length;
        if (blurSampling) nt += MotionBlurOffset(-1) / subFrames / length;
    } else {
        nt = (subFrame / subFrames + frame) / length;
        if (blurSampling) nt += MotionBlurOffset(sample) / subFrames / length;
    }
    return std::min(1.0, nt);
}

double TimeLine_cls::GetDataTime(int frame, double subFrame, int sample) const {
    if (frame == -1) frame = currentFrame;
    if (subFrame == -1) subFrame = currentSubFrame;
    const double subFrames = SubFrames();
    double t;
    if (TimeUseTimeRemap.value) {
        double shifted = subFrame;
        if (blurSampling) shifted += MotionBlurOffset(-1) / subFrames;
        // The remap curve is looked up by normalized time and answers with a data time in frames;
        // without any value the time is 0.
        const std::vector<double> values = remapGroup->GetValues(GetNormalizedTime(frame, shifted, 0));
        t = values.empty() ? 0.0 : values[0];
        // A curve that stops just short of a whole frame means that frame.
        if (t - std::trunc(t) > 0.99999) t = std::trunc(t + 0.00001);
    } else {
        t = subFrame / subFrames + frame;
        if (blurSampling) t += MotionBlurOffset(sample) / subFrames;
    }
    // A remap curve may go below zero, but a data time may not.
    return std::max(0.0, t);
}

int TimeLine_cls::GetDataFrame(int frame, double subFrame) const {
    if (TimeUseTimeRemap.value) {
        if (frame == -1) frame = currentFrame;
        if (subFrame == -1) subFrame = currentSubFrame;
        const std::vector<double> values = remapGroup->GetValues(GetNormalizedTime(frame, subFrame, 0));
        const double t = values.empty() ? 0.0 : values[0];
        // The small addition keeps a curve value such as 11.999995 from being cut to 11.
        return std::max(0, TruncToInt(t + 0.00001));
    }
    // Without remapping the sub-frame has no influence, and the data frame is the frame itself.
    if (frame == -1) frame = currentFrame;
    return std::max(0, frame);
}

double TimeLine_cls::GetWorkAreaStartNT() const {
    const int length = SceneLength();
    if (length == 0) return 0.0;
    const int subFrames = SubFrames();
    const int subStart = TimeWorkAreaSubMin.value;
    // The start's sub-frame counts only while it lies below the present sub-frame count. Start 10
    // with sub-frame 1 of 2 in a scene of 100 gives 0.105.
    if (subStart < subFrames) return (static_cast<double>(subStart) / subFrames + TimeWorkAreaMin.value) / length;
    return static_cast<double>(TimeWorkAreaMin.value) / length;
}

double TimeLine_cls::GetWorkAreaEndNT() const {
    const int length = SceneLength();
    if (length == 0) return 0.0;
    const int subFrames = SubFrames();
    // An end on the last frame plus a sub-frame would pass the scene, as in 100.5 / 100, hence the
    // cap at 1 below.
    const int subEnd = TimeWorkAreaSubMax.value;
    if (subEnd < subFrames)
        return std::min(1.0, (static_cast<double>(subEnd) / subFrames + TimeWorkAreaMax.value) / length);
    return static_cast<double>(TimeWorkAreaMax.value) / length;
}

double TimeLine_cls::GetWorkAreaProgress() const {
    if (SceneLength() == 0) return 0.0;
    const double start = GetWorkAreaStartNT();
    const double end = GetWorkAreaEndNT();
    // A work area of no length has no progress to measure. Otherwise the result is a percentage:
    // from 0.2 to 0.6, a position of 0.3 gives 25. A position outside the area gives a value
    // outside 0 to 100.
    if (start == end) return 0.0;
    return (GetNormalizedTime(-1, 0, 0) - start) / (end - start) * 100.0;
}

int TimeLine_cls::WrapPastSceneEnd(int direction) const {
    // With repeat on, leaving the scene forward continues at 0 and backward at the scene length;
    // with repeat off the position stays at the end it ran into. Direction 0 counts as forward.
    const bool repeat = TimeRepeat.value;
    if (direction < 0) return repeat ? SceneLength() : 0;
    return repeat ? 0 : SceneLength();
}

// Brings a position that was moved by one sub-frame back into a valid one, in place, and returns
// the frame. A sub-frame of -1 borrows a play step and one at the count carries a step: with step
// 2 and 4 sub-frames, frame 10 sub-frame 4 becomes frame 12 sub-frame 0, and frame 10 sub-frame -1
// becomes frame 8 sub-frame 3.
int TimeLine_cls::NormalizeFramePosition(int& frame, int& subFrame) const {
    const int length = SceneLength();
    const int subFrames = SubFrames();
    const int step = PlayStep();
    const int rangeStart = PlayRangeStart();
    const int rangeEnd = PlayRangeEnd();
    // The sub-frame bounds come from the work area, also under a range override.
    const int subStart = TimeWorkAreaSubMin.value;
    const int subEnd = TimeWorkAreaSubMax.value;

    // Kept in 64 bits, so adding or taking a step near the int limits cannot overflow.
    long long f = frame == -1 ? currentFrame : frame;
    int s = subFrame;
    int carry = 0;
    if (s == -1) {
        f -= step;
        carry = -1;
        s = subFrames - 1;
    } else if (s >= subFrames) {
        f += step;
        carry = 1;
        s = 0;
    }
    // The wrap comes before the range checks, so a wrapped frame is still brought into the play
    // range.
    if (f > length) f = WrapPastSceneEnd(carry);
    if (f >= rangeEnd) {
        if (subEnd < subFrames) {
            // Only the end frame itself may keep a sub-frame before the end's sub-frame;
            // anything past the end frame is the end.
            if (!(f == rangeEnd && s < subEnd)) {
                f = rangeEnd;
                s = subEnd;
            }
        } else {
            f = rangeEnd;
            s = 0;
        }
    }
    // On the first frame of the range the sub-frames before the start's own are skipped.
    if (f == rangeStart && subStart < subFrames && s < subStart) {
        s = subStart;
    } else if (f < rangeStart) {
        f = rangeStart;
        s = 0;
    }
    // The scene's last frame has no sub-frames.
    subFrame = f < length ? s : 0;
    // Frames shown are multiples of the play step: with step 5, frame 13 becomes 10.
    frame = ClampToInt(f - f % step);
    return frame;
}

int TimeLine_cls::GetSteppedFrame(int count, bool clampToPlayRange) const {
    const int step = PlayStep();
    // Multiplied in 64 bits, so a large count cannot overflow. With step 5, count -1 from frame 12
    // gives 7, which the last line cuts to 5.
    long long f = static_cast<long long>(count) * step + currentFrame;
    if (f > SceneLength()) f = WrapPastSceneEnd(count < 0 ? -1 : (count > 0 ? 1 : 0));
    if (clampToPlayRange) {
        // Only the frame counts here: whatever the sub-frame, the end frame is the limit.
        if (f >= PlayRangeEnd()) f = PlayRangeEnd();
        if (f < PlayRangeStart()) f = PlayRangeStart();
    }
    return ClampToInt(step * (f / step));
}

void TimeLine_cls::RebuildKeyFrameSet() {
    const int length = SceneLength();
    keyFrames_.clear();
    // One more than the length, because both frame 0 and the end frame can hold a key.
    keyFrameSetSize_ = length < 0 ? 0 : ClampToInt(static_cast<long long>(length) + 1);
    TimeLineHost& host = Host();
    host.ClearKeyFrameMarks();
    const int snapshots = host.SnapshotCount();
    for (ParamGroup_cls* group : host.ListedGroups()) {
        if (!group) continue;
        for (const Parameter_cls& track : group->tracks) {
            for (const ParamKey& key : track.keys) {
                // KeySnapCount must match the present length, which UpdateKeySnap sees to. The 0.1
                // lifts products that fall just short of a whole frame.
                const int frame = TruncToInt(KeySnapCount * key.position + 0.1);
                if (frame < 0 || frame >= keyFrameSetSize_) continue;
                keyFrames_.insert(frame);
                // The host's marks are per data frame, so under a remap the mark lands where the
                // key's frame is taken from. Frames past the last snapshot share its mark.
                int slot = GetDataFrame(frame, -1);
                if (snapshots > 0) slot = std::min(slot, snapshots - 1);
                host.SetKeyFrameMark(slot);
            }
        }
    }
}

bool TimeLine_cls::IsKeyFrame(int frame) const { return keyFrames_.count(frame) != 0; }

// ---- playback ----

void TimeLine_cls::StartStopAnimation(int direction) {
    if (playing) {
        StopPlayingForGood();
    } else {
        // The undo half remembers the position from before the start, so undoing also brings the
        // position back.
        PushCommand(std::make_unique<CommandStartAnim_cls>(*this, direction),
                    std::make_unique<CommandStopAnim_cls>(*this, currentFrame, currentSubFrame));
        RedoCommand();
        // The move into the play range is a pair of its own, recorded once the start step
        // has run: recording it from inside the running step would drop that step.
        if (startJumpPending_) {
            startJumpPending_ = false;
            // BeginPlayback leaves the frame where it was, so the target is worked out only now,
            // from there.
            const int target = GetSteppedFrame(playDirection, true);
            if (target != startJumpFrom_) SetValue(TIMECTRL_FRAME, target, startJumpFrom_);
            PostTimeRefreshEvents();
        }
    }
    Host().UpdatePlayButtons();
}

void TimeLine_cls::BeginPlayback(int direction) {
    const int from = currentFrame;
    playing = true;
    playDirection = direction;
    startJumpPending_ = false;
    int frame = currentFrame;
    // Tries the first step on copies. The position itself is not moved here; if the step lands
    // outside the work area, only the wish to jump is noted for StartStopAnimation.
    int subFrame = currentSubFrame + direction;
    NormalizeFramePosition(frame, subFrame);
    const int start = TimeWorkAreaMin.value;
    const int end = TimeWorkAreaMax.value;
    // The sub-frames matter only on the two edge frames; between them any sub-frame is inside.
    const bool afterStart = frame > start || (frame == start && subFrame >= TimeWorkAreaSubMin.value);
    const bool beforeEnd = frame < end || (frame == end && subFrame <= TimeWorkAreaSubMax.value);
    if (afterStart && beforeEnd && frame <= SceneLength()) return;
    startJumpPending_ = true;
    startJumpFrom_ = from;
}

void TimeLine_cls::EndPlayback(int frame, int subFrame) {
    playing = false;
    SetCurrentFrame(frame, kFrameRefresh);
    currentSubFrame = subFrame;
    AddRefreshFlags(kPositionRefresh);
    PostFrameCommand(ID_TIME_CHANGED);
}

void TimeLine_cls::SetReturnPosition(int frame, int subFrame) {
    // A frame of 0 or more makes the next Stop go there, once.
    returnFrame = frame;
    returnSubFrame = subFrame;
}

void TimeLine_cls::StopPlaying() { Stop(true); }

void TimeLine_cls::StopPlayingForGood() {
    // A stop the last step asked for would otherwise wrap around later.
    stopPlayRequested = false;
    Stop(false);
}

void TimeLine_cls::Stop(bool repeatWraps) {
    // Stopping has three outcomes: back to a return position if one is set, on from the other end
    // of the work area if repeat applies, or a plain halt. The range override and the blur
    // sampling end in all three.
    playing = false;
    rangeOverride = false;
    blurSampling = false;
    if (returnFrame >= 0) {
        const int frame = returnFrame;
        const int subFrame = returnSubFrame < 0 ? 0 : returnSubFrame;
        // Used up here, so a later stop does not jump back again. The pending stop request goes as
        // well, since this stop has served it.
        returnFrame = returnSubFrame = -1;
        stopPlayRequested = false;
        // Set before the frame, so that SetCurrentFrame computes the normalized time from the new
        // sub-frame.
        currentSubFrame = subFrame;
        SetCurrentFrame(frame, kFrameRefresh);
        PostTimeRefreshEvents();
    } else if (repeatWraps && TimeRepeat.value &&
               ((playDirection > 0 && currentFrame == TimeWorkAreaMax.value) ||
                (playDirection < 0 && currentFrame == TimeWorkAreaMin.value))) {
        // Playing goes on from the opposite edge. The host is told before ID_STOP_OUTPUT is posted
        // below, since that command goes out in this case too.
        playing = true;
        Host().KeepPlayingOnStopOutput();
        currentFrame = playDirection > 0 ? TimeWorkAreaMin.value : TimeWorkAreaMax.value;
    }
    Host().UpdatePlayButtons();
    PostFrameCommand(ID_STOP_OUTPUT);
}

void TimeLine_cls::WaitForNextTick() {
    while (frameClock->NowMs() - lastTickMs < framePeriodMs) frameClock->SleepMs(3);
    // The next period counts from the end of this wait, so a late frame is not made up for: with a
    // period of 40 ms, a tick at 170 puts the next at 210 or later.
    lastTickMs = frameClock->NowMs();
}

bool TimeLine_cls::AdvancePlayback() {
    if (!playing) return false;
    bool advance = true;
    // While sampling blur, the position stands still until all samples are through. With 8
    // samples, forward playing runs 0 to 7 and moves on with sample 0 again; backward playing runs
    // 7 to 0 and moves on with 7.
    if (blurSampling) {
        if (playDirection > 0) {
            ++blurSample;
            if (blurSample >= blurSamples) {
                blurSample = 0;
            } else {
                advance = false;
            }
        } else if (blurSample <= 0) {
            blurSample = blurSamples - 1;
        } else {
            --blurSample;
            advance = false;
        }
    }
    int frame = currentFrame;
    int subFrame = currentSubFrame;
    if (advance) {
        subFrame += playDirection;
        NormalizeFramePosition(frame, subFrame);
        // A step that changes nothing means the position is held at an end of the range, so
        // playback stops or wraps there.
        if (frame == currentFrame && subFrame == currentSubFrame) {
            StopPlaying();
            return false;
        }
    }
    // The wait comes before the position changes, so blur samples are paced like frames.
    WaitForNextTick();
    SetCurrentFrame(frame, kFrameRefresh);
    currentSubFrame = subFrame;
    AddRefreshFlags(kPositionRefresh);
    PostFrameCommand(ID_TIME_CHANGED);
    PostTimeRefreshEvents();
    // The stop is only requested, so the refreshes for the last frame are posted before
    // ServeStopRequest acts on it.
    if (currentFrame == SceneLength()) stopPlayRequested = true;
    return true;
}

bool TimeLine_cls::ServeStopRequest() {
    if (!stopPlayRequested) return false;
    // Cleared first, so one request stops once. True says that a request was served, even if
    // repeat made playing go on.
    stopPlayRequested = false;
    StopPlaying();
    return true;
}

bool TimeLine_cls::GetNextPlayPosition(int& frame, int& subFrame) const {
    // Foretells what AdvancePlayback will do without changing anything, so the two must keep the
    // same rules. False means that the next step would stay where it is.
    if (blurSampling) {
        const int next = blurSample + playDirection;
        if (next > -1 && next < blurSamples) {
            frame = currentFrame;
            subFrame = currentSubFrame;
            return true;
        }
    }
    frame = currentFrame;
    subFrame = currentSubFrame + playDirection;
    NormalizeFramePosition(frame, subFrame);
    return frame != currentFrame || subFrame != currentSubFrame;
}

int TimeLine_cls::NextBlurSample() const {
    if (!blurSampling) return 0;
    const int next = blurSample + playDirection;
    // Wraps at both ends, as AdvancePlayback does when it moves to a new position.
    if (next <= -1) return blurSamples - 1;
    if (next >= blurSamples) return 0;
    return next;
}

void TimeLine_cls::StartBlurSampling() {
    // The play direction must be set before this call, since it decides at which end the samples
    // begin.
    if (!TimeUseMotionBlur.value) return;
    blurSampling = true;
    // One before the first sample of the direction: the first step steps onto it.
    blurSample = playDirection > 0 ? -1 : blurSamples;
}

// ---- text ----

void TimeLine_cls::ParseMarkers() {
    markers.clear();
    const std::string& text = TimeMarkerStr.valueText;
    TimeRulerPanel* ruler = Host().RulerPanel();
    const int tipY = Host().RulerHeight();
    std::size_t pos = 0;
    // Declared outside the loop: a number that cannot be read keeps the value of the marker before
    // it.
    int frame = 0;
    int tag = 0;
    for (int n = 0; n < TimeMarkerNum.value; ++n) {
        // A count larger than the text holds stops where the text ends.
        if (text.find_first_not_of(' ', pos) == std::string::npos) break;
        // The text is pairs of frame and tag, so "10 0 50 2 " with a count of 2 gives markers at
        // 10 and 50 with tags 0 and 2.
        ReadLeadingInt(text, pos, frame);
        pos = SkipPastBlank(text, pos);
        ReadLeadingInt(text, pos, tag);
        pos = SkipPastBlank(text, pos);
        TimeMarker marker;
        marker.panel = ruler;
        marker.frame = frame;
        marker.tipY = tipY;
        marker.tag = std::clamp(tag, 0, 3);
        markers.push_back(marker);
    }
}

void TimeLine_cls::HoldReadValuesToRanges() {
    // Values read from text have not passed through the setters and may be anything. The play step
    // and the sub-frame count start at 1 because positions are divided by them.
    auto hold = [](ConfItemINT_cls& item, int low, int high) { item.value = std::clamp(item.value, low, high); };
    hold(TimeMaxFrame, 0, kMaxSceneLength);
    hold(TimeWorkAreaMin, 0, kMaxSceneLength);
    hold(TimeWorkAreaMax, 0, kMaxSceneLength);
    hold(TimeWorkAreaSubMin, 0, kMaxSubFrameEnd);
    hold(TimeWorkAreaSubMax, 0, kMaxSubFrameEnd);
    // The time panels may show a little before frame 0 and past the end.
    hold(TimeActiveAreaMin, -kMaxSceneLength, kMaxSceneLength);
    hold(TImeActiveAreaMax, -kMaxSceneLength, kMaxSceneLength);
    hold(TimeAnimStep, 1, kMaxPlayStep);
    hold(TimeAnimInterp, 1, kMaxSubFrames);
    hold(TimeMarkerNum, 0, kMaxSceneLength);
}

bool TimeLine_cls::FromText(std::istream& in, const std::string& line, std::string* error) {
    if (Group.ReadBlock(in, line)) {
        // The order matters: the snap values and the marker loop use the length and the marker
        // count, which must be within range first.
        HoldReadValuesToRanges();
        UpdateKeySnap();
        Host().UpdatePlayControls();
        ParseMarkers();
        return true;
    }
    std::string bare = line;
    StripTrailingCR(bare);
    if (bare != "---TimeRemap") return false;
    std::string next;
    // Lines before the group's own line are skipped. Once the heading is recognised the result is
    // true even if the group fails to read, because the lines are used up; the failure is told
    // through `error`.
    while (std::getline(in, next)) {
        StripTrailingCR(next);
        if (!LineHoldsKey(next, "ParamGroup=")) continue;
        std::string groupError;
        const bool taken = remapGroup->FromText(in, next, &groupError);
        if (error) {
            if (!taken) {
                *error = "---TimeRemap: \"" + next + "\" is not the remap group";
            } else if (!groupError.empty()) {
                *error = "---TimeRemap: " + groupError;
            }
        }
        return true;
    }
    if (error) *error = "---TimeRemap: the remap group is missing";
    return true;
}

std::string TimeLine_cls::ToText() {
    // Markers live in the vector while editing. They are put back into the two settings just
    // before writing, in the form ParseMarkers reads.
    TimeMarkerNum.value = static_cast<std::int32_t>(markers.size());
    std::string markerText;
    for (const TimeMarker& marker : markers) {
        markerText += numfmt::Int(marker.frame);
        markerText += ' ';
        markerText += numfmt::Int(marker.tag);
        markerText += ' ';
    }
    TimeMarkerStr.valueText = markerText;
    std::string text;
    Group.WriteBlock(text);
    // The curve is written only while remapping is on; its heading is the line FromText looks for.
    if (TimeUseTimeRemap.value) {
        text += "---TimeRemap\n";
        text += remapGroup->ToText();
    }
    return text;
}

void TimeLine_cls::WriteSettingsSection(SettingsSection section, SettingsFileKind, std::string& text) {
    if (section == SettingsSection::TimeLine) text += ToText();
}

bool TimeLine_cls::ReadSettingsLine(SettingsReadPlace place, SettingsFileKind, std::istream& in,
                                    const std::string& line) {
    if (place != SettingsReadPlace::TimeLine) return false;
    std::string error;
    const bool taken = FromText(in, line, &error);
    // Logged whether or not the line was taken, since a damaged remap block counts as taken.
    if (!error.empty()) commandpost::PostLog("TimeLine: " + error);
    return taken;
}
