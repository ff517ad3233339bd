#pragma once
// Frames to pixels and back across a time panel's width: the time panels, the key strips
// of the parameter rows and anything else that lays a frame range over a strip share this
// one rule. A frame range [min, max] spans the width less a margin at each end; positions
// may carry a sub-frame fraction. Display-free.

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
