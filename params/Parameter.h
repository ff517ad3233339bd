#pragma once
// One animatable number: key frames on the normalised time axis 0..1, each starting a
// segment of its own interpolation type, evaluated at any time. Every animatable value of
// the program (a filter setting, a translation component, a camera property, a colour
// channel, the time remap) is one track inside a parameter group.
//
// Conventions of every operation: time -1 is CurrentNormalizedTime, width -1 is
// KeySnapWidth (params/KeyTiming.h), type -1 the default key type, key index -1 none.
//
// Tracks belong to the GUI thread. ValueAt and SlopeAt only read and allocate nothing, so
// worker threads may call them while nobody edits the track; Evaluate caches its result.
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "core/ConfItem.h"
#include "core/ConfItemGroup.h"
#include "params/ParamKey.h"

class LineSplitter;
class ParamTrackOwner;
class ParamTrackView;

// The value v + k x period (k whole) nearest to the reference; ties keep the candidate
// below the reference when v lies above it, the one above when v lies below. A period
// that is not positive returns v.
double UnwrapNear(double reference, double v, double period);

class Parameter_cls {
public:
    // One key at time 0: not selected, LINEAR, value, slope and ease 0.
    Parameter_cls(const std::string& fullName, const std::string& component,
                  std::uint64_t flags, bool timeDependDefault);
    // Copies names, flags, items, currentValue, keys, owner, componentIndex and keyStrip;
    // not pickedKey and changeCount.
    Parameter_cls(const Parameter_cls& other);
    // Assignment is CopyValues.
    Parameter_cls& operator=(const Parameter_cls& other);

    // Copies names, refreshFlags, both items, changeCount, currentValue and keys; owner,
    // componentIndex, pickedKey and keyStrip stay.
    void CopyValues(const Parameter_cls& other);
    // Registers the two items in `items` again (they are this track's own members).
    void RegisterItems();

    // --- evaluation ---
    // The curve at `time` with snapping: within half a snap width before a key the
    // segment starting at that key is used. With wrapToFraction only the fraction of the
    // time counts. Stores the result in currentValue.
    double Evaluate(double time = -1, double width = -1, bool wrapToFraction = false);
    // The curve at x without snapping; no write.
    double ValueAt(double x) const;
    // The derivative with respect to normalised time at x.
    double SlopeAt(double x) const;
    // The cubic of segment i (keys i, i + 1) at fraction x.
    double HermiteSegment(double x, int i) const;
    // The cubic of segment i as a0 + a1 x + a2 x^2 + a3 x^3 over its fraction x (the end
    // value unwrapped for a cyclic value); i must have a successor.
    struct HermiteCubic {
        double a0, a1, a2, a3;
    };
    HermiteCubic HermiteCubicOf(int i) const;

    bool TimeDependent() const { return timeDepend.value; }
    // The period of a cyclic value, or 0 for a plain one (also for a period read as
    // negative: unwrapping needs a positive period).
    double Period() const { return wrapPeriod.value > 0 ? wrapPeriod.value : 0.0; }

    // --- keys ---
    // Stable sort by position (equal positions keep their order).
    void SortKeys();
    // Slopes of LINEAR (forward difference), HERMITE (AUTO) and (SEMIAUTO) keys (centred
    // difference, one-sided at the ends); HERMITE and STEP keys keep theirs.
    void UpdateAutoSlopes();

    // The first key with t - w/2 <= position < t + w/2; with segmentStart, when there is
    // none, the key whose segment holds t; else -1.
    int KeyIndexAt(double time, double width, bool segmentStart) const;
    // The last key with |position - p| < w/2, or -1 (width -1 is not replaced here).
    int FindKeyNear(double position, double width) const;
    // Whether a key lies within t +- w/2; always true for a track that is not animated.
    bool HasKeyNear(double time, double width) const;
    // The first key position after t + w/2, else 1; the last before t - w/2, else 0.
    double NextKeyPosition(double time, double width) const;
    double PrevKeyPosition(double time, double width) const;
    int CountSelectedKeys() const;

