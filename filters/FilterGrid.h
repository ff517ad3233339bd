#pragma once
// The Grid filter: reference lines in the scene. Square grids in one coordinate plane, the
// grids on the far faces of a cube, concentric circles or a wire sphere, each for one or
// more ranges of levels, with coordinate labels at the corners and rings and labels at the
// ends of the axes. The labels are drawn by a Text filter the Grid keeps for itself (built
// without a panel). The same grids are written to POV-Ray as tubes and tori.
//
// The ranges come from min, max and number of lines, or from the "GridString=" text:
// fields separated by ",", each "start", "start-end" or "start-end-step" (a leading minus
// belongs to the start). The text is a user's and may hold anything: a field without a
// number keeps the value of the range before it, a step of 0 or an absurd count draws a
// bounded number of lines (filters/GridLines.h).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "filters/FilterBase.h"
#include "filters/GridLines.h"
#include "render/SceneObjTexture.h"

class FilterText_cls;
struct FilterPovObjectsRequest;
class Pose;

enum GridType : std::uint32_t {
    GRID_CARTESIAN_XY = 0,
    GRID_CARTESIAN_YZ = 1,
    GRID_CARTESIAN_XZ = 2,
    GRID_CUBIC = 3,
    GRID_CIRCLE = 4,
    GRID_SPHERICAL = 5,
};

class FilterGridData_cls : public FilterData_cls {
public:
    FilterGridData_cls();
    ~FilterGridData_cls() override;

    // The line colour: the "Color" curve at `position` when it is on, else its constant
    // colour.
    void LineColor(double position, float rgba[4]) const;
    SceneObjTexture* EditorTexture() override { return &texture; }

    ConfItemUINT_cls GridType;       // "GridType=": see ::GridType
    ConfItemFLOAT_cls GridMin;       // "GridMin=": first level of the single range
    ConfItemFLOAT_cls GridMax;       // "GridMax="
    ConfItemINT_cls GridLineNum;     // "GridLineNum=": intervals of the single range
    ConfItemBOOL_cls GridCoord;      // "GridCoord=": labels at the corners and rings
    ConfItemBOOL_cls GridAxis;       // "GridAxis=": labels at the ends of the axes
    ConfItemBOOL_cls GridUseString;  // "GridUseString=": the ranges from "GridString="
    ConfItemSTR_cls GridString;      // "GridString="
    ConfItemSTR_cls GridAxisXMin;    // "GridAxisXMin=" ... "GridAxisZMax=": the axis labels
    ConfItemSTR_cls GridAxisXMax;
    ConfItemSTR_cls GridAxisYMin;
    ConfItemSTR_cls GridAxisYMax;
    ConfItemSTR_cls GridAxisZMin;
    ConfItemSTR_cls GridAxisZMax;
    SceneObjTexture texture;  // no key prefix; the line settings are read
};

// One range of levels.
struct GridRange {
    double min = 0, max = 0, step = 1;
    bool operator==(const GridRange& o) const { return min == o.min && max == o.max && step == o.step; }
};

// Writes the two line families of one square grid as "TUBEFIN" macro calls (the scene
// writer defines the macro), each line starting with `prefix`. A line whose ends print
// alike is left out: POV-Ray stops on a cylinder of zero length.
class PovGridTubeWriter : public PovSerialize_cls {
public:
    // The plane z = h, y = h or x = h; a, b, n as the grid helpers take them.
    void WritePovGridXY(std::string& out, double a, double b, int n, double h, float radius) const;
    void WritePovGridXZ(std::string& out, double a, double b, int n, double h, float radius) const;
    void WritePovGridYZ(std::string& out, double a, double b, int n, double h, float radius) const;

    std::string prefix;

private:
    void WritePlane(std::string& out, GridPlane plane, double a, double b, int n, double h, float radius) const;
};

class FilterGrid_cls : public FilterBase_cls {
public:
    // Drawn by FilterGridGL (filters/gui/FilterGridGL.*).

    explicit FilterGrid_cls(FilterCtrl* ownerList);
    ~FilterGrid_cls() override;
    FilterGridData_cls* GridData() const { return static_cast<FilterGridData_cls*>(data.get()); }

    // The ranges from the settings: the text form parsed only when its text changed or the
    // ranges were last made from min, max and number.
    const std::vector<GridRange>& BuildRanges();
    // A range list text parsed (see the top of this file).
    static std::vector<GridRange> ParseRanges(std::string text);

    // The axis labels of the ranges built last, for the grid type ("GridAxis=" aside).
    GridLabelList AxisLabels() const;
    // The label-list text of the Text part: per label "text | x,y,z | s,s,s" ("%f"). What
    // the label-list form reads as structure is taken out of a label's text: a line break
    // becomes a blank, "|" a broken bar and "//" (a comment) "/ /".
    static std::string LabelListText(const GridLabelList& labels, float scale);

    // The ranges as a POV-Ray union each; nothing in a shifted copy or for a disabled
    // filter.
    void WritePov(std::string& out, bool shiftedCopy, const std::string& indent, const Pose& camera);

    std::vector<GridRange> ranges;
    // The text the ranges were parsed from, and whether they were.
    std::string parsedText;
    bool parsedFromText = false;
    // The label drawer: "TextAdjustType=" 2, its text, font and colour set at each draw.
    std::unique_ptr<FilterText_cls> labelText;
    PovGridTubeWriter tubeWriter;
};

// The kind's writePovObjects row: the grid written in the scene.
void WriteGridPovObjects(FilterBase_cls& filter, std::string& out, const FilterPovObjectsRequest& request);
