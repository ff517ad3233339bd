/*
 * Converts between panel pixels and the time and value of curves, and turns mouse and keyboard
 * input into edits of the group's keys. HitTest handles a press: it picks keys or starts a cursor
 * or rectangle drag, and the matching End method completes the gesture. The conversions divide by
 * the visible range, which must therefore not be empty; the separate clamp ranges limit their
 * results where a caller needs it. A missing time line counts as a scene of length 0.
 */
#include "params/GraphPanelModel.h"

#include <algorithm>
#include <cmath>

#include "core/SaturatingCast.h"
#include "params/ParamGroup.h"
#include "params/TimeLine.h"

namespace {

// Spans are divided in single precision; a panel too small to show anything divides by 1.
double Span(double low, double high) { return static_cast<float>(high - low); }
// Leaves one pixel free at each edge, which is why the conversions below shift by 1.
double Inner(int extent) { return extent > 2 ? extent - 2 : 1; }

}  // namespace

// Locks a nearly straight drag to one axis. Up to 50 pixels the angle decides, beyond that a
// sideways drift of up to 24 pixels is dropped: (40, 5) is at about 7 degrees and becomes (40, 0),
// (10, 60) becomes (0, 60), and (40, 40) stays free.
GraphPanelModel::Offset GraphPanelModel::ConstrainDrag(int dx, int dy, bool velocityMode) {
    const double angle = std::atan2(static_cast<double>(dy), static_cast<double>(dx)) * 180.0 / 3.14159;
    Offset o{dx, dy};
    if (std::abs(dx) <= 50) {
        if ((-15 < angle && angle < 15) || angle > 165 || angle < -165) o.dy = 0;
    } else if (std::abs(dy) <= 24) {
        o.dy = 0;
    }
    if (std::abs(o.dy) <= 50) {
        if ((75 < angle && angle < 105) || (-105 < angle && angle < -75)) o.dx = 0;
    } else if (std::abs(dx) <= 24) {
        o.dx = 0;
    }
    // In velocity mode a drag changes only the tangent, so sideways movement is dropped last,
    // whatever the tests above decided.
    if (velocityMode) o.dx = 0;
    return o;
}

// Widens the range by 5 percent about its centre, so 0 to 10 becomes -0.25 to 10.25. A flat curve
// gets a range of height 1 instead, since an empty one would make ValueToRow divide by zero.
void GraphPanelModel::FitValueRange(double lo, double hi, float& rangeMin, float& rangeMax) {
    const double c = (lo + hi) / 2;
    if (lo != hi) {
        rangeMin = static_cast<float>(c + (lo - c) * 1.05);
        rangeMax = static_cast<float>(c + (hi - c) * 1.05);
    } else {
        rangeMin = static_cast<float>(c - 0.5);
        rangeMax = static_cast<float>(c + 0.5);
    }
}

int GraphPanelModel::TimeToColumn(double time) const {
    return SaturatingCast<int>(Inner(panelWidth) * (time - timeMin) / Span(timeMin, timeMax) + 1);
}

// Takes the middle of the column, so that TimeToColumn, which cuts off the fraction, leads back to
// the same one. With width 322 and times 0 to 1, column 161 gives 160.5 / 320, about 0.5016, which
// maps to 161.5 and so to 161.
double GraphPanelModel::ColumnToTime(int x) const {
    const double t = (x - 0.5) / Inner(panelWidth) * Span(timeMin, timeMax) + timeMin;
    return std::clamp(t, timeClampMin, timeClampMax);
}

int GraphPanelModel::ValueToRow(double value) const {
    const double h = Inner(panelHeight);
    return SaturatingCast<int>(h - (value - valueMin) / Span(valueMin, valueMax) * h + 1);
}

double GraphPanelModel::RowToValue(int y) const {
    return (1.0 - (y - 1) / Inner(panelHeight)) * Span(valueMin, valueMax) + valueMin;
}

double GraphPanelModel::ClampValue(double value) const { return std::clamp(value, valueClampMin, valueClampMax); }

double GraphPanelModel::DisplayedValue(const ParamKey& key) const { return velocityMode ? key.Tangent() : key.value; }

