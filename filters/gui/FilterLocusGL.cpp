// The Locus filter in OpenGL: full segments from buffers built once per sample, the
// partial first segment and the head in immediate mode; all in batches with a progress
// check after each.
#include "filters/gui/FilterLocusGL.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "filters/FilterCtrl.h"
#include "filters/FilterLocus.h"
#include "params/ParamGroup.h"
#include "render/gui/ParticleDrawerShared.h"
#include "view/GLInfo.h"
#include "view/GLProcAddress.h"
#include "view/ShaderCtrl.h"
#include "view/ShaderSelect.h"
#include "view/ViewState.h"

namespace {

// GIZMO_BOX of the handles.
constexpr int kGizmoBox = 0;

// Lines drawn between two progress checks: a trail of millions of entries over many
// snapshots is drawn in batches, each a small part of a second on a software renderer, so a
// click on Abort ends the drawing itself within about a second.
constexpr std::int32_t kTrailBatch = 50000;

// The trail's progress: entries of its segments and head drawn so far, of all of them.
class TrailProgress {
public:
    // The total must count the same entries that BatchDrawn and Skipped will report, or the
    // progress will not end at its full value.
    explicit TrailProgress(std::int64_t total) : total_(total) {}
    // A batch of `count` entries has ended: true when the draw must stop.
    bool BatchDrawn(std::int64_t count) {
        // The batch is added before the check, so the progress reported includes what has just
        // been drawn.
        done_ += count;
        return ProgressAbort(done_, total_);
    }
    // Entries the segment had but drew nothing for (not valid at both ends).
    void Skipped(std::int64_t count) { done_ += count; }

private:
    // Both counts are 64 bits wide, since millions of entries times many snapshots can pass the
    // 32-bit range.
    std::int64_t done_ = 0;
    std::int64_t total_;
};

// Lines for entries 0..n-1 in immediate mode (`emit` gives the two vertices of entry j), in
// batches with a progress check after each, never between begin and end. False once the
// draw must stop.
template <class Emit>
bool DrawLineBatches(std::int32_t n, TrailProgress& progress, Emit emit) {
    // With n at 120000 the batches are 0 to 50000, 50000 to 100000 and 100000 to 120000. With n at
    // 0 no glBegin is issued and the result is true. An entry for which `emit` gives no vertices
    // still counts as drawn.
    for (std::int32_t first = 0; first < n; first += kTrailBatch) {
        const std::int32_t end = std::min(n, first + kTrailBatch);
        glBegin(GL_LINES);
        for (std::int32_t j = first; j < end; ++j) emit(j);
        glEnd();
        if (progress.BatchDrawn(end - first)) return false;
    }
    return true;
}

void DeleteBuffers(FilterLocusGL::SegmentBuffers& record) {
    glproc::GLEntryPoints& gl = glproc::SharedEntryPoints();
    // Buffer names belong to a context, so they are deleted only while one is current. The record
    // is reset either way, which makes the code below treat it as not built.
    if (gl.DeleteBuffers && glproc::HasCurrentContext()) {
        for (std::uint32_t* name : {&record.indexBuffer, &record.vertexBuffer, &record.colorBuffer}) {
            if (*name != 0) gl.DeleteBuffers(1, name);
        }
    }
    record.indexBuffer = record.vertexBuffer = record.colorBuffer = 0;
    record.segmentCount = 0;
}

// True only if the four entry points used for the segment buffers were all found; otherwise
// DrawTrail sends the same segments in immediate mode.
bool BuffersAvailable() {
    const glproc::GLEntryPoints& gl = glproc::SharedEntryPoints();
    return gl.BindBuffer && gl.GenBuffers && gl.DeleteBuffers && gl.BufferData;
}

// Draws the segment buffers in batches: in c0 alone (single colour), or c0 at this end and
// c1 at the next one, the colour buffer refilled only when the two colours change. False
// once the draw must stop.
bool DrawSegment(FilterLocusGL::SegmentBuffers& record, const float c0[4], const float c1[4], bool singleColor,
                 TrailProgress& progress) {
    // Nothing to draw is not a reason to stop, so the trail goes on with its next segment.
    if (record.vertexBuffer == 0 || record.segmentCount == 0) return true;
    const std::int32_t segmentCount = record.segmentCount;
    std::uint32_t& colorBuffer = record.colorBuffer;
    float (&rememberedColors)[2][4] = record.rememberedColors;
    glproc::GLEntryPoints& gl = glproc::SharedEntryPoints();
    const GLsizei vertexCount = 2 * segmentCount;
    if (singleColor) {
        glColor4fv(c0);
    } else {
        bool fill = false;
        if (colorBuffer == 0) {
            gl.GenBuffers(1, &colorBuffer);
            fill = true;
        }
        // The remembered colours are those last uploaded. A new buffer is filled whatever they
        // hold, because they may date from a buffer deleted since.
        fill = fill || !std::equal(c0, c0 + 4, rememberedColors[0]) || !std::equal(c1, c1 + 4, rememberedColors[1]);
        gl.BindBuffer(GL_ARRAY_BUFFER, colorBuffer);
        if (fill) {
            std::vector<float> colors(4 * static_cast<std::size_t>(vertexCount));
            // Even vertices take this end's colour and odd ones the next end's, so OpenGL blends
            // along each line. Three segments have 6 vertices and need 24 floats.
            for (GLsizei v = 0; v < vertexCount; ++v) std::copy(v % 2 == 0 ? c0 : c1, (v % 2 == 0 ? c0 : c1) + 4, &colors[4 * v]);
            gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(colors.size() * sizeof(float)), colors.data(),
                          GL_DYNAMIC_DRAW);
            std::copy(c0, c0 + 4, rememberedColors[0]);
            std::copy(c1, c1 + 4, rememberedColors[1]);
        }
        glEnableClientState(GL_COLOR_ARRAY);
        // The null pointer means offset 0 in the array buffer bound at this moment. The call
        // remembers that buffer, so binding the vertex buffer next does not disturb the colours.
        glColorPointer(4, GL_FLOAT, 0, nullptr);
    }
    gl.BindBuffer(GL_ARRAY_BUFFER, record.vertexBuffer);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, nullptr);
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, record.indexBuffer);
    bool going = true;
    for (std::int32_t first = 0; first < segmentCount && going; first += kTrailBatch) {
        const std::int32_t count = std::min(segmentCount - first, kTrailBatch);
        const auto offset = static_cast<std::uintptr_t>(2 * static_cast<std::size_t>(first) * sizeof(GLuint));
        glDrawElements(GL_LINES, 2 * count, GL_UNSIGNED_INT, reinterpret_cast<const void*>(offset));
        going = !progress.BatchDrawn(count);
    }
    // Client array state and buffer bindings are not covered by the glPushAttrib in DrawTrail, so
    // they are undone here, also after a stop. A buffer left bound would turn later client memory
    // pointers into offsets.
    if (!singleColor) glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    gl.BindBuffer(GL_ARRAY_BUFFER, 0);
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    return going;
}

