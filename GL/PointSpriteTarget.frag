#version 150 compatibility
// Point sprites facing along each particle's normal (target variant).
// Textured sprites in the particle colour; texels below clipThreshold are dropped.
uniform sampler2D textureImage;
uniform float clipThreshold;
in vec4 gColor;
in vec2 gTexCoord;
in vec3 gPosition;
in vec3 gNormal;
in vec3 gRight;
in vec3 gUp;
//##FUNC_ENSEMBLE_DITHERING##
//##FUNC_FOG_EFFECT##
//##FUNC_SMOOTHCLIPPING##
void main()
{
    vec4 base = gColor * texture(textureImage, gTexCoord);
    if (base.a < clipThreshold) discard;
    vec3 rgb = base.rgb;
    float alpha = base.a;
    //##APPLY_SMOOTHCLIPPING##
    //##APPLY_ENSEMBLE_DITHERING##
    gl_FragColor = vec4(rgb, alpha);
    //##APPLY_FOG_EFFECT##
}
