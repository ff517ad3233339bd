/*
 * Limits image saves to four writers at once per ring: a save waits for its slot, marks it taken,
 * starts its writer and moves on, so a fifth save waits for the first one's writer.
 */
#include "view/ImageSaveSettings.h"

#include <chrono>
#include <thread>

namespace {

// The acquire load pairs with the writer's store, so what the writer did is visible once this
// returns.
void WaitForFlag(const std::atomic<bool>& flag) {
    while (!flag.load(std::memory_order_acquire)) std::this_thread::sleep_for(std::chrono::milliseconds(3));
}

}  // namespace

void SaveSlotRing::WaitCurrentSlot() {
    const int32_t s = currentSlot;
    if (!inUse[s]) return;
    WaitForFlag(done[s]);
    inUse[s] = false;
    done[s].store(false);
}

void SaveSlotRing::MarkCurrentInUse() {
    inUse[currentSlot] = true;
    done[currentSlot].store(false);
}

void SaveSlotRing::FinishRequest(bool waitForWriter) {
    if (waitForWriter) WaitForFlag(done[currentSlot]);
    currentSlot = currentSlot == kSlots - 1 ? 0 : currentSlot + 1;
}

void SaveSlotRing::WaitAll() {
    // The slots stay marked in use with done set, so a later wait on them returns at once.
    for (int s = 0; s < kSlots; ++s)
        if (inUse[s]) WaitForFlag(done[s]);
}

ImageSaveSettings::ImageSaveSettings() : Group("", true) {
    Group.Add(ImageJpegQuality, "ImageJpegQuality=", "95");
    Group.Add(ImagePngLevel, "ImagePngLevel=", "1");
    Group.Add(ImagePngFilter, "ImagePngFilter=", "0");
    Group.Add(ImageMultiThrad, "ImageMultiThrad=", "1");
    Group.Add(ImageExrDepth, "ImageExrDepth=", "0");
    Group.Add(ImageExrCompress, "ImageExrCompress=", "0");
}

ImageSaveSettings& TheImageSaveSettings() {
    static ImageSaveSettings settings;
    return settings;
}
