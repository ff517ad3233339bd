// The GL half of the particle drawer: the entry of one pass, the dispatch by draw type and
// the point, billboard, point-sprite and sphere forms. The geometry and the vertex arrays
// come from render/ParticleGeometry (display-free); here they are handed to the GL.
// GUI thread only, with the views' context current.
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include "core/CommandPost.h"
#include "core/LongTaskAbort.h"
#include "core/StatusBarText.h"
#include "core/Preference.h"
#include "data/DrawTypes.h"
#include "filters/FilterVisibility.h"
#include "params/TimeLine.h"
#include "render/GLAttribute.h"
#include "render/ParticleDrawer.h"
#include "render/ThreadCalcVertex.h"
#include "render/gui/ParticleDrawerShared.h"
#include "view/GL20Functions.h"
#include "view/GLInfo.h"
#include "view/GLMesh.h"
#include "view/GLProcAddress.h"
#include "view/ShaderCtrl.h"
#include "view/ShaderSelect.h"

// The GL objects the point forms keep between paints of one frame.
struct ParticleDrawerGL {
    // The recording of one ensemble sample's points: a display list for each batch, so that a
    // replay checks between them as the recording did, and the points they hold in all; the
    // rest of the sample is drawn directly.
    struct PointRecording {
        // Pieces are played back in the order they were recorded. The count is in points of this
        // sample, not in positions of the key list, so a replay multiplies it by the sampling
        // stride to report how far it has come.
        struct Piece {
            GLuint list = 0;
            std::int32_t points = 0;
        };
        // The pieces cover an unbroken run from the sample's first point. Direct drawing resumes
        // right after that run, so a gap here would leave points undrawn and an overlap would draw
        // some twice.
        std::vector<Piece> pieces;
        std::int32_t points = 0;
    };
    // Indexed by the sample's start offset and sized to the sampling stride, so entry 2 of 4
    // belongs to the sample that takes keys 2, 6, 10 and so on.
    std::vector<PointRecording> lists;  // one per ensemble sample; empty: none
    // TimeStamp of the frame the lists were recorded from. It means something only while
    // listStampSet is true.
    std::uint64_t listStamp = 0;
    bool listStampSet = false;    // false while a recording is under way (the placeholder)
    // Key count at recording time. The lists hold the points the key list named then, so another
    // count makes them stale even when the frame's stamp is the same.
    std::int32_t listKeyCount = -1;

    // The vertex-buffer form (VBOSet): per sample positions, colours, sizes; one index list.
    std::vector<GLuint> positions, colors, sizes;
    // Filled during sample 0 with 0 .. n-1 and shared by every sample. Sample 0 starts at key 0,
    // so no later sample has more points than it and the indices are enough for all.
    GLuint indexBuffer = 0;
    std::uint64_t stamp = 0;
    bool stampSet = false;
    std::int32_t samples = -1;  // -1: no buffers
    // Key count the buffers were filled for; a different count forces a refill, as it does for the
    // recorded lists.
    std::int32_t keyCount = 0;

    // Staging arrays the buffers are filled from (kept: fresh memory is slow).
    std::vector<float> stagePositions, stageSizes;
    // Four bytes a point, against three floats for its position and one for its size.
    std::vector<std::uint8_t> stageColors;
};

namespace {

// --- shared tables ---

// 0 .. 4 x 1600 - 1: the indices of one chunk of squares (and of point chunks).
const std::vector<GLuint>& ChunkIndices() {
    // Built at the first call and kept for the rest of the program, so the pointer given to
    // glDrawElements stays valid. The indices simply count up because each chunk is built at the
    // start of its arrays.
    static const std::vector<GLuint> indices = [] {
        std::vector<GLuint> list(4 * kBillboardChunk);
        for (std::size_t i = 0; i < list.size(); ++i) list[i] = static_cast<GLuint>(i);
        return list;
    }();
    return indices;
}

// (0,0), (1,0), (1,1), (0,1) for each square of a chunk or batch of n squares.
void FillDefaultTexCoords(std::vector<float>& table, std::int32_t squares) {
    // The corners go round the square, the order in which GL_QUADS joins its vertices, and must
    // match the order in which the vertex builder writes them. Two squares take 16 floats, the
    // second starting at element 8.
    static const float kCorners[8] = {0, 0, 1, 0, 1, 1, 0, 1};
    table.resize(static_cast<std::size_t>(squares) * 8);
    for (std::int32_t q = 0; q < squares; ++q) std::copy(kCorners, kCorners + 8, table.data() + 8 * q);
}

const std::vector<float>& ChunkTexCoords() {
    // Used when the texture is not a grid of pictures: every square then shows the whole image, so
    // one table serves all chunks and nothing is computed per particle.
    static const std::vector<float> table = [] {
        std::vector<float> t;
        FillDefaultTexCoords(t, kBillboardChunk);
        return t;
    }();
    return table;
}

// The batch tables of the worker form for PREF_VERTEX_ARRAY_MAX= n squares a call.
struct BatchTables {
    // -1 differs from any size the drawer asks for, so the first request fills the tables.
    std::int32_t squares = -1;
    std::vector<GLuint> indices;
    std::vector<float> texCoords;
};
// One set shared by all drawers. Asking for another size rebuilds it and may move the vectors, so
// data pointers taken earlier must not be used afterwards. 20000 squares need 80000 indices and
// 160000 texture floats.
BatchTables& SharedBatchTables(std::int32_t squares) {
    static BatchTables tables;
    if (tables.squares != squares) {
        tables.squares = squares;
        tables.indices.resize(static_cast<std::size_t>(std::max(squares, 0)) * 4);
        for (std::size_t i = 0; i < tables.indices.size(); ++i) tables.indices[i] = static_cast<GLuint>(i);
        FillDefaultTexCoords(tables.texCoords, std::max(squares, 0));
    }
    return tables;
}

// --- settings read by the draw paths ---

std::uint32_t UseDisplayListPref(const ParticleDrawer_cls& d) {
    // The point forms act on three values: 1 records display lists, 2 keeps vertex buffers, and 0
    // draws without either. Any value but 0 also sends single-colour points to the per-particle
    // form.
    return d.services.preferences ? d.services.preferences->useDisplayList.value : 0u;
}
// Points of one sample that may be recorded before the rest is drawn directly. It is compared
// after a whole block, so a recording can pass it by up to one block.
std::int32_t DisplayListMaxPref(const ParticleDrawer_cls& d) {
    return d.services.preferences ? d.services.preferences->displayListMax.value : 10000000;
}
bool BillboardMultiPref(const ParticleDrawer_cls& d) {
    return d.services.preferences ? d.services.preferences->billboardMulti.value != 0 : false;
}
// Squares in one worker batch, and also the threshold for using workers at all: they start above
// 1.5 times this value, so 400000 means more than 600000 squares.
std::int32_t BillboardBufferMaxPref(const ParticleDrawer_cls& d) {
    return d.services.preferences ? d.services.preferences->billboardBufferMax.value : 400000;
}
std::int32_t VertexArrayMaxPref(const ParticleDrawer_cls& d) {
    // At least 1, so that a draw call can hold a square and the index and texture tables sized
    // from this are not empty.
    const std::int32_t n = d.services.preferences ? d.services.preferences->vertexArrayMax.value : 20000;
    return std::max(n, 1);
}



// The first listed particle's colour (RGBA x 2^-12).
void FirstColor(const SnapFrame_cls& frame, const SortKey* keys, std::int32_t count, float rgba[4]) {
    // White stands when the frame has no colours or the list is empty, so callers can send the
    // result without testing it.
    rgba[0] = rgba[1] = rgba[2] = rgba[3] = 1.0f;
    if (frame.Colors == nullptr || count <= 0) return;
    // Widened before the product is added to the pointer: four times an index of 536870912 or more
    // would not fit in 32 bits.
    const std::uint16_t* c = frame.Colors + 4 * static_cast<std::int64_t>(keys[0].index);
    for (int k = 0; k < 4; ++k) rgba[k] = c[k] * kColorScale;
}

// Chooses between the two point forms in Draw. Squares, sprites and objects use OneColorFor
// instead, which also takes the Boolean border into account.
bool PerParticleColor(const GLAttribute_cls& a) {
    return a.AlphaType.value != 0 || a.Curve(CURVE_COLOR).UseColorCurve.value;
}

// One colour for all squares: no border fading, no Color curve, no alpha rule.
bool OneColorFor(const GLAttribute_cls& a) {
    // The answer has to be used consistently within a draw: when true the colour array stays off
    // and the builders get no colour array to fill, when false both are needed.
    return !AnyBooleanWithBorder() && !a.Curve(CURVE_COLOR).UseColorCurve.value && a.AlphaType.value == 0;
}

// The first particle's colour as the current one; Pseudo Sphere and Pseudo Object drawn
// with normal maps (GasShader= 3) also take the attribute's material.
void SetNormalMapMaterial(const GLAttribute_cls& a);
void SetOneColor(const SnapFrame_cls& frame, const SortKey* keys, std::int32_t count, const GLAttribute_cls& a) {
    float rgba[4];
    FirstColor(frame, keys, count, rgba);
    // The current colour reaches all vertices only while GL_COLOR_ARRAY is off, which is why
    // callers enable that array just when they do not come here.
    glColor4fv(rgba);
    SetNormalMapMaterial(a);
}

void SetNormalMapMaterial(const GLAttribute_cls& a) {
    // Other draw types and shader values leave the GL material as it was. The opacity passed below
    // is 1, so downsizing does not fade this material.
    if (DrawTypeRow(a.DrawType.value).texture == DrawTexture::Baked && a.texture.GasShader.value == 3) {
        float material[3][4] = {};
        a.GetMaterialColors(material, 1.0f);
        glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, material[0]);
        glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, material[1]);
        glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, material[2]);
    }
}



