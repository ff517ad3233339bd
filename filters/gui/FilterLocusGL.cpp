// The Locus filter in OpenGL: full segments from buffers built once per sample, the
// partial first segment and the head in immediate mode.
#include <GL/gl.h>

#include <algorithm>
#include <vector>

#include "filters/FilterCtrl.h"
#include "filters/FilterLocus.h"
#include "view/GLInfo.h"
#include "view/GLProcAddress.h"
#include "view/ShaderCtrl.h"
#include "view/ShaderSelect.h"
#include "view/ViewState.h"

namespace {

void DeleteLocusBuffers(std::uint32_t* names, int count) {
    glproc::GLEntryPoints& gl = glproc::SharedEntryPoints();
    if (!gl.DeleteBuffers || !glproc::HasCurrentContext()) return;
    for (int i = 0; i < count; ++i) {
        if (names[i] != 0) gl.DeleteBuffers(1, &names[i]);
    }
}

bool BuffersAvailable() {
    const glproc::GLEntryPoints& gl = glproc::SharedEntryPoints();
    return gl.BindBuffer && gl.GenBuffers && gl.DeleteBuffers && gl.BufferData;
}

}  // namespace

void LocusSample::BuildSegmentBuffers(const LocusSample& next) {
    if (vertexBuffer != 0 || !BuffersAvailable()) return;
    const std::vector<float> vertices = SegmentVertices(next);
    segmentCount = static_cast<std::int32_t>(vertices.size() / 6);
    if (segmentCount == 0) return;
    std::vector<GLuint> indices(2 * static_cast<std::size_t>(segmentCount));
    for (std::size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<GLuint>(i);
    glproc::GLEntryPoints& gl = glproc::SharedEntryPoints();
    bufferDeleter = &DeleteLocusBuffers;
    gl.GenBuffers(1, &vertexBuffer);
    gl.GenBuffers(1, &indexBuffer);
    gl.BindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(),
                  GL_STATIC_DRAW);
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLuint)), indices.data(),
                  GL_STATIC_DRAW);
    gl.BindBuffer(GL_ARRAY_BUFFER, 0);
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

void LocusSample::DrawSegment(const float c0[4], const float c1[4], bool singleColor) {
    if (vertexBuffer == 0 || segmentCount == 0) return;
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
        fill = fill || !std::equal(c0, c0 + 4, rememberedColors[0]) || !std::equal(c1, c1 + 4, rememberedColors[1]);
        gl.BindBuffer(GL_ARRAY_BUFFER, colorBuffer);
        if (fill) {
            std::vector<float> colors(4 * static_cast<std::size_t>(vertexCount));
            for (GLsizei v = 0; v < vertexCount; ++v) std::copy(v % 2 == 0 ? c0 : c1, (v % 2 == 0 ? c0 : c1) + 4, &colors[4 * v]);
            gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(colors.size() * sizeof(float)), colors.data(),
                          GL_DYNAMIC_DRAW);
            std::copy(c0, c0 + 4, rememberedColors[0]);
            std::copy(c1, c1 + 4, rememberedColors[1]);
        }
        glEnableClientState(GL_COLOR_ARRAY);
        glColorPointer(4, GL_FLOAT, 0, nullptr);
    }
    gl.BindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, nullptr);
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    glDrawElements(GL_LINES, vertexCount, GL_UNSIGNED_INT, nullptr);
    if (!singleColor) glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    gl.BindBuffer(GL_ARRAY_BUFFER, 0);
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

void FilterLocus_cls::Draw(std::int32_t index, float offset, bool shifted, std::int32_t enabled) {
    FilterLocusData_cls& locus = *LocusData();
    if (enabled == 0 || (locus.WorldCoord.value && shifted) || !locus.FilterValid.value) return;
    const LocusTrailSpan span = TrailSpan(index, offset);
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
            gl.BlendFuncSeparate(GL_SRC_ALPHA, destination, GL_ONE_MINUS_DST_ALPHA, GL_ONE);
        } else {
            glBlendFunc(GL_SRC_ALPHA, destination);
        }
    }
    glDepthMask(blend == 0 ? GL_TRUE : GL_FALSE);
    tailPosition = static_cast<float>(span.tail);
    headPosition = static_cast<float>(span.head);
    const std::uint32_t dissolve = locus.texture.UseDissolveLine.value;
    if (dissolve != 0) UseBasicLineShader(static_cast<int>(dissolve));

    const bool single = SingleColor();
    const PeriodicBoundary_cls* cell = locus.LocusCheckBoundary.value ? owner ? owner->periodicBoundary : nullptr
                                                                       : nullptr;
    const bool buffers = BuffersAvailable();
    const std::int32_t first = std::max(span.start, 1);
    float c0[4], c1[4];
    for (std::int32_t k = first; k <= index && k < kSampleCount; ++k) {
        LocusSample& a = Sample(k - 1);
        LocusSample& b = Sample(k);
        if (a.Empty() || b.Empty()) continue;
        const bool partial = k == first && span.start >= 1 && span.fraction != 0;
        TrailColor(TrailParameter(span, k - 1 + (partial ? static_cast<double>(span.fraction) : 0.0)), c0);
        TrailColor(TrailParameter(span, k), c1);
        const std::int32_t n = std::min(a.count, b.count);
        if (partial && a.HasVelocities()) {
            const float scale = static_cast<float>((a.t1 - a.t0) * span.fraction);
            glBegin(GL_LINES);
            for (std::int32_t j = 0; j < n; ++j) {
                if (!a.valid[j] || !b.valid[j]) continue;
                float p0[3];
                a.Advanced(j, scale, p0);
                glColor4fv(c0);
                glVertex3fv(p0);
                glColor4fv(single ? c0 : c1);
                glVertex3fv(&b.positions[3 * j]);
            }
            glEnd();
            continue;
        }
        if (!partial && cell) a.CheckBoundary(b, *cell);
        if (buffers) {
            a.BuildSegmentBuffers(b);
            a.DrawSegment(c0, c1, single);
        } else {
            const std::vector<float> vertices = a.SegmentVertices(b);
            glBegin(GL_LINES);
            for (std::size_t v = 0; v < vertices.size() / 3; ++v) {
                glColor4fv(single || v % 2 == 0 ? c0 : c1);
                glVertex3fv(&vertices[3 * v]);
            }
            glEnd();
        }
    }
    if (offset != 0 && index >= 0 && index < kSampleCount && !Sample(index).Empty() &&
        Sample(index).HasVelocities()) {
        const LocusSample& head = Sample(index);
        TrailColor(TrailParameter(span, index), c0);
        TrailColor(TrailParameter(span, span.head), c1);
        glBegin(GL_LINES);
        for (std::int32_t j = 0; j < head.count; ++j) {
            if (!head.valid[j]) continue;
            float p1[3];
            head.Advanced(j, offset, p1);
            glColor4fv(c0);
            glVertex3fv(&head.positions[3 * j]);
            glColor4fv(single ? c0 : c1);
            glVertex3fv(p1);
        }
        glEnd();
    }
    if (dissolve != 0 && TheShaderCtrl && TheShaderCtrl->currentProgram != 0) UnbindShaderProgram();
    glPopAttrib();
}
