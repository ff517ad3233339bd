#pragma once
// What a parameter track needs of the objects around it, as interfaces, so that the
// display-free track knows neither the group class nor the panels: the group that holds
// it implements ParamTrackOwner, the track's rows in the parameter list implement
// ParamTrackView.
#include <string>
#include <vector>

class Parameter_cls;

class ParamTrackOwner {
public:
    // "link=": key selection acts on all tracks of the group together.
    virtual bool KeysLinked() const = 0;
    // The group's tracks (held by value), this one among them.
    virtual std::vector<Parameter_cls>& Tracks() = 0;
    // Selects (1) or deselects (0) every key of every track of the group.
    virtual void SelectAllKeys(int on) = 0;
    // Sets the group's "strExpression=" text.
    virtual void SetExpressionText(const std::string& text) = 0;

protected:
    ~ParamTrackOwner() = default;
};

// A mouse event over a key strip as the group hands it to the strips of its other tracks:
// the position in the strip where it happened, its left button and Shift.
struct StripMouse {
    int x = 0;
    int y = 0;
    bool leftDown = false;
    bool shift = false;
};

class ParamTrackView {
public:
    // The key strip's picked key: an index, -1 for none, -2 when a key of another track
    // of the group is picked.
    virtual int KeyIndex() const = 0;
    virtual void SetKeyIndex(int index) = 0;
    // Shows the track's "timeDepend=" in the row's check box.
    virtual void ShowTimeDepend(bool on) = 0;
    // The track row where the strip's rubber band started (`bandTrack`), or -1 when none
    // did: the group's band selection reaches from the row under the mouse to it.
    virtual int BandTrack() const { return -1; }
    // The strip's drag state from a mouse event of the group's strips; or the left button
    // no longer held in this strip.
    virtual void UpdateDrag(const StripMouse& mouse) {}
    virtual void ClearLeftHeld() {}
    // Whether the mouse pointer lies on the strip, or below its bottom edge.
    virtual bool HoldsPointer() const { return false; }
    virtual bool PointerBelow() const { return false; }

protected:
    ~ParamTrackView() = default;
};
