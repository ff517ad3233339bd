#pragma once
// The image output settings, written as bare lines in both settings files, and the two rings
// of writer threads that image saves go through.
#include <atomic>
#include <cstdint>
#include <string>

#include "core/ConfItem.h"
#include "core/ConfItemGroup.h"

class wxThread;

// Four slots of one kind of writer. The GUI thread starts writers and polls their done flags;
// a writer sets its flag as its last action, which publishes its finished work.
struct SaveSlotRing {
    static constexpr int kSlots = 4;

    int32_t currentSlot = 0;
    std::atomic<bool> done[kSlots] = {};
    bool inUse[kSlots] = {};
    // The writers started last in each slot; detached threads, never reached through these
    // once they run.
    wxThread* threads[kSlots] = {};

    // Waits (3 ms steps) for the previous writer of the current slot and frees the slot.
    void WaitCurrentSlot();
    // Marks the current slot taken just before its writer runs.
    void MarkCurrentInUse();
    // Waits for the writer of the current slot when `waitForWriter`, then moves on.
    void FinishRequest(bool waitForWriter);
    // Waits for every started writer (a run's end counts what they wrote).
    void WaitAll();
};

class ImageSaveSettings {
public:
    ImageSaveSettings();

    ConfItemGroup Group;
    ConfItemINT_cls ImageJpegQuality;
    ConfItemINT_cls ImagePngLevel;
    ConfItemUINT_cls ImagePngFilter;
    ConfItemUINT_cls ImageMultiThrad;
    ConfItemUINT_cls ImageExrDepth;
    ConfItemUINT_cls ImageExrCompress;

    // Elements 14 and 10 of the projection matrix of the frame being saved.
    float depthTermA = 0.0f;
    float depthTermB = 0.0f;
    // Element 15 of that matrix is 1: depth is linear in the buffer.
    bool depthOrthographic = false;

    SaveSlotRing imageRing;
    SaveSlotRing exrRing;

    // UTF-8; chosen last in the still-image file dialog.
    std::string lastStillPath;

    // Writers whose file could not be written (nothing to write, or the save and its retry
    // failed). A run reads it at its start and end.
    std::atomic<int32_t> failedWrites{0};

    // Still image of the window's back buffer (GL context current): false when the folder
    // of `path` does not exist or no writer could start.
    bool SaveViewToFile(int32_t width, int32_t height, const std::string& path);
    // The window's back buffer as RGB floats to an OpenEXR writer (the still image's "exr").
    bool SaveViewToEXR(int32_t width, int32_t height, const std::string& path);
    // The still-image file dialog; true with the chosen path in lastStillPath.
    bool AskImagePath(const std::string& defaultPath);

    bool WaitsForWriters() const { return ImageMultiThrad.value == 0; }
};

// The program's one set, made when first asked for.
ImageSaveSettings& TheImageSaveSettings();