const GL20EntryPoints& GL20() { return SharedGL20EntryPoints(); }

// Gives every vertex the same size while the attribute's array is disabled. With no shader
// controller, no such attribute (-1) or no entry point it does nothing, and glPointSize alone
// decides.
void SetSizeAttribute(float size) {
    const int location = TheShaderCtrl ? TheShaderCtrl->pointSizeLocation : -1;
    if (location >= 0 && GL20().VertexAttrib1f) GL20().VertexAttrib1f(static_cast<GLuint>(location), size);
}


// The GL state both per-particle point forms draw with, and the point program.
void BeginPerParticlePoints(const GLAttribute_cls& a) {
    // Blending is on unconditionally here, since alpha may differ from point to point. Callers end
    // with glDisable(GL_BLEND) and LeaveProgram, so that neither the blending nor the point
    // program reaches what is drawn next.
    glEnable(GL_DEPTH_TEST);
    glDepthMask(a.texture.UseDepthMaskPoint.value ? GL_TRUE : GL_FALSE);
    glEnable(GL_BLEND);
    a.ApplyBlend();
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    a.UsePointShader(a.DrawQuality.value >= 1, a.texture.FogRecieve.value,
                     static_cast<int>(a.texture.UseDissolvePoint.value));
}

// List names were generated one at a time, so they need not be consecutive and are deleted singly.
// Clearing the pieces makes a second call harmless.
void DeleteRecording(ParticleDrawerGL::PointRecording& recording) {
    for (const ParticleDrawerGL::PointRecording::Piece& piece : recording.pieces) glDeleteLists(piece.list, 1);
    recording.pieces.clear();
    recording.points = 0;
}

// Also forgets the stamp and the key count, so nothing can be taken for fresh afterwards. With the
// vector empty, a sample other than 0 has no entry to record into until sample 0 sizes it again.
void DeletePointLists(ParticleDrawerGL& gl) {
    for (ParticleDrawerGL::PointRecording& recording : gl.lists) DeleteRecording(recording);
    gl.lists.clear();
    gl.listStampSet = false;
    gl.listKeyCount = -1;
}

// Frees the GL buffers but keeps the staging arrays for the next fill. The -1 in samples makes
// later samples draw nothing until sample 0 has created a new set.
void ReleaseVBOSet(ParticleDrawerGL& gl) {
    const glproc::GLEntryPoints& e = glproc::SharedEntryPoints();
    if (e.DeleteBuffers) {
        for (std::vector<GLuint>* set : {&gl.positions, &gl.colors, &gl.sizes}) {
            if (!set->empty()) e.DeleteBuffers(static_cast<GLsizei>(set->size()), set->data());
        }
        if (gl.indexBuffer != 0) e.DeleteBuffers(1, &gl.indexBuffer);
    }
    gl.positions.clear();
    gl.colors.clear();
    gl.sizes.clear();
    gl.indexBuffer = 0;
    gl.samples = -1;
    gl.stampSet = false;
    gl.keyCount = 0;
}

// The deleter of the drawer's GL cache. The lists and buffers go before the struct that holds
// their names, and a GL context must be current, as both releases call the GL.
void DeleteGLCaches(ParticleDrawerGL* gl) {
    DeletePointLists(*gl);
    ReleaseVBOSet(*gl);
    delete gl;
}

// Creates the cache at first use and pairs it with its deleter. The reference is valid for as long
// as the drawer keeps this object.
ParticleDrawerGL& GLOf(ParticleDrawer_cls& drawer) {
    if (!drawer.gl) drawer.gl = {new ParticleDrawerGL, &DeleteGLCaches};
    return *drawer.gl;
}

// "%M:%S:%l" of now.
std::string TimeOfDayText() {
    // Seconds and milliseconds come from the same reading of the clock, so they cannot disagree at
    // a second's boundary. The hour is left out: 14:12:05.007 local time gives "12:05:007".
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const long ms = static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%03ld", local.tm_min, local.tm_sec, ms);
    return text;
}

}  // namespace

// ---- the pass ----

void ParticleDrawer_cls::DrawPass(const SequenceDrawCall& call, const ParticleAttributeSet& attributes) {
    // The set may hold null entries. Every attribute gets the projection, not just the first,
    // because a classified draw hands the whole set on.
    for (GLAttribute_cls* attribute : attributes) {
        if (attribute == nullptr) continue;
        attribute->viewProjectionType = call.projectionType;
        attribute->viewAngle = call.viewAngle;
        attribute->viewAspect = call.viewAspect;
    }
    lightCount = call.lightCount;
    std::copy(call.lightPosition, call.lightPosition + 4, shadowLightPosition);
    std::copy(call.lightDirection, call.lightDirection + 4, shadowLightDirection);
    shadowPass = call.shadowPass;
    // Without an eye frame the facing and up vectors of the previous pass stay in force.
    if (call.eyeFrameSet) {
        for (int a = 0; a < 3; ++a) {
            billboardFacing[a] = call.eyeFrame.direction[a];
            billboardUp[a] = call.eyeFrame.up[a];
        }
    }
    // Draw and the forms below it read the light, shadow and facing values from the members, so
    // all of them must be set before this call.
    Draw(call.face, call.sample, call.copyRepeat, attributes);
}

// Prepares one sample of one pass: sorts the keys if they cannot be reused, then either hands the
// whole attribute set to the classified draw or picks a fast form from the first attribute's draw
// type. The forms take the displayed frame and its keys from shared state, so the sort has to come
// first.
void ParticleDrawer_cls::Draw(std::int32_t face, std::int32_t sample, bool copyRepeat,
                              const ParticleAttributeSet& attributes) {
    if (CheckLongTaskAbort()) return;
    BeginDrawProgress();
    UpdateInverseScale();
    // No program has this name, so whatever was remembered from earlier drawing cannot be mistaken
    // for the program wanted now.
    if (TheShaderCtrl) TheShaderCtrl->currentProgram = static_cast<GLuint>(-1);
    GLAttribute_cls* attribute = attributes[0];
    SnapFrame_cls* frame = DisplayedFrame;
    if (attribute == nullptr || frame == nullptr || frame->Count <= 0) return;

    const DrawTypeInfo& row = DrawTypeRow(attribute->DrawType.value);
    const bool classified = CurrentSortSettings().classify != 0 || row.squareAndMesh;
    // The condition groups as (drawSortsFacing and quality not 0) ? 0 : 1. Mode 0 has to be sorted
    // again for repeated copies, as the test below shows; mode 1 reuses the first pass's keys.
    KeyMode = row.drawSortsFacing && attribute->DrawQuality.value != 0 ? 0 : 1;
    idMode = static_cast<std::int32_t>(DownsizeTypePreference());

    const bool firstPass = face == 0 && !copyRepeat && !shadowPass;
    // Keys of another frame would index past this one: a pass that meets them sorts.
    const bool stale = !DisplayedSortKeys || currentSortState->frameStamp != frame->TimeStamp;
    // Sample 0 of the first pass sorts, and the other samples, faces, copies and the shadow pass
    // reuse its keys. Samples take every stride-th key, so they split the particles without gaps
    // or repeats only if they all read the same list. For example, face 1 with keys of the current
    // frame skips the sort.
    if ((sample == 0 && (firstPass || (KeyMode == 0 && copyRepeat))) || stale) SortDisplayedFrame(*frame);
    // Read after the sort and used as the bound of the key list from here on, in place of the
    // frame's own particle count.
    drawCount = DrawCount;
    if (!DisplayedSortKeys || drawCount <= 0) return;

    if (classified) {
        DrawClassified(attributes, sample);
        return;
    }

    const bool perParticleColor = PerParticleColor(*attribute);
    // Sizes differ between points only if the point shader is on, the frame has radii and
    // RadiusType is 0; missing any of these, one size serves all and the single-colour form can
    // do.
    const bool perParticleSize =
        attribute->texture.PointShader.value != 0 && frame->Radius != nullptr && attribute->RadiusType.value == 0;
    // Shadow Only: only the shadow pass sees the type.
    if (!shadowPass && attribute->texture.CastShadow.value == 3) return;
    switch (row.fastForm) {
    case FastDrawForm::Points:
        // The shadow volumes of points come with the stencil shadows.
        if (shadowPass) return;
        // One varying property is enough to need the per-particle form, since DrawPoints sends a
        // single colour and a single size.
        if (perParticleColor || perParticleSize) {
            DrawPointsPerParticle(drawCount, sample, *frame, *attribute);
        } else {
            DrawPoints(drawCount, sample, *frame, *attribute);
        }
        break;
    case FastDrawForm::Squares:
        DrawBillboards(drawCount, *attribute, sample);
        break;
    case FastDrawForm::Spheres:
        DrawSpheres(drawCount, *attribute, sample);
        break;
    case FastDrawForm::Meshes:
        DrawObjects(drawCount, *attribute, sample);
        break;
    case FastDrawForm::Nothing:  // Hide, and values no page offers
        break;
    }
}

