#version 120
// Alpha-clipped textured drawing: texels below clipThreshold are dropped, so sprites and
// labels need no sorting.
uniform sampler2D textureImage;
uniform float clipThreshold;
//##FUNC_ENSEMBLE_DITHERING##
//##FUNC_FOG_EFFECT##
//##FUNC_SMOOTHCLIPPING##
void main()
{
    vec4 base = gl_Color * texture2D(textureImage, gl_TexCoord[0].st);
    if (base.a < clipThreshold) discard;
    vec3 rgb = base.rgb;
    float alpha = base.a;
    //##APPLY_SMOOTHCLIPPING##
    //##APPLY_ENSEMBLE_DITHERING##
    gl_FragColor = vec4(rgb, alpha);
    //##APPLY_FOG_EFFECT##
}
