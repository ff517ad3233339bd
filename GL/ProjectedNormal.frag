#version 120
// Normals as colours: the eye-space normal mapped from [-1, 1] to [0, 1] (baked normal maps).
varying vec3 ecPosition;
varying vec3 ecNormal;
void main()
{
    vec3 n = normalize(ecNormal);
    if (!gl_FrontFacing) n = -n;
    gl_FragColor = vec4(n * 0.5 + 0.5, 1.0);
}
