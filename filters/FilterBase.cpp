/*
 * Does the work that filters of every kind share: selection, text output, centring and the mapping
 * of world points into the filter's unit region. The values live in `data`, to which the panel is
 * bound, and this fixes the order of release. Centring writes the translate tracks and keys them,
 * whereas the region matrix only reads: the pose as last evaluated, with scale and rotation taken
 * at the requested time. The maker of the drawings is one pointer shared by all filters, and a
 * drawing is created when first asked for.
 */
#include "filters/FilterBase.h"

#include <limits>

#include "core/ThreadCount.h"
#include "data/PeriodicBoundary.h"
#include "data/SnapFrame.h"
#include "params/ParamGroup.h"
#include "params/ParamGroupLinks.h"

FilterBase_cls::FilterBase_cls(FilterCtrl* ownerList, ::FilterKind filterKind,
                               std::unique_ptr<FilterData_cls> parameters)
    : owner(ownerList), data(std::move(parameters)) {
    kindItem.Set("FilterType=", std::to_string(static_cast<int>(filterKind)));
}

namespace {
FilterDrawingMaker g_drawingMaker = nullptr;
}  // namespace

// Filters that already have a drawing keep it; a new maker serves those still without one.
void SetFilterDrawingMaker(FilterDrawingMaker maker) { g_drawingMaker = maker; }

FilterDrawing* FilterBase_cls::Drawing() {
    // A null result is not remembered, so the maker is asked again at the next call.
    if (!drawing && g_drawingMaker) drawing = g_drawingMaker(*this);
    return drawing.get();
}

FilterBase_cls::~FilterBase_cls() {
    // The panel goes first: its form is bound to the data's values.
    drawing.reset();
    panel.reset();
    // Released explicitly: members die in reverse order of declaration, which would destroy `data`
    // before the drawing and the panel.
    data.reset();
}

bool FilterBase_cls::SetSelected(int selected) {
    const bool on = selected != 0;
    // Without a panel only the data's flag decides. A panel out of step with the flag is still
    // brought up to date.
    const bool panelShows = !panel || panel->ShowsSelected(on);
    if (panelShows && data->selected == on) return false;
    data->selected = on;
    if (data->rootGroup && data->rootGroup->guiRow) data->rootGroup->guiRow->UpdateColour();
    if (panel) panel->ShowSelected(on);
    return true;
}

void FilterBase_cls::RefreshGUI() {
    if (panel) panel->UpdateRows();
}

std::string FilterBase_cls::ToText() {
    data->TranslateKindWords(0);
    std::string text = kindItem.WriteLine();
    text += data->ItemLinesText();
    text += "-ConstParamEnd\n";
    text += data->GroupsAndCurvesText();
    // Pairs with the call at the top; a return in between would leave the English words in the
    // data.
    data->TranslateKindWords(1);
    return text;
}

std::array<double, 3> FilterBase_cls::CenteringTranslate(int choice, const PeriodicBoundary_cls& cell) {
    const std::array<float, 3> periods = cell.AxisPeriods();
    std::array<double, 3> centre{0.0, 0.0, 0.0};
    // Without a displayed frame (or with an empty one) there is nothing to centre on.
    const SnapFrame_cls* frame = CurrentSnapFrame.load();
    if (frame && frame->Positions && frame->Count > 0) {
        if (choice == CENTERING_MEDIAN_POINT) {
            const FrameBounds b = ComputeFrameBounds();
            centre = {(static_cast<double>(b.xmin) + b.xmax) / 2.0, (static_cast<double>(b.ymin) + b.ymax) / 2.0,
                      (static_cast<double>(b.zmin) + b.zmax) / 2.0};
        } else if (choice == CENTERING_CENTER_OF_MASS) {
            const float* p = frame->Positions;
            const auto count = static_cast<std::size_t>(frame->Count);
            // A plain mean in which every position counts alike, with no masses read. The sum is
            // kept in double so that large frames do not lose precision.
            for (std::size_t i = 0; i < count; ++i) {
                for (int a = 0; a < 3; ++a) centre[a] += p[3 * i + a];
            }
            for (int a = 0; a < 3; ++a) centre[a] /= static_cast<double>(count);
        }
    }
    // Applies to every choice: an x range of 2 to 6 with a period of 10 gives 4 - 5 = -1.
    for (int a = 0; a < 3; ++a) centre[a] += -0.5 * periods[a];
    return centre;
}

void FilterBase_cls::ApplyCentering(int choice, const PeriodicBoundary_cls& cell) {
    if (choice < CENTERING_ORIGIN || choice > CENTERING_CENTER_OF_MASS) return;
    const std::array<double, 3> translate = CenteringTranslate(choice, cell);
    // Replaces the old translate rather than adding to it, and relies on the group having at least
    // three tracks.
    for (int a = 0; a < 3; ++a) data->translateGroup->tracks[a].currentValue = translate[a];
    data->KeyEditedValues();
}

namespace {

// A group's values at t. Off the GUI thread (the next-frame worker's visibility pass) the
// tracks are only read: Evaluate would write their current values and a group expression
// would run a Lua state of the GUI thread.
std::vector<double> RegionGroupValuesAt(ParamGroup_cls& group, double t) {
    if (IsGuiThread()) return group.GetValues(t);
    std::vector<double> values;
    for (const Parameter_cls& track : group.tracks) values.push_back(track.ValueAt(t));
    return values;
}

}  // namespace

bool FilterBase_cls::GetRegionMatrix(float matrix[16], std::uint8_t& rotated, double t) const {
    const std::vector<double> scale = RegionGroupValuesAt(*data->scaleGroup, t);
    const std::vector<double> rotation = RegionGroupValuesAt(*data->rotationGroup, t);
    rotated = 0;
    for (double value : rotation) {
        // An exact test on the numbers, so 360 degrees counts as rotated.
        if (value != 0.0) rotated = 1;
    }
    // A copy: the matrix builders write the pose's third axis.
    Pose pose = data->worldPose;
    pose.ToInverseMatrixF(matrix);
    bool region = true;
    for (int row = 0; row < 3; ++row) {
        // A missing scale value counts as 1. The test for 0 follows the cast to float, so a double
        // too small for a float is caught too.
        const float s = row < static_cast<int>(scale.size()) ? static_cast<float>(scale[static_cast<std::size_t>(row)]) : 1.0f;
        if (s == 0.0f) {
            for (int column = 0; column < 3; ++column) matrix[4 * column + row] = 0.0f;
            // With the row's other entries 0, any finite point gets this one huge but finite
            // coordinate.
            matrix[12 + row] = std::numeric_limits<float>::max();
            region = false;
            continue;
        }
        // Divides the translation column as well, so the whole coordinate shrinks: with a scale of
        // 4, a point 2 along the axis from the centre comes out at 0.5.
        for (int column = 0; column < 4; ++column) matrix[4 * column + row] /= s;
    }
    return region;
}
