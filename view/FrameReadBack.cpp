/*
 * Reads pictures back from the window or from a framebuffer's textures and sends them to the
 * clipboard or to image files. GL reads happen on the calling thread, which has the context; the
 * file work goes to a writer thread. A save waits for the current slot of its ring, puts a new
 * writer there, gives it the buffers and settings through Start, and launches it with RunWriter.
 * EXR paths branch off to float reads and a ring of their own. Window saves never wait for their
 * writer, while texture saves follow WaitsForWriters.
 */
#include "view/FrameReadBack.h"

#include <wx/bitmap.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/filedlg.h>
#include <wx/image.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>

#include "core/CommandPost.h"
#include "view/FrameBufferObject.h"
#include "view/GLProcAddress.h"
#include "view/ImageSaveSettings.h"
#include "view/ThreadHDRISave.h"
#include "view/ThreadSave.h"
#include "widgets/FileDialogEX.h"

namespace {

bool FolderExists(const std::string& path) {
    std::filesystem::path folder = std::filesystem::path(path).parent_path();
    // A bare file name such as "a.png" has no parent, so the current folder is tested.
    if (folder.empty()) folder = ".";
    std::error_code error;
    // The error_code overload reports a failed query as false instead of throwing.
    return std::filesystem::is_directory(folder, error);
}

// Copies the bound texture's level 0 into `destination` through a pixel-pack buffer.
void ReadTextureThroughPackBuffer(GLenum format, GLenum type, void* destination, size_t bytes) {
    const glproc::GLEntryPoints& gl = glproc::SharedEntryPoints();
    // If even one buffer function is absent, the texture is read straight into the destination.
    if (!gl.GenBuffers || !gl.BindBuffer || !gl.BufferData || !gl.MapBuffer || !gl.UnmapBuffer ||
        !gl.DeleteBuffers) {
        glGetTexImage(GL_TEXTURE_2D, 0, format, type, destination);
        return;
    }
    GLuint buffer = 0;
    gl.GenBuffers(1, &buffer);
    gl.BindBuffer(GL_PIXEL_PACK_BUFFER, buffer);
    gl.BufferData(GL_PIXEL_PACK_BUFFER, static_cast<GLsizeiptr>(bytes), nullptr, GL_STREAM_READ);
    // With a pack buffer bound, the last argument is an offset into it, so null means its start.
    glGetTexImage(GL_TEXTURE_2D, 0, format, type, nullptr);
    if (const void* mapped = gl.MapBuffer(GL_PIXEL_PACK_BUFFER, GL_READ_ONLY)) {
        std::memcpy(destination, mapped, bytes);
        gl.UnmapBuffer(GL_PIXEL_PACK_BUFFER);
    }
    // Unbound so that later reads take their pointers as client memory again.
    gl.BindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    gl.DeleteBuffers(1, &buffer);
}

// A writer that could not start refuses its request; the program goes on.
template <typename Writer>
bool RefuseWriter(Writer* writer) {
    delete writer;
    commandpost::PostLog("Image save: Can't create thread");
    return false;
}

// The writer runs in the current slot of `ring`; true when it runs.
bool RunWriter(SaveSlotRing& ring, wxThread* writer, bool waitForWriter) {
    // Comes before Run because the thread may finish before Run returns, and a later mark could
    // hide that it is done.
    ring.MarkCurrentInUse();
    if (writer->Run() != wxTHREAD_NO_ERROR) {
        delete writer;
        // No thread will signal this slot, so it is marked done here; otherwise a later wait on it
        // would have nothing to end it.
        ring.done[ring.currentSlot].store(true);
        ++TheImageSaveSettings().failedWrites;
        commandpost::PostLog("Image save: Can't create thread");
        ring.FinishRequest(false);
        return false;
    }
    ring.FinishRequest(waitForWriter);
    return true;
}

}  // namespace

// True does not prove that a picture was copied: an empty size or a failed allocation returns it
// as well.
bool CopyViewToClipboard(int32_t width, int32_t height) {
    const int32_t w = WindowReadWidth(width);
    if (w <= 0 || height <= 0) return true;
    // Uses malloc because wxImage takes over the buffer and releases it with free.
    auto* pixels = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(w) * height * 3));
    if (!pixels) return true;
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, height, GL_RGB, GL_UNSIGNED_BYTE, pixels);
    wxImage image(w, height, pixels);  // takes the buffer
    // GL delivers the bottom row first and wxImage expects the top one, so the picture is flipped
    // vertically.
    wxBitmap bitmap(image.Mirror(false));
    wxTheClipboard->Open();
    // The clipboard takes ownership of the data object, so it is not deleted here.
    wxTheClipboard->SetData(new wxBitmapDataObject(bitmap));
    wxTheClipboard->Close();
    return true;
}