    // --- text ---
    // "Parameter_<component>", the item lines, "itemnum <n>", one line per key.
    std::string ToText() const;
    // Reads such a text when `header` begins with "Parameter_<component>"; otherwise returns
    // false and reads nothing. A key count larger than the lines that follow reads what
    // there is and says so in `error` (when given); the track keeps what was read.
    bool FromText(std::istream& in, const std::string& header, std::string* error = nullptr);
    // "#declare <name> = ..." of the track's value as a function of the POV-Ray variable
    // t0 (the normalised time the exported scene declares from its clock).
    std::string ExportPovRay(const std::string& declaredName) const;

    // --- key clipboard (params/ParameterClipboard.cpp) ---
    // "Parameter_<component>", "itemnum <n>" and one line per selected key with its position
    // shifted by the offset; empty without selected keys.
    std::string SelectedKeysText(double offset) const;
    // Takes this track's part of a key text off the splitter (a part for another component
    // is used up without effect) and puts its keys at their positions plus
    // CurrentNormalizedTime; keys beyond 1 are dropped. One block.
    void PasteKeysText(LineSplitter& splitter);

    // --- edits (each one recorded in the edit history as do/undo steps) ---
    void SetKey(double time, double value, double slope, double ease, double width, int type);
    void PutKey(const ParamKey& key, double width);
    double SetKeyAtTime(double time, double slope, double ease, double width, int type);
    bool IsEdited(double time);
    // 0 nothing, 1 moved, 3 moved and merged into the key already at the target.
    int MoveKey(int index, double timeOffset, int gridCount);
    bool MoveSelectedKeys(double timeOffset, double valueOffset, double width, double timeMin,
                          double timeMax, double valueMin, double valueMax);
    bool ChangeSelectedSlopes(double slopeOffset, double width);
    bool DeleteKeyAt(double time, double width);
    bool DeleteSelectedKeys();
    void SetKeyType(int index, int type);
    void SetSelectedKeyType(int type);
    void SetTimeDependent(bool on);
    void CopyFrom(const Parameter_cls& source);
    void Reverse();

    // --- selection (writes the selected flags directly, not undoable) ---
    bool SelectKeysInRect(double time1, double time2, double value1, double value2, bool slopeMode);
    void SelectKeyNear(double time, double tolerance, bool keepOnMiss, bool exclusive);
    void PickKey(double time, double tolerance, bool keepOnMiss, bool exclusive);
    void SelectKeysAtPosition(double position);

    std::vector<ParamKey> keys;      // sorted by position
    std::string name;                // "<group name> <component>": how undo steps find the track
    std::string componentName;       // "x", "VAngle", ...
    std::uint64_t refreshFlags = 0;  // added to the edit history by every executed step
    ConfItemGroup items;
    ConfItemBOOL_cls timeDepend;     // "timeDepend=": animated; else the first key holds
    ConfItemINT_cls wrapPeriod;      // "periodic=": 0 plain, else the period (360 for angles)
    ParamTrackOwner* owner = nullptr;
    int componentIndex = 0;
    int pickedKey = -1;
    ParamTrackView* keyStrip = nullptr;
    int changeCount = 0;             // counts executed undo steps
    double currentValue = 0.0;       // last Evaluate, and the edited value keying stores

private:
    // The segment holding x (keys i, i + 1 with p(i) <= x < p(i + 1)); needs two keys and
    // p(0) < x < p(n-1).
    int SegmentAt(double x) const;
    // Value of segment i at fraction d by the type of key i.
    double SegmentValue(int i, double d) const;
    int DefaultKeyType(double time) const;
    // MoveKey, also giving the index where the key ended (`landed`, when not null).
    int MoveKeyOnGrid(int index, double timeOffset, int gridCount, int* landed);
    // SelectKeyNear, giving the index of the key hit or -1.
    int SelectNear(double time, double tolerance, bool keepOnMiss, bool exclusive);
};
