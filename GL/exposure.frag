#version 120
// Exposure pass: the view image remapped by levels, then gamma, hue turn and saturation.
// Defaults (levels 0..1, gamma 1, hue 0, saturation 0) leave every colour as it is.
uniform sampler2D textureImage;
uniform vec4 levelMin;
uniform vec4 levelMax;
uniform vec4 gamma;      // exponent; 0.4545 encodes linear light
uniform int hueOffset;   // degrees
uniform int saturation;  // -100 (grey) .. 100 (twice the chroma)
uniform int blendMode;   // 1: the output is weighted by alpha (summed samples)
uniform float alpha;

vec3 RgbToHsv(vec3 c)
{
    float maximum = max(c.r, max(c.g, c.b));
    float minimum = min(c.r, min(c.g, c.b));
    float delta = maximum - minimum;
    float h = 0.0;
    if (delta > 0.0) {
        if (maximum == c.r) {
            h = mod((c.g - c.b) / delta, 6.0);
        } else if (maximum == c.g) {
            h = (c.b - c.r) / delta + 2.0;
        } else {
            h = (c.r - c.g) / delta + 4.0;
        }
    }
    float s = maximum > 0.0 ? delta / maximum : 0.0;
    return vec3(h / 6.0, s, maximum);
}

vec3 HsvToRgb(vec3 c)
{
    vec3 k = clamp(abs(mod(c.x * 6.0 + vec3(0.0, 4.0, 2.0), 6.0) - 3.0) - 1.0, 0.0, 1.0);
    return c.z * mix(vec3(1.0), k, c.y);
}

void main()
{
    vec4 texel = texture2D(textureImage, gl_TexCoord[0].st);
    vec3 c = texel.rgb;
    vec3 low = levelMin.rgb;
    vec3 range = levelMax.rgb - low;
    // An empty or inverted range is a step at the minimum.
    vec3 stepped = step(low, c);
    vec3 scaled = clamp((c - low) / max(range, vec3(1e-6)), 0.0, 1.0);
    c = mix(stepped, scaled, step(vec3(1e-6), range));
    c = pow(c, gamma.rgb);
    if (hueOffset != 0) {
        vec3 hsv = RgbToHsv(c);
        hsv.x = fract(hsv.x + float(hueOffset) / 360.0);
        c = HsvToRgb(hsv);
    }
    if (saturation != 0) {
        float luma = dot(c, vec3(0.2126, 0.7152, 0.0722));
        c = clamp(vec3(luma) + (c - vec3(luma)) * (1.0 + float(saturation) / 100.0), 0.0, 1.0);
    }
    vec4 result = vec4(c, texel.a);
    if (blendMode == 1) result *= alpha;
    gl_FragColor = result;
}