// ---- points ----

void ParticleDrawer_cls::DrawPoints(std::int32_t count, std::int32_t sample, SnapFrame_cls& frame,
                                    GLAttribute_cls& attribute) {
    // A draw that could use one colour still goes to the per-particle form if lists or buffers are
    // asked for, or if it has more points than a third of the GL's vertex limit: with a limit of
    // 3000000, from 1000001 points on.
    if (UseDisplayListPref(*this) != 0 || count > TheGLInfo().BatchMaxElementsVertices() / 3) {
        DrawPointsPerParticle(count, sample, frame, attribute);
        return;
    }
    ParticleDrawerGL& caches = GLOf(*this);
    // This form uses neither buffers nor lists, so those left from an earlier draw are freed
    // instead of holding GL memory.
    ReleaseVBOSet(caches);
    DeletePointLists(caches);
    attribute.UsePointShader(attribute.DrawQuality.value >= 1, attribute.texture.FogRecieve.value,
                             static_cast<int>(attribute.texture.UseDissolvePoint.value));

    const EnsembleSampling sampling = SamplingFor(sample);
    const std::int32_t t = SampledCount(count, sampling);
    const std::uint32_t sortOrder = CurrentSortSettings().sortOrder;
    // While sampling is on the list is rebuilt every time: two samples can have the same number of
    // points and yet name different particles, so comparing the length alone would not notice.
    if (t != pointIndexCapacity || sampling.on) {
        pointIndexList.assign(static_cast<std::size_t>(std::max(t, 0)), 0);
        pointIndexCapacity = t;
        pointIndexValid = false;
    }
    const SortKey* keys = DisplayedSortKeys.get();
    if (sortOrder != 0 || sampling.on || !pointIndexValid) {
        // Picks every stride-th key from the sample's start: with 10 keys, start 1 and stride 4
        // the list holds the particles of keys 1, 5 and 9.
        for (std::int32_t j = 0; j < t; ++j) pointIndexList[j] = keys[sampling.start + j * sampling.stride].index;
        // Only an unsorted list (order 0) may be reused by later paints. In any other order it is
        // built anew for each draw.
        pointIndexValid = sortOrder == 0;
        ++counters.pointIndexListsBuilt;
    }

    glEnable(GL_DEPTH_TEST);
    glDepthMask(attribute.texture.UseDepthMaskPoint.value ? GL_TRUE : GL_FALSE);
    glDisable(GL_LIGHTING);
    // Truncated to whole pixels, so 3 with a combined factor of 0.5 gives 1. It may come out as 0,
    // which glPointSize rejects as an invalid value, hence the minimum of 1 below; the size
    // attribute gets the unclamped number.
    const float size = std::trunc(static_cast<float>(attribute.PointSize.value) * DownsizeFactors(frame.DownSizing).size *
                                  sampling.pointSizeFactor);
    glPointSize(std::max(size, 1.0f));
    SetSizeAttribute(size);
    float rgba[4];
    FirstColor(frame, keys, count, rgba);
    glColor4fv(rgba);
    // Opaque points are drawn without blending unless BlendType is 1, which needs the blend
    // function even at full alpha.
    const bool blend = rgba[3] < 1.0f || attribute.BlendType.value == 1;
    if (blend) {
        glEnable(GL_BLEND);
        attribute.ApplyBlend();
    }
    glEnableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    // With the array off, the constant set by SetSizeAttribute above holds for every point.
    EnableAttributeArray(TheShaderCtrl ? TheShaderCtrl->pointSizeLocation : -1, false);
    // The GL reads the frame's own array, and the index list picks the particles, so no positions
    // are copied.
    glVertexPointer(3, GL_FLOAT, 0, frame.Positions);
    // Within what the GL takes in one call.
    DrawBatches batches = PointBatches(size, std::min(TheGLInfo().BatchMaxElementsIndices() / 3, 1000000));
    for (std::int32_t first = 0; first < t;) {
        // Size() is asked again for every batch, and the check after each draw gets the number of
        // points done, so a long list can be left between two calls but not within one.
        const std::int32_t n = static_cast<std::int32_t>(std::min<std::int64_t>(batches.Size(), t - first));
        glDrawElements(GL_POINTS, n, GL_UNSIGNED_INT, pointIndexList.data() + first);
        counters.indexedPoints += n;
        first += n;
        if (batches.Check(first, t)) break;
    }
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisable(GL_BLEND);
    LeaveProgram();
}

// Keeps just one kind of cache alive: whichever way the points go, the objects of the other way
// are released first, so switching the preference does not leave both in GL memory.
void ParticleDrawer_cls::DrawPointsPerParticle(std::int32_t count, std::int32_t sample, SnapFrame_cls& frame,
                                               GLAttribute_cls& attribute) {
    ParticleDrawerGL& caches = GLOf(*this);
    if (UseDisplayListPref(*this) == 2) {
        DeletePointLists(caches);
        DrawPointsVBO(count, sample, frame, attribute);
    } else {
        ReleaseVBOSet(caches);
        DrawPointsImmediate(count, sample, frame, attribute);
    }
}

