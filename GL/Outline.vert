#version 150 compatibility
// Toon shading with outlines, vertex part: eye-space position and normal, colour and
// texture coordinate of each corner of a triangle with adjacency.
in float pointSize;
in int subIndex;
out vec3 vPosition;
out vec3 vNormal;
out vec4 vColor;
out vec2 vTexCoord;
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
    vec4 eye = gl_ModelViewMatrix * gl_Vertex;
    vPosition = eye.xyz;
    vNormal = gl_NormalMatrix * gl_Normal;
    vColor = gl_Color;
    vTexCoord = (gl_TextureMatrix[0] * vec4(AtlasCoord(gl_MultiTexCoord0.st, float(subIndex)), 0.0, 1.0)).st;
    gl_Position = gl_ProjectionMatrix * eye;
    gl_PointSize = pointSize > 0.0 ? pointSize : gl_Point.size;
}
