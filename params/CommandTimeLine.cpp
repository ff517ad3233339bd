/*
 * Wraps single time-line operations as steps for the edit history. Each constructor stores the
 * target and the values, and Execute hands them to the matching TimeLine_cls method, so the steps
 * hold no logic of their own. The time line is kept by reference and must outlive the steps.
 */
#include "params/CommandTimeLine.h"

#include "params/TimeLine.h"

CommandSetTimeCtrlValue_cls::CommandSetTimeCtrlValue_cls(TimeLine_cls& timeLine, int index, int value)
    : timeLine_(timeLine), index_(index), value_(value) {
    name = "SetTimeCtrlValue";
}

void CommandSetTimeCtrlValue_cls::Execute(bool) { timeLine_.ApplyValue(index_, value_); }

CommandSetTimeCtrlMarker_cls::CommandSetTimeCtrlMarker_cls(TimeLine_cls& timeLine, int index, int frame)
    : timeLine_(timeLine), index_(index), frame_(frame) {
    name = "SetTimeCtrlMarker";
}

// Repaints the panels directly, where the steps that add, remove or tag a marker raise a refresh
// flag instead.
void CommandSetTimeCtrlMarker_cls::Execute(bool) {
    timeLine_.SetMarkerFrame(index_, frame_);
    timeLine_.RefreshPanels();
}

CommandAddTimeCtrlMarker_cls::CommandAddTimeCtrlMarker_cls(TimeLine_cls& timeLine, int index, int frame, int tag)
    : timeLine_(timeLine), index_(index), frame_(frame), tag_(tag) {
    name = "AddTimeCtrlMarker";
    refreshFlags = REFRESH_TIME_CONTROLS;
}

// Inserting shifts the later markers, so indices held by other steps fit only if the steps run in
// their recorded order, or exactly backwards.
void CommandAddTimeCtrlMarker_cls::Execute(bool) {
    timeLine_.InsertMarker(index_, frame_, tag_);
    AddRefreshFlags(refreshFlags);
}

CommandRemoveTimeCtrlMarker_cls::CommandRemoveTimeCtrlMarker_cls(TimeLine_cls& timeLine, int index)
    : timeLine_(timeLine), index_(index) {
    name = "RemoveTimeCtrlMarker";
    refreshFlags = REFRESH_TIME_CONTROLS;
}

void CommandRemoveTimeCtrlMarker_cls::Execute(bool) {
    timeLine_.RemoveMarker(index_);
    AddRefreshFlags(refreshFlags);
}

CommandSetMarkerTag_cls::CommandSetMarkerTag_cls(TimeLine_cls& timeLine, int index, int tag)
    : timeLine_(timeLine), index_(index), tag_(tag) {
    name = "SetMarkerTag";
    refreshFlags = REFRESH_TIME_CONTROLS;
}

void CommandSetMarkerTag_cls::Execute(bool) {
    timeLine_.SetMarkerTag(index_, tag_);
    AddRefreshFlags(refreshFlags);
}

CommandStartAnim_cls::CommandStartAnim_cls(TimeLine_cls& timeLine, int direction)
    : timeLine_(timeLine), direction_(direction) {
    name = "StartAnim";
}

void CommandStartAnim_cls::Execute(bool) { timeLine_.BeginPlayback(direction_); }

CommandStopAnim_cls::CommandStopAnim_cls(TimeLine_cls& timeLine, int frame, int subFrame)
    : timeLine_(timeLine), frame_(frame), subFrame_(subFrame) {
    name = "StopAnim";
}

// The position was fixed when the step was built, so a redo returns to the same frame and
// sub-frame.
void CommandStopAnim_cls::Execute(bool) { timeLine_.EndPlayback(frame_, subFrame_); }