bool IsExrPath(const std::string& path) {
    const std::string extension = std::filesystem::path(path).extension().string();
    // Only these two spellings count; "a.Exr" is treated as an ordinary image.
    return extension == ".exr" || extension == ".EXR";
}

bool CanWriteImage(const std::string& path) {
    if (IsExrPath(path)) return true;
    const std::string extension = std::filesystem::path(path).extension().string();
    // No extension: the writer appends ".png".
    if (extension.size() <= 1) return true;
    // The dot is cut off, so "shot.png" looks for a handler of "png".
    return wxImage::FindHandler(wxString::FromUTF8(extension.substr(1)), wxBITMAP_TYPE_ANY) != nullptr;
}

wxString UnwritableImageText(const std::string& path) {
    return _("This image format can not be saved: ") +
           wxString::FromUTF8(std::filesystem::path(path).filename().string());
}

bool ImageSaveSettings::SaveViewToFile(int32_t width, int32_t height, const std::string& path) {
    const int32_t w = WindowReadWidth(width);
    if (IsExrPath(path)) return SaveViewToEXR(w, height, path);
    // The wait must come before the slot's thread pointer and done flag are given to the new
    // writer.
    imageRing.WaitCurrentSlot();
    if (!FolderExists(path)) return false;
    auto* writer = new ThreadSave_cls;
    imageRing.threads[imageRing.currentSlot] = writer;
    if (!writer->Start(&imageRing.done[imageRing.currentSlot], this, w, height, path, 0, false, 0))
        return RefuseWriter(writer);
    if (unsigned char* rgb = writer->RGBBuffer()) {
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, w, height, GL_RGB, GL_UNSIGNED_BYTE, rgb);
    }
    // A still image never waits for its writer.
    return RunWriter(imageRing, writer, false);
}

bool ImageSaveSettings::SaveViewToEXR(int32_t width, int32_t height, const std::string& path) {
    if (!FolderExists(path) || width <= 0 || height <= 0) return false;
    // The cast makes the product 64-bit on 64-bit builds: 30000 x 30000 x 3 is 2.7 billion, beyond
    // int32_t.
    const size_t values = static_cast<size_t>(width) * height * 3;
    std::unique_ptr<float[]> buffer(new (std::nothrow) float[values]);
    if (!buffer) {
        ++failedWrites;
        commandpost::PostLog("EXR save failed: no memory for " + path);
        return false;
    }
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // The pixels go into a buffer of this call's own, so the read needs no slot and precedes the
    // wait. Start then takes the buffer over.
    glReadPixels(0, 0, width, height, GL_RGB, GL_FLOAT, buffer.get());
    exrRing.WaitCurrentSlot();
    auto* writer = new ThreadHDRISave_cls;
    exrRing.threads[exrRing.currentSlot] = writer;
    writer->CountFailuresIn(&failedWrites);
    // The size is passed twice, as source and as output, so a window picture keeps its size.
    if (!writer->Start(&exrRing.done[exrRing.currentSlot], path, std::move(buffer), width, height, width, height, 3,
                       static_cast<int32_t>(ImageExrDepth.value), static_cast<int32_t>(ImageExrCompress.value),
                       depthTermA, depthTermB, depthOrthographic))
        return RefuseWriter(writer);
    // A still image never waits for its writer.
    return RunWriter(exrRing, writer, false);
}

