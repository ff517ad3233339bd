#version 120
// Round points: pixels outside the circle are dropped (hard edge).
varying vec2 centre;
varying float radius;
//##FUNC_ENSEMBLE_DITHERING##
//##FUNC_FOG_EFFECT##
//##FUNC_SMOOTHCLIPPING##
void main()
{
    if (length(gl_FragCoord.xy - centre) > radius) discard;
    float alpha = gl_Color.a;
    //##APPLY_SMOOTHCLIPPING##
    //##APPLY_ENSEMBLE_DITHERING##
    gl_FragColor = vec4(gl_Color.rgb, alpha);
    //##APPLY_FOG_EFFECT##
}
