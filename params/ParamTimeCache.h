#pragma once
// The time-line values the parameter rows and key strips draw from, copied from the time
// line when the bottom half refreshes its time geometry (after a project was opened, on
// ID_REFRESH_TIME_CONTROLS and the other time refreshes). GUI thread only.
class TimeLine_cls;

struct ParamTimeValues {
    int sceneLength = 0;
    int workAreaStart = 0;
    int workAreaEnd = 0;
    int workAreaSubStart = 0;  // 0 when not below the sub-frames per frame
    int workAreaSubEnd = 0;
    int activeAreaStart = 0;
    int activeAreaEnd = 0;
    // The current frame, sub-frame and motion-blur sample as a normalised time, at most 1;
    // 0 with a scene length of 0. Kept twice: the rows read the one, the strips the other.
    double cursorTime = 0;
    double cursorTimeCopy = 0;
    double activeAreaStartNT = 0;
    double activeAreaEndNT = 0;
    double workAreaStartNT = 0;
    double workAreaEndNT = 0;
    double workAreaSubStartNT = 0;  // with the cached sub-frames
    double workAreaSubEndNT = 0;
};

extern ParamTimeValues ParamTimeCache;

// ParamTimeCache from the time line, in the order the values are listed above.
void FillParamTimeCache(const TimeLine_cls& line);
