#version 150 compatibility
// Normal-mapped point sprites facing along each particle's normal (target variant).
// Colour from textureImage0, the normal from the baked normal map textureImage1 in the
// sprite's frame (right, up, facing), lit; texels below clipThreshold are dropped.
uniform sampler2D textureImage0;
uniform sampler2D textureImage1;
uniform float clipThreshold;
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
    vec4 base = gColor * texture(textureImage0, gTexCoord);
    if (base.a < clipThreshold) discard;
    vec3 mapped = texture(textureImage1, gTexCoord).xyz * 2.0 - 1.0;
    vec3 n = normalize(mapped.x * gRight + mapped.y * gUp + mapped.z * gNormal);
    vec3 ambient, diffuse, specular;
    SumLights(n, gPosition, ambient, diffuse, specular);
    vec3 rgb = base.rgb * (ambient + diffuse) + specular * gl_FrontMaterial.specular.rgb;
    float alpha = base.a;
    //##APPLY_SMOOTHCLIPPING##
    //##APPLY_ENSEMBLE_DITHERING##
    gl_FragColor = vec4(rgb, alpha);
    //##APPLY_FOG_EFFECT##
}
