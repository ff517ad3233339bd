/*
 * Turns the grid settings into ranges of levels, axis labels and the text form of a label list.
 * BuildRanges has to run before AxisLabels, which reads the stored ranges and doesn't refresh
 * them. The ranges come either from min, max and line number, recomputed on each call, or from a
 * text that is parsed again only when needed. The kind table sends scene output to
 * WriteGridPovObjects.
 */
#include "filters/FilterGrid.h"
#include "filters/FilterKind.h"

#include <algorithm>
#include <cmath>

#include "core/NumberFormat.h"
#include "core/TextUtil.h"
#include "filters/FilterText.h"
#include "render/ColorCurve.h"

namespace {

// A number of a range field; false, `value` unchanged, when the part holds none.
bool ReadRangeNumber(const std::string& part, double& value) {
    double read = 0;
    // The number is read into a local first, so a failed read can't disturb `value`. Infinities
    // and NaN are refused too, as they would spoil the level arithmetic.
    if (!numfmt::ParseDouble(part.c_str(), read) || !std::isfinite(read)) return false;
    value = read;
    return true;
}

// A label's text with the label-list form's structure characters taken out.
std::string PlainLabelText(const std::string& text) {
    std::string plain = ReplaceAll(ReplaceAll(ReplaceAll(text, "\r", " "), "\n", " "), "|", "\xC2\xA6");
    // Replaced until none is left: "///" holds a second one after the first replacement.
    while (plain.find("//") != std::string::npos) plain = ReplaceAll(plain, "//", "/ /");
    return plain;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Settings

FilterGridData_cls::FilterGridData_cls() : FilterData_cls(FILTER_GRID) {
    config.Add(GridType, "GridType=", "0");
    config.Add(GridMin, "GridMin=", "-1");
    config.Add(GridMax, "GridMax=", "+1");
    config.Add(GridLineNum, "GridLineNum=", "20");
    config.Add(GridCoord, "GridCoord=", "1");
    config.Add(GridAxis, "GridAxis=", "0");
    config.Add(GridUseString, "GridUseString=", "0");
    config.Add(GridString, "GridString=", "0");
    config.Add(GridAxisXMin, "GridAxisXMin=", "-X");
    config.Add(GridAxisXMax, "GridAxisXMax=", "+X");
    config.Add(GridAxisYMin, "GridAxisYMin=", "-Y");
    config.Add(GridAxisYMax, "GridAxisYMax=", "+Y");
    config.Add(GridAxisZMin, "GridAxisZMin=", "-Z");
    config.Add(GridAxisZMax, "GridAxisZMax=", "+Z");
    InitLineSettings(texture, 4, "0.5 0.5 0.5 1");
}

FilterGridData_cls::~FilterGridData_cls() = default;

void FilterGridData_cls::LineColor(double position, float rgba[4]) const {
    // Without a curve the line gets an opaque mid grey, the same colour the constructor gives the
    // line settings.
    const ColorCurve_cls* curve = colorParams.empty() ? nullptr : colorParams.front().get();
    if (!curve) {
        rgba[0] = rgba[1] = rgba[2] = 0.5f, rgba[3] = 1.0f;
    } else {
        curve->ColorAtPosition(rgba, position);
    }
}

// ---------------------------------------------------------------------------------------
// The filter

FilterGrid_cls::FilterGrid_cls(FilterCtrl* ownerList)
    : FilterBase_cls(ownerList, FILTER_GRID, std::make_unique<FilterGridData_cls>()),
      labelText(std::make_unique<FilterText_cls>(nullptr)) {
    labelText->TextData()->TextAdjustType.value = TEXT_ADJUST_CONSTANT;
    // At exposure 0 the lines and their coordinates go, the axis names stay.
    labelText->drawnWithoutExposure = true;
}

FilterGrid_cls::~FilterGrid_cls() = default;

const std::vector<GridRange>& FilterGrid_cls::BuildRanges() {
    const FilterGridData_cls& grid = *GridData();
    if (grid.GridUseString.value) {
        // Both tests are needed. The text comparison catches edits; the flag catches the first
        // call and a return from the min and max form, when the text may be equal but `ranges`
        // holds something else.
        if (!parsedFromText || parsedText != grid.GridString.valueText) {
            parsedText = grid.GridString.valueText;
            ranges = ParseRanges(parsedText);
            parsedFromText = true;
        }
        return ranges;
    }
    const double min = grid.GridMin.value;
    const double max = grid.GridMax.value;
    // At least one interval, so a line number of 0 or less can't cause a division by zero or a
    // reversed step.
    const int count = std::max(grid.GridLineNum.value, 1);
    // The defaults -1, +1 and 20 give a step of 2 / 20 = 0.1. If max lies below min the step is
    // negative.
    ranges.assign(1, GridRange{min, max, (max - min) / count});
    // The single range has just replaced any parsed ones, so the text must be parsed again when it
    // is next used, even if unchanged.
    parsedFromText = false;
    return ranges;
}

std::vector<GridRange> FilterGrid_cls::ParseRanges(std::string text) {
    std::vector<GridRange> result;
    // The first field has no range before it, so its unreadable parts fall back on zeros.
    GridRange previous{0, 0, 0};
    while (!text.empty()) {
        const std::string field = Trim(PopCommaField(text));
        const std::string start = RangeFieldStart(field);
        std::string end = RangeFieldEnd(field);
        // A field that names no step gets 1, not the step of the range before it, because this
        // text always reads as a number.
        std::string step = "1";
        // The field routines name the parts of start-step-end; this list writes the step last.
        const std::string rest = (!field.empty() && field[0] == '-') ? field.substr(1) : field;
        // Two dashes after the optional leading minus mean that all three parts are there. For
        // "0-10-2" the routines return 2 as the end and 10 as the step, and the exchange makes it
        // end 10, step 2. In "-5-5" only one dash is counted, so the step stays 1.
        if (std::count(rest.begin(), rest.end(), '-') >= 2) {
            step = end;
            end = RangeFieldStep(field);
        }
        // An end of "-" stands for no end given; the range then covers the start level alone.
        if (end == "-") end = start;
        // Starting from a copy of the previous range is what lets a part that fails to read keep
        // the earlier value, each part on its own.
        GridRange range = previous;
        ReadRangeNumber(start, range.min);
        ReadRangeNumber(end, range.max);
        ReadRangeNumber(step, range.step);
        result.push_back(range);
        previous = range;
    }
    return result;
}

GridLabelList FilterGrid_cls::AxisLabels() const {
    const FilterGridData_cls& grid = *GridData();
    GridLabelList labels;
    const auto add = [&labels](const ConfItemSTR_cls& item, double x, double y, double z) {
        GridLabel& label = labels.emplace_back();
        label.text = item.valueText;
        label.position[0] = static_cast<float>(x);
        label.position[1] = static_cast<float>(y);
        label.position[2] = static_cast<float>(z);
    };
    // Every range adds its own set of labels, so two ranges give two labels for each axis end.
    // Before BuildRanges has run, the list comes out empty.
    for (const GridRange& range : ranges) {
        const double a = range.min, b = range.max;
        switch (grid.GridType.value) {
            case GRID_CARTESIAN_XY:
                // Plane grids put the labels on the axes at the end levels themselves: a range
                // from -1 to 1 has them at x = 1 and x = -1.
                add(grid.GridAxisXMax, b, 0, 0), add(grid.GridAxisXMin, a, 0, 0);
                add(grid.GridAxisYMax, 0, b, 0), add(grid.GridAxisYMin, 0, a, 0);
                break;
            case GRID_CARTESIAN_YZ:
                add(grid.GridAxisYMax, 0, b, 0), add(grid.GridAxisYMin, 0, a, 0);
                add(grid.GridAxisZMax, 0, 0, b), add(grid.GridAxisZMin, 0, 0, a);
                break;
            case GRID_CARTESIAN_XZ:
                add(grid.GridAxisZMax, 0, 0, b), add(grid.GridAxisZMin, 0, 0, a);
                add(grid.GridAxisXMax, b, 0, 0), add(grid.GridAxisXMin, a, 0, 0);
                break;
            case GRID_SPHERICAL: {
                // The distance follows the width of the range, not its ends: -1 to 1 gives 1.1 * 2
                // = 2.2, and 2 to 4 gives the same.
                const double r = 1.1 * (b - a);
                add(grid.GridAxisXMin, -r, 0, 0), add(grid.GridAxisXMax, r, 0, 0);
                add(grid.GridAxisYMin, 0, -r, 0), add(grid.GridAxisYMax, 0, r, 0);
                add(grid.GridAxisZMin, 0, 0, -r), add(grid.GridAxisZMax, 0, 0, r);
                break;
            }
            // Cubic and circle grids, and unknown types, get no axis labels.
            default: break;
        }
    }
    return labels;
}

std::string FilterGrid_cls::LabelListText(const GridLabelList& labels, float scale) {
    std::string text;
    const double s = scale;
    for (const GridLabel& label : labels) {
        // Taking out line breaks and bars here keeps the form at one line and three fields per
        // label, whatever the user typed.
        text += PlainLabelText(label.text);
        // The one scale fills all three size fields: "+X" at (1, 0, 0) with scale 0.5 gives "+X |
        // 1.000000,0.000000,0.000000 | 0.500000,0.500000,0.500000".
        numfmt::AppendFormat(text, " | %f,%f,%f | %f,%f,%f\n", static_cast<double>(label.position[0]),
                             static_cast<double>(label.position[1]), static_cast<double>(label.position[2]), s, s, s);
    }
    return text;
}

FilterKindJobs GridKindJobs() {
    FilterKindJobs jobs;
    jobs.makeData = [] { return std::unique_ptr<FilterData_cls>(std::make_unique<FilterGridData_cls>()); };
    jobs.makeFilter = [](FilterCtrl* owner) { return std::unique_ptr<FilterBase_cls>(std::make_unique<FilterGrid_cls>(owner)); };
    jobs.writePovObjects = WriteGridPovObjects;
    // The grid's tubes are written as macro calls, so the scene needs those macros defined for its
    // text to parse.
    jobs.callsPovTubeMacros = true;
    return jobs;
}
