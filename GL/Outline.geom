#version 150 compatibility
// Toon shading with outlines: each triangle passes on as it is; where it faces the viewer
// and its neighbour across an edge does not (a silhouette edge), a dark fin boldness wide
// (in units of the view's half height) is added outside that edge.
//SetParameter GL_GEOMETRY_INPUT_TYPE_EXT=GL_TRIANGLES_ADJACENCY_EXT
//SetParameter GL_GEOMETRY_OUTPUT_TYPE_EXT=GL_TRIANGLE_STRIP
//SetParameter GL_GEOMETRY_VERTICES_OUT_EXT=15
layout (triangles_adjacency) in;
layout (triangle_strip, max_vertices = 15) out;
uniform float boldness;
in vec3 vPosition[];
in vec3 vNormal[];
in vec4 vColor[];
in vec2 vTexCoord[];
out vec3 gPosition;
out vec3 gNormal;
out vec4 gColor;
out vec2 gTexCoord;
out float gEdge;
// Facing as GL decides it: counter-clockwise in the window.
bool FacesViewer(int a, int b, int c)
{
    vec2 pa = gl_in[a].gl_Position.xy / gl_in[a].gl_Position.w;
    vec2 pb = gl_in[b].gl_Position.xy / gl_in[b].gl_Position.w;
    vec2 pc = gl_in[c].gl_Position.xy / gl_in[c].gl_Position.w;
    return (pb.x - pa.x) * (pc.y - pa.y) - (pc.x - pa.x) * (pb.y - pa.y) > 0.0;
}
void Corner(int i, vec4 offset, float edge)
{
    gl_Position = gl_in[i].gl_Position + offset;
    gl_FogFragCoord = abs(vPosition[i].z);
    gPosition = vPosition[i];
    gNormal = vNormal[i];
    gColor = vColor[i];
    gTexCoord = vTexCoord[i];
    gEdge = edge;
    EmitVertex();
}
void Fin(int a, int b)
{
    vec4 pa = gl_in[a].gl_Position;
    vec4 pb = gl_in[b].gl_Position;
    if (pa.w <= 0.0 || pb.w <= 0.0) return;
    vec2 d = pb.xy / pb.w - pa.xy / pa.w;
    if (dot(d, d) <= 0.0) return;
    // Outward: to the right of an edge of a counter-clockwise triangle. The outer side is
    // longer by the width at each end, so the fins of neighbouring edges close the corners.
    vec2 along = normalize(d) * boldness;
    vec2 outward = vec2(along.y, -along.x);
    Corner(a, vec4(0.0), 1.0);
    Corner(a, vec4((outward - along) * pa.w, 0.0, 0.0), 1.0);
    Corner(b, vec4(0.0), 1.0);
    Corner(b, vec4((outward + along) * pb.w, 0.0, 0.0), 1.0);
    EndPrimitive();
}
void main()
{
    Corner(0, vec4(0.0), 0.0);
    Corner(2, vec4(0.0), 0.0);
    Corner(4, vec4(0.0), 0.0);
    EndPrimitive();
    if (!FacesViewer(0, 2, 4)) return;
    if (!FacesViewer(0, 1, 2)) Fin(0, 2);
    if (!FacesViewer(2, 3, 4)) Fin(2, 4);
    if (!FacesViewer(4, 5, 0)) Fin(4, 0);
}
