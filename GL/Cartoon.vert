#version 120
// Toon shading, vertex part: as Phong's.
attribute float pointSize;
attribute float subIndex;

varying vec3 ecPosition;
varying vec3 ecNormal;
//##FUNC_SPOT_EFFECT##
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
    ecPosition = eye.xyz;
    ecNormal = gl_NormalMatrix * gl_Normal;
    gl_Position = gl_ProjectionMatrix * eye;
    gl_FogFragCoord = abs(eye.z);
    gl_FrontColor = gl_Color;
    gl_BackColor = gl_Color;
    gl_TexCoord[0] = gl_TextureMatrix[0] * vec4(AtlasCoord(gl_MultiTexCoord0.st, subIndex), 0.0, 1.0);
    // A point drawn with this program takes its own size when it has one.
    gl_PointSize = pointSize > 0.0 ? pointSize : gl_Point.size;

}
