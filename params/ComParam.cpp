/*
 * Changes one parameter track per step, when the edit history runs the step. A constructor copies
 * the track's name, its refresh flags and the new data; Execute later looks the track up by that
 * name, applies the data and reports the change. Steps that can put keys out of order sort before
 * the slopes are updated. Steps that take an index expect the key order they were recorded
 * against, so a chain of them has to be undone in reverse order.
 */
#include "params/ComParam.h"

#include <cmath>

#include "params/KeyTiming.h"
#include "params/ParamTrackLinks.h"
#include "params/Parameter.h"

namespace {

// Built on the first call, so a finder can be installed while other globals are still being set
// up, whatever their order.
ParameterFinder& Finder() {
    static ParameterFinder finder;
    return finder;
}

bool ValidIndex(const Parameter_cls& track, int index) {
    return index >= 0 && index < static_cast<int>(track.keys.size());
}

// The sort must come first, so that the slopes are worked out from the keys in their final order.
void SortAndSlopes(Parameter_cls& track) {
    track.SortKeys();
    track.UpdateAutoSlopes();
}

}  // namespace

// Handing back the old finder lets a caller install one for a while and then restore it.
ParameterFinder SetParameterFinder(ParameterFinder finder) {
    ParameterFinder previous = std::move(Finder());
    Finder() = std::move(finder);
    return previous;
}

ComParamBase_cls::ComParamBase_cls(Parameter_cls& track) : track_(&track) {
    targetName = track.name;
    refreshFlags = track.refreshFlags;
}

// Looked up anew on each run, never cached. track_ is dereferenced only in the fallback, so it
// must still be alive whenever no finder is set or the name is not found.
Parameter_cls& ComParamBase_cls::Target() const {
    if (Finder()) {
        if (Parameter_cls* found = Finder()(targetName)) return *found;
    }
    return *track_;
}

// Also reached when an index was out of range or no key was in the window, so changeCount can rise
// although the keys stayed the same.
void ComParamBase_cls::Finish(Parameter_cls& track) const {
    AddRefreshFlags(refreshFlags);
    ++track.changeCount;
}

// ---------------------------------------------------------------------------------------

ComParamSetKey_cls::ComParamSetKey_cls(Parameter_cls& track, double position, double value,
                                       double slope, double ease, int type)
    : ComParamBase_cls(track) {
    name = "ParamSetKey";
    // The key is filled once here, so each redo adds an identical one.
    key_.selected = 0;
    key_.type = type;
    key_.position = position;
    key_.value = value;
    key_.slope = slope;
    key_.ease = ease;
}

void ComParamSetKey_cls::Execute(bool) {
    Parameter_cls& track = Target();
    track.keys.push_back(key_);
    SortAndSlopes(track);
    Finish(track);
}

ComParamSetKeyC_cls::ComParamSetKeyC_cls(Parameter_cls& track, const ParamKey& key)
    : ComParamBase_cls(track), key_(key) {
    name = "ParamSetKeyC";
}

void ComParamSetKeyC_cls::Execute(bool) {
    Parameter_cls& track = Target();
    track.keys.push_back(key_);
    SortAndSlopes(track);
    Finish(track);
}

ComParamDelKey_cls::ComParamDelKey_cls(Parameter_cls& track, int index)
    : ComParamBase_cls(track), index_(index) {
    name = "ParamDelKey";
}

void ComParamDelKey_cls::Execute(bool) {
    Parameter_cls& track = Target();
    if (ValidIndex(track, index_)) {
        track.keys.erase(track.keys.begin() + index_);
        // Erasing keeps the remaining keys in order, so no sort is needed, but the keys beside the
        // gap have new neighbours.
        track.UpdateAutoSlopes();
    }
    Finish(track);
}

ComParamOvwtKeyC_cls::ComParamOvwtKeyC_cls(Parameter_cls& track, int index, const ParamKey& key)
    : ComParamBase_cls(track), index_(index), key_(key) {
    name = "ParamOvwrKeyC";
}

void ComParamOvwtKeyC_cls::Execute(bool) {
    Parameter_cls& track = Target();
    if (ValidIndex(track, index_)) {
        track.keys[index_] = key_;
        // The sort may move the overwritten key. index_ is its place before this step, so the
        // reversing step needs the place where it ends up.
        SortAndSlopes(track);
    }
    Finish(track);
}

ComParamMoveKey_cls::ComParamMoveKey_cls(Parameter_cls& track, double from, double to, double width)
    : ComParamBase_cls(track), from_(from), to_(to), width_(width) {
    name = "ParamMoveKey";
}

