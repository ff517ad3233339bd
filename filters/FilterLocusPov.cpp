// The Locus filter's trail as POV-Ray text: a union of tubes declared before the objects,
// placed among them by the kind's writePovObjects row.
#include <algorithm>
#include <string>

#include "core/NumberFormat.h"
#include "core/PovText.h"
#include "filters/FilterCtrl.h"
#include "filters/FilterKind.h"
#include "filters/FilterLocus.h"
#include "render/SceneObjTexture.h"

namespace {

// The tube lines of one trail.
struct LocusPovWriter {
    // Refers to the caller's string, so tubes and the text WritePov appends itself land in call
    // order.
    std::string& text;
    bool normals = false;
    std::string trimmedRadius;  // full segments
    std::string plainRadius;    // first segment and head ("%f")

    // A tube from p0 to p1, left out when both ends print alike: POV-Ray stops on a
    // degenerate cylinder (a particle at rest).
    void ColorTube(const float p0[3], const float p1[3], const std::string& radius, const float color[4]) {
        const std::string a = PovVector3f("", p0[0], p0[1], p0[2], 4);
        const std::string b = PovVector3f("", p1[0], p1[1], p1[2], 4);
        if (a == b) return;
        text += (normals ? "TUBECLRN(" : "TUBECLR(") + a + "," + b + "," + radius + "," +
                PovColor(color, 3, true, false) + (normals ? ", F_tmp, N_tmp)\n" : ", F_tmp)\n");
    }
    // Carries neither colour nor finish: these tubes rely on the pigment and finish WritePov
    // appends at the end of the union. The zero-length rule of ColorTube applies here too.
    void PlainTube(const float p0[3], const float p1[3]) {
        const std::string a = PovVector3f("", p0[0], p0[1], p0[2], 4);
        const std::string b = PovVector3f("", p1[0], p1[1], p1[2], 4);
        if (a == b) return;
        text += "TUBE(" + a + "," + b + "," + trimmedRadius + ")\n";
    }
};

}  // namespace

