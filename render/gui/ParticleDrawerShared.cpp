#include "render/gui/ParticleDrawerShared.h"

#include <algorithm>

#include "core/LongTaskAbort.h"
#include "render/GLAttribute.h"
#include "render/ParticleGeometry.h"
#include "view/GL20Functions.h"
#include "view/GLMesh.h"
#include "view/ShaderCtrl.h"

bool ProgressAbort() {
    PollLongTaskAbort();
    return CheckLongTaskAbort();
}

void LeaveProgram() {
    if (TheShaderCtrl) TheShaderCtrl->ReleaseProgram();
}

float RadiusFactorOf(const GLAttribute_cls& a) {
    return a.RadiusType.value == 1 ? a.RadiusFactorForConst.value : a.RadiusFactor.value;
}

int ObjectGridSide(const GLAttribute_cls& attribute) {
    if (!attribute.UsesMeshGrid() || !GLAttribute_cls::objectMeshes) return 1;
    return GLAttribute_cls::objectMeshes->GridSide(attribute.ObjectIndex.value);
}

void EnableAttributeArray(int location, bool on) {
    if (location < 0) return;
    const GL20EntryPoints& gl = SharedGL20EntryPoints();
    if (on && gl.EnableVertexAttribArray) gl.EnableVertexAttribArray(static_cast<GLuint>(location));
    if (!on && gl.DisableVertexAttribArray) gl.DisableVertexAttribArray(static_cast<GLuint>(location));
}

GLuint SphereList(std::uint32_t quality, bool textured) {
    IcosphereCache& cache = TheIcosphereCache();
    if (!cache.built) cache.Build();
    const int level = 1 + static_cast<int>(std::min<std::uint32_t>(quality, 2));
    return cache.lists[static_cast<std::size_t>(textured ? 4 * level : 24 + level)];
}
