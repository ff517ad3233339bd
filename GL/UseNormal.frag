#version 120
// Normal-mapped billboards: colour from textureImage0, the surface normal from the baked
// normal map textureImage1 in the billboard's frame (right axis, up, facing), lit.
uniform sampler2D textureImage0;
uniform sampler2D textureImage1;
varying vec3 ecPosition;
varying vec3 ecNormal;
varying vec3 ecTangent;
//##FUNC_SPOT_EFFECT##
//##FUNC_ENSEMBLE_DITHERING##
//##FUNC_FOG_EFFECT##
//##FUNC_SMOOTHCLIPPING##
void main()
{
    vec4 base = gl_Color * texture2D(textureImage0, gl_TexCoord[0].st);
    vec3 facing = normalize(ecNormal);
    vec3 right = ecTangent - facing * dot(ecTangent, facing);
    right = dot(right, right) > 0.0 ? normalize(right) : vec3(1.0, 0.0, 0.0);
    vec3 up = cross(facing, right);
    vec3 mapped = texture2D(textureImage1, gl_TexCoord[0].st).xyz * 2.0 - 1.0;
    vec3 n = normalize(mapped.x * right + mapped.y * up + mapped.z * facing);
    vec3 ambient, diffuse, specular;
    SumLights(n, ecPosition, ambient, diffuse, specular);
    vec3 rgb = base.rgb * (ambient + diffuse) + specular * gl_FrontMaterial.specular.rgb;
    float alpha = base.a;
    //##APPLY_SMOOTHCLIPPING##
    //##APPLY_ENSEMBLE_DITHERING##
    gl_FragColor = vec4(rgb, alpha);
    //##APPLY_FOG_EFFECT##
}
