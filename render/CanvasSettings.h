#pragma once
// The settings and shared objects all views use together: the render group
// (FBOBufferSize=, FBOBufferFishEye=, LineWidth=, GLRenderType=), the background and
// outside colour curves, the label settings with their colour curve, the three
// manipulators, the distortion mesh and the two overlay boxes of the main window (the
// projection pass's GL state is the views' own: view/ProjectionPass.h). Made once by the main frame's layout (InitCanvasSettings), before any
// view draws; written as the project's "ViewColors" section and read line by line at the
// "CanvasSettings" place. GUI thread only.
#include <iosfwd>
#include <memory>
#include <string>

#include "core/ConfItem.h"
#include "core/ConfItemGroup.h"
#include "viewmodel/DistortionMesh.h"
#include "viewmodel/OverlayBox.h"

class ColorCurve_cls;
class Pose;

// One of the three shared 3-D manipulators: kind 0 translation (arrow heads), 1 scale (box
// heads), 2 rotation (rings).
struct Manipulator {
    // GUI-only: Draw, DrawRotation and TestAxisFacing draw with the current GL matrices,
    // defined with the views (view/ManipulatorGL.cpp).

    // At the target pose: the three handles (pick names 0, then the axis), and the chosen
    // axis's line; with angles (x, y, z degrees) turned by them. Keeps its size on screen.
    void Draw(const Pose& target, int axis, const double* angles);
    // The rings, the chosen axis's line and its facing test.
    void DrawRotation(const Pose& target, const double* angles, int axis);
    // Whether p1 lies nearer the viewer than p0 in the current matrices (kept here).
    void TestAxisFacing(const double p0[3], const double p1[3]);

    int kind = 0;
    double axisLength[3] = {1, 1, 1};  // each handle is drawn twice as long
    bool facing = false;               // the rotation's chosen axis points at the viewer
    double modelview[16] = {};
    double projection[16] = {};
    int viewport[4] = {0, 0, 1, 1};
};
class CanvasSettings {
public:
    // Edges of the eye and face targets (FBOBufferSize=) and of the non-planar eye and
    // composite targets (FBOBufferFishEye=).
    static constexpr int kBufferEdges[7] = {256, 512, 1024, 2048, 4096, 8192, 16384};
    static constexpr int kFishEyeBufferEdges[3] = {2048, 4096, 8192};

    // `tagFontDesc` is the labels' default font as the toolkit describes fonts: the windows
    // give their default face at 24 points, a face that exists here (without windows
    // "Sans 24"). A stored description of a face missing here is read as it is.
    explicit CanvasSettings(const std::string& tagFontDesc = kTagFontDescWithoutWindows);
    static constexpr char kTagFontDescWithoutWindows[] = "Sans 24";
    ~CanvasSettings();
    CanvasSettings(const CanvasSettings&) = delete;
    CanvasSettings& operator=(const CanvasSettings&) = delete;

    // The edges chosen; an index past the table takes its last entry (files are not
    // trusted, and the nearest edge is what such an index asked for).
    int EyeBufferEdge() const;
    int FishEyeBufferEdge() const;

    // The render block, "BGColor", "OutColor", the tag block and "TagColor", in that order.
    void WriteText(std::string& text) const;
    // Offers one line to the render group, each curve's items and tracks (which may read
    // further lines from `in`) and the tag group, in the writing order.
    void ReadLine(std::istream& in, const std::string& line);

    // Render group, empty name, defaults applied.
    ConfItemGroup renderGroup{"", true};
    ConfItemUINT_cls FBOBufferSize;     // "FBOBufferSize="
    ConfItemUINT_cls FBOBufferFishEye;  // "FBOBufferFishEye="
    ConfItemFLOAT_cls LineWidth;        // "LineWidth="
    ConfItemUINT_cls GLRenderType;      // "GLRenderType=": 0 plain, 1 over a checkerboard, 2 depth

    std::unique_ptr<ColorCurve_cls> BGColor;   // the views' background
    std::unique_ptr<ColorCurve_cls> OutColor;  // the colour each window is cleared with

    // Label settings (InitTagSettings): empty name, defaults applied.
    ConfItemGroup tagGroup{"", true};
    ConfItemUINT_cls TagFontIndex;  // "TagFontIndex="
    ConfItemSTR_cls TagFontDesc;    // "TagFontDesc="
    ConfItemFLOAT_cls TagScale;     // "TagScale="
    std::unique_ptr<ColorCurve_cls> TagColor;

    OverlayBox timeLabelBox;  // 240 x 36 at (20, 20)
    OverlayBox legendBox;     // 240 x 36 at (20, 80)
    Manipulator manipulators[3];

    // Shared with the views' GL objects: freed after the last view is gone
    // (ReleaseSharedViewObjects), not with the settings' other members.
    std::unique_ptr<DistortionMesh> distortionMesh;

private:
    void InitTagSettings(const std::string& tagFontDesc);
};

// The process-wide settings; null before InitCanvasSettings and after DeleteCanvasSettings.
extern CanvasSettings* TheCanvasSettings;

// Makes the settings once (later calls return the existing ones) and reads the distortion
// mesh from `distortionPath`.
CanvasSettings* InitCanvasSettings(const std::string& distortionPath,
                                   const std::string& tagFontDesc = CanvasSettings::kTagFontDescWithoutWindows);
// The settings owner's reader and writer.
void ReadCanvasSettingsLine(std::istream& in, const std::string& line);
void WriteCanvasSettings(std::string& text);
// At exit, after the views.
void DeleteCanvasSettings();
// The shared objects of the views (the distortion mesh), freed by the last view destroyed
// while the settings stay; the next view's start makes them again.
void ReleaseSharedViewObjects();
void EnsureSharedViewObjects(const std::string& distortionPath);
