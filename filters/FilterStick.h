#pragma once
// The Stick filter: sticks (bonds) between pairs of particles, read from a bond file per
// snapshot ("Load File") or found by a distance and type rule on the displayed frame
// ("Calculate"), drawn as lines or lit cylinders with the filter's material, following the
// visibility of their particles, repeated across the periodic cell, casting stencil shadows
// and written to POV-Ray as the "CY" macro. The pairs and their drawing are the engine's
// (StickList_cls); the filter hands it its settings on every draw.
#include <cstdint>
#include <memory>
#include <string>

#include "filters/FilterBase.h"
#include "filters/StickList.h"
#include "filters/StickViewPass.h"
#include "render/SceneObjTexture.h"

class SnapFrame_cls;
class TextPieces;
struct SortKey;

// "StickType=".
enum StickDrawKind : std::uint32_t {
    STICK_LINE = 0,
    STICK_CYLINDER = 1,
};

// "CalcType=".
enum StickSourceKind : std::uint32_t {
    STICK_LOAD_FILE = 0,
    STICK_CALCULATE = 1,
};

class FilterStickData_cls : public FilterData_cls {
public:
    FilterStickData_cls();
    ~FilterStickData_cls() override;

    // The search settings as the engine compares them.
    StickSearchKey SearchKey() const;
    SceneObjTexture* Material() override { return &texture; }

    ConfItemUINT_cls StickType;     // "StickType=": StickDrawKind
    ConfItemFLOAT_cls StickRadius;  // "StickRadius=": cylinder radius, also in POV-Ray
    ConfItemINT_cls StickWidth;     // "StickWidth=": line width in pixels
    ConfItemUINT_cls CalcType;      // "CalcType=": StickSourceKind
    ConfItemPATH_cls StickPath;     // "StickPath=": bond file name or pattern
    ConfItemUINT_cls CritType;      // "CritType=": 0 Step, 1 Ramp, 2 Step between A and B
    ConfItemFLOAT_cls CritA;        // "CritA="
    ConfItemFLOAT_cls CritB;        // "CritB="
    ConfItemUINT_cls SpecType;      // "SpecType=": 0 any type, 1 between type A and B
    ConfItemINT_cls SpecA;          // "SpecA="
    ConfItemINT_cls SpecB;          // "SpecB="
    // The material: its items in the filter's group, no prefix.
    SceneObjTexture texture;
    // The pairs, made and freed with the data.
    std::unique_ptr<StickList_cls> sticks;
};

class FilterStick_cls : public FilterBase_cls {
public:
    // Drawn by FilterStickGL (filters/gui/FilterStickGL.*).

    explicit FilterStick_cls(FilterCtrl* ownerList);
    FilterStickData_cls* StickData() const { return static_cast<FilterStickData_cls*>(data.get()); }

    // The display-free part of a draw: reads the bond file or runs the search on the first
    // pass, checks the pairs against the frame (no positions: no frame) and fills the shift
    // table from the periodic cell. True when there are sticks to draw.
    bool PrepareSticks(const StickViewPass& pass, const StickFrameInput& input);
    // The frame (null: none) and draw list as the engine reads them.
    static StickFrameInput FrameInput(const SnapFrame_cls* frame, const SortKey* drawList, std::int32_t drawCount);
    // What the engine draws with in a view pass: the filter's type, opacity, sizes,
    // colours at 0 and material, the pass's edge mask, eye and ensemble.
    StickDrawInput DrawInput(const StickViewPass& pass) const;

    // "#macro CY<suffix>(VPos0,VPos1,FilterAlpha)": a cylinder of "StickRadius=" with the
    // material's texture, then "#end". The engine's lines that follow carry their alpha; a
    // scene's later Stick filters take a suffix of their own, so each keeps its material.
    std::string WritePov(const std::string& suffix = std::string());
};

// The kind's writePovSticks row: the filter's "CY<suffix>" macro, then its sticks.
void WriteStickPovSticks(FilterBase_cls& filter, TextPieces& text, const SnapFrame_cls* frame, const SortKey* drawList,
                         std::int32_t drawCount, const std::string& suffix);
