// The Grid filter's POV-Ray text: a union per range of "TUBEFIN" tubes (planes and cube
// faces) or tori (circles), with the line texture.
#include <cmath>

#include "core/NumberFormat.h"
#include "core/PovText.h"
#include "filters/FilterGrid.h"
#include "filters/FilterKind.h"
#include "viewmodel/Pose.h"

void PovGridTubeWriter::WritePovGridXY(std::string& out, double a, double b, int n, double h, float radius) const {
    WritePlane(out, GRID_PLANE_XY, a, b, n, h, radius);
}

void PovGridTubeWriter::WritePovGridXZ(std::string& out, double a, double b, int n, double h, float radius) const {
    WritePlane(out, GRID_PLANE_XZ, a, b, n, h, radius);
}

void PovGridTubeWriter::WritePovGridYZ(std::string& out, double a, double b, int n, double h, float radius) const {
    WritePlane(out, GRID_PLANE_YZ, a, b, n, h, radius);
}

// Turns the segments that GridPlaneSegments gives into one macro call each; the three wrappers
// above differ only in the plane they pass. The lines are appended to out, so a union the caller
// has opened stays open around them.
void PovGridTubeWriter::WritePlane(std::string& out, GridPlane plane, double a, double b, int n, double h,
                                   float radius) const {
    // The radius and the closing text are the same for all lines of the plane, so they are
    // formatted once.
    const std::string tail = "," + PovFloatTrim(radius, 6) + ")\n";
    for (const GridSegment& line : GridPlaneSegments(plane, a, b, n, h)) {
        const std::string from = PovVector3Trim("", line.from[0], line.from[1], line.from[2]);
        const std::string to = PovVector3Trim("", line.to[0], line.to[1], line.to[2]);
        // The ends are compared as text, after rounding: two points that differ by less than the
        // printed digits would still give a tube of zero length in the scene.
        if (from == to) continue;
        out += prefix + "TUBEFIN(" + from + "," + to + tail;
    }
}

// The wire sphere the view draws, as tori (a torus lies in the x-z plane): the meridians
// every 30 degrees as six great circles through the z axis, the parallels at -60 .. 60.
static void WritePovWireSphere(std::string& out, double sphereRadius, float radius) {
    const std::string tube = "," + numfmt::Float(radius);
    // One great circle covers two opposite meridians, so 0 to 150 degrees is enough: the torus at
    // 30 also draws the meridian at 210.
    for (int longitude = 0; longitude < 180; longitude += 30) {
        out += "\ttorus{" + numfmt::General(sphereRadius) + tube;
        if (longitude != 0) out += " rotate <0, 0, " + std::to_string(longitude) + ">";
        out += "}\n";
    }
    // A parallel's radius follows the cosine and its height the sine: on a sphere of radius 2,
    // latitude 60 gives a torus of radius 1 at z = 1.732. POV-Ray applies transforms in the order
    // written, so the torus is first turned into the x-y plane and then lifted.
    for (int latitude = -60; latitude <= 60; latitude += 30) {
        const double angle = latitude * std::acos(-1.0) / 180.0;
        out += "\ttorus{" + numfmt::General(sphereRadius * std::cos(angle)) + tube + " rotate <90, 0, 0>";
        if (latitude != 0) out += " translate <0, 0, " + numfmt::General(sphereRadius * std::sin(angle)) + ">";
        out += "}\n";
    }
}

void FilterGrid_cls::WritePov(std::string& out, bool shiftedCopy, const std::string& indent, const Pose& camera) {
    FilterGridData_cls& grid = *GridData();
    // The grid is written with the main cell and not repeated in the shifted copies.
    if (shiftedCopy || !grid.FilterValid.value) return;
    const float radius = static_cast<float>(grid.texture.WidthLine.value) * ThePovTextOptions().LineWidthBase();
    BuildRanges();
    float colour[4];
    grid.LineColor(1.0, colour);
    // The line's own alpha replaces whatever LineColor left in the fourth component.
    colour[3] = grid.texture.AlphaLine.value;
    const std::string finish = grid.texture.WritePovReflection(ThePovTextOptions().LineUnicolor());
    const double* view = camera.orientation.direction;
    for (const GridRange& range : ranges) {
        const double a = range.min, b = range.max;
        out += indent + "union {\n";
        // The writer keeps its prefix between calls, so it must be set before a plane of this
        // union is written.
        tubeWriter.prefix = indent + "\t";
        const int n = GridDivisions(b - a, range.step);
        switch (grid.GridType.value) {
            case GRID_CARTESIAN_XY: tubeWriter.WritePovGridXY(out, a, b, n, 0, radius); break;
            case GRID_CARTESIAN_YZ: tubeWriter.WritePovGridYZ(out, a, b, n, 0, radius); break;
            case GRID_CARTESIAN_XZ: tubeWriter.WritePovGridXZ(out, a, b, n, 0, radius); break;
            case GRID_CUBIC:
                // The three faces behind the content as the camera sees it now.
                tubeWriter.WritePovGridXY(out, a, b, n, view[2] <= 0 ? a : b, radius);
                tubeWriter.WritePovGridYZ(out, a, b, n, view[0] <= 0 ? a : b, radius);
                tubeWriter.WritePovGridXZ(out, a, b, n, view[1] <= 0 ? a : b, radius);
                break;
            case GRID_CIRCLE:
                for (const double ring : PolarRingRadii(a, b, n)) {
                    out += "\ttorus{" + numfmt::General(ring) + "," + numfmt::Float(radius) + "}\n";
                }
                // Placed after the rings, this turns the whole union and lays the tori in the x-y
                // plane.
                out += "\trotate <90, 0, 0>\n";
                break;
            // The width of the range serves as the sphere's radius; a range of zero width gets
            // radius 1.
            case GRID_SPHERICAL: WritePovWireSphere(out, b - a == 0 ? 1.0 : b - a, radius); break;
            default: break;
        }
        out += "\ttexture{\n";
        AppendPovPigmentFinish(out, colour, 1, finish);
        if (grid.texture.CastShadow.value == 0) out += "\tno_shadow\n";
        out += "}\n";
    }
}

// The cast is unchecked, so filter must be a FilterGrid_cls. The camera is null by default in the
// request and is dereferenced even for a shifted copy: the caller has to set it.
void WriteGridPovObjects(FilterBase_cls& filter, std::string& out, const FilterPovObjectsRequest& request) {
    static_cast<FilterGrid_cls&>(filter).WritePov(out, request.shifted, PovTabs(request.indent), *request.camera);
}
