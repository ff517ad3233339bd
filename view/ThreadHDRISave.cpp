/*
 * A float frame is box-averaged to the output size and written as an OpenEXR file, either on a
 * detached thread or on the caller's. The request is stored first; Write then picks a writer by
 * channel count (1 is depth, 3 or 4 colour) and by depth mode (0 half, otherwise float). Each
 * writer turns the bottom-up rows over in its own buffers before handing them to the library.
 * Entry wraps Write, frees the source, counts a failure and raises the done flag last.
 */
#include "view/ThreadHDRISave.h"

#include <ImfChannelList.h>
#include <ImfFrameBuffer.h>
#include <ImfHeader.h>
#include <ImfOutputFile.h>
#include <ImfRgbaFile.h>
#include <ImfThreading.h>
#include <Imath/half.h>

#include <exception>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

#include "core/CommandPost.h"
#include "core/ThreadCount.h"
#include "view/ImageResample.h"

namespace {

// Any code outside 0 to 3 gives an uncompressed file rather than an error.
Imf::Compression ExrCompression(int32_t code) {
    switch (code) {
        case 0: return Imf::ZIP_COMPRESSION;
        case 1: return Imf::PIZ_COMPRESSION;
        case 2: return Imf::RLE_COMPRESSION;
        case 3: return Imf::PXR24_COMPRESSION;
        default: return Imf::NO_COMPRESSION;
    }
}

}  // namespace

void InitExrThreadCount() {
    static std::once_flag once;
    // Runs once even when several requests arrive together. hardware_concurrency may return 0 when
    // the count is unknown, and then one worker is used.
    std::call_once(once, [] {
        int32_t count = ProcessorCount.load();
        if (count <= 0) count = static_cast<int32_t>(std::thread::hardware_concurrency());
        Imf::setGlobalThreadCount(count > 0 ? count : 1);
    });
}

// A detached wxThread deletes itself when Entry ends, so the object must come from new and must
// not be touched once it runs.
ThreadHDRISave_cls::ThreadHDRISave_cls() : wxThread(wxTHREAD_DETACHED) {}

void ThreadHDRISave_cls::SetRequest(std::atomic<bool>* doneFlag, const std::string& filePath,
                               std::unique_ptr<float[]> sourceBuffer, int32_t sw, int32_t sh, int32_t w, int32_t h,
                               int32_t channelCount, int32_t exrDepth, int32_t exrCompression, float depthA,
                               float depthB, bool depthOrthographic) {
    done = doneFlag;
    path = filePath;
    source = std::move(sourceBuffer);
    sourceWidth = sw;
    sourceHeight = sh;
    width = w;
    height = h;
    channels = channelCount;
    depthMode = exrDepth;
    compression = exrCompression;
    depthTermA = depthA;
    depthTermB = depthB;
    orthographic = depthOrthographic;
    InitExrThreadCount();
}

bool ThreadHDRISave_cls::Start(std::atomic<bool>* doneFlag, const std::string& filePath,
                               std::unique_ptr<float[]> sourceBuffer, int32_t sw, int32_t sh, int32_t w, int32_t h,
                               int32_t channelCount, int32_t exrDepth, int32_t exrCompression, float depthA,
                               float depthB, bool depthOrthographic) {
    // The whole request is in place before the thread is created, so Entry never sees a
    // half-filled one.
    SetRequest(doneFlag, filePath, std::move(sourceBuffer), sw, sh, w, h, channelCount, exrDepth, exrCompression,
               depthA, depthB, depthOrthographic);
    return Create() == wxTHREAD_NO_ERROR;
}

float ThreadHDRISave_cls::Sample(int32_t j, int32_t i, int32_t channel) const {
    const SourceRect r = ResampleRect(j, i, width, height, sourceWidth, sourceHeight);
    return static_cast<float>(BoxAverage(source.get(), sourceWidth, sourceHeight, channels, channel, r));
}

// Takes a window depth d from 0 to 1. With near 1 and far 3 in perspective, A is -3 and B is -2: d
// = 0 gives 3 / 3 = 1 and d = 1 gives 3 / 1 = 3. The orthographic terms for the same range are A =
// -2 and B = -1, which also give 1 and 3.
float ThreadHDRISave_cls::LinearDepth(float d) const {
    const double a = depthTermA, b = depthTermB;
    if (orthographic) return static_cast<float>(-(2.0 * d - 1.0 - a) / b);
    return static_cast<float>(-(a / (1.0 - 2.0 * d - b)));
}

