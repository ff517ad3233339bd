/*
 * An 8-bit picture is finished and saved on a detached thread from buffers that the starting
 * thread fills beforehand. Pixels arrive either directly in the RGB buffer at output size, or in a
 * source buffer that is first averaged down or up into it. Entry then derives alpha, blends the
 * overlay and saves, in that order, because each step works on the RGB bytes the one before left.
 * The buffers are freed and any failure counted before the done flag is raised, so the flag marks
 * the end of all work.
 */
#include "view/ThreadSave.h"

#include <wx/image.h>
#include <wx/log.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <new>

#include "core/CommandPost.h"
#include "view/ImageResample.h"
#include "view/ImageSaveSettings.h"

namespace {

// Returns null for an empty size or when memory runs out, so callers test the pointer instead of
// catching an exception.
std::unique_ptr<unsigned char[]> AllocateBytes(int64_t count) {
    if (count <= 0) return nullptr;
    return std::unique_ptr<unsigned char[]>(new (std::nothrow) unsigned char[static_cast<size_t>(count)]);
}

// Truncated like the average's definition, but one rounding step below a whole value
// (v * w / w) still counts as that value.
unsigned char ByteAverage(const unsigned char* source, int32_t sw, int32_t sh, int32_t stride, int32_t channel,
                          const SourceRect& r) {
    // An average of 199.9999999 becomes 200, while 199.5 still truncates to 199.
    return static_cast<unsigned char>(BoxAverage(source, sw, sh, stride, channel, r) + 1e-6);
}

// Mixes by the overlay's own alpha: 0 leaves the picture, 255 replaces it, and 200 over 100 at
// alpha 128 gives 150.
void Blend(unsigned char* out, const unsigned char* over) {
    const float t = over[3] / 255.0f;
    for (int k = 0; k < 3; ++k) out[k] = static_cast<unsigned char>(over[k] * t + out[k] * (1.0f - t));
}

}  // namespace

// For example, a.png is retried as a@.png.
std::string RetryImagePath(const std::string& path) {
    const std::filesystem::path p(path);
    std::string name = p.stem().string() + "@" + p.extension().string();
    return (p.parent_path() / name).string();
}

// Detached: the object deletes itself after Entry, so it must be created with new.
ThreadSave_cls::ThreadSave_cls() : wxThread(wxTHREAD_DETACHED) {}

bool ThreadSave_cls::Start(std::atomic<bool>* doneFlag, ImageSaveSettings* saveSettings, int32_t w, int32_t h,
                           const std::string& filePath, int32_t withAlpha, bool withOverlay, uint8_t mode) {
    done = doneFlag;
    settings = saveSettings;
    width = w;
    height = h;
    path = filePath;
    hasSource = false;
    source.reset();
    jpegQuality = settings ? settings->ImageJpegQuality.value : 95;

    // Sizes are computed in 64 bits: 40000 x 40000 x 3 is 4.8 billion bytes, beyond a 32-bit
    // integer.
    const int64_t pixels = static_cast<int64_t>(w) * h;
    rgb = AllocateBytes(pixels * 3);
    // If the second try fails too, the thread is still created; Entry then skips the save and
    // counts it as failed.
    if (!rgb) {
        std::printf("mallc failed retry!!\n");
        rgb = AllocateBytes(pixels * 3);
        if (!rgb) std::printf("malloc retry failed!!\n");
        std::fflush(stdout);
    }
    alpha = withAlpha;
    overlay = withOverlay;
    overlayMode = mode;
    if (overlay) {
        overlayPixels = AllocateBytes(pixels * 4);
        // Without memory for the overlay the picture is still saved, just without it.
        if (!overlayPixels) overlay = false;
    }
    return Create() == wxTHREAD_NO_ERROR;
}

// Call after Start, which resets the source and sets the alpha mode that decides between 3 and 4
// bytes per pixel.
unsigned char* ThreadSave_cls::AllocateSource(int32_t sw, int32_t sh) {
    // The size is kept even if the allocation fails; a nonzero width without a source tells Entry
    // that the RGB buffer was never filled.
    sourceWidth = sw;
    sourceHeight = sh;
    source = AllocateBytes(static_cast<int64_t>(sw) * sh * (alpha == 1 ? 4 : 3));
    hasSource = source != nullptr;
    return source.get();
}

void ThreadSave_cls::Resample() {
    const int32_t stride = alpha == 1 ? 4 : 3;
    unsigned char* out = rgb.get();
    for (int32_t i = 0; i < height; ++i) {
        for (int32_t j = 0; j < width; ++j, out += 3) {
            const SourceRect r = ResampleRect(j, i, width, height, sourceWidth, sourceHeight);
            for (int32_t k = 0; k < 3; ++k)
                out[k] = ByteAverage(source.get(), sourceWidth, sourceHeight, stride, k, r);
        }
    }
}