// The entries the segments of samples first - 1 to `last` draw, and the head at sample
// `headIndex` (-1: none).
std::int64_t TrailEntries(FilterLocus_cls& filter, std::int32_t first, std::int32_t last, std::int32_t headIndex) {
    // Follows the rules of DrawTrail's loop: a pair with an empty sample counts nothing, and
    // otherwise the shorter of the two counts applies, so 100 and 80 entries give 80. `first` must
    // be at least 1 because sample k - 1 is read.
    std::int64_t total = 0;
    for (std::int32_t k = first; k <= last; ++k) {
        const LocusSample& a = filter.Sample(k - 1);
        const LocusSample& b = filter.Sample(k);
        if (!a.Empty() && !b.Empty()) total += std::min(a.count, b.count);
    }
    if (headIndex >= 0) total += filter.Sample(headIndex).count;
    return total;
}

}  // namespace

// The records own their OpenGL names, so these are released before the map goes.
FilterLocusGL::~FilterLocusGL() {
    for (auto& entry : buffers) DeleteBuffers(entry.second);
}

bool FilterLocusGL::Draw(FilterDrawPass pass, const FilterDrawContext& context) {
    const FilterLocusData_cls& locus = *filter.LocusData();
    if (pass == FilterDrawPass::Handle) {
        const bool shown = locus.rootGroup && locus.rootGroup->eye;
        // Both passes push the matrix first, so the data box's frame applies to this filter alone.
        glPushMatrix();
        MultDataBoxFrameFor(context.dataBox, locus.DataBoxCoord.value);
        // The box needs both the eye of the filter's row and a list type other than 0.
        if (shown && locus.LocusListType.value != 0) filter.GetData()->DrawGizmo(kGizmoBox, 1.0f);
        glPopMatrix();
        return true;
    }
    if (pass == FilterDrawPass::Geometry) {
        glPushMatrix();
        MultDataBoxFrameFor(context.dataBox, locus.DataBoxCoord.value);
        // The context's drawPass arrives as `enabled`, so a value of 0 draws no trail.
        DrawTrail(context.snapshotIndex, static_cast<float>(context.timeOffset), context.shiftedCopy, context.drawPass);
        glPopMatrix();
        return true;
    }
    return false;
}

