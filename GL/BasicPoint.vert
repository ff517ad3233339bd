#version 120
// Square points of pointSize pixels (each point's own size attribute) in the vertex colour.
attribute float pointSize;
void main()
{
    vec4 eye = gl_ModelViewMatrix * gl_Vertex;
    gl_Position = gl_ProjectionMatrix * eye;
    gl_FogFragCoord = abs(eye.z);
    gl_FrontColor = gl_Color;
    gl_PointSize = pointSize;
}
