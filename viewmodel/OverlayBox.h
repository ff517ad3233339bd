#pragma once
// Where the views' 2-D overlays sit: a box in viewport pixels (lower-left corner, y
// upwards) placed at one of the four corners, several boxes stacking away from it.
#include <cstdint>
#include <vector>

class OverlaySettings;

struct OverlayBox {
    std::int32_t boxWidth = 240;
    std::int32_t boxHeight = 36;
    std::int32_t x = 20;
    std::int32_t y = 20;

    // Corner 0 top left, 1 top right, 2 bottom left, 3 bottom right; box i (0 at the
    // corner) lies i box heights further in. Any other corner leaves the box where it is.
    void PlaceBox(std::uint32_t corner, int i, int viewportWidth, int viewportHeight);
    // The legends' size for a viewport: a quarter of its width (at least 240), 0.15 of
    // that high but not above 5 % of a viewport higher than 480, at least 36.
    void SetLegendSize(int viewportWidth, int viewportHeight);
};

// One shown legend: its particle type and its box.
struct LegendPlacement {
    int type = 0;
    OverlayBox box;
};

// The legends the settings show, in type order, stacked from `OverLayLegendPos=`; a
// position outside 0..3 leaves every box where `start` is.
std::vector<LegendPlacement> PlaceLegends(const OverlaySettings& settings, const OverlayBox& start,
                                          int viewportWidth, int viewportHeight);