// Looks up with find, so asking about an index does not create a record; null also stands for a
// record whose vertices are not built.
const FilterLocusGL::SegmentBuffers* FilterLocusGL::Buffers(int index) const {
    const auto found = buffers.find(index);
    if (found == buffers.end() || found->second.vertexBuffer == 0) return nullptr;
    return &found->second;
}

// Gives the record for the segment starting at this sample, creating it if needed. A differing
// generation means the sample has changed since, so the old buffers are deleted and
// BuildSegmentBuffers will find the record empty.
FilterLocusGL::SegmentBuffers& FilterLocusGL::CurrentBuffers(int index) {
    const std::uint32_t generation = filter.Sample(index).generation;
    SegmentBuffers& record = buffers[index];
    if (record.generation != generation) {
        DeleteBuffers(record);
        record.generation = generation;
    }
    return record;
}

void FilterLocusGL::DropStaleBuffers() {
    // The iterator is advanced by hand because erase invalidates the current one and returns the
    // next.
    for (auto entry = buffers.begin(); entry != buffers.end();) {
        if (entry->second.generation == filter.Sample(entry->first).generation) {
            ++entry;
            continue;
        }
        DeleteBuffers(entry->second);
        entry = buffers.erase(entry);
    }
}

void FilterLocusGL::BuildSegmentBuffers(SegmentBuffers& record, const LocusSample& sample, const LocusSample& next) {
    // Built buffers are kept as they are, so the record should come from CurrentBuffers, which has
    // already emptied an outdated one.
    if (record.vertexBuffer != 0 || !BuffersAvailable()) return;
    const std::vector<float> vertices = sample.SegmentVertices(next);
    std::int32_t& segmentCount = record.segmentCount;
    // A line takes six floats, two points of three coordinates: 18 floats make 3 segments. This
    // can be fewer than the samples' entries, and the caller reports the difference as skipped.
    segmentCount = static_cast<std::int32_t>(vertices.size() / 6);
    // No buffers are made for zero segments; vertexBuffer stays 0, and DrawSegment returns at
    // once.
    if (segmentCount == 0) return;
    std::vector<GLuint> indices(2 * static_cast<std::size_t>(segmentCount));
    // The indices simply count up, since each segment has its own two vertices and none are
    // shared.
    for (std::size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<GLuint>(i);
    glproc::GLEntryPoints& gl = glproc::SharedEntryPoints();
    gl.GenBuffers(1, &record.vertexBuffer);
    gl.GenBuffers(1, &record.indexBuffer);
    gl.BindBuffer(GL_ARRAY_BUFFER, record.vertexBuffer);
    gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(),
                  GL_STATIC_DRAW);
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, record.indexBuffer);
    gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLuint)), indices.data(),
                  GL_STATIC_DRAW);
    gl.BindBuffer(GL_ARRAY_BUFFER, 0);
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

