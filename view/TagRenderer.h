#pragma once
// The text labels of one view: queued at 3-D points while the scene is drawn, projected to
// window positions with the matrices of the pass that drew them, drawn last as GLUT bitmap
// text in the TagColor curve's constant colour. GUI thread only.
#include <string>
#include <vector>

class TagRenderer {
public:
    struct Tag {
        std::string text;  // UTF-8
        float x = 0, y = 0, z = 0;
        double windowX = 0, windowY = 0, windowZ = 0;
    };

    // The GLUT bitmap font of TagFontIndex=: 1 Helvetica 12, 2 Helvetica 18, 3 Times Roman
    // 10, 4 Times Roman 24, any other Helvetica 10.
    static void* FontOfIndex(unsigned index);
    // The text as 8-bit ASCII: every other character (one UTF-8 sequence) becomes "_".
    static std::string ToAscii(const std::string& text);

    void AddTag(const std::string& text, float x, float y, float z);
    void Clear() { tags.clear(); }
    // Reads the current matrices and viewport and projects every label; nothing (no GL read)
    // without labels.
    void ProjectTags();
    // Every label in list order at its window position, measured from the bottom edge.
    void DrawTags(int width, int height);

    double modelview[16] = {};
    double projection[16] = {};
    int viewport[4] = {};
    std::vector<Tag> tags;
};
