#version 150 compatibility
// Shadow volumes of triangle meshes, vertex part: eye-space positions of a mesh drawn with
// adjacency.
void main()
{
    gl_Position = gl_ModelViewMatrix * gl_Vertex;
}
