#version 150 compatibility
// Shadow volumes of triangle meshes: translucent red where they are shown.
void main()
{
    gl_FragColor = vec4(1.0, 0.0, 0.0, 0.5);
}
