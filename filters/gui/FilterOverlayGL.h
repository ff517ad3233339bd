#pragma once
// The Overlay filter's GL side: the image of the current time, loaded when its path
// changes, drawn blended over the current target.
#include <memory>
#include <string>

#include "filters/FilterOverlay.h"
#include "filters/gui/FilterGL.h"

class GLTexture;

class FilterOverlayGL : public FilterKindGL<FilterOverlay_cls> {
public:
    explicit FilterOverlayGL(FilterOverlay_cls& drawnFilter);
    ~FilterOverlayGL() override;
    // Overlay: draws over the picture of the context's size; the view's GL context must be
    // current.
    bool Draw(FilterDrawPass pass, const FilterDrawContext& context) override;

    // Null until an image has loaded.
    const GLTexture* Texture() const { return texture.get(); }
    // The resolved path last tried, so a failed load is not retried until it changes.
    const std::string& LoadedPath() const { return loadedPath; }

private:
    void DrawOverlay(int viewWidth, int viewHeight, bool outputBuffer, int squareOffset, bool halfHeight);

    std::unique_ptr<GLTexture> texture;
    std::string loadedPath;
    bool triedLoad = false;
};