void ComParamMoveKey_cls::Execute(bool) {
    Parameter_cls& track = Target();
    // -1 means the current time, read when the step runs and not when it is built; the width below
    // works the same way.
    const double from = from_ == -1 ? CurrentNormalizedTime.load() : from_;
    const double width = width_ == -1 ? KeySnapWidth.load() : width_;
    // The key nearest to `from` inside the window (the first of equals). The pair's two
    // steps name the key by position, so with two keys inside one window the first one
    // found could be the other key, and undo would not bring the moved one back.
    int found = -1;
    double best = 0.0;
    for (int i = 0; i < static_cast<int>(track.keys.size()); ++i) {
        const double p = track.keys[i].position;
        // The window includes its lower edge and excludes its upper one. With from 0.5 and width
        // 0.1 it covers 0.45 up to but not including 0.55; of keys at 0.47 and 0.52 the second
        // wins, at distance 0.02 against 0.03.
        if (from - width / 2 <= p && p < from + width / 2) {
            const double distance = std::fabs(p - from);
            if (found == -1 || distance < best) {
                found = i;
                best = distance;
            }
        }
    }
    if (found != -1) {
        track.keys[found].position = to_;
        SortAndSlopes(track);
    }
    Finish(track);
}

ComParamSetKeyType_cls::ComParamSetKeyType_cls(Parameter_cls& track, int index, int type)
    : ComParamBase_cls(track), index_(index), type_(type) {
    name = "ParamSetKeyType";
}

void ComParamSetKeyType_cls::Execute(bool) {
    Parameter_cls& track = Target();
    if (ValidIndex(track, index_)) {
        track.keys[index_].type = type_;
        // Positions are untouched, so the order still holds and only the slopes can change.
        track.UpdateAutoSlopes();
    }
    Finish(track);
}

ComParamSetKeyTypeMulti_cls::ComParamSetKeyTypeMulti_cls(Parameter_cls& track, std::vector<int> indices,
                                                         std::vector<int> types)
    : ComParamBase_cls(track), indices_(std::move(indices)), types_(std::move(types)) {
    name = "ParamSetKeyTypeMulti";
}

void ComParamSetKeyTypeMulti_cls::Execute(bool) {
    Parameter_cls& track = Target();
    // Lists of unequal length are used up to the shorter one, and a bad index skips only its own
    // entry. The slopes are updated once, after all types are in place.
    for (std::size_t j = 0; j < indices_.size() && j < types_.size(); ++j) {
        if (ValidIndex(track, indices_[j])) track.keys[indices_[j]].type = types_[j];
    }
    track.UpdateAutoSlopes();
    Finish(track);
}

ComParamClearKey_cls::ComParamClearKey_cls(Parameter_cls& track, double value, double position)
    : ComParamBase_cls(track), value_(value), position_(position) {
    name = "ParamClearKey";
}

void ComParamClearKey_cls::Execute(bool) {
    Parameter_cls& track = Target();
    ParamKey key;
    key.selected = 0;
    key.type = KEY_HERMITE_AUTO;
    key.position = position_;
    key.value = value_;
    key.slope = 0.0;
    key.ease = 0.0;
    // A single key needs no sorting, and its slope is already set to 0, so the usual helper is not
    // called.
    track.keys.assign(1, key);
    Finish(track);
}

ComParamSetTimeDependent_cls::ComParamSetTimeDependent_cls(Parameter_cls& track, bool on)
    : ComParamBase_cls(track), on_(on) {
    name = "SetTimeDependent";
    // Added to the track's own flags, not put in their place.
    refreshFlags |= REFRESH_TIME_CONTROLS;
    if (track.keyStrip) track.keyStrip->ShowTimeDepend(on);
}

void ComParamSetTimeDependent_cls::Execute(bool) {
    Parameter_cls& track = Target();
    track.timeDepend.value = on_;
    Finish(track);
}

ComParamMemento_cls::ComParamMemento_cls(Parameter_cls& track, const Parameter_cls* source)
    : ComParamBase_cls(track) {
    name = "ParamMement";
    // Without a source the track itself is copied, so the step must be built before the edit it is
    // meant to reverse.
    const Parameter_cls& from = source ? *source : track;
    saved_ = std::make_unique<Parameter_cls>(from.name, "Untitled", 0, false);
    saved_->CopyValues(from);
}

// Defined here because the header only forward-declares Parameter_cls, and unique_ptr needs the
// full type to delete it.
ComParamMemento_cls::~ComParamMemento_cls() = default;

void ComParamMemento_cls::Execute(bool) {
    Parameter_cls& track = Target();
    track.CopyValues(*saved_);
    Finish(track);
}

ComParamSetExpression_cls::ComParamSetExpression_cls(Parameter_cls& track, const std::string& expression)
    : ComParamBase_cls(track), expression_(expression) {
    refreshFlags |= REFRESH_REDRAW_VIEWS;
}

void ComParamSetExpression_cls::Execute(bool) {
    Parameter_cls& track = Target();
    if (track.owner) track.owner->SetExpressionText(expression_);
    // Adds the flags directly, since Finish would also raise changeCount. They are added even when
    // the track has no owner to take the text.
    AddRefreshFlags(refreshFlags);
}
