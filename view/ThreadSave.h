#pragma once
// The 8-bit image writer: one save request and the thread that does it. The GUI thread
// starts it (buffers allocated), reads the frame's pixels into its buffers and runs it; the
// thread resamples, applies alpha and overlay, flips the rows and saves through the
// toolkit's handlers, chosen by the file's extension.
#include <wx/thread.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

class ImageSaveSettings;

class ThreadSave_cls : public wxThread {
public:
    ThreadSave_cls();

    // Stores the request and allocates the RGB (and overlay) buffers, then creates the
    // thread. False when the thread cannot be created: nothing is started, the caller
    // deletes the object and refuses the request.
    bool Start(std::atomic<bool>* doneFlag, ImageSaveSettings* settings, int32_t width, int32_t height,
               const std::string& path, int32_t alpha, bool overlay, uint8_t overlayMode);

    // W x H x 3 bytes, rows bottom-up; null when it could not be allocated.
    unsigned char* RGBBuffer() { return rgb.get(); }
    // W x H x 4 bytes (R, G, B, A); null without overlay.
    unsigned char* OverlayBuffer() { return overlayPixels.get(); }
    // A texture of sw x sh to be resampled (4 bytes per pixel with alpha, else 3); null when
    // it could not be allocated.
    unsigned char* AllocateSource(int32_t sw, int32_t sh);

    bool HasOverlay() const { return overlay; }

protected:
    ExitCode Entry() override;

private:
    void Resample();
    void ApplyOverlay(unsigned char* alphaValues);
    bool SaveImage(unsigned char* alphaValues);

    std::atomic<bool>* done = nullptr;
    ImageSaveSettings* settings = nullptr;
    std::unique_ptr<unsigned char[]> rgb;
    std::unique_ptr<unsigned char[]> source;
    std::unique_ptr<unsigned char[]> overlayPixels;
    bool hasSource = false;
    int32_t alpha = 0;
    bool overlay = false;
    uint8_t overlayMode = 0;
    int32_t width = 0, height = 0;
    int32_t sourceWidth = 0, sourceHeight = 0;
    int32_t jpegQuality = 95;
    std::string path;
};

// The name a failed save is retried under: "@" after the name part, same folder and
// extension.
std::string RetryImagePath(const std::string& path);
