#version 120
// Textured drawing in the plain colour: colour times texture (when textureMode is set),
// the texture's alpha only with useTexAlpha, each channel raised to 2^-gamma (0 keeps it).
uniform sampler2D textureImage;
uniform int textureMode;
uniform int useTexAlpha;
uniform vec4 gamma;
void main()
{
    vec4 color = gl_Color;
    if (textureMode != 0) {
        vec4 texel = texture2D(textureImage, gl_TexCoord[0].st);
        color.rgb *= texel.rgb;
        if (useTexAlpha != 0) color.a *= texel.a;
    }
    gl_FragColor = pow(max(color, vec4(0.0)), exp2(-gamma));
}
