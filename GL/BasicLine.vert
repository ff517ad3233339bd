#version 120
// Lines of the locus filter and sticks, in the vertex colour.
attribute float pointSize;
void main()
{
    vec4 eye = gl_ModelViewMatrix * gl_Vertex;
    gl_Position = gl_ProjectionMatrix * eye;
    gl_FogFragCoord = abs(eye.z);
    gl_FrontColor = gl_Color;
    gl_PointSize = pointSize > 0.0 ? pointSize : gl_Point.size;
}
