#version 150 compatibility
// Shadow cylinders of points, vertex part: the point and its signed size ("side").
in float side;
out float vSide;
void main()
{
    gl_Position = gl_Vertex;
    vSide = side;
}