// Builds the union oldest segment first: stored samples k-1 to k, then a head piece extrapolated
// by velocity to the displayed moment. It also leaves unionName, tailPosition and headPosition set
// for later readers.
void FilterLocus_cls::WritePov(std::string& text, std::int32_t index, float offset) {
    FilterLocusData_cls& locus = *LocusData();
    // Cleared before the validity test, so an early return leaves no old name for
    // WriteLocusPovObjects to place.
    unionName.clear();
    if (!locus.FilterValid.value) return;
    // Paired with the call passing 1 at the end; a return added in between would skip that second
    // call.
    locus.TranslateKindWords(0);
    unionName = PovIdentifier("LOCUS_" + locus.FilterName.valueText);
    const LocusTrailSpan span = TrailSpan(index, offset);
    tailPosition = static_cast<float>(span.tail);
    headPosition = static_cast<float>(span.head);
    const bool single = SingleColor();
    const float radius = static_cast<float>(locus.texture.WidthLine.value) * ThePovTextOptions().LineWidthBase();

    text += "#declare F_tmp=finish{" + locus.texture.WritePovReflection(ThePovTextOptions().LineUnicolor()) + "}\n";
    // The same emptiness test decides the N_tmp declaration and the writer's normals flag, so
    // TUBECLRN is never written without N_tmp declared.
    const std::string normal = locus.texture.WritePovNormal(0);
    if (!normal.empty()) text += "#declare N_tmp=" + normal + "\n";
    text += "#declare " + unionName + "=union{\n";
    float base[4];
    TrailColor(0.0, base);

    LocusPovWriter out{text, !normal.empty(), PovFloatTrim(radius, 5), PovFloat(radius, 6)};
    const PeriodicBoundary_cls* cell = locus.LocusCheckBoundary.value ? Cell() : nullptr;
    // k is the later end of a segment and k - 1 the earlier, so it starts at 1 even when the trail
    // reaches back before snapshot 0 and span.start is negative.
    const std::int32_t first = std::max(span.start, 1);
    for (std::int32_t k = first; k <= index && k < kSampleCount; ++k) {
        LocusSample& a = samples[k - 1];
        const LocusSample& b = samples[k];
        // One empty sample removes both segments touching it: with sample 5 empty, k = 5 and k = 6
        // are skipped.
        if (a.Empty() || b.Empty()) continue;
        const std::int32_t n = std::min(a.count, b.count);
        float c0[4];
        const bool partial = k == first && span.start >= 1 && span.fraction != 0;
        // A segment has one colour, taken at its earlier end. With index 10, length 4 and offset
        // 0, the segment k = 8 is coloured for position 7, between tail 6 and head 10.
        TrailColor(TrailParameter(span, k - 1 + (partial ? static_cast<double>(span.fraction) : 0.0)), c0);
        if (partial && a.HasVelocities()) {
            // Turns the fraction back into time, as Advanced multiplies by velocity: t0 = 2, t1 =
            // 2.5 and fraction 0.4 give 0.2. Without velocities, the code below draws the segment
            // from the stored position instead.
            const float scale = static_cast<float>((a.t1 - a.t0) * span.fraction);
            for (std::int32_t j = 0; j < n; ++j) {
                if (!a.valid[j] || !b.valid[j]) continue;
                float p0[3];
                a.Advanced(j, scale, p0);
                out.ColorTube(p0, &b.positions[3 * j], out.plainRadius, c0);
            }
            continue;
        }
        // Must precede the loop, which reads the valid flags this call may clear in a.
        if (!partial && cell) a.CheckBoundary(b, *cell);
        for (std::int32_t j = 0; j < n; ++j) {
            if (!a.valid[j] || !b.valid[j]) continue;
            if (single) {
                out.PlainTube(&a.positions[3 * j], &b.positions[3 * j]);
            } else {
                out.ColorTube(&a.positions[3 * j], &b.positions[3 * j], out.trimmedRadius, c0);
            }
        }
    }
    // The head piece needs only the displayed sample. Here offset is already a time, so it goes to
    // Advanced unscaled, unlike the fraction above.
    if (offset != 0 && index >= 0 && index < kSampleCount && !samples[index].Empty() &&
        samples[index].HasVelocities()) {
        const LocusSample& head = samples[index];
        float c0[4];
        TrailColor(TrailParameter(span, index), c0);
        for (std::int32_t j = 0; j < head.count; ++j) {
            if (!head.valid[j]) continue;
            float p1[3];
            head.Advanced(j, offset, p1);
            out.ColorTube(&head.positions[3 * j], p1, out.plainRadius, c0);
        }
    }
    // Serves the PlainTube segments; the ColorTube ones pass their own colour and finish.
    if (single) {
        text += "pigment { " + PovColor(base, 3, true, false) + "}\n";
        text += "finish { F_tmp}\n";
        if (out.normals) text += "normal { N_tmp}\n";
    }
    if (locus.texture.CastShadow.value == 0) text += "no_shadow";
    text += "}\n";
    locus.TranslateKindWords(1);
}

void WriteLocusPovObjects(FilterBase_cls& filter, std::string& out, const FilterPovObjectsRequest& request) {
    // Tested again because unionName may still hold the name from an earlier WritePov call.
    if (!filter.GetData()->FilterValid.value) return;
    const auto& locus = static_cast<const FilterLocus_cls&>(filter);
    // A trail fixed in world space belongs to the unshifted cell alone; a trail that
    // declared nothing in this scene has no union to place.
    if ((locus.LocusData()->WorldCoord.value && request.shifted) || locus.unionName.empty()) return;
    out += "object {\t\n" + locus.unionName + "\n}\n";
}

// The cast is unchecked, so filter must be a FilterLocus_cls.
void WriteLocusPovDeclarations(FilterBase_cls& filter, std::string& out, int snapshotIndex, float offset) {
    static_cast<FilterLocus_cls&>(filter).WritePov(out, snapshotIndex, offset);
}
