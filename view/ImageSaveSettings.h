#pragma once
// The image output settings, written as bare lines in both settings files. Still missing:
// the save threads and their slot rings.
#include "core/ConfItem.h"
#include "core/ConfItemGroup.h"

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
};

// The program's one set, made when first asked for.
ImageSaveSettings& TheImageSaveSettings();
