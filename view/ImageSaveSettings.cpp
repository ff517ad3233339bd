#include "view/ImageSaveSettings.h"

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
