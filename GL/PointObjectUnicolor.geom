#version 150 compatibility
// Shadow cylinders of points: the shape in vertex / indexList (strips separated by -1,
// indexListSize entries used) is placed at each point, its cross-section scaled by the
// absolute side value and its length kept. A negative side reverses every strip's winding,
// so with face culling a positive side draws the faces turned to the viewer and a negative
// one the faces turned away (the two counts of a stencil shadow volume).
//SetParameter GL_GEOMETRY_INPUT_TYPE_EXT=GL_POINTS
//SetParameter GL_GEOMETRY_OUTPUT_TYPE_EXT=GL_TRIANGLE_STRIP
//SetParameter GL_GEOMETRY_VERTICES_OUT_EXT=256
layout (points) in;
//##LAYOUT_384##
uniform vec3 vertex[128];
uniform int indexList[128];
uniform int indexListSize;
uniform mat4 ModelViewProjectionMatrix;
in float vSide[];
void main()
{
    vec3 centre = gl_in[0].gl_Position.xyz;
    float side = vSide[0];
    float scale = abs(side);
    // The shape's axis runs from vertex 0 to vertex 1 (near and far rim of one side).
    vec3 axis = vertex[1] - vertex[0];
    axis = dot(axis, axis) > 0.0 ? normalize(axis) : vec3(1.0, 0.0, 0.0);
    bool open = false;
    for (int k = 0; k < 128; ++k) {
        if (k >= indexListSize) break;
        int index = indexList[k];
        if (index < 0 || index >= 128) {
            if (open) EndPrimitive();
            open = false;
            continue;
        }
        vec3 v = vertex[index];
        vec3 along = axis * dot(v, axis);
        vec4 position = ModelViewProjectionMatrix * vec4(centre + along + (v - along) * scale, 1.0);
        if (!open && side < 0.0) {
            gl_Position = position;
            EmitVertex();
        }
        gl_Position = position;
        EmitVertex();
        open = true;
    }
    if (open) EndPrimitive();
}
