#pragma once
// The undo steps of one parameter track. Each recorded track edit is a pair of these (one
// to do, one to undo) in the edit history. A step finds its track again by the track's
// full name when it runs, because tracks live by value inside groups that undo may
// rebuild; only when the name is not found does it use the track it was built on.
//
// Every Execute: find the track, change it, add the track's refresh flags to the edit
// history, count the change (changeCount). The undo flag is ignored: the pair's other
// object does the reverse.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/CommandItem.h"
#include "params/ParamKey.h"

class Parameter_cls;

// How steps find a track by its full name (the application searches the camera and anchor
// paths, the lights and the filters). Without a finder, or when it finds nothing, a step
// acts on the track it was built on. Returns the previous finder.
using ParameterFinder = std::function<Parameter_cls*(const std::string& fullName)>;
ParameterFinder SetParameterFinder(ParameterFinder finder);

class ComParamBase_cls : public CommandItem_cls {
public:
    explicit ComParamBase_cls(Parameter_cls& track);

protected:
    // The track by name, else the stored one.
    Parameter_cls& Target() const;
    // Adds the refresh flags and counts the change.
    void Finish(Parameter_cls& track) const;

    Parameter_cls* track_;
};

// Appends an unselected key; sorts; automatic slopes.
class ComParamSetKey_cls : public ComParamBase_cls {
public:
    ComParamSetKey_cls(Parameter_cls& track, double position, double value, double slope,
                       double ease, int type);
    void Execute(bool undo) override;

private:
    ParamKey key_;
};

// Appends a whole key (selected flag included); sorts; automatic slopes.
class ComParamSetKeyC_cls : public ComParamBase_cls {
public:
    ComParamSetKeyC_cls(Parameter_cls& track, const ParamKey& key);
    void Execute(bool undo) override;

private:
    ParamKey key_;
};

// Removes the key at the index (-1, or an index the track no longer has: nothing);
// automatic slopes.
class ComParamDelKey_cls : public ComParamBase_cls {
public:
    ComParamDelKey_cls(Parameter_cls& track, int index);
    void Execute(bool undo) override;

private:
    int index_;
};

// Overwrites the key at the index with a whole key; sorts; automatic slopes.
class ComParamOvwtKeyC_cls : public ComParamBase_cls {
public:
    ComParamOvwtKeyC_cls(Parameter_cls& track, int index, const ParamKey& key);
    void Execute(bool undo) override;

private:
    int index_;
    ParamKey key_;
};

// Moves the key at `from` (within +- width/2) to `to`; sorts; automatic slopes.
class ComParamMoveKey_cls : public ComParamBase_cls {
public:
    ComParamMoveKey_cls(Parameter_cls& track, double from, double to, double width);
    void Execute(bool undo) override;

private:
    double from_;
    double to_;
    double width_;
};

// Sets one key's type; automatic slopes.
class ComParamSetKeyType_cls : public ComParamBase_cls {
public:
    ComParamSetKeyType_cls(Parameter_cls& track, int index, int type);
    void Execute(bool undo) override;

private:
    int index_;
    int type_;
};

// Sets the types of several keys; automatic slopes.
class ComParamSetKeyTypeMulti_cls : public ComParamBase_cls {
public:
    ComParamSetKeyTypeMulti_cls(Parameter_cls& track, std::vector<int> indices, std::vector<int> types);
    void Execute(bool undo) override;

private:
    std::vector<int> indices_;
    std::vector<int> types_;
};

// Replaces all keys by one unselected HERMITE (AUTO) key with slope and ease 0.
class ComParamClearKey_cls : public ComParamBase_cls {
public:
    ComParamClearKey_cls(Parameter_cls& track, double value, double position);
    void Execute(bool undo) override;

private:
    double value_;
    double position_;
};

// Sets "timeDepend=". Also refreshes the time controls at once; constructing it shows the
// value in the track's row (build the undo step first, so the row ends on the new state).
class ComParamSetTimeDependent_cls : public ComParamBase_cls {
public:
    ComParamSetTimeDependent_cls(Parameter_cls& track, bool on);
    void Execute(bool undo) override;

private:
    bool on_;
};

// Assigns a saved whole track (names, items, current value, keys) without sorting or
// slope updates. Built from the track alone it saves the track's current state; with a
// source it carries the source's state.
class ComParamMemento_cls : public ComParamBase_cls {
public:
    explicit ComParamMemento_cls(Parameter_cls& track, const Parameter_cls* source = nullptr);
    ~ComParamMemento_cls() override;
    void Execute(bool undo) override;

private:
    std::unique_ptr<Parameter_cls> saved_;
};

// Sets the "strExpression=" text of the track's group (built on the group's first track).
// Redraws the views; does not count as a change of the track.
class ComParamSetExpression_cls : public ComParamBase_cls {
public:
    ComParamSetExpression_cls(Parameter_cls& track, const std::string& expression);
    void Execute(bool undo) override;

private:
    std::string expression_;
};
