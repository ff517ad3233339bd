#pragma once
// One OpenGL texture owned by a record: the texture name, the wrap and filters its owner
// asks for, the settings and path of the last load (an image is read and uploaded again only
// when one of them changed), and, while a picture is being painted for it, a bitmap with a
// memory device context on it.
//
// GUI thread only, with the views' GL context current.
#include <GL/gl.h>

#include <wx/string.h>

#include <memory>
#include <string>
#include <vector>

class wxBitmap;
class wxImage;
class wxMemoryDC;

// A texture file named relative to the program's folder, as the resources are; the name,
// read from a project, is found as PathToOpen finds it.
wxString TextureFilePath(const std::string& name);

class GLTexture {
public:
    GLTexture();
    ~GLTexture();
    // A copy takes the settings and the path but neither the texture nor the drawing: it
    // loads its own, and no name is ever deleted twice. A move hands both over.
    GLTexture(const GLTexture& other);
    GLTexture& operator=(const GLTexture& other);
    GLTexture(GLTexture&& other) noexcept;
    GLTexture& operator=(GLTexture&& other) noexcept;

    // Loads the image file into image and uploads it, when the path or a setting changed
    // since the last load. True only when a file was loaded now and read well. "NONE" makes
    // image a white pixel and keeps the texture as it is; a file that cannot be read (or is
    // larger than the context's texture limit) gives a 1 x 1 white texture. With flip the
    // image's top row becomes the texture's last row.
    bool LoadFile(const wxString& path, bool flip, wxImage& image);
    bool LoadFile(const wxString& path, bool flip);

    // Uploads an image with the record's wrap and filters (no mipmaps).
    void Upload(const wxImage& image);

    // A bitmap of that size at screen depth with a memory DC on it, for the caller to paint.
    wxMemoryDC& BeginDrawing(int width, int height);
    // Turns the painted bitmap into a luminance-alpha texture and frees the bitmap and DC:
    // with alphaFromDrawing the drawing's red becomes the alpha of a white texture, otherwise
    // its luminance over opaque alpha. The texture stays bound.
    void FinishDrawing(bool alphaFromDrawing);

    // Deletes the GL texture; the record then holds none.
    void DeleteTexture();

    GLuint Name() const { return name_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    const wxString& Path() const { return path_; }
    bool IsDrawing() const { return drawingContext_ != nullptr; }

    // Requested by the owner.
    GLenum wrap = GL_REPEAT;
    GLenum minFilter = GL_LINEAR;
    GLenum magFilter = GL_LINEAR;

private:
    void CopySettings(const GLTexture& other);
    bool NeedsReload(const wxString& path) const;

    GLuint name_ = 0;
    GLenum loadedWrap_ = GL_REPEAT;
    int width_ = 0;
    int height_ = 0;
    GLenum loadedMinFilter_ = GL_LINEAR;
    GLenum loadedMagFilter_ = GL_LINEAR;
    std::unique_ptr<wxBitmap> drawingBitmap_;
    std::unique_ptr<wxMemoryDC> drawingContext_;
    wxString path_;
};

// An image's pixels as RGBA bytes, row 0 first; opaque where the image has no alpha.
std::vector<unsigned char> ImageToRGBA(const wxImage& image);

// The records the views share, filled by the views' GL start-up: "Resource/White.png",
// "Resource/DefaultMask.png", "Resource/Checkerboard.png" and the drawn fisheye grid. They
// live as long as the process (no GL call at exit); the views release their textures.
extern GLTexture& WhiteTexture;
extern GLTexture& DefaultMaskTexture;
extern GLTexture& CheckerboardTexture;
extern GLTexture& FisheyeGridTexture;
