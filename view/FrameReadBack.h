#pragma once
// Turning a drawn frame into an image: the window to the clipboard, the window to a file,
// and a sequence frame from a frame-buffer texture (8-bit or OpenEXR). GUI thread only, with
// the views' GL context current; the pixels are read here and written by writer threads.
#include <cstdint>
#include <string>

class FrameBufferObject;
class wxString;

// Copies the window's back buffer (width cut to a multiple of 8) to the clipboard.
bool CopyViewToClipboard(int32_t width, int32_t height);

// One frame of `fbo` saved at W x H to `path` ("exr"/"EXR" go to OpenEXR). False when the
// folder does not exist or no writer could start.
bool SaveTextureToImage(FrameBufferObject* fbo, FrameBufferObject* overlay, int32_t width, int32_t height,
                        const std::string& path, int32_t alpha, uint8_t overlayMode, bool depth);

// The colour (3 or 4 channels) or depth texture of `fbo` as floats to an OpenEXR writer.
// False when there is nothing to read (no depth texture) or no writer could start.
bool SaveTextureToEXR(FrameBufferObject* fbo, int32_t width, int32_t height, const std::string& path,
                      int32_t channels, bool depth);

// The width a window read uses: cut to a multiple of 8.
// "exr" or "EXR": the path goes to the OpenEXR writer.
bool IsExrPath(const std::string& path);
// A file of this name can be written: OpenEXR, no extension (".png" is added), or an
// extension an image handler of the toolkit is registered for.
bool CanWriteImage(const std::string& path);

// The message refusing a name CanWriteImage refuses.
wxString UnwritableImageText(const std::string& path);

inline int32_t WindowReadWidth(int32_t width) { return width - width % 8; }
