#version 150 compatibility
// Sprites drawn as single points, for the sprites whose squares fit the GL's point sizes.
// The square is set up exactly as the geometry stage of the sprite programs builds it
// (parallel to the screen, or facing along the particle's normal for the target variants);
// the point covers the square's bounding box on the screen, and the fragment stage maps
// each pixel's window position back onto the square's own coordinates s, t in -1..1 and
// drops what lies outside: parallel to the screen by a scale of the pixel's offset from the
// centre (spriteWindow: the centre and the scales), facing the normal through
// spriteFromWindow (the offset from spriteCentre, with 1, to s, t and 1 times a common
// factor). The window position rather than the point coordinate: the software GL sets up
// and rasterises plain points at a fraction of the cost of point sprites. The atlas cell
// and the colour are handed on only where sprites differ in them (SPRITE_ATLAS,
// SPRITE_COLOUR_PER_SPRITE); otherwise the fragment stage knows them.
//##SPRITE_VARIANT##
in float pointSize;
in int subIndex;
in vec3 tangent;
uniform vec4 spriteViewport;
#ifdef SPRITE_TARGET
uniform mat4 ModelViewProjectionMatrix;
flat out vec3 gNormal;
flat out vec3 gRight;
flat out vec3 gUp;
flat out mat3 spriteFromWindow;
flat out vec3 spriteEyeS;
flat out vec3 spriteEyeT;
flat out vec3 spriteClipZ;
flat out vec3 spriteClipW;
flat out vec2 spriteCentre;
#else
flat out vec4 spriteWindow;
flat out float spriteHalf;
#endif
#ifdef SPRITE_COLOUR_PER_SPRITE
flat out vec4 gColor;
#endif
flat out vec3 spriteEyeCentre;
#ifdef SPRITE_ATLAS
flat out vec3 spriteAtlasCell;
#endif

// The atlas cell of the strip programs as its corner and side in texture coordinates:
// subIndex 256, 512 or 1024 plus the cell number for grids of side 1, 2 or 4 (row by row
// from the bottom left); below 256 the whole image.
vec3 AtlasCell(float code)
{
    if (code < 256.0) return vec3(0.0, 0.0, 1.0);
    float base = code >= 1024.0 ? 1024.0 : (code >= 512.0 ? 512.0 : 256.0);
    float side = code >= 1024.0 ? 4.0 : (code >= 512.0 ? 2.0 : 1.0);
    float cell = code - base;
    return vec3(vec2(mod(cell, side), floor(cell / side)) / side, 1.0 / side);
}

// A clip-space vector as an offset in pixels from the centre (times its w), and its w.
vec3 WindowOffset(vec4 clip, vec2 centreNdc)
{
    return vec3((clip.x - centreNdc.x * clip.w) * 0.5 * spriteViewport.z,
                (clip.y - centreNdc.y * clip.w) * 0.5 * spriteViewport.w, clip.w);
}

void main()
{
    vec4 centre = gl_Vertex;
    float size = pointSize;
#ifdef SPRITE_TARGET
    vec3 facing = dot(gl_Normal, gl_Normal) > 0.0 ? normalize(gl_Normal) : vec3(0.0, 0.0, 1.0);
    vec3 right = dot(tangent, tangent) > 0.0 ? tangent : vec3(1.0, 0.0, 0.0);
    vec3 up = normalize(cross(facing, right)) * length(right);
    gNormal = normalize(gl_NormalMatrix * facing);
    gRight = normalize(gl_NormalMatrix * right);
    gUp = normalize(gl_NormalMatrix * up);
    vec4 eyeCentre = gl_ModelViewMatrix * centre;
    vec4 clipCentre = ModelViewProjectionMatrix * centre;
    vec4 clipS = ModelViewProjectionMatrix * vec4(right * size, 0.0);
    vec4 clipT = ModelViewProjectionMatrix * vec4(up * size, 0.0);
    spriteEyeS = (gl_ModelViewMatrix * vec4(right * size, 0.0)).xyz;
    spriteEyeT = (gl_ModelViewMatrix * vec4(up * size, 0.0)).xyz;
    spriteClipZ = vec3(clipS.z, clipT.z, clipCentre.z);
    spriteClipW = vec3(clipS.w, clipT.w, clipCentre.w);
#else
    vec4 eyeCentre = gl_ModelViewMatrix * centre;
    vec4 clipCentre = gl_ProjectionMatrix * eyeCentre;
    vec4 clipS = gl_ProjectionMatrix * vec4(size, 0.0, 0.0, 0.0);
    vec4 clipT = gl_ProjectionMatrix * vec4(0.0, size, 0.0, 0.0);
    spriteHalf = size;
#endif
#ifdef SPRITE_COLOUR_PER_SPRITE
    gColor = gl_Color;
#endif
    gl_Position = clipCentre;
    gl_FogFragCoord = abs(eyeCentre.z);
    spriteEyeCentre = eyeCentre.xyz;
#ifdef SPRITE_ATLAS
    spriteAtlasCell = AtlasCell(float(subIndex));
#endif
    vec2 centreNdc = clipCentre.xy / clipCentre.w;
    mat3 toWindow = mat3(WindowOffset(clipS, centreNdc), WindowOffset(clipT, centreNdc),
                         vec3(0.0, 0.0, clipCentre.w));
    // The square's reach from the centre in pixels; the point's side twice the farther,
    // with a hair more so that no pixel of the square is lost to rounding.
    vec2 reach = vec2(0.0);
    for (int i = 0; i < 4; ++i) {
        vec2 corner = vec2(float(i & 1), float(i >> 1)) * 2.0 - 1.0;
        vec3 h = toWindow * vec3(corner, 1.0);
        reach = max(reach, abs(h.xy) / h.z);
    }
    // A plain point's side is rounded to whole pixels and its centre to the pixel grid: one
    // pixel more covers every pixel centre of the box (whether the side is rounded or cut),
    // half a pixel more leaves room for the GL's sub-pixel steps. Each pixel more costs
    // fragments that are only dropped.
    gl_PointSize = 2.0 * max(reach.x, reach.y) * 1.0001 + 0.001 + 1.5;
    vec2 centreWindow = spriteViewport.xy + (centreNdc * 0.5 + 0.5) * spriteViewport.zw;
#ifdef SPRITE_TARGET
    spriteFromWindow = inverse(toWindow);
    spriteCentre = centreWindow;
#else
    // Parallel to the screen the square spans reach.x by reach.y pixels from the centre.
    spriteWindow = vec4(centreWindow, 1.0 / max(reach, vec2(1e-20)));
#endif
}