bool ImageSaveSettings::AskImagePath(const std::string& defaultPath) {
    // The dialog's settings are static and shared, so a second request is turned away while it is
    // open.
    if (FileDialogEX::InUse()) return false;
    FileDialogEX::SetMessage(_("Select a image file to save"));
    FileDialogEX::SetWildcard("IMAGE");
    FileDialogEX::SetStyle(wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    // "None" offers "snapshot.png" with no folder; an empty default sets nothing and leaves the
    // dialog's path as it is.
    if (defaultPath == "None") FileDialogEX::SetDirAndName(wxString(), "snapshot.png");
    else if (!defaultPath.empty()) FileDialogEX::SetPath(wxString::FromUTF8(defaultPath));
    const int result = FileDialogEX::ShowModal();
    // Restored before the result is tested, so a cancelled save also leaves the dialog set for
    // opening.
    FileDialogEX::SetStyle(wxFD_OPEN);
    if (result != wxID_OK) return false;
    lastStillPath = FileDialogEX::GetPath().utf8_string();
    return true;
}

bool SaveTextureToImage(FrameBufferObject* fbo, FrameBufferObject* overlay, int32_t width, int32_t height,
                        const std::string& path, int32_t alpha, uint8_t overlayMode, bool depth) {
    if (!FolderExists(path)) return false;
    if (IsExrPath(path))
        return SaveTextureToEXR(fbo, width, height, path, alpha == 1 ? 4 : 3, depth);

    ImageSaveSettings& settings = TheImageSaveSettings();
    SaveSlotRing& ring = settings.imageRing;
    ring.WaitCurrentSlot();
    const int32_t sw = fbo->CreatedWidth(), sh = fbo->CreatedHeight();
    auto* writer = new ThreadSave_cls;
    ring.threads[ring.currentSlot] = writer;
    if (!writer->Start(&ring.done[ring.currentSlot], &settings, width, height, path, alpha, overlay != nullptr,
                       overlayMode))
        return RefuseWriter(writer);

    glEnable(GL_TEXTURE_2D);
    // Rows must be packed without gaps: 5 RGB pixels take 15 bytes, but the default alignment of 4
    // would write 16 and run past a tightly sized buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // The overlay target is made at the output size; another size is not read.
    if (writer->HasOverlay() && overlay->CreatedWidth() == width && overlay->CreatedHeight() == height) {
        glBindTexture(GL_TEXTURE_2D, overlay->ColorTexture());
        ReadTextureThroughPackBuffer(GL_RGBA, GL_UNSIGNED_BYTE, writer->OverlayBuffer(),
                                     static_cast<size_t>(width) * height * 4);
    }
    glBindTexture(GL_TEXTURE_2D, fbo->ColorTexture());
    // A picture without alpha at the target's own size goes straight into the writer's RGB buffer.
    // With alpha, or when a 1920 x 1080 target is saved as 960 x 540, the full source is read and
    // the conversion is left to the writer.
    if (alpha != 1 && sw == width && sh == height) {
        if (unsigned char* rgb = writer->RGBBuffer()) {
            glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, rgb);
        } else {
            std::printf("*pBuffer == NULL\n");
        }
    } else if (unsigned char* source = writer->AllocateSource(sw, sh)) {
        ReadTextureThroughPackBuffer(alpha == 1 ? GL_RGBA : GL_RGB, GL_UNSIGNED_BYTE, source,
                                     static_cast<size_t>(sw) * sh * (alpha == 1 ? 4 : 3));
    } else {
        std::printf("*pBufferSRC == NULL\n");
    }
    std::fflush(stdout);
    glBindTexture(GL_TEXTURE_2D, 0);
    const bool running = RunWriter(ring, writer, settings.WaitsForWriters());
    glDisable(GL_TEXTURE_2D);
    return running;
}

// Does not check the folder itself; SaveTextureToImage does so before calling.
bool SaveTextureToEXR(FrameBufferObject* fbo, int32_t width, int32_t height, const std::string& path,
                      int32_t channels, bool depth) {
    ImageSaveSettings& settings = TheImageSaveSettings();
    const int32_t sw = fbo->CreatedWidth(), sh = fbo->CreatedHeight();
    if (depth) {
        if (fbo->DepthTexture() == 0) {
            // Nothing to read: the target was made without a depth texture.
            ++settings.failedWrites;
            commandpost::PostLog("Depth save failed: the view has no depth texture. " + path);
            return false;
        }
        // Depth is one value per pixel, whatever channel count was asked for.
        channels = 1;
    }
    // Sized by the target, not by the output, because glGetTexImage returns the whole texture.
    const size_t values = static_cast<size_t>(sw) * sh * channels;
    // A target that was never made has size 0 and gets no buffer, so it is refused below like a
    // failed allocation.
    std::unique_ptr<float[]> buffer(values ? new (std::nothrow) float[values] : nullptr);
    if (!buffer) {
        ++settings.failedWrites;
        commandpost::PostLog("EXR save failed: no memory for " + path);
        return false;
    }
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glBindTexture(GL_TEXTURE_2D, depth ? fbo->DepthTexture() : fbo->ColorTexture());
    glGetTexImage(GL_TEXTURE_2D, 0, depth ? GL_DEPTH_COMPONENT : channels == 4 ? GL_RGBA : GL_RGB, GL_FLOAT,
                  buffer.get());
    glBindTexture(GL_TEXTURE_2D, 0);

    SaveSlotRing& ring = settings.exrRing;
    ring.WaitCurrentSlot();
    auto* writer = new ThreadHDRISave_cls;
    ring.threads[ring.currentSlot] = writer;
    writer->CountFailuresIn(&settings.failedWrites);
    if (!writer->Start(&ring.done[ring.currentSlot], path, std::move(buffer), sw, sh, width, height, channels,
                       static_cast<int32_t>(settings.ImageExrDepth.value),
                       static_cast<int32_t>(settings.ImageExrCompress.value), settings.depthTermA,
                       settings.depthTermB, settings.depthOrthographic))
        return RefuseWriter(writer);
    return RunWriter(ring, writer, settings.WaitsForWriters());
}