// Sends points one by one with glBegin and glEnd. If lists are wanted it first replays what is
// recorded for this frame, or records while drawing, and then draws directly whatever the
// recording does not cover. Samples must come in the order 0 .. stride-1, since sample 0 opens a
// new set of recordings and the last one marks it complete.
void ParticleDrawer_cls::DrawPointsImmediate(std::int32_t count, std::int32_t sample, SnapFrame_cls& frame,
                                             GLAttribute_cls& attribute) {
    ParticleDrawerGL& caches = GLOf(*this);
    const EnsembleSampling sampling = SamplingFor(sample);
    const float sizeFactor = DownsizeFactors(frame.DownSizing).size;
    BeginPerParticlePoints(attribute);
    glPointSize(std::max(static_cast<float>(attribute.PointSize.value) * sizeFactor, 1.0f));

    const std::uint32_t sortOrder = CurrentSortSettings().sortOrder;
    // In sort orders 1 and 2 the points are sent anew at each paint, and existing lists are
    // deleted below.
    const bool recordWanted = UseDisplayListPref(*this) == 1 && sortOrder != 1 && sortOrder != 2;
    const std::size_t samples = static_cast<std::size_t>(sampling.stride);
    const std::size_t own = static_cast<std::size_t>(sampling.start);
    std::int64_t skip = 0;  // listed particles the replayed recording drew
    bool aborted = false;
    ParticleDrawerGL::PointRecording* recording = nullptr;  // this sample's, while it records
    if (recordWanted) {
        // All four must hold before a replay: the set is complete, it belongs to this frame, it
        // was split into as many samples as now, and it was made from as many keys.
        const bool fresh = caches.listStampSet && caches.listStamp == frame.TimeStamp &&
                           caches.lists.size() == samples && caches.listKeyCount == count;
        if (fresh) {
            const ParticleDrawerGL::PointRecording& recorded = caches.lists[own];
            std::int64_t replayed = 0;
            for (const ParticleDrawerGL::PointRecording::Piece& piece : recorded.pieces) {
                glCallList(piece.list);
                replayed += piece.points;
                // Progress is counted in key positions. With start 1 and stride 4, 500 replayed
                // points put it at 1 + 500 x 4 = 2001.
                aborted = ProgressAbort(sampling.start + replayed * sampling.stride, count);
                if (aborted) break;
            }
            ++counters.listedPointsCalled;
            // Taken from the whole recording even if the replay was cut short; in that case the
            // aborted flag keeps the direct loop from running at all.
            skip = static_cast<std::int64_t>(recorded.points) * sampling.stride;
        } else {
            // The stamp stays unset (the placeholder) until the last sample is recorded.
            if (sampling.start == 0) {
                DeletePointLists(caches);
                caches.lists.resize(samples);
            }
            if (caches.lists.size() > own) {
                recording = &caches.lists[own];
                // Emptied before recording, so that a sample drawn again before the set is
                // complete does not append its points a second time.
                DeleteRecording(*recording);
                ++counters.pointListsRecorded;
            }
        }
        caches.listKeyCount = count;
    } else {
        DeletePointLists(caches);
    }

    const float pointSize = static_cast<float>(attribute.PointSize.value) * sampling.pointSizeFactor;
    const bool radiusSizes = frame.Radius != nullptr && attribute.RadiusType.value == 0;
    const int sizeLocation = TheShaderCtrl ? TheShaderCtrl->pointSizeLocation : -1;
    const auto vertexAttrib1f = GL20().VertexAttrib1f;
    // Only a program reads the size attribute: without one, points drawn directly skip it
    // (a third fewer calls a point). A recorded list may be replayed under a program later,
    // so recordings always hold it.
    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    const bool sizeAttribute = sizeLocation >= 0 && vertexAttrib1f;
    const bool sizeRead = sizeAttribute && program != 0;
    // No program reads the attribute in this draw, so one call gives it a defined value and the
    // loop can leave it out.
    if (sizeAttribute && !sizeRead) vertexAttrib1f(static_cast<GLuint>(sizeLocation), pointSize);
    const SortKey* keys = DisplayedSortKeys.get();
    const std::int64_t stride = sampling.stride;
    // Measured in key positions: a pointBlock of 1000 with stride 4 spans 4000 keys, of which this
    // sample draws 1000. The maximum of 1 keeps the loop moving forward.
    const std::int64_t block = stride * std::max(pointBlock, 1);
    DrawBatches batches = PointBatches(pointSize, kBatchCost);
    const std::int32_t listMax = DisplayListMaxPref(*this);
    // Blocks decide where a recording ends; each block goes in batches, each between its own
    // begin and end (and in its own list while recording), with the check after it.
    for (std::int64_t blockStart = sampling.start + skip; blockStart < count && !aborted; blockStart += block) {
        const std::int64_t blockEnd = std::min<std::int64_t>(count, blockStart + block);
        for (std::int64_t batchStart = blockStart; batchStart < blockEnd && !aborted;) {
            const std::int64_t batchEnd = std::min(blockEnd, batchStart + stride * batches.Size());
            GLuint list = 0;
            if (recording != nullptr) {
                list = glGenLists(1);
                if (list != 0) {
                    // Compiles and draws in one go, so the recording paint shows its points
                    // without replaying the list afterwards.
                    glNewList(list, GL_COMPILE_AND_EXECUTE);
                } else {
                    recording = nullptr;  // no list name left: the rest is drawn directly
                }
            }
            const bool sendSize = sizeAttribute && (sizeRead || list != 0);
            std::int32_t sent = 0;
            glBegin(GL_POINTS);
            for (std::int64_t k = batchStart; k < batchEnd; k += stride) {
                const std::int32_t i = keys[k].index;
                // Colour and size must come before glVertex3fv, because that call emits the point
                // with whatever values are current. Without frame colours the current colour is
                // left alone.
                if (frame.Colors != nullptr) {
                    const std::uint16_t* c = frame.Colors + 4 * static_cast<std::int64_t>(i);
                    glColor4f(c[0] * kColorScale, c[1] * kColorScale, c[2] * kColorScale, c[3] * kColorScale);
                }
                if (sendSize) {
                    vertexAttrib1f(static_cast<GLuint>(sizeLocation),
                                   radiusSizes ? pointSize * frame.Radius[i] : pointSize);
                }
                glVertex3fv(frame.Positions + 3 * static_cast<std::int64_t>(i));
                ++sent;
            }
            glEnd();
            if (list != 0) {
                glEndList();
                // A list name exists only if a recording was under way when the batch began, so
                // the pointer is not null here.
                recording->pieces.push_back({list, sent});
                recording->points += sent;
            } else {
                counters.directPoints += sent;
            }
            // Called after glEnd and glEndList, so a stop leaves neither a primitive nor a list
            // open.
            aborted = batches.Check(batchEnd, count);
            batchStart = batchEnd;
        }
        // The recording holds the blocks up to the one that passed the maximum (or the abort);
        // the rest is drawn directly.
        if (recording != nullptr && recording->points > listMax) recording = nullptr;
    }
    // Set by the last sample only. If sample 0 set it, sample 1 of the same paint would take the
    // set for fresh and replay its own empty recording. With a stride of 1, sample 0 is also the
    // last and completes the set at once.
    if (recordWanted && !caches.listStampSet && sampling.start == sampling.stride - 1 && !caches.lists.empty()) {
        caches.listStamp = frame.TimeStamp;
        caches.listStampSet = true;
    }
    glDisable(GL_BLEND);
    LeaveProgram();
}

// Keeps each sample's positions, colours and sizes in GL buffers and draws from them while the
// frame, the key count and the sampling stay the same. A stale set is recreated by sample 0, each
// sample then fills its own three buffers, and the last one stamps the set as complete.
void ParticleDrawer_cls::DrawPointsVBO(std::int32_t count, std::int32_t sample, SnapFrame_cls& frame,
                                       GLAttribute_cls& attribute) {
    ParticleDrawerGL& caches = GLOf(*this);
    const glproc::GLEntryPoints& e = glproc::SharedEntryPoints();
    // Without the buffer functions the points are sent one by one. Nothing is recorded on that
    // path, since recording needs the preference to be 1 and this form is reached with 2.
    if (!e.GenBuffers || !e.BindBuffer || !e.BufferData) {
        DrawPointsImmediate(count, sample, frame, attribute);
        return;
    }
    const EnsembleSampling sampling = SamplingFor(sample);
    BeginPerParticlePoints(attribute);
    const float pointSize = static_cast<float>(attribute.PointSize.value) * sampling.pointSizeFactor;
    glPointSize(std::max(pointSize, 1.0f));

    const std::int32_t samples = sampling.stride;
    const std::int32_t points = SampledCount(count, sampling);
    const bool stale = !caches.stampSet || caches.stamp != frame.TimeStamp || caches.samples < 0 ||
                       caches.samples != samples || caches.keyCount != count;
    if (stale) {
        // Only sample 0 replaces the set, as it holds the buffers of all samples; releasing it at
        // a later sample would destroy those just filled.
        if (sampling.start == 0) {
            ReleaseVBOSet(caches);
            caches.positions.assign(static_cast<std::size_t>(samples), 0);
            caches.colors.assign(static_cast<std::size_t>(samples), 0);
            caches.sizes.assign(static_cast<std::size_t>(samples), 0);
            e.GenBuffers(samples, caches.positions.data());
            e.GenBuffers(samples, caches.colors.data());
            e.GenBuffers(samples, caches.sizes.data());
            e.GenBuffers(1, &caches.indexBuffer);
            caches.samples = samples;
        }
        // A later sample that meets a set made for another sampling fills nothing, and the same
        // test further down keeps it from drawing out of foreign buffers.
        if (caches.samples == samples) {
            const std::size_t n = static_cast<std::size_t>(std::max(points, 0));
            // The arrays get their full size before the builder writes through their raw pointers.
            // A point takes 12 + 4 + 4 = 20 bytes, so a million points stage 20 MB.
            caches.stagePositions.resize(3 * n);
            caches.stageColors.resize(4 * n);
            caches.stageSizes.resize(n);
            PointBufferJob job;
            job.keys = DisplayedSortKeys.get();
            job.frame = &frame;
            job.keyCount = count;
            job.sampling = sampling;
            job.size = pointSize;
            job.radiusSizes = frame.Radius != nullptr && attribute.RadiusType.value == 0;
            BuildPointBuffers(job, caches.stagePositions.data(), caches.stageColors.data(), caches.stageSizes.data());
            const std::size_t s = static_cast<std::size_t>(sampling.start);
            e.BindBuffer(GL_ARRAY_BUFFER, caches.positions[s]);
            // glBufferData copies the staging array, which is therefore free for the next sample
            // as soon as the call returns.
            e.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(12 * n), caches.stagePositions.data(), GL_STATIC_DRAW);
            e.BindBuffer(GL_ARRAY_BUFFER, caches.colors[s]);
            e.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(4 * n), caches.stageColors.data(), GL_STATIC_DRAW);
            e.BindBuffer(GL_ARRAY_BUFFER, caches.sizes[s]);
            e.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(4 * n), caches.stageSizes.data(), GL_STATIC_DRAW);
            if (sampling.start == 0) {
                std::vector<GLuint> indices(n);
                for (std::size_t i = 0; i < n; ++i) indices[i] = static_cast<GLuint>(i);
                e.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, caches.indexBuffer);
                e.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(4 * n), indices.data(), GL_STATIC_DRAW);
            }
            ++counters.pointBuffersFilled;
            caches.keyCount = count;
            // Stamped after the last fill, for the same reason as the display lists: an earlier
            // stamp would let the remaining samples pass for filled.
            if (sampling.start == samples - 1) {
                caches.stamp = frame.TimeStamp;
                caches.stampSet = true;
            }
        }
    }

    if (caches.samples == samples && points > 0) {
        const std::size_t s = static_cast<std::size_t>(sampling.start);
        const int sizeLocation = TheShaderCtrl ? TheShaderCtrl->pointSizeLocation : -1;
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        EnableAttributeArray(sizeLocation, true);
        // Stays bound for all batches. While it is, the null pointer given to glDrawElements means
        // offset 0 in this buffer, not a client address.
        e.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, caches.indexBuffer);
        DrawBatches batches = PointBatches(pointSize, TheGLInfo().BatchMaxElementsVertices() / 4);
        for (std::int32_t first = 0; first < points;) {
            // Checked before every batch but the first, so at least one batch is drawn even when a
            // stop is already pending.
            if (first > 0 && batches.Check(first, points)) break;
            const std::int32_t n = static_cast<std::int32_t>(std::min<std::int64_t>(batches.Size(), points - first));
            const std::uintptr_t at = static_cast<std::uintptr_t>(first);
            e.BindBuffer(GL_ARRAY_BUFFER, caches.positions[s]);
            // The array pointers move instead of the index offset, so every batch reuses indices
            // from 0. At first = 5000 the positions start at byte 60000 and the colours and sizes
            // at byte 20000.
            glVertexPointer(3, GL_FLOAT, 0, reinterpret_cast<const void*>(at * 12));
            e.BindBuffer(GL_ARRAY_BUFFER, caches.colors[s]);
            // The fixed colour array scales unsigned bytes to the range 0 to 1, so 255 arrives as
            // full intensity.
            glColorPointer(4, GL_UNSIGNED_BYTE, 0, reinterpret_cast<const void*>(at * 4));
            if (sizeLocation >= 0 && GL20().VertexAttribPointer) {
                e.BindBuffer(GL_ARRAY_BUFFER, caches.sizes[s]);
                GL20().VertexAttribPointer(static_cast<GLuint>(sizeLocation), 1, GL_FLOAT, GL_FALSE, 0,
                                           reinterpret_cast<const void*>(at * 4));
            }
            glDrawElements(GL_POINTS, n, GL_UNSIGNED_INT, nullptr);
            first += n;
        }
        glDisableClientState(GL_VERTEX_ARRAY);
        glDisableClientState(GL_COLOR_ARRAY);
        EnableAttributeArray(sizeLocation, false);
        // Left bound, these would make the client-memory pointers of the other draw forms be read
        // as offsets into a buffer.
        e.BindBuffer(GL_ARRAY_BUFFER, 0);
        e.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
    // Reports the end of the sample whether or not all batches ran; the result is not needed, as
    // nothing is left to stop.
    ProgressAbort(points, points);
    glDisable(GL_BLEND);
    LeaveProgram();
}

