/*
 * Maps a time-line position to a sequence index and an index to a path. Resolve takes the index
 * from its caller or from CurrentIndex, points the kept sequence at the current pattern when
 * needed, then wraps or caps the index before asking for the name.
 */
#include "filters/ImageSequenceFrames.h"

#include "core/FileUtil.h"
#include "params/TimeLine.h"

std::int32_t ImageSequenceFrames::CurrentIndex(const TimeLine_cls& line, std::uint32_t frameBase) {
    const std::int32_t F = line.currentFrame;
    const std::int32_t s = line.currentSubFrame;
    const std::int32_t step = line.PlayStep();
    const std::int32_t per = line.SubFrames();
    if (frameBase == 1) {
        const std::int32_t W0 = line.TimeWorkAreaMin.value;
        const std::int32_t Ws = line.TimeWorkAreaSubMin.value;
        // With F 14, W0 10, a step of 2, 4 sub-frames, s 1 and Ws 2 this gives 1 + 2 * 4 = 9, less
        // 2 is 7.
        std::int32_t index = s + ((F - W0) / step) * per;
        if (Ws < per) index -= Ws;
        return index;
    }
    return (F / step) * per + s;
}

std::string ImageSequenceFrames::Resolve(const Settings& settings, std::int32_t index, const TimeLine_cls* timeLine) {
    // Tested once, before the time is read, so a computed index of -1 is not taken for the current
    // time again.
    if (index == -1) {
        if (!settings.useSequence) return PathToOpen(settings.path);
        index = timeLine ? CurrentIndex(*timeLine, settings.frameBase) : 0;
    }
    if (!setUp || settings.path != setUpPattern || settings.offset != setUpOffset) {
        sequence.SetPattern(PatternToOpen(settings.path, settings.offset), settings.offset, 1);
        sequence.CalcMaxOffset();
        setUpPattern = settings.path;
        setUpOffset = settings.offset;
        setUp = true;
    }
    if (settings.length == 0) return sequence.Pattern();
    const std::int32_t found = sequence.FileCount();
    if (found <= 0) return std::string();
    const std::int32_t length = settings.length < 0 ? found : settings.length;
    if (settings.repeat) {
        // The remainder keeps the sign of the index: with length 10, 23 gives 3 and -3 stays -3.
        index %= length;
    } else if (index >= length) {
        index = length - 1;
    }
    return sequence.GetFileName(index);
}
