#pragma once
// What the curve panel knows and does without a window: the mapping between its pixels
// and (normalised time, value), the shown group and the editing state of its mouse
// gestures, the hit test, the constrained key drag, the ends of the three left drags,
// zoom and pan of the value range, and the curve sampling. The panel (params/gui/
// GraphPanel.h) adds painting, events and dialogs; the graph editor's page reads and
// writes the fields directly.
//
// Every key edit goes through the group's operations, which record undo steps.
#include <array>
#include <functional>
#include <vector>

class ParamGroup_cls;
struct ParamKey;
class TimeLine_cls;

class GraphPanelModel {
public:
    // A drag offset in pixels.
    struct Offset {
        int dx = 0;
        int dy = 0;
    };
    // The offset of a key drag held to one axis when it runs near it: within 15 degrees
    // of horizontal (or |dy| <= 24 beyond 50 pixels across) only time moves, within 15
    // degrees of vertical (or |dx| <= 24 beyond 50 pixels up or down) only the value; in
    // velocity mode never the time.
    static Offset ConstrainDrag(int dx, int dy, bool velocityMode);
    // The value range that shows lo..hi with a 5 % margin, or one unit around a flat curve.
    static void FitValueRange(double lo, double hi, float& rangeMin, float& rangeMax);

    virtual ~GraphPanelModel() = default;

    // --- mapping (panelWidth, panelHeight of the last paint) ---
    int TimeToColumn(double time) const;
    // Clamped to timeClampMin..timeClampMax.
    double ColumnToTime(int x) const;
    int ValueToRow(double value) const;
    // Not clamped.
    double RowToValue(int y) const;
    double ClampValue(double value) const;
    double CursorTime() const { return ColumnToTime(cursorX); }
    // A key's value, or in velocity mode the slope its segment starts with.
    double DisplayedValue(const ParamKey& key) const;
    Offset ConstrainDrag() const { return ConstrainDrag(mouseX - pressX, mouseY - pressY, velocityMode); }

    // --- the time line ---
    int SceneLength() const;
    // The whole frame trunc(t x length + 0.1) as a normalised time (0 with a length of 0).
    double SnapToFrame(double time) const;
    // The time line's current normalised time, at most 1.
    double CurrentTime() const;

    // --- curves (each leaves every track's currentValue as it was) ---
    // Calls `visit` for every sampled column with the time and the values of all tracks
    // (slopes in velocity mode): every column up to 320 pixels of width, every second up
    // to 640, else every fourth.
    void SampleColumns(const std::function<void(int column, const std::vector<double>& values)>& visit);
    int SamplingStep() const;
    // sampledMin/sampledMax over every component and column.
    void SampleCurves();
    // The first three component values at the cursor time (zeros without a group).
    std::array<float, 3> ValueAtCursor();

    // --- gestures ---
    // A left or right press at mouseTime/mouseValue: a selected key near it is picked and
    // kept (0); else the selection is cleared (unless adding) and the key near the press
    // selected; unless noDragStart, a press beside the cursor line starts a cursor drag
    // and any other a selection rectangle. 1 when the selection changed.
    int HitTest(bool add, bool noDragStart);
    // Ends of a left drag; each clears its own flag.
    void EndCursorDrag();
    void EndRectangle();
    void EndKeyDrag();
    // The value range scaled about its centre by amount x 0.2 + 1 (one event never scales
    // below 0.1, so the range never empties or turns over), or moved down by `offset`;
    // the value clamp follows the range.
    void ZoomValueRange(double amount);
    void PanValueRange(double offset);
    // The keyboard's component choice: the key's component (R G B A in colour mode, else
    // X Y Z), or all when it is already chosen or another key was pressed.
    void SelectComponentByKey(int keyCode);

    // --- edits ---
    // Keys every component at the cursor (moved to its whole frame when snapCursor is set)
    // with the curves' own values and selects the new keys.
    void InsertKeyAtCursor();
    // The index of the last track with a picked key, or -1.
    int LastPickedTrack() const;
    void SetCursorTime(double time) { cursorX = TimeToColumn(time); }

    ParamGroup_cls* group = nullptr;
    TimeLine_cls* timeLine = nullptr;  // scene length, frame times, current time; none: length 0
    bool cursorPlaced = false;
    bool snapCursor = true;
    bool draggingCursor = false;
    bool selectingRect = false;
    int panelWidth = 0;
    int panelHeight = 0;
    bool colourMode = false;
    bool noZoom = false;
    bool velocityMode = false;
    bool snapKeys = false;
    std::vector<double> timeMarks{0.0, 1.0};
    std::vector<double> valueMarks{0.0, 1.0};
    bool limitMoves = false;
    bool showCurrentTime = true;
    double valueMin = 0.0;
    double valueMax = 1.0;
    double valueClampMin = 0.0;
    double valueClampMax = 1.0;
    double timeMin = 0.0;
    double timeMax = 1.0;
    double timeClampMin = 0.0;
    double timeClampMax = 1.0;
    double sampledMin = 0.0;
    double sampledMax = 0.0;
    double syncedTime = 0.0;
    int cursorX = 0;
    int mouseX = 0;
    int mouseY = 0;
    int pressX = 0;
    int pressY = 0;
    double mouseTime = 0.0;
    double mouseValue = 0.0;
    double pressTime = 0.0;
    double pressValue = 0.0;

private:
    void SaveCurrentValues(std::vector<double>& saved) const;
    void RestoreCurrentValues(const std::vector<double>& saved);
};
