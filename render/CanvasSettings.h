#pragma once
// The settings and shared objects all views use together: the render group
// (FBOBufferSize=, FBOBufferFishEye=, LineWidth=, GLRenderType=), the background and
// outside colour curves, the label settings with their colour curve, the three
// manipulators, the projection-pass state, the distortion mesh and the two overlay boxes
// of the main window. Made once by the main frame's layout (InitCanvasSettings), before any
// view draws; written as the project's "ViewColors" section and read line by line at the
// "CanvasSettings" place. GUI thread only.
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>

#include "core/ConfItem.h"
#include "core/ConfItemGroup.h"
#include "viewmodel/DistortionMesh.h"
#include "viewmodel/OverlayBox.h"

class ColorCurve_cls;

// One of the three shared 3-D manipulators: kind 0 translation, 1 scale, 2 rotation.
// Still missing (with the manipulator's issue): its drag state, picking and drawing.
struct Manipulator {
    int kind = 0;
    float axisLength[3] = {1, 1, 1};
};

// The state of the non-planar projection pass. Still missing (with that pass's issue): the
// face targets and the warp meshes; until then it holds the face edge and no buffers.
struct ProjectionPass {
    int faceBufferEdge = 2048;
    int faceBufferCount = 0;
};

class CanvasSettings {
public:
    // Edges of the eye and face targets (FBOBufferSize=) and of the non-planar eye and
    // composite targets (FBOBufferFishEye=).
    static constexpr int kBufferEdges[7] = {256, 512, 1024, 2048, 4096, 8192, 16384};
    static constexpr int kFishEyeBufferEdges[3] = {2048, 4096, 8192};

    // `translate` gives the translation of the default font face of the labels (none: as
    // it is).
    explicit CanvasSettings(const std::function<std::string(const char*)>& translate = nullptr);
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
    std::unique_ptr<ProjectionPass> projectionPass;
    std::unique_ptr<DistortionMesh> distortionMesh;

private:
    void InitTagSettings(const std::function<std::string(const char*)>& translate);
};

// The process-wide settings; null before InitCanvasSettings and after DeleteCanvasSettings.
extern CanvasSettings* TheCanvasSettings;

// Makes the settings once (later calls return the existing ones) and reads the distortion
// mesh from `distortionPath`.
CanvasSettings* InitCanvasSettings(const std::string& distortionPath,
                                   const std::function<std::string(const char*)>& translate = nullptr);
// The settings owner's reader and writer.
void ReadCanvasSettingsLine(std::istream& in, const std::string& line);
void WriteCanvasSettings(std::string& text);
// At exit, after the views.
void DeleteCanvasSettings();
// The shared objects of the views (projection-pass state, distortion mesh), freed by the
// last view destroyed while the settings stay; the next view's start makes them again.
void ReleaseSharedViewObjects();
void EnsureSharedViewObjects(const std::string& distortionPath);
