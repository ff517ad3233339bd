#version 150 compatibility
// Shadow cylinders of points: one colour (the shadow colour).
uniform vec4 color;
void main()
{
    gl_FragColor = color;
}
