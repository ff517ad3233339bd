#version 150 compatibility
// Sprites drawn as single points, for the sprites whose squares fit the GL's point sizes.
// The square is set up exactly as the geometry stage of the sprite programs builds it
// (parallel to the screen, or facing along the particle's normal for the target variants);
// the point covers the square's bounding box on the screen, and the fragment stage maps
// each pixel back onto the square's own coordinates s, t in -1..1 and drops what lies
// outside: parallel to the screen by a scale of the point coordinate (spriteSpan), facing
// the normal through spriteFromWindow (the pixel's offset from the centre, with 1, to s, t
// and 1 times a common factor).
//##SPRITE_TARGET##
in float pointSize;
in int subIndex;
in vec3 tangent;
uniform vec4 spriteViewport;
#ifdef SPRITE_TARGET
uniform mat4 ModelViewProjectionMatrix;
out vec3 gNormal;
out vec3 gRight;
out vec3 gUp;
out mat3 spriteFromWindow;
out vec3 spriteEyeS;
out vec3 spriteEyeT;
out vec3 spriteClipZ;
out vec3 spriteClipW;
out float spriteSide;
#else
out vec2 spriteSpan;
out float spriteHalf;
#endif
out vec4 gColor;
out vec3 spriteEyeCentre;
out float spriteAtlas;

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
    gColor = gl_Color;
    gl_Position = clipCentre;
    gl_FogFragCoord = abs(eyeCentre.z);
    spriteEyeCentre = eyeCentre.xyz;
    spriteAtlas = float(subIndex);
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
    float side = 2.0 * max(reach.x, reach.y) * 1.0001 + 0.001;
    gl_PointSize = side;
#ifdef SPRITE_TARGET
    spriteFromWindow = inverse(toWindow);
    spriteSide = side;
#else
    // Parallel to the screen the square spans the point's middle reach.x by reach.y pixels.
    spriteSpan = 0.5 * side / max(reach, vec2(1e-20));
#endif
}
