#version 120
// Per-pixel Blinn-Phong lighting of the colour (ambient and diffuse) and the material's
// specular, optionally textured.
uniform sampler2D textureImage;
uniform int textureMode;
uniform int useTexAlpha;
varying vec3 ecPosition;
varying vec3 ecNormal;
//##FUNC_SPOT_EFFECT##
//##FUNC_ENSEMBLE_DITHERING##
//##FUNC_FOG_EFFECT##
//##FUNC_SMOOTHCLIPPING##
void main()
{
    vec3 n = normalize(ecNormal);
    if (!gl_FrontFacing) n = -n;
    vec4 base = gl_Color;
    if (textureMode != 0) {
        vec4 texel = texture2D(textureImage, gl_TexCoord[0].st);
        base.rgb *= texel.rgb;
        if (useTexAlpha != 0) base.a *= texel.a;
    }
    vec3 ambient, diffuse, specular;
    SumLights(n, ecPosition, ambient, diffuse, specular);
    vec3 rgb = base.rgb * (ambient + diffuse) + specular * gl_FrontMaterial.specular.rgb;
    float alpha = base.a;
    //##APPLY_SMOOTHCLIPPING##
    //##APPLY_ENSEMBLE_DITHERING##
    gl_FragColor = vec4(rgb, alpha);
    //##APPLY_FOG_EFFECT##
}
