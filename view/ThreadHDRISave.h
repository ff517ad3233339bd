#pragma once
// The OpenEXR writer: one float frame (colour, or the depth texture turned into eye
// distance) resampled to the output size and written as half or float scan lines.
// Depth becomes the positive eye distance from elements 14 (A) and 10 (B) of the saved
// projection matrix: -A / (1 - 2d - B) in perspective, -(2d - 1 - A) / B when orthographic.
#include <wx/thread.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

class ImageSaveSettings;

class ThreadHDRISave_cls : public wxThread {
public:
    ThreadHDRISave_cls();

    // Takes the source buffer (sw x sh pixels of `channels` floats, rows bottom-up) and
    // creates the thread. False when the thread cannot be created (the buffer is freed with
    // the object, which the caller deletes).
    bool Start(std::atomic<bool>* doneFlag, const std::string& filePath, std::unique_ptr<float[]> sourceBuffer,
               int32_t sw, int32_t sh, int32_t w, int32_t h, int32_t channelCount, int32_t exrDepth,
               int32_t exrCompression, float depthA, float depthB, bool depthOrthographic = false);
    // The request alone, without a thread (Write then does the work on the caller's thread).
    void SetRequest(std::atomic<bool>* doneFlag, const std::string& filePath, std::unique_ptr<float[]> sourceBuffer,
                    int32_t sw, int32_t sh, int32_t w, int32_t h, int32_t channelCount, int32_t exrDepth,
                    int32_t exrCompression, float depthA, float depthB, bool depthOrthographic = false);
    // Where a failed write is counted; none by default.
    void CountFailuresIn(std::atomic<int32_t>* counter) { failures = counter; }

    // The work of Entry, callable without a thread: true when a file was written. A library
    // error is caught and logged.
    bool Write();

    bool WriteDepthHalf();
    bool WriteDepthFloat();
    bool WriteColourHalf();
    bool WriteColourFloat();

protected:
    ExitCode Entry() override;

private:
    float Sample(int32_t j, int32_t i, int32_t channel) const;
    float LinearDepth(float d) const;
    bool WriteScanLines(bool depth, bool half);

    std::atomic<bool>* done = nullptr;
    std::atomic<int32_t>* failures = nullptr;
    std::string path;  // UTF-8, handed to the library as it is
    std::unique_ptr<float[]> source;
    int32_t sourceWidth = 0, sourceHeight = 0;
    int32_t width = 0, height = 0;
    int32_t channels = 0;
    int32_t depthMode = 0;
    int32_t compression = 0;
    float depthTermA = 0.0f;
    float depthTermB = 0.0f;
    bool orthographic = false;  // element 15 of the saved projection is 1
};

// The OpenEXR library's worker count, set once from the processor count.
void InitExrThreadCount();
