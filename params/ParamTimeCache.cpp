/*
 * Copies the time line's frame numbers into the shared ParamTimeCache first, then derives the
 * normalised times from those cached copies, so the integer fields must be filled before the NT
 * ones.
 */
#include "params/ParamTimeCache.h"

#include "params/TimeLine.h"

ParamTimeValues ParamTimeCache;

void FillParamTimeCache(const TimeLine_cls& line) {
    ParamTimeValues& c = ParamTimeCache;
    const int subFrames = line.TimeAnimInterp.value;
    c.sceneLength = line.TimeMaxFrame.value;
    c.workAreaStart = line.TimeWorkAreaMin.value;
    c.workAreaEnd = line.TimeWorkAreaMax.value;
    // A sub-frame counts only below the sub-frames per frame; otherwise 0 replaces it, so the NT
    // values further down never use one out of range. With 4 sub-frames, 3 stays 3 and 4 becomes
    // 0.
    c.workAreaSubStart = line.TimeWorkAreaSubMin.value < subFrames ? line.TimeWorkAreaSubMin.value : 0;
    c.workAreaSubEnd = line.TimeWorkAreaSubMax.value < subFrames ? line.TimeWorkAreaSubMax.value : 0;
    c.activeAreaStart = line.TimeActiveAreaMin.value;
    c.activeAreaEnd = line.TImeActiveAreaMax.value;
    c.cursorTime = line.GetNormalizedTime(-1, -1, -1);
    c.cursorTimeCopy = c.cursorTime;
    c.activeAreaStartNT = line.GetNormalizedTime(c.activeAreaStart, 0, 0);
    c.activeAreaEndNT = line.GetNormalizedTime(c.activeAreaEnd, 0, 0);
    c.workAreaStartNT = line.GetNormalizedTime(c.workAreaStart, 0, 0);
    c.workAreaEndNT = line.GetNormalizedTime(c.workAreaEnd, 0, 0);
    c.workAreaSubStartNT = line.GetNormalizedTime(c.workAreaStart, c.workAreaSubStart, 0);
    c.workAreaSubEndNT = line.GetNormalizedTime(c.workAreaEnd, c.workAreaSubEnd, 0);
}
