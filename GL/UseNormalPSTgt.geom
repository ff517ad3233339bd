#version 150 compatibility
// Normal-mapped point sprites facing along each particle's normal (target variant).
//SetParameter GL_GEOMETRY_INPUT_TYPE_EXT=GL_POINTS
//SetParameter GL_GEOMETRY_OUTPUT_TYPE_EXT=GL_TRIANGLE_STRIP
//SetParameter GL_GEOMETRY_VERTICES_OUT_EXT=4
layout (points) in;
layout (triangle_strip, max_vertices = 4) out;
uniform mat4 ModelViewProjectionMatrix;
uniform mat3 NormalMatrix;
in vec4 vColor[];
in float vSize[];
in float vAtlas[];
in vec3 vNormal[];
in vec3 vRight[];
out vec4 gColor;
out vec2 gTexCoord;
out vec3 gPosition;
out vec3 gNormal;
out vec3 gRight;
out vec3 gUp;
// The texture coordinate of an atlas cell: subIndex 256, 512 or 1024 plus the cell number
// for grids of side 1, 2 or 4 (row by row from the bottom left); below 256 the whole image.
vec2 AtlasCoord(vec2 st, float code)
{
    if (code < 256.0) return st;
    float base = code >= 1024.0 ? 1024.0 : (code >= 512.0 ? 512.0 : 256.0);
    float side = code >= 1024.0 ? 4.0 : (code >= 512.0 ? 2.0 : 1.0);
    float cell = code - base;
    return (vec2(mod(cell, side), floor(cell / side)) + st) / side;
}
void main()
{
    vec4 centre = gl_in[0].gl_Position;
    float size = vSize[0];
    // Facing along the particle's normal, right axis tangent (both in model space).
    vec3 facing = dot(vNormal[0], vNormal[0]) > 0.0 ? normalize(vNormal[0]) : vec3(0.0, 0.0, 1.0);
    vec3 right = dot(vRight[0], vRight[0]) > 0.0 ? vRight[0] : vec3(1.0, 0.0, 0.0);
    vec3 up = normalize(cross(facing, right)) * length(right);
    vec3 frameNormal = normalize(NormalMatrix * facing);
    vec3 frameRight = normalize(NormalMatrix * right);
    vec3 frameUp = normalize(NormalMatrix * up);
    for (int i = 0; i < 4; ++i) {
        vec2 corner = vec2(float(i & 1), float(i >> 1)) * 2.0 - 1.0;
        vec4 position = centre + vec4((corner.x * right + corner.y * up) * size, 0.0);
        vec4 eye = gl_ModelViewMatrix * position;
        gl_Position = ModelViewProjectionMatrix * position;
        gl_FogFragCoord = abs(eye.z);
        gPosition = eye.xyz;
        gColor = vColor[0];
        gNormal = frameNormal;
        gRight = frameRight;
        gUp = frameUp;
        gTexCoord = AtlasCoord(corner * 0.5 + 0.5, vAtlas[0]);
        EmitVertex();
    }
    EndPrimitive();
}
