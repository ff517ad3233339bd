#pragma once
// The text labels of one view: queued at 3-D points while the scene is drawn, projected to
// window positions with the matrices of the pass that drew them, drawn last as GLUT bitmap
// text in the TagColor curve's constant colour. GUI thread only.
#include <cstddef>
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

    // Labels drawn between two of the drawing's checks: each costs a few GL calls a character
    // (labels of up to four digits took about 3 microseconds each on the software renderer),
    // so a batch stays far below the poll interval however long its labels.
    static constexpr std::size_t kTagsPerBatch = 2000;

    void AddTag(const std::string& text, float x, float y, float z);
    void Clear() {
        tags.clear();
        drawn = 0;
    }
    // Reads the current matrices and viewport and projects the labels from `first` on;
    // nothing (no GL read) without them.
    void ProjectTags(std::size_t first = 0);
    // The labels from `first` on, in list order at their window positions, measured from the
    // bottom edge, in batches of kTagsPerBatch with the drawing's check (ProgressAbort) after
    // each: a wide label range labels every particle. False when the drawing must stop.
    bool DrawTags(int width, int height, std::size_t first = 0);

    double modelview[16] = {};
    double projection[16] = {};
    int viewport[4] = {};
    std::vector<Tag> tags;
    std::size_t drawn = 0;  // labels drawn since the last Clear
};
