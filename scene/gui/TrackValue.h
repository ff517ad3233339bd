#pragma once
// The value a form entry edits for one track of a group: its current value, which the
// entry writes directly and the owner then keys as one undo step.
#include <cstddef>

#include "params/ParamGroup.h"

inline double* TrackValue(ParamGroup_cls& group, int track) {
    return &group.tracks.at(static_cast<std::size_t>(track)).currentValue;
}
