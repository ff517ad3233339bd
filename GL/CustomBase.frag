#version 120
// Template of a custom shader: copy it into a custom slot of the texture dialog and edit.
// It runs after "GL/Phong.vert" and is compiled as written (nothing is pasted in), so it
// carries its own lighting and fog. Inputs: ecPosition, ecNormal (eye space), gl_Color,
// gl_TexCoord[0], gl_FogFragCoord; uniforms set for custom shaders: lightNumber,
// lightRecieve[7], textureImage, textureMode, useTexAlpha, fogMode, customColor (the
// material's custom colour curve) and customParam.
//
// This one: Blinn-Phong lighting of the colour, tinted by customColor, with a rim light of
// strength customParam.
uniform int lightNumber;
uniform int lightRecieve[7];
uniform sampler2D textureImage;
uniform int textureMode;
uniform int useTexAlpha;
uniform int fogMode;
uniform vec4 customColor;
uniform float customParam;
varying vec3 ecPosition;
varying vec3 ecNormal;

vec3 LightDirection(int i, vec3 p)
{
    vec4 position = gl_LightSource[i].position;
    return position.w == 0.0 ? normalize(position.xyz) : normalize(position.xyz / position.w - p);
}

void main()
{
    vec3 n = normalize(ecNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 v = normalize(-ecPosition);
    vec4 base = gl_Color * customColor;
    if (textureMode != 0) {
        vec4 texel = texture2D(textureImage, gl_TexCoord[0].st);
        base.rgb *= texel.rgb;
        if (useTexAlpha != 0) base.a *= texel.a;
    }
    vec3 light = gl_LightModel.ambient.rgb;
    vec3 specular = vec3(0.0);
    for (int i = 0; i < 7; ++i) {
        if (i >= lightNumber) break;
        if (lightRecieve[i] == 0) continue;
        vec3 l = LightDirection(i, ecPosition);
        float nl = max(dot(n, l), 0.0);
        light += gl_LightSource[i].ambient.rgb + gl_LightSource[i].diffuse.rgb * nl;
        if (nl > 0.0) {
            float shininess = max(gl_FrontMaterial.shininess, 1.0);
            specular += gl_LightSource[i].specular.rgb * pow(max(dot(n, normalize(l + v)), 0.0), shininess);
        }
    }
    float rim = customParam * pow(1.0 - abs(dot(n, v)), 2.0);
    gl_FragColor = vec4(base.rgb * light + specular * gl_FrontMaterial.specular.rgb + rim * customColor.rgb, base.a);

    if (fogMode != 0) {
        float z = gl_FogFragCoord;
        float f = fogMode == 1 ? exp(-gl_Fog.density * z)
                : fogMode == 2 ? exp(-(gl_Fog.density * z) * (gl_Fog.density * z))
                : (gl_Fog.end - z) * gl_Fog.scale;
        gl_FragColor.rgb = mix(gl_Fog.color.rgb, gl_FragColor.rgb, clamp(f, 0.0, 1.0));
    }
}
