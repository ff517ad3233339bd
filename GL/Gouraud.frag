#version 120
// Per-vertex lighting, fragment part: the lit colour times the texture, plus specular.
uniform sampler2D textureImage;
uniform int textureMode;
uniform int useTexAlpha;
//##FUNC_ENSEMBLE_DITHERING##
//##FUNC_FOG_EFFECT##
//##FUNC_SMOOTHCLIPPING##
void main()
{
    vec4 base = gl_Color;
    if (textureMode != 0) {
        vec4 texel = texture2D(textureImage, gl_TexCoord[0].st);
        base.rgb *= texel.rgb;
        if (useTexAlpha != 0) base.a *= texel.a;
    }
    vec3 rgb = base.rgb + gl_SecondaryColor.rgb;
    float alpha = base.a;
    //##APPLY_SMOOTHCLIPPING##
    //##APPLY_ENSEMBLE_DITHERING##
    gl_FragColor = vec4(rgb, alpha);
    //##APPLY_FOG_EFFECT##
}
