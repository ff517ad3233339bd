#version 150 compatibility
// Shadow volumes of triangle meshes: every triangle facing GL light 0 (LightSource0Pos,
// eye space) gives its own face, the same face pushed shadowLength away from the light,
// and a side quad along each edge whose neighbour faces away from the light. Only faces
// turned to the viewer are emitted with cullingSide 0, only faces turned away with 1, so
// two draws count a volume into the stencil buffer without face culling.
//SetParameter GL_GEOMETRY_INPUT_TYPE_EXT=GL_TRIANGLES_ADJACENCY_EXT
//SetParameter GL_GEOMETRY_OUTPUT_TYPE_EXT=GL_TRIANGLE_STRIP
//SetParameter GL_GEOMETRY_VERTICES_OUT_EXT=18
layout (triangles_adjacency) in;
layout (triangle_strip, max_vertices = 18) out;
uniform float shadowLength;
uniform int cullingSide;
uniform mat4 ProjectionMatrix;
uniform vec4 LightSource0Pos;
vec3 TowardLight(vec3 p)
{
    if (LightSource0Pos.w == 0.0) return normalize(LightSource0Pos.xyz);
    return normalize(LightSource0Pos.xyz / LightSource0Pos.w - p);
}
bool FacesLight(vec3 a, vec3 b, vec3 c)
{
    return dot(cross(b - a, c - a), TowardLight(a)) > 0.0;
}
vec3 Pushed(vec3 p)
{
    return p - TowardLight(p) * shadowLength;
}
// Emits the strip of three or four eye-space points when its facing is the one asked for.
void Face(vec3 a, vec3 b, vec3 c, vec3 d, bool quad)
{
    vec4 ca = ProjectionMatrix * vec4(a, 1.0);
    vec4 cb = ProjectionMatrix * vec4(b, 1.0);
    vec4 cc = ProjectionMatrix * vec4(c, 1.0);
    vec2 na = ca.xy / ca.w, nb = cb.xy / cb.w, nc = cc.xy / cc.w;
    float area = (nb.x - na.x) * (nc.y - na.y) - (nc.x - na.x) * (nb.y - na.y);
    // The sign flips for a corner behind the viewer.
    area *= sign(ca.w * cb.w * cc.w);
    bool front = area > 0.0;
    if (front != (cullingSide == 0)) return;
    gl_Position = ca;
    EmitVertex();
    gl_Position = cb;
    EmitVertex();
    gl_Position = cc;
    EmitVertex();
    if (quad) {
        gl_Position = ProjectionMatrix * vec4(d, 1.0);
        EmitVertex();
    }
    EndPrimitive();
}
void Side(vec3 a, vec3 b)
{
    Face(a, Pushed(a), b, Pushed(b), true);
}
void main()
{
    vec3 p0 = gl_in[0].gl_Position.xyz;
    vec3 p2 = gl_in[2].gl_Position.xyz;
    vec3 p4 = gl_in[4].gl_Position.xyz;
    if (!FacesLight(p0, p2, p4)) return;
    Face(p0, p2, p4, p4, false);
    Face(Pushed(p0), Pushed(p4), Pushed(p2), p2, false);
    if (!FacesLight(p0, gl_in[1].gl_Position.xyz, p2)) Side(p0, p2);
    if (!FacesLight(p2, gl_in[3].gl_Position.xyz, p4)) Side(p2, p4);
    if (!FacesLight(p4, gl_in[5].gl_Position.xyz, p0)) Side(p4, p0);
}
