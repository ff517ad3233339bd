#version 150 compatibility
// Toon shading with outlines: the fins of silhouette edges are dark, the rest is shaded as
// Cartoon (banded diffuse light, hard highlight, dark edge-on surfaces).
uniform sampler2D textureImage;
uniform int textureMode;
uniform int useTexAlpha;
uniform int shadowVolumeMode;
uniform float edgeThreshold;
in vec3 gPosition;
in vec3 gNormal;
in vec4 gColor;
in vec2 gTexCoord;
in float gEdge;
//##FUNC_SPOT_EFFECT##
//##FUNC_ENSEMBLE_DITHERING##
//##FUNC_FOG_EFFECT##
//##FUNC_SMOOTHCLIPPING##
void main()
{
    vec3 n = normalize(gNormal);
    if (!gl_FrontFacing) n = -n;
    vec4 base = gColor;
    if (textureMode != 0) {
        vec4 texel = texture(textureImage, gTexCoord);
        base.rgb *= texel.rgb;
        if (useTexAlpha != 0) base.a *= texel.a;
    }
    vec3 ambient, diffuse, specular;
    SumLights(n, gPosition, ambient, diffuse, specular);
    vec3 tone = floor(diffuse * 3.0 + 0.5) / 3.0;
    vec3 highlight = step(0.5, specular) * gl_FrontMaterial.specular.rgb;
    if (shadowVolumeMode == 0) {
        tone = vec3(0.0);
        highlight = vec3(0.0);
    }
    vec3 rgb = base.rgb * (ambient + tone) + highlight;
    if (abs(dot(n, normalize(-gPosition))) < edgeThreshold) rgb *= 0.2;
    if (gEdge > 0.5) rgb = vec3(0.0);
    float alpha = base.a;
    //##APPLY_SMOOTHCLIPPING##
    //##APPLY_ENSEMBLE_DITHERING##
    gl_FragColor = vec4(rgb, alpha);
    //##APPLY_FOG_EFFECT##
}
