#version 120
// Lines: the vertex colour with smooth clipping, dithering and fog.
//##FUNC_ENSEMBLE_DITHERING##
//##FUNC_FOG_EFFECT##
//##FUNC_SMOOTHCLIPPING##
void main()
{
    float alpha = gl_Color.a;
    //##APPLY_SMOOTHCLIPPING##
    //##APPLY_ENSEMBLE_DITHERING##
    gl_FragColor = vec4(gl_Color.rgb, alpha);
    //##APPLY_FOG_EFFECT##
}