int GraphPanelModel::SceneLength() const { return timeLine ? timeLine->SceneLength() : 0; }

double GraphPanelModel::SnapToFrame(double time) const {
    const int length = SceneLength();
    // Cuts down to a frame and does not round to the nearest: with length 100, 0.575 gives 57.6
    // and so frame 57. The 0.1 keeps a product that falls just short of a whole frame from
    // dropping to the one before.
    const int frame = length == 0 ? 0 : SaturatingCast<int>(time * length + 0.1);
    return timeLine ? timeLine->GetNormalizedTime(frame, 0, 0) : 0.0;
}

double GraphPanelModel::CurrentTime() const { return timeLine ? timeLine->GetNormalizedTime(-1, -1, -1) : 0.0; }

void GraphPanelModel::SaveCurrentValues(std::vector<double>& saved) const {
    saved.clear();
    for (const Parameter_cls& track : group->tracks) saved.push_back(track.currentValue);
}

// Values are matched by track index, so the tracks must not be reordered between saving and
// restoring.
void GraphPanelModel::RestoreCurrentValues(const std::vector<double>& saved) {
    for (std::size_t i = 0; i < saved.size() && i < group->tracks.size(); ++i) group->tracks[i].currentValue = saved[i];
}

// Limits the evaluations on wide panels: 640 columns at step 2 take 320 samples, 1280 at step 4
// also 320.
int GraphPanelModel::SamplingStep() const { return panelWidth <= 320 ? 1 : panelWidth <= 640 ? 2 : 4; }

void GraphPanelModel::SampleColumns(const std::function<void(int, const std::vector<double>&)>& visit) {
    if (!group) return;
    // Evaluating caches each track's value in currentValue, where a value edited in a form
    // but not keyed yet waits.
    std::vector<double> saved;
    SaveCurrentValues(saved);
    const int step = SamplingStep();
    for (int g = 0; g < panelWidth; g += step) {
        const double t = ColumnToTime(g);
        visit(g, velocityMode ? group->GetVelocities(t) : group->EvaluateTracks(t, 0, false));
    }
    RestoreCurrentValues(saved);
}

// The first value seen starts both limits, so no preset range leaks in. Without a group or any
// values the old limits stay.
void GraphPanelModel::SampleCurves() {
    bool first = true;
    SampleColumns([&](int, const std::vector<double>& values) {
        for (double v : values) {
            if (first) {
                sampledMin = sampledMax = v;
                first = false;
            }
            sampledMin = std::min(sampledMin, v);
            sampledMax = std::max(sampledMax, v);
        }
    });
}

std::array<float, 3> GraphPanelModel::ValueAtCursor() {
    std::array<float, 3> out{0.0f, 0.0f, 0.0f};
    if (!group) return out;
    const std::vector<double> values = group->EvaluateTracks(CursorTime(), 0, false);
    for (std::size_t i = 0; i < 3 && i < values.size(); ++i) out[i] = static_cast<float>(values[i]);
    return out;
}

int GraphPanelModel::HitTest(bool add, bool noDragStart) {
    if (!group) return 0;
    // Works out to about 6.4 pixels at any panel width: for times 0 to 1 the tolerance is 0.02 at
    // 320 pixels and 0.01 at 640.
    const double timeTol = (timeMax - timeMin) * 0.02 * 320 / std::max(panelWidth, 1);
    const double valueTol = (valueMax - valueMin) * 0.02;
    bool keptSelection = false;
    for (Parameter_cls& track : group->tracks) {
        for (int k = 0; k < static_cast<int>(track.keys.size()); ++k) {
            const ParamKey& key = track.keys[static_cast<std::size_t>(k)];
            if (std::abs(mouseTime - key.position) < timeTol && std::abs(mouseValue - DisplayedValue(key)) < valueTol &&
                key.selected) {
                track.pickedKey = k;
                keptSelection = true;
            }
        }
    }
    // Pressing a key that is already selected keeps the whole selection, so that several keys can
    // be dragged together. The result 0 tells that the selection did not change.
    if (keptSelection) return 0;
    int result = 0;
    if (!add) {
        group->SelectAllKeys(0);
        result = 1;
    }
    if (group->SelectKeyAt(mouseTime, timeTol, mouseValue, valueTol, velocityMode)) return 1;
    if (noDragStart) return result;
    if (cursorX - 6 < mouseX && mouseX < cursorX + 6) {
        draggingCursor = true;
    } else {
        selectingRect = true;
    }
    return result;
}

