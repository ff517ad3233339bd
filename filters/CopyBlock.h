#pragma once
// What the views and the scene writer ask of the block of copies the scene is repeated in
// (the first valid Copy filter of the World list): how many, which are visible, where each
// sits, in which order the views draw them; and, through the GL side, a copy's place in a
// view. A copy is named by its index, or by its position in the depth order ("sorted").
#include <cstdint>
#include <string>
#include <vector>

// The GL side of the copies (filters/gui): GUI thread, the view's GL context current.
class CopyBlockGL {
public:
    // Multiplies the modelview by the offset of the copy at the sorted position.
    virtual void TranslateCopy(int position, double time) = 0;
    // The screen test of the box of the copy whose translation is current.
    virtual bool CopyMayBeOnScreen() = 0;

protected:
    ~CopyBlockGL() = default;
};

class CopyBlock {
public:
    struct SortedCopy {
        std::int32_t index = 0;
        float key = 0;
    };

    // The scene writer's count: the product of the three ranges, not capped; below 1 none.
    virtual long long BlockCount() const = 0;
    virtual bool IsCopyVisible(int index, double time, bool sorted, bool objects) = 0;
    virtual bool IsShiftedCopy(int index, bool sorted) = 0;
    // Bit k set: the copy has a neighbour copy on its positive side along cell vector k.
    virtual int GetEdgeMask(int index) = 0;
    // "translate<x,y,z>" of the copy's offset; empty without an offset.
    virtual std::string GetPovTranslate(int index, double time) = 0;
    // The copies ordered back to front along the view direction.
    virtual void SortCopiesByDepth(const double direction[3], double time) = 0;
    virtual const std::vector<SortedCopy>& SortedCopies() const = 0;
    // The GL side; null without one (no windows).
    virtual CopyBlockGL* PlacementGL() = 0;

protected:
    ~CopyBlock() = default;
};