// Depth writers (one "Y" channel) and the float colour writer: one array per channel.
bool ThreadHDRISave_cls::WriteScanLines(bool depth, bool half) {
    static const char* const kColourNames[4] = {"R", "G", "B", "A"};
    const int32_t count = depth ? 1 : channels;
    const size_t pixels = static_cast<size_t>(width) * height;
    // Only the set of the chosen type gets channels; the other stays empty and must not be
    // indexed.
    std::vector<std::vector<float>> floats(half ? 0 : count);
    std::vector<std::vector<Imath::half>> halves(half ? count : 0);
    for (int32_t k = 0; k < count; ++k) {
        if (half) halves[k].resize(pixels);
        else floats[k].resize(pixels);
    }
    for (int32_t i = 0; i < height; ++i) {
        // The first scan line of the file is the top of the picture.
        const size_t line = static_cast<size_t>(height - 1 - i) * width;
        for (int32_t j = 0; j < width; ++j) {
            for (int32_t k = 0; k < count; ++k) {
                // Depth is averaged as stored and converted afterwards, so the result is the
                // distance of the mean depth, not the mean of the distances.
                float value = Sample(j, i, k);
                if (depth) value = LinearDepth(value);
                if (half) halves[k][line + j] = Imath::half(value);
                else floats[k][line + j] = value;
            }
        }
    }

    Imf::Header header(width, height, 1.0f, Imath::V2f(0.0f, 0.0f), 1.0f, Imf::INCREASING_Y,
                       ExrCompression(compression));
    Imf::FrameBuffer frame;
    const Imf::PixelType type = half ? Imf::HALF : Imf::FLOAT;
    const size_t valueSize = half ? sizeof(Imath::half) : sizeof(float);
    for (int32_t k = 0; k < count; ++k) {
        const char* name = depth ? "Y" : kColourNames[k];
        // The library matches file channels to memory slices by name, so both inserts must use the
        // same one.
        header.channels().insert(name, Imf::Channel(type, 1, 1, false));
        // The slices keep raw pointers into these arrays, which must not be resized or freed
        // before writePixels returns.
        char* base = half ? reinterpret_cast<char*>(halves[k].data()) : reinterpret_cast<char*>(floats[k].data());
        // Strides are in bytes: a half image 100 pixels wide steps 2 per pixel and 200 per line.
        frame.insert(name, Imf::Slice(type, base, valueSize, valueSize * width, 1, 1, 0.0));
    }
    // Opening or writing reports errors by exception; Write catches them and returns false.
    Imf::OutputFile file(path.c_str(), header, Imf::globalThreadCount());
    file.setFrameBuffer(frame);
    file.writePixels(height);
    return true;
}

bool ThreadHDRISave_cls::WriteDepthHalf() { return WriteScanLines(true, true); }
bool ThreadHDRISave_cls::WriteDepthFloat() { return WriteScanLines(true, false); }
bool ThreadHDRISave_cls::WriteColourFloat() { return WriteScanLines(false, false); }

// Uses the library's RGBA interface, which takes interleaved half pixels instead of one array per
// channel.
bool ThreadHDRISave_cls::WriteColourHalf() {
    const size_t pixels = static_cast<size_t>(width) * height;
    std::vector<Imf::Rgba> image(pixels);
    for (int32_t i = 0; i < height; ++i) {
        Imf::Rgba* line = image.data() + static_cast<size_t>(height - 1 - i) * width;
        for (int32_t j = 0; j < width; ++j) {
            line[j].r = Sample(j, i, 0);
            line[j].g = Sample(j, i, 1);
            line[j].b = Sample(j, i, 2);
            // A three-channel source has no fourth value to sample; the opaque 1 only fills the
            // struct, since WRITE_RGB leaves alpha out of the file.
            line[j].a = channels == 4 ? Imath::half(Sample(j, i, 3)) : Imath::half(1.0f);
        }
    }
    Imf::RgbaOutputFile file(path.c_str(), width, height, channels == 4 ? Imf::WRITE_RGBA : Imf::WRITE_RGB, 1.0f,
                             Imath::V2f(0.0f, 0.0f), 1.0f, Imf::INCREASING_Y, ExrCompression(compression),
                             Imf::globalThreadCount());
    // These strides count pixels, not bytes as in the slices of WriteScanLines.
    file.setFrameBuffer(image.data(), 1, width);
    file.writePixels(height);
    return true;
}

bool ThreadHDRISave_cls::Write() {
    // An empty request or an unsupported channel count, such as 2, returns false without a log
    // line; only exceptions are logged.
    if (!source || width <= 0 || height <= 0 || sourceWidth <= 0 || sourceHeight <= 0) return false;
    try {
        if (channels == 1) return depthMode == 0 ? WriteDepthHalf() : WriteDepthFloat();
        if (channels == 3 || channels == 4) return depthMode == 0 ? WriteColourHalf() : WriteColourFloat();
    } catch (const std::exception& e) {
        commandpost::PostLog("EXR save failed: " + path + ": " + e.what());
    } catch (...) {
        commandpost::PostLog("EXR save failed: " + path);
    }
    return false;
}

wxThread::ExitCode ThreadHDRISave_cls::Entry() {
    const bool written = Write();
    // The frame's memory is released before completion is announced.
    source.reset();
    if (!written && failures) ++*failures;
    // Comes last, with release order, so a thread that reads the flag with acquire order also sees
    // the failure count. `done` must be set before Entry runs; Write alone does not use it.
    done->store(true, std::memory_order_release);
    return 0;
}