void GraphPanelModel::EndCursorDrag() {
    draggingCursor = false;
    // The cursor is brought inside the permitted times before snapping, so the snap starts from a
    // valid position.
    cursorX = std::clamp(cursorX, TimeToColumn(timeClampMin), TimeToColumn(timeClampMax));
    if (snapCursor) SetCursorTime(SnapToFrame(CursorTime()));
}

void GraphPanelModel::EndRectangle() {
    selectingRect = false;
    if (group) group->SelectKeysInRect(pressTime, mouseTime, pressValue, mouseValue, -1, velocityMode);
}

void GraphPanelModel::EndKeyDrag() {
    if (!group) return;
    const Offset o = ConstrainDrag();
    const double dv = RowToValue(pressY + o.dy) - pressValue;
    const double dt = ColumnToTime(pressX + o.dx) - pressTime;
    const int length = SceneLength();
    // With snapping the width is one frame, 1 / 250 = 0.004 for 250 frames; otherwise it is 1
    // percent of the visible time, so it shrinks as the view zooms in.
    const double width = snapKeys ? (length == 0 ? 1.0 : 1.0 / length) : 0.01 * (timeMax - timeMin);
    if (velocityMode) {
        group->MoveSelectedKeyByVY(dv, width);
    } else {
        group->MoveSelectedKeyByXY(dt, dv, width, 0, 1, limitMoves ? valueClampMin : 0, limitMoves ? valueClampMax : 0);
    }
}

void GraphPanelModel::ZoomValueRange(double amount) {
    // Five wheel steps or a fast drag would make the factor 0 or negative.
    const double factor = std::max(amount * 0.2 + 1, 0.1);
    const double c = (valueMin + valueMax) / 2;
    // An amount of 1 gives the factor 1.2, so 0 to 10 becomes -1 to 11 about the centre 5. The
    // clamp range follows, so values can be dragged anywhere in the new view.
    const double half = (valueMax - valueMin) / 2 * factor;
    valueMin = c - half;
    valueMax = c + half;
    valueClampMin = valueMin;
    valueClampMax = valueMax;
}

void GraphPanelModel::PanValueRange(double offset) {
    valueMin -= offset;
    valueMax -= offset;
    valueClampMin = valueMin;
    valueClampMax = valueMax;
}

void GraphPanelModel::SelectComponentByKey(int keyCode) {
    if (!group) return;
    const char* letters = colourMode ? "RGBA" : "XYZ";
    int component = -1;
    for (int i = 0; letters[i]; ++i) {
        if (keyCode == letters[i]) component = i;
    }
    // Pressing the chosen letter again clears the choice, and so does a key that is not among the
    // letters.
    group->selectedComponent = component >= 0 && group->selectedComponent == component ? -1 : component;
}

void GraphPanelModel::InsertKeyAtCursor() {
    if (!group) return;
    const double cursorTime = CursorTime();
    const double t = snapCursor ? SnapToFrame(cursorTime) : cursorTime;
    group->InsertKey(-1, t, -9999, 1.0 / 255);
    group->SelectAllKeys(0);
    for (int i = 0; i < group->TrackCount(); ++i) {
        // With a component chosen only its track is selected; -1 lets all of them through.
        if (group->selectedComponent != -1 && group->selectedComponent != i) continue;
        group->tracks[static_cast<std::size_t>(i)].SelectKeysInRect(cursorTime - 0.001, cursorTime + 0.001, 0, 0,
                                                                   false);
    }
}

int GraphPanelModel::LastPickedTrack() const {
    if (!group) return -1;
    // Searches backwards, so when keys of several tracks were picked together the last track wins.
    for (int i = group->TrackCount() - 1; i >= 0; --i) {
        if (group->tracks[static_cast<std::size_t>(i)].pickedKey != -1) return i;
    }
    return -1;
}