// ---- billboards ----

void ParticleDrawer_cls::DrawBillboards(std::int32_t count, GLAttribute_cls& attribute, std::int32_t sample) {
    // Sets up texture, blending and sprite program once, then takes one of four ways: point
    // sprites for certain shader values, shadow volumes in the shadow pass, worker-built batches
    // for large counts, or chunks built and drawn in turn on this thread. Each way puts back the
    // GL state it changed before the method returns.
    SnapFrame_cls& frame = *DisplayedFrame;
    float modelview[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
    float corners[12];
    // Four corners of three floats, derived from the view matrix, which all squares share at low
    // quality. At high quality null is passed in their place and each square is turned separately.
    ComputeFixedQuad(modelview, inverseScale, corners);
    glDisable(GL_LIGHTING);
    const float sizeFactor = DownsizeFactors(frame.DownSizing).size;
    const bool highQuality = attribute.DrawQuality.value >= 1;
    glEnable(GL_TEXTURE_2D);
    attribute.ApplyBlend();
    SceneObjTexture& texture = attribute.texture;
    attribute.UseSpriteShader(highQuality, lightCount, texture.LightRecieve.values, texture.FogRecieve.value,
                              texture.AlphaClipping.value, static_cast<int>(texture.UseDissolve.value));
    glEnable(GL_DEPTH_TEST);
    glDepthMask(texture.UseDepthMask.value ? GL_TRUE : GL_FALSE);
    glEnable(GL_BLEND);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    attribute.BindTexture();

    const std::uint32_t gas = texture.GasShader.value;
    // The shadow pass does not take this way, so sprite-shaded particles cast shadows through the
    // volumes below like other squares.
    if (!shadowPass && (gas == 1 || gas == 3 || gas == 4)) {
        DrawPointSprites(count, frame, attribute, highQuality);
        glDisable(GL_BLEND);
        glDisable(GL_TEXTURE_2D);
        glEnable(GL_DEPTH_TEST);
        return;
    }
    const float radiusFactor = RadiusFactorOf(attribute);
    const bool constantSize = attribute.RadiusType.value == 1 || frame.Radius == nullptr;
    const bool oneColor = OneColorFor(attribute);
    const SortKey* keys = DisplayedSortKeys.get();
    if (oneColor) SetOneColor(frame, keys, count, attribute);
    const std::int32_t bufferMax = BillboardBufferMaxPref(*this);
    // Above 1.5 batches only. With a batch of 400000, 600000 squares are still built on this
    // thread, while 600001 go to the workers if the preference allows it.
    const bool workers = count > 1.5 * bufferMax && BillboardMultiPref(*this);
    if (workers) SharedBatchTables(VertexArrayMaxPref(*this));
    const float baseSize = radiusFactor * sizeFactor;
    if (shadowPass) {
        // The volumes are drawn without the texture, blending and sprite program set up above, so
        // those are switched off first.
        glDisable(GL_BLEND);
        glDisable(GL_TEXTURE_2D);
        LeaveProgram();
        DrawShadowVolumes(count, attribute, sample, attribute.AlphaFactor.value);
        return;
    }

    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    if (!oneColor) glEnableClientState(GL_COLOR_ARRAY);
    if (workers) {
        DrawBillboardsThreaded(count, highQuality ? nullptr : corners, baseSize, constantSize, oneColor, frame,
                               attribute);
    } else if (baseSize > 0.0f) {
        // A base size that is not positive builds and draws nothing, while the cleanup at the end
        // still runs.
        const BillboardJob job =
            BillboardJobFor(frame, highQuality ? nullptr : corners, baseSize, constantSize, oneColor, attribute);
        // Static, so the memory is kept from draw to draw, and shared by all drawers, which works
        // because drawing stays on one thread. They hold one chunk whatever the particle count.
        static std::vector<float> vertices, texCoords, colors, normals, rights;
        vertices.resize(12 * kBillboardChunk);
        colors.resize(16 * kBillboardChunk);
        normals.resize(12 * kBillboardChunk);
        rights.resize(12 * kBillboardChunk);
        if (job.gridSide > 0) texCoords.resize(8 * kBillboardChunk);
        // A null pointer tells the builder to leave that array out. The conditions must match the
        // client states enabled around it, or the GL would read an array that was never filled.
        BillboardArrays out{vertices.data(), job.gridSide > 0 ? texCoords.data() : nullptr,
                            oneColor ? nullptr : colors.data(), highQuality ? normals.data() : nullptr,
                            highQuality ? rights.data() : nullptr};
        const glproc::GLEntryPoints& e = glproc::SharedEntryPoints();
        if (highQuality) glEnableClientState(GL_NORMAL_ARRAY);
        DrawBatches batches = UnsizedBatches(kChunksPerBatch);
        for (std::int32_t first = 0; first < count; first += kBillboardChunk) {
            if (batches.BeforeItem(first, count)) break;
            // The last chunk may be shorter: with 1600 to a chunk, 4000 squares go as 1600, 1600
            // and 800, and the draw uses just the first 4 x n indices.
            const std::int32_t n = std::min(kBillboardChunk, count - first);
            BuildBillboards(job, first, n, out);
            glVertexPointer(3, GL_FLOAT, 0, vertices.data());
            if (!oneColor) glColorPointer(4, GL_FLOAT, 0, colors.data());
            glTexCoordPointer(2, GL_FLOAT, 0, job.gridSide > 0 ? texCoords.data() : ChunkTexCoords().data());
            if (highQuality) {
                glNormalPointer(GL_FLOAT, 0, normals.data());
                if (e.ClientActiveTexture) {
                    // The square's right vector travels as the coordinates of texture unit 1. Unit
                    // 0 is made active again at once, because glTexCoordPointer acts on the active
                    // unit and the next chunk sets the picture coordinates there.
                    e.ClientActiveTexture(GL_TEXTURE1);
                    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
                    glTexCoordPointer(3, GL_FLOAT, 0, rights.data());
                    e.ClientActiveTexture(GL_TEXTURE0);
                }
            }
            glDrawElements(GL_QUADS, 4 * n, GL_UNSIGNED_INT, ChunkIndices().data());
            counters.chunkSquares += n;
        }
        if (highQuality) {
            glDisableClientState(GL_NORMAL_ARRAY);
            if (e.ClientActiveTexture) {
                e.ClientActiveTexture(GL_TEXTURE1);
                glDisableClientState(GL_TEXTURE_COORD_ARRAY);
                e.ClientActiveTexture(GL_TEXTURE0);
            }
        }
    }
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_DEPTH_TEST);
    LeaveProgram();
}

