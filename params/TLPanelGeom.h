#pragma once
// Frames to pixels and back across a time panel's width: the time panels, the key strips
// of the parameter rows and anything else that lays a frame range over a strip share this
// one rule. A frame range [min, max] spans the width less a margin at each end; positions
// may carry a sub-frame fraction. Display-free.
#include <utility>
#include <vector>

class TLPanelGeom_cls {
public:
    // p0, p1: the pixels of f0 and f1. An empty range (min = max) gives 0 and 1.
    void FramesToPixels(int& p0, int& p1, float f0, float f1, int min, int max) const;
    // The nearest frame to pixel x, never below 0 (not min) nor above max; 0 for an empty
    // range.
    int PixelToFrame(int x, int min, int max) const;
    // One position's pixel (what FramesToPixels gives for f0; 0 for an empty range).
    int FrameToPixel(float f, int min, int max) const;

    int width = 0;    // client width, taken at each paint
    int height = 0;   // client height
    int margin = 8;
    int x0 = 0;       // the pixels of the last FramesToPixels into them
    int x1 = 0;
};

// The frame a dragged time cursor shows for the frame under the pointer: the nearest
// multiple of the play step (halves upward), lowered by the step while above the scene
// length.
int SnapToPlayStep(int frameUnderMouse, int playStep, int sceneLength);

// The left edge of a text `textWidth` wide in a panel `panelWidth` wide that keeps a few
// pixels clear of every taken span [first, second] (marks drawn in the panel): `wanted` when
// it is clear there, else the clear place beside a span nearest to `wanted`; `wanted` when
// no place in the panel is clear.
int ClearTextX(int wanted, int textWidth, int panelWidth, const std::vector<std::pair<int, int>>& taken);
