#pragma once
// What the GL services of a particle type's render attributes (render/gui/GLAttributeGL.cpp)
// hold besides its texture slots: the baked pseudo textures; the thumbnail pixels of an image.
class FrameBufferObject;
class GLAttribute_cls;
class wxImage;
struct PixelImage;
struct ViewServices;

// An image's pixels (and alpha) as the texture dialog's thumbnails take them.
PixelImage ToPixelImage(const wxImage& image);

// The baked texture of pass 0 (colour) or 1 (normal map), and the buffer each bake pass
// renders into first; null before the first bake, for a pass not baked, or for draw types
// that bake nothing.
const FrameBufferObject* BakedTexture(const GLAttribute_cls& attribute, int pass);
const FrameBufferObject* BakeWorkBuffer(const GLAttribute_cls& attribute);

// Gives the views the render attributes' GL side (texture slots, baked pseudo textures).
void ConnectGLAttributeViews(ViewServices& services);