// Collects what a builder needs for any range of squares. The job holds pointers, not copies, so
// frame, keys, corners and eye vectors must stay alive and unchanged while a worker uses it.
BillboardJob ParticleDrawer_cls::BillboardJobFor(SnapFrame_cls& frame, const float* corners, float baseSize,
                                                bool constantSize, bool oneColor,
                                                const GLAttribute_cls& attribute) const {
    BillboardJob job;
    job.keys = DisplayedSortKeys.get();
    job.frame = &frame;
    job.fixedCorners = corners;
    job.eye = eyeInCopy;
    job.up = billboardUp;
    job.inverse = inverseScale;
    job.baseSize = baseSize;
    job.constantSize = constantSize;
    job.oneColor = oneColor;
    // A side of 0 means no picture grid, in which case callers use the ready-made texture table
    // instead of computed coordinates.
    job.gridSide = attribute.UsesMeshGrid() ? ObjectGridSide(attribute) : 0;
    return job;
}

// Builds and draws in overlap: while two workers fill one batch set, this thread draws the set
// filled in the round before. GL calls stay on this thread, and the workers only write arrays.
void ParticleDrawer_cls::DrawBillboardsThreaded(std::int32_t count, const float corners[12], float baseSize,
                                                bool constantSize, bool oneColor, SnapFrame_cls& frame,
                                                GLAttribute_cls& attribute) {
    const std::int32_t c = BillboardBufferMaxPref(*this);
    if (c < 1) return;
    // Reallocated only when the preference changes. A square takes 12 + 8 + 16 + 12 + 12 = 60
    // floats or 240 bytes, so 400000 squares need 96 MB in each set.
    if (batchCapacity != c) {
        const std::size_t squares = static_cast<std::size_t>(c);
        for (BillboardBatchSet& set : batchSets) {
            set.vertices.assign(12 * squares, 0.0f);
            set.texCoords.assign(8 * squares, 0.0f);
            set.colors.assign(16 * squares, 0.0f);
            set.normals.assign(12 * squares, 0.0f);
            set.rights.assign(12 * squares, 0.0f);
        }
        batchCapacity = c;
    }
    const bool facing = corners == nullptr;
    const bool grid = attribute.UsesMeshGrid();
    const std::int32_t n = VertexArrayMaxPref(*this);
    BatchTables& tables = SharedBatchTables(n);
    const glproc::GLEntryPoints& e = glproc::SharedEntryPoints();
    // A draw call of the squares, and the check after it.
    DrawBatches calls = UnsizedBatches(std::min<std::int64_t>(n, kBatchCost / kSquareCost));

    const BillboardJob job = BillboardJobFor(frame, corners, baseSize, constantSize, oneColor, attribute);

    // The q squares of a batch whose first is listed square `firstKey`; true when a check
    // between its draw calls stopped it.
    auto drawBatch = [&](const BillboardBatchSet& set, std::int32_t q, std::int32_t firstKey) {
        bool aborted = false;
        if (facing) glEnableClientState(GL_NORMAL_ARRAY);
        for (std::int32_t first = 0, m = 0; first < q && !aborted; first += m) {
            // A slice may not exceed the shared tables, which hold n squares; that is why n is one
            // of the limits given to the batches above.
            m = static_cast<std::int32_t>(std::min<std::int64_t>(calls.Size(), q - first));
            const std::size_t at = static_cast<std::size_t>(first);
            if (!oneColor) glColorPointer(4, GL_FLOAT, 0, set.colors.data() + 16 * at);
            if (facing) {
                glNormalPointer(GL_FLOAT, 0, set.normals.data() + 12 * at);
                if (e.ClientActiveTexture) {
                    e.ClientActiveTexture(GL_TEXTURE1);
                    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
                    glTexCoordPointer(3, GL_FLOAT, 0, set.rights.data() + 12 * at);
                    e.ClientActiveTexture(GL_TEXTURE0);
                }
            }
            // Grid coordinates differ from square to square and move along with the slice. The
            // shared table repeats the same four corners, so every slice can read it from its
            // start.
            glTexCoordPointer(2, GL_FLOAT, 0, grid ? set.texCoords.data() + 8 * at : tables.texCoords.data());
            glVertexPointer(3, GL_FLOAT, 0, set.vertices.data() + 12 * at);
            glDrawElements(GL_QUADS, 4 * m, GL_UNSIGNED_INT, tables.indices.data());
            // Reports the position in the whole key list, not in the batch, so the progress keeps
            // rising from one batch to the next.
            aborted = calls.Check(firstKey + first + m, count);
        }
        if (facing) {
            glDisableClientState(GL_NORMAL_ARRAY);
            if (e.ClientActiveTexture) {
                e.ClientActiveTexture(GL_TEXTURE1);
                glDisableClientState(GL_TEXTURE_COORD_ARRAY);
                e.ClientActiveTexture(GL_TEXTURE0);
            }
        }
        return aborted;
    };

    DrawLog.clear();
    int current = 0;
    std::int32_t previousCount = 0;  // squares of the batch waiting to be drawn
    std::int32_t previousFirst = 0;  // and the first of them
    bool aborted = false;
    // A million squares with a capacity of 400000 make batches of 400000, 400000 and 200000. The
    // first round has nothing to draw yet, and the last batch is left for the call after the loop.
    for (std::int32_t m = 0; m < count && !aborted; m += c) {
        const std::int32_t t = std::min(c, count - m);
        BillboardBatchSet& set = batchSets[static_cast<std::size_t>(current)];
        ThreadCalcVertex_cls workers[2];
        // The second worker takes the odd square: 5 are split into 2 and 3. The halves share one
        // set but never an element, so they need no lock.
        const std::int32_t half = t / 2;
        for (int w = 0; w < 2; ++w) {
            ThreadCalcVertex_cls& worker = workers[w];
            const std::size_t offset = static_cast<std::size_t>(w == 0 ? 0 : half);
            worker.job = job;
            worker.firstKey = m + static_cast<std::int32_t>(offset);
            worker.count = w == 0 ? half : t - half;
            worker.output = BillboardArrays{set.vertices.data() + 12 * offset,
                                            grid ? set.texCoords.data() + 8 * offset : nullptr,
                                            oneColor ? nullptr : set.colors.data() + 16 * offset,
                                            facing ? set.normals.data() + 12 * offset : nullptr,
                                            facing ? set.rights.data() + 12 * offset : nullptr};
        }
        // A worker that cannot start has its half built here, after the previous batch.
        const bool started[2] = {workers[0].Start(), workers[1].Start()};
        // Draws from the other set, never from the one the workers are writing.
        if (previousCount > 0) {
            aborted = drawBatch(batchSets[static_cast<std::size_t>(1 - current)], previousCount, previousFirst);
        }
        for (int w = 0; w < 2; ++w) {
            if (!started[w]) workers[w].Entry();
        }
        DrawLog += "A" + TimeOfDayText() + "\n";
        // Both halves must be complete before the sets change roles. The wait also happens after
        // an abort, because the workers write into arrays and use objects of this round that must
        // outlive them.
        while (workers[0].done.load() == 0 || workers[1].done.load() == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // The span between the A and B times is how long this thread waited for the workers after
        // its own drawing was done.
        DrawLog += "B" + TimeOfDayText() + "\n";
        workers[0].Join();
        workers[1].Join();
        ++counters.workerBatches;
        previousCount = t;
        previousFirst = m;
        current = 1 - current;
    }
    // The roles were swapped at the end of the last round, so the finished batch is in the set
    // that is not current. After an abort it is dropped.
    if (previousCount > 0 && !aborted) {
        drawBatch(batchSets[static_cast<std::size_t>(1 - current)], previousCount, previousFirst);
    }
    if (!DrawLog.empty()) commandpost::PostLog(DrawLog);
}

// Draws each particle as one vertex with a size and a sub-picture index, and with a normal and a
// right vector when facing. The arrays hold one chunk and are refilled for each, while
// DrawSpriteRuns sends the chunk as points or as squares.
void ParticleDrawer_cls::DrawPointSprites(std::int32_t count, SnapFrame_cls& frame, GLAttribute_cls& attribute,
                                          bool facing) {
    const float sizeFactor = DownsizeFactors(frame.DownSizing).size;
    const float radiusFactor = RadiusFactorOf(attribute);
    const bool constantSize = attribute.RadiusType.value == 1 || frame.Radius == nullptr;
    const bool oneColor = OneColorFor(attribute);
    const SortKey* keys = DisplayedSortKeys.get();
    // Sprites take the normal-map material whatever the colours.
    if (oneColor) {
        SetOneColor(frame, keys, count, attribute);
    } else {
        SetNormalMapMaterial(attribute);
    }
    const int sizeLocation = TheShaderCtrl ? TheShaderCtrl->pointSizeLocation : -1;
    const int subLocation = TheShaderCtrl ? TheShaderCtrl->subIndexLocation : -1;
    const int rightLocation = TheShaderCtrl ? TheShaderCtrl->tangentLocation : -1;
    glEnableClientState(GL_VERTEX_ARRAY);
    if (facing) glEnableClientState(GL_NORMAL_ARRAY);
    if (!oneColor) glEnableClientState(GL_COLOR_ARRAY);
    EnableAttributeArray(sizeLocation, true);
    EnableAttributeArray(subLocation, true);
    if (facing) EnableAttributeArray(rightLocation, true);

    const float baseSize = radiusFactor * sizeFactor;
    if (baseSize > 0.0f) {
        // These never change size after creation, which is why the array pointers can be given to
        // the GL once, before the loop, and still be right for every chunk.
        static std::vector<float> positions(3 * kBillboardChunk), normals(3 * kBillboardChunk),
            rights(3 * kBillboardChunk), colors(4 * kBillboardChunk), sizes(kBillboardChunk);
        static std::vector<GLint> subIndices(kBillboardChunk);
        // The size and sub-index arrays are rewritten only when their content changes.
        static bool sizesConstant = false;
        static float constantValue = 0.0f;
        // Number of leading entries known to hold constantValue. Entries beyond it may still carry
        // sizes from another draw.
        static std::int32_t constantLength = 0;
        static bool subZero = false;
        static std::int32_t subZeroLength = 0;
        const bool grid = attribute.UsesMeshGrid();
        // One integer carries both the grid's code and the particle's sub-picture, the latter
        // being added to it below. The minimum of 1 gives a usable side when there is no grid.
        const int code = AtlasCode(std::max(1, ObjectGridSide(attribute)));
        const auto attribPointer = GL20().VertexAttribPointer;
        const auto attribIPointer = glproc::SharedEntryPoints().VertexAttribIPointer;
        if (sizeLocation >= 0 && attribPointer) {
            attribPointer(static_cast<GLuint>(sizeLocation), 1, GL_FLOAT, GL_FALSE, 0, sizes.data());
        }
        if (subLocation >= 0 && attribIPointer) {
            // The integer form of the call hands the values over as integers, whereas the other
            // attribute pointer would convert them to floats.
            attribIPointer(static_cast<GLuint>(subLocation), 1, GL_INT, 0, subIndices.data());
        }
        glVertexPointer(3, GL_FLOAT, 0, positions.data());
        if (facing) {
            glNormalPointer(GL_FLOAT, 0, normals.data());
            if (rightLocation >= 0 && attribPointer) {
                attribPointer(static_cast<GLuint>(rightLocation), 3, GL_FLOAT, GL_FALSE, 0, rights.data());
            }
        }
        if (!oneColor) glColorPointer(4, GL_FLOAT, 0, colors.data());
        static SpritePointForms forms;
        PrepareSpritePoints(forms, facing, spritesAsPoints, grid);
        SpriteJob job;
        job.keys = keys;
        job.frame = &frame;
        job.eye = eyeInCopy;
        job.up = billboardUp;
        job.inverse = inverseScale;
        DrawBatches batches = UnsizedBatches(kChunksPerBatch);
        for (std::int32_t first = 0; first < count; first += kBillboardChunk) {
            if (batches.BeforeItem(first, count)) break;
            const std::int32_t n = std::min(kBillboardChunk, count - first);
            if (constantSize) {
                // With 4000 sprites of size 2 in chunks of 1600, the first chunk fills 1600
                // entries and the others find them in place. A new size, or an earlier draw with
                // varying radii, forces a refill.
                if (!(sizesConstant && constantValue == baseSize && constantLength >= n)) {
                    std::fill(sizes.begin(), sizes.begin() + n, baseSize);
                    sizesConstant = true;
                    constantValue = baseSize;
                    constantLength = n;
                }
            } else {
                for (std::int32_t q = 0; q < n; ++q) sizes[q] = baseSize * frame.Radius[keys[first + q].index];
                // The array now holds individual sizes, so a later constant-size draw must not
                // take it for filled.
                sizesConstant = false;
            }
            if (grid) {
                for (std::int32_t q = 0; q < n; ++q) {
                    const std::int32_t i = keys[first + q].index;
                    // A frame without sub-indices shows the first picture of the grid for every
                    // particle.
                    subIndices[q] = code + (frame.SubIndex != nullptr ? frame.SubIndex[i] : 0);
                }
                subZero = false;
            } else if (!(subZero && subZeroLength >= n)) {
                std::fill(subIndices.begin(), subIndices.begin() + n, 0);
                subZero = true;
                subZeroLength = n;
            }
            BuildSpriteAttributes(job, first, n, positions.data(), facing ? normals.data() : nullptr,
                                  facing ? rights.data() : nullptr, oneColor ? nullptr : colors.data());
            DrawSpriteRuns(forms, n, positions.data(), sizes.data(), facing ? rights.data() : nullptr);
        }
        FinishSpriteRuns(forms);
        // The totals are added up in forms over all chunks and read once, after the last run has
        // been finished.
        counters.spritePoints += forms.points;
        counters.spriteSquares += forms.squares;
    }
    // Switches off everything that may have been enabled, whatever this draw used, since disabling
    // an array that is already off has no effect.
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    EnableAttributeArray(sizeLocation, false);
    EnableAttributeArray(subLocation, false);
    EnableAttributeArray(rightLocation, false);
    LeaveProgram();
}

// ---- spheres and objects ----

namespace {

// The per-particle material of a sphere: each of ambient, diffuse and specular from the
// particle's colour, its curve or the curve's constant colour; alpha by AlphaType=, then
// times the key weight and the opacity factor.
void SetParticleMaterial(const GLAttribute_cls& attribute, const SnapFrame_cls& frame, const SortKey& key,
                         const std::array<const float*, 3>& sources, float opacity) {
    // The order must follow the curves, because m selects both the GL material property and the
    // curve CURVE_AMBIENT + m.
    static const GLenum kFaces[3] = {GL_AMBIENT, GL_DIFFUSE, GL_SPECULAR};
    const std::int32_t i = key.index;
    for (int m = 0; m < 3; ++m) {
        const ColorCurve_cls& curve = attribute.Curve(CURVE_AMBIENT + m);
        float rgba[4] = {1, 1, 1, 1};
        if (curve.DependType.value == DEPEND_RGBA && frame.Colors != nullptr) {
            const std::uint16_t* c = frame.Colors + 4 * static_cast<std::int64_t>(i);
            for (int k = 0; k < 4; ++k) rgba[k] = c[k] * kColorScale;
        } else {
            const float* source = sources[static_cast<std::size_t>(m)];
            // A curve without a source array is evaluated at 0, so all particles get the same
            // colour from it.
            curve.GetColor(rgba, source != nullptr ? source[i] : 0.0f);
        }
        float alpha = rgba[3];
        switch (attribute.AlphaType.value) {
        case ALPHA_CONSTANT:
            alpha *= attribute.AlphaFactorObj.value;
            break;
        case ALPHA_DEPEND_ON_R: {
            const float base = attribute.AlphaDependBase.value;
            const float r = frame.Radius != nullptr ? frame.Radius[i] : 0.0f;
            // Alpha falls with the square of the radius. Base 2, radius 4 and alpha 1 give 4 / 16
            // = 0.25, limited by AlphaMax. A radius of 0 would divide by zero, so it takes the
            // product with the squared base instead.
            alpha = r != 0.0f ? std::min(attribute.AlphaMax.value, base * base / (r * r) * alpha) : base * base * alpha;
            break;
        }
        default:
            // The alpha of the particle's own colour replaces the curve's, if the frame has
            // colours.
            alpha = frame.Colors != nullptr ? frame.Colors[4 * static_cast<std::int64_t>(i) + 3] * kColorScale : alpha;
            break;
        }
        // The key weight is stored on the same scale as the colours, so it takes the same factor
        // to become a fraction.
        rgba[3] = alpha * key.weight * kColorScale * opacity;
        glMaterialfv(GL_FRONT_AND_BACK, kFaces[m], rgba);
    }
}


// Column-major m = a x b.
void MultiplyMatrix(const float a[16], const float b[16], float out[16]) {
    // Row r of column c is element c x 4 + r, as the GL stores it. The output must be a separate
    // array, since it is written while both inputs are still being read.
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) sum += a[k * 4 + r] * b[c * 4 + k];
            out[c * 4 + r] = sum;
        }
    }
}

}  // namespace

