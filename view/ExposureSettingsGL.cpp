// The exposure program of ExposureSettings: built once from GL/, fed on every composite.
#include <GL/gl.h>

#include "render/ExposureSettings.h"
#include "view/GL20Functions.h"
#include "view/ShaderProgram.h"

// Must succeed before Apply has a program to feed. The flag starts as glReady and is then narrowed
// to whether the program was really built.
void ExposureSettings::InitShader(bool glReady) {
    ready = glReady;
    if (glReady) {
        // No owner: the program uses no snippets, and its fragment errors go to the
        // exposure log the shader manager shows.
        ShaderProgram record;
        ShaderProgram::Load(record, nullptr, 4, "exposure.vert", "", "exposure.frag", false, true);
        ready = record.built && record.program != 0;
        if (ready) {
            const GL20EntryPoints& gl = SharedGL20EntryPoints();
            program = record.program;
            // The order must match the uniform enum, because the same index picks the name here
            // and the stored location in Apply.
            static const char* const kNames[UNIFORM_COUNT] = {"textureImage", "levelMin", "levelMax", "gamma",
                                                              "hueOffset",    "saturation", "alpha",  "blendMode"};
            for (int i = 0; i < UNIFORM_COUNT; ++i) {
                uniformLocations[static_cast<std::size_t>(i)] = gl.GetUniformLocation(program, kNames[i]);
            }
            // glUniform calls write to the program in use, so it is bound just long enough to
            // point the sampler at texture unit 0. The program keeps that value after it is
            // unbound.
            gl.UseProgram(program);
            gl.Uniform1i(uniformLocations[TEXTURE_IMAGE], 0);
            gl.UseProgram(0);
        }
    }
    // Runs on failure too, so the listener also hears false.
    if (readyChanged) readyChanged(ready);
}

// Leaves the program in use on return, ready for the caller's drawing; when inactive, it changes
// no GL state.
void ExposureSettings::Apply(float gammaScale) {
    if (!Active()) return;
    const GL20EntryPoints& gl = SharedGL20EntryPoints();
    gl.UseProgram(program);
    const float minimum = static_cast<float>(ExposureLevel.values[0]);
    const float maximum = static_cast<float>(ExposureLevel.values[1]);
    // The two gammas multiply: a scale of 2 with a setting of 1.5 sends 3 in all four components.
    const float g = gammaScale * ExposureGamma.value;
    gl.Uniform4f(uniformLocations[LEVEL_MIN], minimum, minimum, minimum, minimum);
    gl.Uniform4f(uniformLocations[LEVEL_MAX], maximum, maximum, maximum, maximum);
    gl.Uniform4f(uniformLocations[GAMMA], g, g, g, g);
    gl.Uniform1i(uniformLocations[HUE_OFFSET], ExposureHueOffset.value);
    gl.Uniform1i(uniformLocations[SATURATION], ExposureSaturation.value);
    gl.Uniform1i(uniformLocations[BLEND_MODE], blendFlag);
    gl.Uniform1f(uniformLocations[ALPHA], alpha);
}
