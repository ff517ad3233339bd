/*
 * Works out pixel boxes for the colour legends. PlaceLegends sizes a copy of the caller's box
 * once, then moves that copy for each legend shown and stores a snapshot of it. Sizing has to come
 * before placing, since the stacking distance and the right-hand alignment both use the size.
 */
#include "viewmodel/OverlayBox.h"

#include <algorithm>

#include "viewmodel/OverlaySettings.h"

void OverlayBox::PlaceBox(std::uint32_t corner, int i, int viewportWidth, int viewportHeight) {
    const long long offset = static_cast<long long>(i) * boxHeight;
    const long long top = static_cast<long long>(viewportHeight) - offset - 36;
    const long long bottom = offset + 20;
    switch (corner) {
        case 0: x = 20; y = static_cast<std::int32_t>(top); break;
        case 1: x = viewportWidth - boxWidth - 20; y = static_cast<std::int32_t>(top); break;
        case 2: x = 20; y = static_cast<std::int32_t>(bottom); break;
        case 3: x = viewportWidth - boxWidth - 20; y = static_cast<std::int32_t>(bottom); break;
        default: break;
    }
}

void OverlayBox::SetLegendSize(int viewportWidth, int viewportHeight) {
    boxWidth = std::max(static_cast<std::int32_t>(viewportWidth * 0.25), 240);
    boxHeight = static_cast<std::int32_t>(boxWidth * 0.15);
    if (viewportHeight > 480 && boxHeight > viewportHeight * 0.05) {
        boxHeight = static_cast<std::int32_t>(viewportHeight * 0.05);
    }
    // The floor comes last and so beats the 5 % cap: at 1000 x 600 the height goes from 37 to 30
    // and ends at 36.
    boxHeight = std::max(boxHeight, 36);
}

std::vector<LegendPlacement> PlaceLegends(const OverlaySettings& settings, const OverlayBox& start,
                                          int viewportWidth, int viewportHeight) {
    OverlayBox box = start;
    box.SetLegendSize(viewportWidth, viewportHeight);
    std::vector<LegendPlacement> placements;
    const int shown = std::min(settings.OverLayShowLegend.ElementCount(), 4);
    for (int type = 0; type < shown; ++type) {
        if (!settings.OverLayShowLegend.values[type]) continue;
        // The stack index counts boxes placed, not types, so hidden types leave no gap: types 0
        // and 2 take places 0 and 1.
        box.PlaceBox(settings.OverLayLegendPos.value, static_cast<int>(placements.size()), viewportWidth,
                     viewportHeight);
        placements.push_back({type, box});
    }
    return placements;
}
