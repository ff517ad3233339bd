#pragma once
// The standard choices of the output dialogs: thirteen image sizes with the labels of a
// size choice, and the six image file extensions. Mix-ins of the image sequence dialog
// and the POV-Ray output options.
#include <array>
#include <cstdint>
#include <string>

class ImgSizeTemplate_cls {
public:
    static constexpr int kTemplateCount = 13;

    // "Custom" (translated by `translate`, when given) for 0, else "<width>x<height>";
    // "" outside 0..13.
    std::string TemplateLabel(int index, std::string (*translate)(const char* text) = nullptr) const;
    // Selects the template of exactly this size, 0 (Custom) when there is none.
    void MatchTemplate(int width, int height);

    std::int32_t choiceItem = 0;   // form item of the size choice, kept by the owner
    std::int32_t sizeRowItem = 0;  // form item of the owner's width-and-height row
    std::int32_t selected = 0;     // 0 Custom, 1..13 a template
    // Template i is entry i - 1.
    std::array<std::int32_t, kTemplateCount> widths{1024, 1600, 800, 640, 320, 1920, 3840,
                                                    7680, 1366, 960, 1024, 2048, 4096};
    std::array<std::int32_t, kTemplateCount> heights{768, 1200, 600, 480, 240, 1080, 2160,
                                                     4320, 768, 540, 1024, 2048, 4096};
};

class ExtTemplate_cls {
public:
    static constexpr int kExtensionCount = 6;

    // Selects the extension the path's file name ends in (after its last dot, any case);
    // 0 ("png") when it has none of the six.
    void SelectByPath(const std::string& path);

    std::int32_t choiceItem = 0;  // form item of the extension choice
    std::int32_t nameItem = 0;    // form item of the file-name entry
    std::int32_t selected = 0;    // 0..5
    std::array<std::string, kExtensionCount> extensions{"png", "jpg", "tiff", "tga", "bmp", "exr"};
};
