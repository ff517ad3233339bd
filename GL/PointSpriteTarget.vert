#version 150 compatibility
// Point sprites facing along each particle's normal (target variant).
// Vertex part: the particle as it is; the geometry stage turns it into a square of half
// width pointSize (world units) with its atlas cell (subIndex) and, for the target
// variants, facing along the normal with tangent as its right axis.
in float pointSize;
in int subIndex;
in vec3 tangent;
out vec4 vColor;
out float vSize;
out float vAtlas;
out vec3 vNormal;
out vec3 vRight;
void main()
{
    gl_Position = gl_Vertex;
    vColor = gl_Color;
    vSize = pointSize;
    vAtlas = float(subIndex);
    vNormal = gl_Normal;
    vRight = tangent;
}
