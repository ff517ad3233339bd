#version 120
// Round points: pointSize pixels across (each point's own size attribute), shrinking with
// distance beyond baseDistance when that is set. The point's centre in window pixels goes
// to the fragment stage, which cuts the circle out of the square point (viewport = x, y,
// width, height of the view).
attribute float pointSize;
uniform float baseDistance;
uniform vec4 viewport;
varying vec2 centre;
varying float radius;
void main()
{
    vec4 eye = gl_ModelViewMatrix * gl_Vertex;
    gl_Position = gl_ProjectionMatrix * eye;
    gl_FogFragCoord = abs(eye.z);
    gl_FrontColor = gl_Color;
    float size = pointSize;
    if (baseDistance > 0.0) size *= baseDistance / max(length(eye.xyz), 1e-6);
    gl_PointSize = size;
    radius = 0.5 * size;
    centre = (gl_Position.xy / gl_Position.w * 0.5 + 0.5) * viewport.zw + viewport.xy;
}
