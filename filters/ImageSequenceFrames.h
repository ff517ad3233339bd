#pragma once
#include <cstdint>
#include <string>

#include "core/FileSequence.h"

class TimeLine_cls;

// The image-sequence frame rule of the Overlay and BG images: the path itself, or the file
// of a numbered sequence for a frame index, the sequence set up again when its pattern or
// start number changes. The path is read from a project: it is opened as PathToOpen finds
// it (a numbered one as PatternToOpen does).
class ImageSequenceFrames {
public:
    struct Settings {
        std::string path;
        bool useSequence = false;
        bool repeat = false;
        std::int32_t offset = 0;
        std::int32_t length = -1;    // -1 every file found, 0 no sequence
        std::uint32_t frameBase = 0;  // 0 Scene Length, 1 Work Area
    };

    // The index of the current time (truncating arithmetic, the time line's clamped step);
    // a negative index before the work area is passed on.
    static std::int32_t CurrentIndex(const TimeLine_cls& timeLine, std::uint32_t frameBase);
    // The path of frame `index`; -1 the current time (0 without a time line).
    std::string Resolve(const Settings& settings, std::int32_t index, const TimeLine_cls* timeLine);

    const FileSequence_cls& Sequence() const { return sequence; }

private:
    FileSequence_cls sequence;
    std::string setUpPattern;
    std::int32_t setUpOffset = 0;
    bool setUp = false;
};
