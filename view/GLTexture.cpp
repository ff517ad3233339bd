/*
 * Puts picture files and bitmaps drawn at run time into GL 2D textures, and remembers the path and
 * settings of the last load. LoadFile asks NeedsReload whether anything changed, reads the image,
 * falls back to one white pixel and passes the result to Upload. A drawn texture takes the other
 * path: BeginDrawing, drawing into the returned context, then FinishDrawing. Uploading and
 * deleting need the GL context current. A copy takes the settings and path but no texture, while a
 * move takes the texture along.
 */
#include "view/GLTexture.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/log.h>

#include <utility>
#include <vector>

#include "core/FileUtil.h"
#include "view/ShaderProgram.h"

// These objects live on the heap behind references, so their destructors do not run at static
// destruction, when glDeleteTextures may have no context left.
GLTexture& WhiteTexture = *new GLTexture;
GLTexture& DefaultMaskTexture = *new GLTexture;
GLTexture& CheckerboardTexture = *new GLTexture;
GLTexture& FisheyeGridTexture = *new GLTexture;

namespace {

wxImage WhitePixel() {
    wxImage image(1, 1);
    image.SetRGB(0, 0, 255, 255, 255);
    return image;
}

}  // namespace

// A relative name is resolved against DefaultShaderBaseFolder(), an absolute one stays as it is.
// The existence test resolves each candidate the same way as the final result, so the path tested
// is the path returned.
wxString TextureFilePath(const std::string& name) {
    const auto inProgramFolder = [](const std::string& candidate) {
        wxFileName file(wxString::FromUTF8(candidate));
        if (file.IsRelative()) file.MakeAbsolute(wxString::FromUTF8(DefaultShaderBaseFolder()));
        return file.GetFullPath();
    };
    return inProgramFolder(PathToOpen(name, [&inProgramFolder](const std::string& candidate) {
        return PathIsThere(inProgramFolder(candidate).utf8_string());
    }));
}

// wxImage keeps colour and alpha in separate arrays; this interleaves them. Pixel 2 takes rgb[6]
// to rgb[8] and alpha[2] and fills rgba[8] to rgba[11]. Without alpha the pixel is opaque.
std::vector<unsigned char> ImageToRGBA(const wxImage& image) {
    const unsigned char* rgb = image.GetData();
    const unsigned char* alpha = image.HasAlpha() ? image.GetAlpha() : nullptr;
    const std::size_t pixels = static_cast<std::size_t>(image.GetWidth()) * image.GetHeight();
    std::vector<unsigned char> rgba(4 * pixels);
    for (std::size_t i = 0; i < pixels; ++i) {
        rgba[4 * i] = rgb[3 * i];
        rgba[4 * i + 1] = rgb[3 * i + 1];
        rgba[4 * i + 2] = rgb[3 * i + 2];
        rgba[4 * i + 3] = alpha ? alpha[i] : 255;
    }
    return rgba;
}

GLTexture::GLTexture() = default;

GLTexture::~GLTexture() { DeleteTexture(); }

GLTexture::GLTexture(const GLTexture& other) { *this = other; }

// Sharing the texture name would let two objects delete the same texture, so the copy ends with
// none and size 0. Its next LoadFile uploads afresh even for the same path.
GLTexture& GLTexture::operator=(const GLTexture& other) {
    if (this == &other) return *this;
    DeleteTexture();
    // The context goes before the bitmap that is selected into it.
    drawingContext_.reset();
    drawingBitmap_.reset();
    CopySettings(other);
    width_ = 0;
    height_ = 0;
    path_ = other.path_;
    return *this;
}

GLTexture::GLTexture(GLTexture&& other) noexcept { *this = std::move(other); }

GLTexture& GLTexture::operator=(GLTexture&& other) noexcept {
    if (this == &other) return *this;
    DeleteTexture();
    CopySettings(other);
    width_ = other.width_;
    height_ = other.height_;
    path_ = std::move(other.path_);
    // Leaving 0 behind keeps the source's destructor from deleting the texture that now belongs
    // here.
    name_ = std::exchange(other.name_, 0);
    drawingContext_ = std::move(other.drawingContext_);
    drawingBitmap_ = std::move(other.drawingBitmap_);
    other.path_.clear();
    return *this;
}

// The loaded values are copied beside the wanted ones, so a change not yet uploaded in the source
// still counts as a change in the copy.
void GLTexture::CopySettings(const GLTexture& other) {
    wrap = other.wrap;
    minFilter = other.minFilter;
    magFilter = other.magFilter;
    loadedWrap_ = other.loadedWrap_;
    loadedMinFilter_ = other.loadedMinFilter_;
    loadedMagFilter_ = other.loadedMagFilter_;
}

bool GLTexture::NeedsReload(const wxString& path) const {
    // A record without a texture (a copy, or after DeleteTexture) loads even an unchanged path.
    return path != path_ || minFilter != loadedMinFilter_ || magFilter != loadedMagFilter_ ||
           wrap != loadedWrap_ || (name_ == 0 && path != "NONE");
}

