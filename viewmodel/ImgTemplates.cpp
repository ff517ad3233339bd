/*
 * Maps between the output dialogs' choices and concrete sizes or file extensions, with index 0 as
 * the fallback of both searches.
 */
#include "viewmodel/ImgTemplates.h"

#include <cctype>

std::string ImgSizeTemplate_cls::TemplateLabel(int index, std::string (*translate)(const char* text)) const {
    if (index == 0) return translate ? translate("Custom") : std::string("Custom");
    if (index < 1 || index > kTemplateCount) return std::string();
    return std::to_string(widths[index - 1]) + "x" + std::to_string(heights[index - 1]);
}

void ImgSizeTemplate_cls::MatchTemplate(int width, int height) {
    selected = 0;
    // Entry i - 1 belongs to choice i: 1024 x 1024 selects 11, while 1024 x 768 selects 1.
    for (int i = 1; i <= kTemplateCount; ++i) {
        if (widths[i - 1] == width && heights[i - 1] == height) selected = i;
    }
}

void ExtTemplate_cls::SelectByPath(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // Searching only the file name keeps a dot in a folder out: out.d/frame has no extension and
    // selects 0.
    const std::size_t dot = name.find_last_of('.');
    std::string extension = dot == std::string::npos ? std::string() : name.substr(dot + 1);
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    selected = 0;
    for (int i = 0; i < kExtensionCount; ++i) {
        if (extensions[i] == extension) {
            selected = i;
            return;
        }
    }
}
