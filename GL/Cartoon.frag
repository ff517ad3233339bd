#version 120
// Toon shading: banded diffuse light, a hard highlight and dark edges where the surface
// turns away from the viewer.
uniform sampler2D textureImage;
uniform int textureMode;
uniform int useTexAlpha;
uniform int shadowVolumeMode;
uniform float edgeThreshold;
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
    // Three tones of diffuse light and a hard highlight; in the shadow pass of a scene lit
    // by one light without ambient (shadowVolumeMode 0) only the ambient tone is left.
    vec3 tone = floor(diffuse * 3.0 + 0.5) / 3.0;
    vec3 highlight = step(0.5, specular) * gl_FrontMaterial.specular.rgb;
    if (shadowVolumeMode == 0) {
        tone = vec3(0.0);
        highlight = vec3(0.0);
    }
    vec3 rgb = base.rgb * (ambient + tone) + highlight;
    // Surfaces seen edge-on darken (CartoonBold).
    if (abs(dot(n, normalize(-ecPosition))) < edgeThreshold) rgb *= 0.2;
    float alpha = base.a;
    //##APPLY_SMOOTHCLIPPING##
    //##APPLY_ENSEMBLE_DITHERING##
    gl_FragColor = vec4(rgb, alpha);
    //##APPLY_FOG_EFFECT##
}
