#pragma once
// The Locus filter's drawing: the trail in the Geometry pass, full segments from GL buffers
// built once per sample, in batches with a progress check between them, and the region's
// box as the pick handle.
#include <cstdint>
#include <map>
#include <memory>

#include "filters/FilterLocus.h"
#include "filters/gui/FilterGL.h"

class FilterLocusGL : public FilterKindGL<FilterLocus_cls> {
public:
    // The buffers of one sample's segments towards the next sample.
    struct SegmentBuffers {
        std::uint32_t generation = 0;  // the sample's when they were built
        std::uint32_t indexBuffer = 0;
        std::uint32_t vertexBuffer = 0;
        std::uint32_t colorBuffer = 0;
        std::int32_t segmentCount = 0;
        float rememberedColors[2][4] = {{0, 0, 0, 0}, {0, 0, 0, 0}};
    };

    using FilterKindGL::FilterKindGL;
    ~FilterLocusGL() override;

    bool Draw(FilterDrawPass pass, const FilterDrawContext& context) override;

    // The trail ending at snapshot i, offset x; nothing unless `enabled` (the second
    // geometry pass), for a world-fixed trail in a shifted copy, or for a disabled filter.
    void DrawTrail(std::int32_t index, float offset, bool shifted, std::int32_t enabled);
    // The buffers built for sample i; null when it has none (never drawn, or released
    // since: released samples give their buffers back at the next draw).
    const SegmentBuffers* Buffers(int index) const;

private:
    // Sample i's record; a record of an older capture loses its buffers first.
    SegmentBuffers& CurrentBuffers(int index);
    // Deletes the buffers of every record whose sample was released since.
    void DropStaleBuffers();
    // Builds the vertex and index buffers towards `next` once.
    static void BuildSegmentBuffers(SegmentBuffers& buffers, const LocusSample& sample, const LocusSample& next);

    std::map<int, SegmentBuffers> buffers;
};

// The kind's makeDrawing row.
std::unique_ptr<FilterDrawing> MakeLocusDrawing(FilterBase_cls& filter);
