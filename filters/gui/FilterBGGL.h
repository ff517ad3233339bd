#pragma once
// The BG filter's GL side: the star list, the fisheye dome list, the image and colour curve
// textures, and the drawing of the background behind the scene.
#include <cstdint>
#include <string>
#include <vector>

#include "filters/FilterBG.h"
#include "filters/gui/FilterGL.h"
#include "view/GLTexture.h"

class FilterBGGL : public FilterKindGL<FilterBG_cls> {
public:
    explicit FilterBGGL(FilterBG_cls& drawnFilter);
    ~FilterBGGL() override;
    // Background: draws the background at the context's normalised time, with the view's
    // modelview current; false, nothing drawn, when the filter is not valid.
    bool Draw(FilterDrawPass pass, const FilterDrawContext& context) override;

private:
    void DrawBackground(double t);
    // Images A and B loaded when their resolved paths changed, the colour texture when the
    // curve's table changed, and the three drawings of images (mode 0 of DrawSphereMap:
    // image A, mode 1: the colour curve).
    void UpdateTextureA();
    void UpdateTextureB();
    void UpdateColorCurveTexture();
    void DrawFisheyeDome();
    void DrawDualFisheyeDome();
    void DrawSphereMap(int mode);

    GLTexture star;
    bool starLoaded = false;
    GLTexture imageA, imageB;
    std::string loadedPathA, loadedPathB;  // resolved paths last tried
    bool triedA = false, triedB = false;
    GLTexture colorCurve;
    std::vector<std::uint8_t> colorTable;  // the table the colour texture holds
    GLuint starList = 0;  // GL display lists
    GLuint domeList = 0;
};
