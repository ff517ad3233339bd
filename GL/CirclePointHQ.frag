#version 120
// Round points, high quality: the rim fades over one pixel and the disc is shaded like a
// sphere lit from the viewer.
varying vec2 centre;
varying float radius;
//##FUNC_ENSEMBLE_DITHERING##
//##FUNC_FOG_EFFECT##
//##FUNC_SMOOTHCLIPPING##
void main()
{
    float r = length(gl_FragCoord.xy - centre);
    float coverage = clamp(radius + 0.5 - r, 0.0, 1.0);
    if (coverage <= 0.0) discard;
    float q = clamp(r / max(radius, 1e-6), 0.0, 1.0);
    float shade = 0.6 + 0.4 * sqrt(1.0 - q * q);
    float alpha = gl_Color.a * coverage;
    //##APPLY_SMOOTHCLIPPING##
    //##APPLY_ENSEMBLE_DITHERING##
    gl_FragColor = vec4(gl_Color.rgb * shade, alpha);
    //##APPLY_FOG_EFFECT##
}