void ThreadSave_cls::ApplyOverlay(unsigned char* alphaValues) {
    const unsigned char* over = overlayPixels.get();
    const int64_t pixels = static_cast<int64_t>(width) * height;
    if (overlayMode == 0) {
        for (int64_t p = 0; p < pixels; ++p) {
            Blend(rgb.get() + p * 3, over + p * 4);
            // The overlay stays visible in the saved alpha: at least its own coverage.
            if (alphaValues) alphaValues[p] = std::max(alphaValues[p], over[p * 4 + 3]);
        }
    } else if (overlayMode == 1) {
        // Side-by-side stereo: the overlay, halved in width, over each eye's half.
        for (int32_t i = 0; i < height; ++i) {
            // At width 8, overlay columns 0, 2, 4 and 6 land on columns 0 to 3 and again on 4 to
            // 7. This mode does not raise the saved alpha.
            for (int32_t j = 0; j < width; j += 2) {
                const unsigned char* o = over + (static_cast<int64_t>(i) * width + j) * 4;
                unsigned char* row = rgb.get() + static_cast<int64_t>(i) * width * 3;
                Blend(row + (j / 2) * 3, o);
                Blend(row + (j / 2 + width / 2) * 3, o);
            }
        }
    }
}

bool ThreadSave_cls::SaveImage(unsigned char* alphaValues) {
    // The `true` here and in SetAlpha means wxImage borrows the memory and does not free it; the
    // buffers must outlive `image`.
    wxImage image(width, height, rgb.get(), true);
    if (!image.IsOk()) return false;
    if (alphaValues) image.SetAlpha(alphaValues, true);
    if (!std::filesystem::path(path).has_extension()) path += ".png";
    // Rows are stored bottom-up, so the picture is mirrored vertically. The quality option goes on
    // the mirrored copy because that is the one saved.
    wxImage flipped = image.Mirror(false);
    flipped.SetOption(wxIMAGE_OPTION_QUALITY, jpegQuality);

    wxLogNull quiet;  // a failure is logged once, below, not as a box from this thread
    if (flipped.SaveFile(wxString::FromUTF8(path))) return true;
    const std::string retry = RetryImagePath(path);
    const bool retried = flipped.SaveFile(wxString::FromUTF8(retry));
    std::string line = "Image save failed: Tried to save in another name, " +
                       std::filesystem::path(retry).stem().string();
    if (!retried) line += ", but failed";
    // Logged even when the retry succeeds, since the file then has another name; the return value
    // tells whether one was written.
    commandpost::PostLog(line);
    return retried;
}

wxThread::ExitCode ThreadSave_cls::Entry() {
    bool written = false;
    // An RGB buffer that no read filled (its source missing) is not written either.
    const bool filled = rgb && (hasSource || (alpha != 1 && sourceWidth == 0));
    // A directly filled RGB buffer is accepted only without alpha, because alpha values come from
    // the source's fourth byte.
    if (!filled) {
        std::printf("Image Save Skipped!!\n");
        std::fflush(stdout);
    } else {
        if (hasSource) Resample();
        std::unique_ptr<unsigned char[]> alphaValues;
        if (alpha == 1) {
            alphaValues = AllocateBytes(static_cast<int64_t>(width) * height);
            // If this allocation fails, the picture is saved without alpha and its colours stay as
            // resampled.
            if (alphaValues) {
                unsigned char* a = alphaValues.get();
                unsigned char* c = rgb.get();
                for (int32_t i = 0; i < height; ++i) {
                    for (int32_t j = 0; j < width; ++j, ++a, c += 3) {
                        const SourceRect r = ResampleRect(j, i, width, height, sourceWidth, sourceHeight);
                        *a = ByteAverage(source.get(), sourceWidth, sourceHeight, 4, 3, r);
                        // Un-premultiplied; a transparent pixel keeps 0 and saturates the rest.
                        const float af = *a == 0 ? 1.0f : static_cast<float>(*a);
                        // For example, colour 64 at alpha 128 becomes 127; the cap keeps larger
                        // quotients within a byte.
                        for (int k = 0; k < 3; ++k)
                            c[k] = static_cast<unsigned char>(std::min(255.0f, c[k] / (af / 255.0f)));
                    }
                }
            }
        }
        // Blended after the division by alpha, so the overlay's own colours are not scaled by it.
        if (overlay) ApplyOverlay(alphaValues.get());
        written = SaveImage(alphaValues.get());
    }
    rgb.reset();
    overlayPixels.reset();
    source.reset();
    if (!written && settings) ++settings->failedWrites;
    done->store(true, std::memory_order_release);
    return 0;
}
