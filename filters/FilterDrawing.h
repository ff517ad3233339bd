#pragma once
// A filter's GL side as the display-free framework sees it: each kind that draws has a
// drawing of its own (filters/gui/Filter<Kind>GL.*), made on first use through the maker
// the GUI library installs at start-up, holding the kind's GL resources and taking the
// filter by reference. Lists and views reach it only through this interface, pass by pass.
// GUI thread only; without an installed maker (display-free use) no filter has a drawing.
#include <memory>

class FilterBase_cls;
class LightSRC_cls;
class PeriodicBoundary_cls;
class Pose;
class Preference_cls;
class TimeLine_cls;
struct LightDataBox;
struct StickViewPass;

// The places in a view's frame where filters draw or set GL state.
enum class FilterDrawPass : int {
    Handle,         // the pick handle, under the filter's pick name
    ObjectStencil,  // the Object filters' shadow-volume stencil passes
    Geometry,       // solid geometry among the particles (Object meshes, Locus trails)
    Labels,         // labels blended over the geometry (Text)
    Grid,           // grid lines
    Background,     // after the clear, before the lights (BG)
    Fog,            // GL fog for the pass (Fog)
    Overlay,        // over the finished picture (Overlay)
    VisibleBoxes,   // before the particles: the sub-boxes the current GL view can see (BoxCulling)
    Sticks,         // with the particles, once per copy and shadow pass (Stick)
};

// What a pass hands the filters; a pass fills what its kinds read.
struct FilterDrawContext {
    const LightDataBox* dataBox = nullptr;  // the first valid DataBox, or none
    const PeriodicBoundary_cls* periodicBoundary = nullptr;
    int listPosition = 0;     // the filter's position in its list
    int snapshotIndex = -1;   // the displayed frame's snapshot
    double time = 0.0;        // normalised time
    double timeOffset = 0.0;  // data time past the snapshot
    int lightCount = 0;
    bool shiftedCopy = false;
    int drawPass = 0;  // 0 first, 1 second (blended) geometry pass
    const Pose* pose = nullptr;
    double exposureLevel = 1.0;
    // The Object filters' stencil passes.
    LightSRC_cls* light = nullptr;
    int sampleIndex = 0;
    bool inCopy = false;
    const TimeLine_cls* timeLine = nullptr;
    const float* randomTable = nullptr;
    const Preference_cls* preferences = nullptr;
    // The view's pass of the Stick filters.
    const StickViewPass* stickPass = nullptr;
    // The Overlay pass: the picture's size in pixels, whether it is the output buffer images
    // are saved from, the round pictures' square offset and the equirectangular band.
    int viewWidth = 0, viewHeight = 0;
    bool outputBuffer = false;
    int squareOffset = 0;
    bool halfHeight = false;
};

class FilterDrawing {
public:
    virtual ~FilterDrawing() = default;
    // Draws (or sets the GL state of) the kind's part of the pass; false when the kind has
    // no part in it.
    virtual bool Draw(FilterDrawPass pass, const FilterDrawContext& context) { return false; }
};

// The GUI library's maker of a filter's drawing (null: the kind draws nothing).
using FilterDrawingMaker = std::unique_ptr<FilterDrawing> (*)(FilterBase_cls& filter);
void SetFilterDrawingMaker(FilterDrawingMaker maker);