// Sets the shared light, material and texture state once, then places the same display list at
// each particle of the sample with a matrix of its own. The material is sent per particle only if
// something makes it differ between them.
void ParticleDrawer_cls::DrawSpheres(std::int32_t count, GLAttribute_cls& attribute, std::int32_t sample) {
    SnapFrame_cls& frame = *DisplayedFrame;
    if (shadowPass) {
        DrawShadowVolumes(count, attribute, sample, attribute.AlphaFactorObj.value);
        return;
    }
    const EnsembleSampling sampling = SamplingFor(sample);
    const DownsizeFactorPair factors = DownsizeFactors(frame.DownSizing);
    glEnable(GL_LIGHTING);
    // These starting values are the GL's own material defaults.
    float material[3][4] = {{0.2f, 0.2f, 0.2f, 1}, {0.8f, 0.8f, 0.8f, 1}, {0, 0, 0, 1}};
    attribute.GetMaterialColors(material, factors.opacity);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, material[0]);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, material[1]);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, material[2]);
    // Higher settings widen the highlight: 0 gives 128, the largest exponent the GL accepts, 1
    // gives 64 and 3 gives 32.
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS,
                128.0f / (static_cast<float>(attribute.texture.Shininess.value) + 1.0f));
    const bool textured = attribute.TextureLoaded(1);
    if (textured) {
        glEnable(GL_TEXTURE_2D);
    } else {
        glDisable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    attribute.ApplyBlend();
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    // The placement matrices scale the sphere and its normals with it. Without renormalising, the
    // lighting would change with the particle's size.
    glEnable(GL_NORMALIZE);
    const float size = factors.size * RadiusFactorOf(attribute);
    // One material will do if nothing varies alpha or colour between particles: no Boolean border,
    // no colour curve on the three material parts, and no varying alpha rule. AlphaType 1 passes
    // only together with RadiusType 1.
    bool oneMaterial = !AnyBooleanWithBorder() && attribute.AlphaType.value != 2 &&
                       (attribute.AlphaType.value != 1 || attribute.RadiusType.value == 1);
    for (int m = 0; m < 3; ++m) oneMaterial = oneMaterial && !attribute.Curve(CURVE_AMBIENT + m).UseColorCurve.value;
    std::array<const float*, 3> sources{};
    if (!oneMaterial) {
        for (int m = 0; m < 3; ++m) {
            // Looked up once per part, not per particle. An entry can be null, which
            // SetParticleMaterial handles.
            sources[static_cast<std::size_t>(m)] = frame.GetColorSource(attribute, 0, CURVE_AMBIENT + m);
        }
    }
    glDepthMask(GL_TRUE);
    UseShadingProgram(&attribute.texture, lightCount, false);
    if (textured) attribute.BindTexture(DRAW_SPHERE);
    const GLuint list = SphereList(attribute.DrawQuality.value, textured);
    const bool constantSize = attribute.RadiusType.value == 1 || frame.Radius == nullptr;
    const SortKey* keys = DisplayedSortKeys.get();
    float base[16];
    // Read once before the loop. glLoadMatrixf replaces the current matrix each time, and the push
    // and pop around the loop bring the view's matrix back.
    glGetFloatv(GL_MODELVIEW_MATRIX, base);
    glPushMatrix();
    DrawBatches batches = UnsizedBatches(kMeshesPerBatch);
    // Each particle's matrix is the view's times its own placement: nothing accumulates, so a
    // radius of 0 hides its particle only.
    for (std::int64_t k = sampling.start; k < count; k += sampling.stride) {
        if (batches.BeforeItem(k, count)) break;
        const SortKey& key = keys[k];
        const std::int32_t i = key.index;
        const float g = constantSize ? size : size * frame.Radius[i];
        const float* p = frame.Positions + 3 * static_cast<std::int64_t>(i);
        // Column-major: the scale is on the diagonal and the position in the last column. The
        // inverse scale multiplies the size but not the position, so g = 2 with an inverse of 0.5
        // along z gives a z scale of 1.
        const float place[16] = {g * inverseScale.diagonal[0], 0, 0, 0, 0, g * inverseScale.diagonal[1], 0, 0,
                                 0, 0, g * inverseScale.diagonal[2], 0, p[0], p[1], p[2], 1};
        float m[16];
        MultiplyMatrix(base, place, m);
        glLoadMatrixf(m);
        if (!oneMaterial) SetParticleMaterial(attribute, frame, key, sources, factors.opacity);
        if (g != 0.0f) glCallList(list);
    }
    glPopMatrix();
    LeaveProgram();
    glDisable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_DEPTH_TEST);
}