// Returns true only when the file itself was read and uploaded. False covers an unchanged record,
// "NONE" and the white fallback; in the unchanged case the caller's image is not touched.
bool GLTexture::LoadFile(const wxString& path, bool flip, wxImage& image) {
    if (!NeedsReload(path)) return false;
    if (path == "NONE") {
        image = WhitePixel();
        path_ = path;
        return false;
    }
    // Recorded even if the file then fails to load. With the path stored below, a missing file is
    // not read again on each call, only after a change of path or settings or once the texture is
    // deleted.
    loadedWrap_ = wrap;
    loadedMinFilter_ = minFilter;
    loadedMagFilter_ = magFilter;

    bool loaded = false;
    {
        wxLogNull quiet;  // a missing picture is no message box: it draws white
        loaded = image.LoadFile(path, wxBITMAP_TYPE_ANY);
    }
    if (loaded) {
        // A larger image would not upload and would leave the texture undefined.
        GLint maxSize = 0;
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
        loaded = image.GetWidth() <= maxSize && image.GetHeight() <= maxSize;
    }
    if (!loaded) image = WhitePixel();
    // Upload looks at alpha only, so a mask has to be turned into alpha first.
    if (image.HasMask() && !image.HasAlpha()) image.InitAlpha();  // masked pixels transparent

    // Mirror(false) swaps top and bottom: wxImage stores the top row first, while GL takes the
    // first row as the bottom. The caller's image stays unflipped.
    Upload(flip ? image.Mirror(false) : image);
    path_ = path;
    return loaded;
}

bool GLTexture::LoadFile(const wxString& path, bool flip) {
    wxImage scratch;
    return LoadFile(path, flip, scratch);
}

void GLTexture::Upload(const wxImage& image) {
    if (!image.IsOk()) return;
    // An existing name is reused, so holders of the name see the new picture.
    if (name_ == 0) glGenTextures(1, &name_);
    glBindTexture(GL_TEXTURE_2D, name_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    width_ = image.GetWidth();
    height_ = image.GetHeight();
    if (image.HasAlpha()) {
        const std::vector<unsigned char> rgba = ImageToRGBA(image);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    } else {
        // The image's rows are tightly packed: rows of a width that is no multiple of 4 need
        // byte alignment (which then stays set).
        if (width_ % 4 != 0) glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, width_, height_, 0, GL_RGB, GL_UNSIGNED_BYTE, image.GetData());
    }
    glBindTexture(GL_TEXTURE_2D, 0);
}

// Any unfinished drawing is discarded. The returned reference is valid until FinishDrawing or the
// next BeginDrawing.
wxMemoryDC& GLTexture::BeginDrawing(int width, int height) {
    drawingContext_.reset();
    drawingBitmap_ = std::make_unique<wxBitmap>(width, height);
    drawingContext_ = std::make_unique<wxMemoryDC>(*drawingBitmap_);
    width_ = width;
    height_ = height;
    return *drawingContext_;
}

// Does nothing without a preceding BeginDrawing. On return the texture is still bound to
// GL_TEXTURE_2D, unlike after Upload.
void GLTexture::FinishDrawing(bool alphaFromDrawing) {
    if (!drawingContext_) return;
    if (name_ == 0) glGenTextures(1, &name_);
    // The bitmap must be released from the context before its pixels are read.
    drawingContext_->SelectObject(wxNullBitmap);
    const wxImage image = drawingBitmap_->ConvertToImage();
    const unsigned char* rgb = image.GetData();
    const std::size_t pixels = static_cast<std::size_t>(image.GetWidth()) * image.GetHeight();
    std::vector<unsigned char> luminanceAlpha(2 * pixels);
    for (std::size_t i = 0; i < pixels; ++i) {
        // Only red is read, so the drawing counts as grey levels. A red of 200 becomes white with
        // alpha 200 when alphaFromDrawing is set, otherwise opaque grey 200.
        const unsigned char red = rgb[3 * i];
        luminanceAlpha[2 * i] = alphaFromDrawing ? 255 : red;
        luminanceAlpha[2 * i + 1] = alphaFromDrawing ? red : 255;
    }
    glBindTexture(GL_TEXTURE_2D, name_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    // Rows are packed at two bytes a pixel: a width of 3 gives 6 bytes, where the default
    // alignment of 4 would expect 8.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE_ALPHA, image.GetWidth(), image.GetHeight(), 0, GL_LUMINANCE_ALPHA,
                 GL_UNSIGNED_BYTE, luminanceAlpha.data());
    drawingContext_.reset();
    drawingBitmap_.reset();
}

// The path is kept, but a name of 0 makes NeedsReload ask for a new load of any path except
// "NONE".
void GLTexture::DeleteTexture() {
    if (name_ != 0) glDeleteTextures(1, &name_);
    name_ = 0;
}
