#version 150 compatibility
// Scattering gas particles as sprites facing the viewer.
// Gas lighting: ambient light scaled by factorAmb, light on the front of the sprite, and
// light from behind passed through in proportion to scatter; texels below clipThreshold
// are dropped.
uniform sampler2D textureImage;
uniform float scatter;
uniform float clipThreshold;
uniform float factorAmb;
in vec4 gColor;
in vec2 gTexCoord;
in vec3 gPosition;
in vec3 gNormal;
in vec3 gRight;
in vec3 gUp;
//##FUNC_SPOT_EFFECT##
//##FUNC_ENSEMBLE_DITHERING##
//##FUNC_FOG_EFFECT##
//##FUNC_SMOOTHCLIPPING##
void main()
{
    vec4 base = gColor * texture(textureImage, gTexCoord);
    if (base.a < clipThreshold) discard;
    vec3 ambient, front, back, specular;
    SumLights(gNormal, gPosition, ambient, front, specular);
    SumLights(-gNormal, gPosition, ambient, back, specular);
    vec3 rgb = base.rgb * (factorAmb * ambient + front + scatter * back);
    float alpha = base.a;
    //##APPLY_SMOOTHCLIPPING##
    //##APPLY_ENSEMBLE_DITHERING##
    gl_FragColor = vec4(rgb, alpha);
    //##APPLY_FOG_EFFECT##
}
