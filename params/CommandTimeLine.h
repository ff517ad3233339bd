#pragma once
// The undo steps of the time line. Every time-line edit pushes a do step and an undo step
// of one of these classes holding the new and the old values, then runs the do step
// (PushCommand, RedoCommand). Each step keeps the time line it acts on; the undo flag is
// ignored, the pair's other object does the reverse.
#include "core/CommandItem.h"

class TimeLine_cls;

// One TimeCtrlValue (index 0..13) set to a value; other indices change nothing.
class CommandSetTimeCtrlValue_cls : public CommandItem_cls {
public:
    CommandSetTimeCtrlValue_cls(TimeLine_cls& timeLine, int index, int value);
    void Execute(bool undo) override;

private:
    TimeLine_cls& timeLine_;
    int index_;
    int value_;
};

// A marker's frame; the time panels repaint.
class CommandSetTimeCtrlMarker_cls : public CommandItem_cls {
public:
    CommandSetTimeCtrlMarker_cls(TimeLine_cls& timeLine, int index, int frame);
    void Execute(bool undo) override;

private:
    TimeLine_cls& timeLine_;
    int index_;
    int frame_;
};

// Inserts a marker at the index; later markers move up one place. A new marker gets tag
// 0 ("A"); the undo of a removal gives the removed marker's tag back.
class CommandAddTimeCtrlMarker_cls : public CommandItem_cls {
public:
    CommandAddTimeCtrlMarker_cls(TimeLine_cls& timeLine, int index, int frame, int tag = 0);
    void Execute(bool undo) override;

private:
    TimeLine_cls& timeLine_;
    int index_;
    int frame_;
    int tag_;
};

// Removes the marker at the index; later markers move down one place.
class CommandRemoveTimeCtrlMarker_cls : public CommandItem_cls {
public:
    CommandRemoveTimeCtrlMarker_cls(TimeLine_cls& timeLine, int index);
    void Execute(bool undo) override;

private:
    TimeLine_cls& timeLine_;
    int index_;
};

class CommandSetMarkerTag_cls : public CommandItem_cls {
public:
    CommandSetMarkerTag_cls(TimeLine_cls& timeLine, int index, int tag);
    void Execute(bool undo) override;

private:
    TimeLine_cls& timeLine_;
    int index_;
    int tag_;
};

// Starts playback in a direction (+1 forward, -1 backward).
class CommandStartAnim_cls : public CommandItem_cls {
public:
    CommandStartAnim_cls(TimeLine_cls& timeLine, int direction);
    void Execute(bool undo) override;

private:
    TimeLine_cls& timeLine_;
    int direction_;
};

// Stops playback and puts the position back where the play started.
class CommandStopAnim_cls : public CommandItem_cls {
public:
    CommandStopAnim_cls(TimeLine_cls& timeLine, int frame, int subFrame);
    void Execute(bool undo) override;

private:
    TimeLine_cls& timeLine_;
    int frame_;
    int subFrame_;
};
