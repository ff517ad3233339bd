#pragma once
// The Text filter's drawing: a texture per label rendered with the filter's font and the
// background image, drawn in the Labels pass (after all geometry) and as the pick handle.
#include <vector>

#include "filters/FilterText.h"
#include "filters/gui/FilterGL.h"
#include "view/GLTexture.h"
#include "viewmodel/Pose.h"

class FilterTextGL : public FilterKindGL<FilterText_cls> {
public:
    using FilterKindGL::FilterKindGL;

    bool Draw(FilterDrawPass pass, const FilterDrawContext& context) override;

    // Rebuilds the labels and their textures when the filter's NeedsRebuild says so.
    void UpdateTextures();
    // BuildLabels, a texture per label, MarkBuilt when every texture was made.
    void RebuildTextures();
    // Multiplies the GL matrix by label i's frame and returns its texture's aspect.
    float ApplyLabelMatrix(int index);
    // The pick handle: an outline of every label's panel.
    void DrawHandle();
    // Every label with its background and rim, once per pass of the view's exposure level
    // (ExposureLevel's second value); nothing in a shifted copy.
    void DrawLabels(bool shiftedCopy, const Pose& camera, double exposureLevel);

private:
    std::vector<GLTexture> labelTextures;
    GLTexture background;
    // The camera handed to the last draw (the pick-handle pass uses it).
    Pose cameraPose;
};

// The kind's makeDrawing row.
std::unique_ptr<FilterDrawing> MakeTextDrawing(FilterBase_cls& filter);
