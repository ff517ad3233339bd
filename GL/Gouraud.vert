#version 120
// Per-vertex lighting of the vertex colour (ambient and diffuse) and the material's
// specular; the texture is applied per pixel.
attribute float pointSize;
attribute float subIndex;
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
    vec3 n = normalize(gl_NormalMatrix * gl_Normal);
    vec3 ambient, diffuse, specular;
    SumLights(n, eye.xyz, ambient, diffuse, specular);
    gl_FrontColor = vec4(gl_Color.rgb * (ambient + diffuse), gl_Color.a);
    gl_FrontSecondaryColor = vec4(specular * gl_FrontMaterial.specular.rgb, 0.0);
    SumLights(-n, eye.xyz, ambient, diffuse, specular);
    gl_BackColor = vec4(gl_Color.rgb * (ambient + diffuse), gl_Color.a);
    gl_BackSecondaryColor = vec4(specular * gl_FrontMaterial.specular.rgb, 0.0);
    gl_Position = gl_ProjectionMatrix * eye;
    gl_FogFragCoord = abs(eye.z);
    gl_TexCoord[0] = gl_TextureMatrix[0] * vec4(AtlasCoord(gl_MultiTexCoord0.st, subIndex), 0.0, 1.0);
    gl_PointSize = pointSize > 0.0 ? pointSize : gl_Point.size;
}
