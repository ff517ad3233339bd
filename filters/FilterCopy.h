#pragma once
// The Copy filter: the scene content repeated in a block of neighbouring copies of the
// periodic cell, each shifted by whole cell vectors or by offsets a Lua script computes.
// It draws nothing itself: the view and the POV-Ray writer ask the first valid Copy filter
// of the World list, as a CopyBlock, how many copies there are, where each sits, which are
// visible, in which order to draw them and (filters/gui/FilterCopyGL.*) whether a copy's
// box is on screen.
//
// Copy i has the local cell indices ix = i mod nx, iy = (i / nx) mod ny, iz = i / (nx ny)
// (x fastest), and the cell coordinate (Min0 + ix, Min1 + iy, Min2 + iz); (0, 0, 0) is the
// home cell, the content itself.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/LuaBase.h"
#include "filters/CopyBlock.h"
#include "filters/FilterBase.h"

class FilterCopyData_cls : public FilterData_cls {
public:
    FilterCopyData_cls();

    ConfItemINT_cls CopyArrayMin[3];  // "CopyArrayMin0=" ...: first cell coordinate
    ConfItemINT_cls CopyArrayMax[3];  // "CopyArrayMax0=" ...: end, exclusive
    ConfItemBOOL_cls UseBoxCulling;   // "UseBoxCulling="
    ConfItemBOOL_cls UseExpression;   // "UseExpression="
    ConfItemSTR_cls Expression;       // "Expression=": body of script(index,nx,ny,nz,t,nt)
};

class FilterCopy_cls : public FilterBase_cls, public CopyBlock {
public:
    // More copies than this (or than 32 bits count) are refused: the scene is drawn once.
    static constexpr std::int64_t kMaxCopies = 1000000;

    explicit FilterCopy_cls(FilterCtrl* ownerList);
    ~FilterCopy_cls() override;
    FilterCopyData_cls* CopyData() const { return static_cast<FilterCopyData_cls*>(data.get()); }

    // --- the block of copies ---
    // nx, ny, nz: maximum less minimum per axis.
    std::array<std::int32_t, 3> Ranges() const;
    // Copies drawn: nx ny nz for a valid filter, 1 otherwise or when the count is refused
    // (too many, or beyond 32 bits; logged once per refused count).
    int GetCopyCount();
    // Whether the filter shifts copies at all: valid and its count not refused.
    bool Acts();
    std::array<std::int32_t, 3> GetCopyCoord(int index);
    // The world offset a V0 + b V1 + c V2 of (a, b, c) the cell coordinate or the script's
    // x, y, z; none when the filter does not act.
    std::optional<std::array<float, 3>> GetCopyOffset(int index, double time);
    // Bit k set: the copy has a neighbour copy on its positive side along cell vector k.
    int GetEdgeMask(int index) override;
    bool IsShiftedCopy(int index, bool sorted) override;
    bool IsCopyVisible(int index, double time, bool sorted, bool objects) override;
    long long BlockCount() const override;

    // --- the script (open from CompileScripts to CloseScripts of one pass) ---
    void CompileScript();
    void CloseScript();
    bool EvalVisibility(int index, int cx, int cy, int cz, float time, bool objects);
    // Without a running script the outputs are the cell coordinates.
    void EvalOffset(int index, int cx, int cy, int cz, float time, float& x, float& y, float& z);

    // --- the drawing pass ---
    // The copies ordered back to front along the view direction.
    void SortCopiesByDepth(const double direction[3], double time) override;
    const std::vector<SortedCopy>& SortedCopies() const override { return sortedCopies; }
    // The filter's drawing (filters/gui/FilterCopyGL.*).
    CopyBlockGL* PlacementGL() override;
    // Whether the box whose eight corners projected to `window` (x, y, depth each) may be on
    // screen in the viewport (x0, y0, width, height).
    static bool BoxMayBeOnScreen(const double window[8][3], const int viewport[4]);
    // The box's half extents: half the sums of the cell vectors' absolute components.
    std::array<double, 3> BoxHalfExtents() const;

    // "translate<x,y,z>" of the copy's offset with 8 decimals; empty without an offset
    // (filters/FilterCopyPov.cpp).
    std::string GetPovTranslate(int index, double time) override;

private:
    std::array<std::int32_t, 3> LocalIndices(int index, const std::array<std::int32_t, 3>& n) const;
    std::array<std::array<float, 3>, 3> CellVectors() const;
    int SortedToIndex(int position) const;

    LuaBase_cls lua;
    std::vector<SortedCopy> sortedCopies;
    std::int64_t lastRefusedCount = 0;
};
