#version 120
// Exposure pass, vertex part: the view image's quad as the fixed pipeline places it.
void main()
{
    gl_TexCoord[0] = gl_MultiTexCoord0;
    gl_FrontColor = gl_Color;
    gl_Position = ftransform();
}