void FilterLocusGL::DrawTrail(std::int32_t index, float offset, bool shifted, std::int32_t enabled) {
    // Comes before the early returns, so outdated buffers are released even while the trail is not
    // drawn.
    DropStaleBuffers();
    FilterLocusData_cls& locus = *filter.LocusData();
    // A trail in world coordinates is drawn for the unshifted copy alone. Nothing has been pushed
    // yet, so returning here leaves the attribute stack balanced.
    if (enabled == 0 || (locus.WorldCoord.value && shifted) || !locus.FilterValid.value) return;
    const LocusTrailSpan span = filter.TrailSpan(index, offset);
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glEnable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glLineWidth(static_cast<GLfloat>(locus.texture.WidthLine.value));
    glproc::GLEntryPoints& gl = glproc::SharedEntryPoints();
    const std::uint32_t blend = locus.LocusBlendType.value;
    if (blend == 0 || blend == 1) {
        const GLenum destination = blend == 0 ? GL_ONE_MINUS_SRC_ALPHA : GL_ONE;
        if (FrameBlendType == 0 && gl.BlendFuncSeparate) {
            // Colour blends as usual, while alpha accumulates coverage: a source alpha of 0.5 over
            // a stored 0.5 gives 0.5 * (1 - 0.5) + 0.5 = 0.75.
            gl.BlendFuncSeparate(GL_SRC_ALPHA, destination, GL_ONE_MINUS_DST_ALPHA, GL_ONE);
        } else {
            glBlendFunc(GL_SRC_ALPHA, destination);
        }
    }
    // Depth is written for blend type 0 alone; with the others, lines do not hide what is drawn
    // after them. A type above 1 also leaves the blend function as it was found.
    glDepthMask(blend == 0 ? GL_TRUE : GL_FALSE);
    filter.tailPosition = static_cast<float>(span.tail);
    filter.headPosition = static_cast<float>(span.head);
    const std::uint32_t dissolve = locus.texture.UseDissolveLine.value;
    if (dissolve != 0) UseBasicLineShader(static_cast<int>(dissolve));

    const bool single = filter.SingleColor();
    const FilterCtrl* owner = filter.owner;
    // The boundary is null unless the switch is on and the filter has an owner, and the loop then
    // skips the check.
    const PeriodicBoundary_cls* cell = locus.LocusCheckBoundary.value ? owner ? owner->periodicBoundary : nullptr
                                                                       : nullptr;
    const bool buffers = BuffersAvailable();
    // Segment k joins samples k - 1 and k, so the loop starts at 1 at the lowest and ends at the
    // last stored sample. A span starting at 0 is raised to 1; an index below 1 gives no segments.
    const std::int32_t first = std::max(span.start, 1);
    const std::int32_t last = std::min(index, FilterLocus_cls::kSampleCount - 1);
    // The head runs from the sample at `index` to its advanced position, so it needs a nonzero
    // offset, an index inside the sample array and velocities to advance by.
    const bool head = offset != 0 && index >= 0 && index < FilterLocus_cls::kSampleCount &&
                      !filter.Sample(index).Empty() && filter.Sample(index).HasVelocities();
    // Given the same bounds and head choice as the drawing below, so the total matches what it
    // reports.
    TrailProgress progress(TrailEntries(filter, first, last, head ? index : -1));
    bool going = true;
    float c0[4], c1[4];
    for (std::int32_t k = first; k <= last && going; ++k) {
        LocusSample& a = filter.Sample(k - 1);
        LocusSample& b = filter.Sample(k);
        // An empty sample leaves a gap of two segments: with sample 5 empty, both k = 5 and k = 6
        // are skipped.
        if (a.Empty() || b.Empty()) continue;
        // Only the oldest segment can be cut short, and not when the start was raised to 1 above.
        // With start 4 and fraction 0.25, segment 4 takes its first colour at 3.25 instead of 3.
        const bool partial = k == first && span.start >= 1 && span.fraction != 0;
        filter.TrailColor(FilterLocus_cls::TrailParameter(span, k - 1 + (partial ? static_cast<double>(span.fraction) : 0.0)), c0);
        filter.TrailColor(FilterLocus_cls::TrailParameter(span, k), c1);
        const std::int32_t n = std::min(a.count, b.count);
        if (partial && a.HasVelocities()) {
            // Turns the fraction into an advance along the velocity: with t1 - t0 at 2 and a
            // fraction of 0.25 the points move by 0.5. Without velocities a partial segment falls
            // through and is drawn whole.
            const float scale = static_cast<float>((a.t1 - a.t0) * span.fraction);
            going = DrawLineBatches(n, progress, [&](std::int32_t j) {
                // An entry invalid at either end gives no vertices, yet its batch counts it, so no
                // Skipped call is needed on this path.
                if (!a.valid[j] || !b.valid[j]) return;
                float p0[3];
                a.Advanced(j, scale, p0);
                glColor4fv(c0);
                glVertex3fv(p0);
                glColor4fv(single ? c0 : c1);
                glVertex3fv(&b.positions[3 * j]);
            });
            // Partial segments do not go into the buffers, because their starting points depend on
            // the current fraction.
            continue;
        }
        // Done before the segment's vertices are gathered on either path below, and left out for a
        // partial segment.
        if (!partial && cell) a.CheckBoundary(b, *cell);
        if (buffers) {
            SegmentBuffers& record = CurrentBuffers(k - 1);
            BuildSegmentBuffers(record, a, b);
            going = DrawSegment(record, c0, c1, single, progress);
            // With n at 100 and 90 segments in the buffer, the batches report 90 and this adds 10,
            // so the progress still reaches its total.
            progress.Skipped(n - record.segmentCount);
        } else {
            const std::vector<float> vertices = a.SegmentVertices(b);
            const auto entries = static_cast<std::int32_t>(vertices.size() / 6);
            // The fallback has no kept buffers and gathers the vertices again at each paint. Entry
            // j starts at float 6 * j, with its second point 3 floats later.
            going = DrawLineBatches(entries, progress, [&](std::int32_t j) {
                glColor4fv(c0);
                glVertex3fv(&vertices[6 * static_cast<std::size_t>(j)]);
                glColor4fv(single ? c0 : c1);
                glVertex3fv(&vertices[6 * static_cast<std::size_t>(j) + 3]);
            });
            progress.Skipped(n - entries);
        }
    }
    // Left out once a batch has asked to stop. Its own result is not needed, since nothing is
    // drawn after it.
    if (going && head) {
        const LocusSample& sample = filter.Sample(index);
        filter.TrailColor(FilterLocus_cls::TrailParameter(span, index), c0);
        filter.TrailColor(FilterLocus_cls::TrailParameter(span, span.head), c1);
        DrawLineBatches(sample.count, progress, [&](std::int32_t j) {
            if (!sample.valid[j]) return;
            float p1[3];
            sample.Advanced(j, offset, p1);
            glColor4fv(c0);
            glVertex3fv(&sample.positions[3 * j]);
            glColor4fv(single ? c0 : c1);
            glVertex3fv(p1);
        });
    }
    // Also reached after a stop, so the line shader does not stay bound for later drawing;
    // glPopAttrib does not restore the current program. Nothing is unbound if no program is in
    // use.
    if (dissolve != 0 && TheShaderCtrl && TheShaderCtrl->currentProgram != 0) UnbindShaderProgram();
    glPopAttrib();
}

// The cast is unchecked, so this must be called for a Locus filter alone; the drawing keeps a
// reference to it.
std::unique_ptr<FilterDrawing> MakeLocusDrawing(FilterBase_cls& filter) {
    return std::make_unique<FilterLocusGL>(static_cast<FilterLocus_cls&>(filter));
}
