#pragma once
// How the image writers cut an output picture of W x H pixels from a view's square texture:
// the longer side of the output spans the whole texture, the shorter one takes the centred
// band at the same scale, and every output pixel is the weighted average of the texture
// pixels its rectangle covers.
#include <cstdint>

struct SourceRect {
    double x0 = 0.0, x1 = 0.0, y0 = 0.0, y1 = 0.0;
};

// The source rectangle (in source pixels) of output pixel (column j, row i).
inline SourceRect ResampleRect(int32_t j, int32_t i, int32_t w, int32_t h, int32_t sw, int32_t sh) {
    SourceRect r;
    const double W = w, H = h;
    if (w == sw && h == sh) {
        // A source of the output's own size (a window read back) is taken pixel for pixel.
        r.x0 = j;
        r.x1 = j + 1.0;
        r.y0 = i;
        r.y1 = i + 1.0;
    } else if (w < h) {
        r.y0 = i / H * sh;
        r.y1 = r.y0 + sh / H;
        r.x0 = (j / H + (1.0 - W / H) * 0.5) * sw;
        r.x1 = r.x0 + sw / H;
    } else {
        r.y0 = (i / W + (1.0 - H / W) * 0.5) * sh;
        r.y1 = r.y0 + sh / W;
        r.x0 = j / W * sw;
        r.x1 = r.x0 + sw / W;
    }
    return r;
}

// Box average of channel `channel` of pixels `stride` values apart over `r`; pixel k covers
// [k, k + 1). Reads only pixels inside the sw x sh source.
template <typename T>
double BoxAverage(const T* source, int32_t sw, int32_t sh, int32_t stride, int32_t channel, SourceRect r) {
    if (r.y1 >= sh) r.y1 = sh - 0.001;
    if (r.x1 >= sw) r.x1 = sw - 0.001;
    double sum = 0.0, weight = 0.0;
    for (int32_t row = r.y0 > 0.0 ? static_cast<int32_t>(r.y0) : 0; row <= r.y1 && row < sh; ++row) {
        double wy = r.y0 > row ? 1.0 - (r.y0 - row) : 1.0;
        if (r.y1 - row < 1.0) wy -= row + 1 - r.y1;
        const T* line = source + static_cast<int64_t>(row) * sw * stride + channel;
        for (int32_t col = r.x0 > 0.0 ? static_cast<int32_t>(r.x0) : 0; col <= r.x1 && col < sw; ++col) {
            double wx = r.x0 > col ? 1.0 - (r.x0 - col) : 1.0;
            if (r.x1 - col < 1.0) wx -= col + 1 - r.x1;
            sum += static_cast<double>(line[static_cast<int64_t>(col) * stride]) * wx * wy;
            weight += wx * wy;
        }
    }
    return weight > 0.0 ? sum / weight : 0.0;
}