// Works like DrawSpheres, but takes the geometry and materials from the mesh service, which is
// asked for a list for each particle. The service's begin and end calls bracket the loop.
void ParticleDrawer_cls::DrawObjects(std::int32_t count, GLAttribute_cls& attribute, std::int32_t sample) {
    // An attribute whose ObjectIndex= names no Object filter draws nothing, nor a shadow.
    ObjectMeshService* objects = GLAttribute_cls::objectMeshes;
    const int objectIndex = attribute.ObjectIndex.value;
    if (!objects || !objects->HasObject(objectIndex)) return;
    if (shadowPass) {
        DrawShadowVolumes(count, attribute, sample, attribute.AlphaFactorObj.value);
        return;
    }
    SnapFrame_cls& frame = *DisplayedFrame;
    const EnsembleSampling sampling = SamplingFor(sample);
    const DownsizeFactorPair factors = DownsizeFactors(frame.DownSizing);
    const SortKey* keys = DisplayedSortKeys.get();
    // One colour for all (the first particle's, with the opacity factor) unless the Color
    // curve, an alpha rule or a Boolean border gives each particle its own.
    const bool oneColour = OneColorFor(attribute) || frame.Colors == nullptr;
    float rgba[4];
    FirstColor(frame, keys, count, rgba);
    rgba[3] *= factors.opacity;
    glEnable(GL_LIGHTING);
    attribute.ApplyBlend();
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glEnable(GL_NORMALIZE);
    glDepthMask(GL_TRUE);
    // The service gets the common colour here, and a false answer means there is nothing to draw.
    // It has to come before any per-particle material or list is asked for.
    if (!objects->BeginParticles(objectIndex, rgba, lightCount, frame.NormalizedTime)) return;
    const float size = factors.size * RadiusFactorOf(attribute);
    const bool constantSize = attribute.RadiusType.value == 1 || frame.Radius == nullptr;
    float base[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, base);
    glPushMatrix();
    DrawBatches batches = UnsizedBatches(kMeshesPerBatch);
    for (std::int64_t k = sampling.start; k < count; k += sampling.stride) {
        if (batches.BeforeItem(k, count)) break;
        const std::int32_t i = keys[k].index;
        const float g = constantSize ? size : size * frame.Radius[i];
        const float* p = frame.Positions + 3 * static_cast<std::int64_t>(i);
        const float place[16] = {g * inverseScale.diagonal[0], 0, 0, 0, 0, g * inverseScale.diagonal[1], 0, 0,
                                 0, 0, g * inverseScale.diagonal[2], 0, p[0], p[1], p[2], 1};
        float m[16];
        MultiplyMatrix(base, place, m);
        glLoadMatrixf(m);
        if (!oneColour) {
            // Its own colour, alpha times its key weight and the opacity factor.
            const std::uint16_t* c = frame.Colors + 4 * static_cast<std::int64_t>(i);
            // The weight is brought to a fraction by the second colour factor, as for the spheres;
            // the first belongs to the stored alpha.
            const float own[4] = {c[0] * kColorScale, c[1] * kColorScale, c[2] * kColorScale,
                                  c[3] * kColorScale * keys[k].weight * kColorScale * factors.opacity};
            objects->UseMaterial(objectIndex, own, lightCount);
        }
        // Asked for by particle index and time, so particles may show different meshes. A 0 means
        // no list for this one, and only that particle is left out.
        const GLuint list = objects->ParticleList(objectIndex, i, frame.Time, frame.NormalizedTime);
        if (g != 0.0f && list != 0) glCallList(list);
    }
    glPopMatrix();
    objects->EndParticles(objectIndex);
    LeaveProgram();
    glDisable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_DEPTH_TEST);
}
