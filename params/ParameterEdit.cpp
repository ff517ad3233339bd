// The key edits of a parameter track. Each one goes through the edit history as do/undo
// pairs of the steps in params/ComParam.h: push the pair, then run the do step at once.
// Pairs of one edit share an unnamed block, so they undo as one.
#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>

#include "core/CommandItem.h"
#include "core/CommandPost.h"
#include "core/MainMenuId.h"
#include "params/ComParam.h"
#include "params/EditRecording.h"
#include "params/KeyTiming.h"
#include "params/ParamTrackLinks.h"
#include "params/Parameter.h"

namespace {

void PushAndRun(std::unique_ptr<CommandItem_cls> doStep, std::unique_ptr<CommandItem_cls> undoStep) {
    PushCommand(std::move(doStep), std::move(undoStep));
    RedoCommand();
}

// A position rounded to the grid of n steps, half up: y = n x, q = trunc(-2y),
// r = (1 - q) / 2 truncated, result r / n.
double RoundToGrid(double x, int n) {
    if (n == 0) return 0.0;
    // Rounding is monotonic and keeps 0 and 1, so a position far outside 0..1 rounds to
    // the same clamped result from just outside; this keeps -2y within integer range.
    if (!(x > -1.0)) x = -1.0;
    if (!(x < 2.0)) x = 2.0;
    const double y = static_cast<double>(n) * x;
    const long long q = static_cast<long long>(-2.0 * y);
    const long long r = (1 - q) / 2;
    return static_cast<double>(r) / n;
}

// The first key with t - w/2 <= position < t + w/2, or -1.
int FirstKeyInWindow(const Parameter_cls& track, double time, double width) {
    for (int i = 0; i < static_cast<int>(track.keys.size()); ++i) {
        const double p = track.keys[i].position;
        if (time - width / 2 <= p && p < time + width / 2) return i;
    }
    return -1;
}

}  // namespace

int Parameter_cls::DefaultKeyType(double time) const {
    const int before = KeyIndexAt(time, KeySnapWidth, true);
    const int kept = before >= 0 ? keys[before].type : KEY_LINEAR;
    switch (DefaultKeyChoice()) {
    case 0: return KEY_LINEAR;
    case 1: return KEY_HERMITE_AUTO;
    case 2: return KEY_HERMITE_SEMIAUTO;
    case 3: return KEY_HERMITE_SEMIAUTO;
    case 4: return KEY_STEP;
    default: return kept;
    }
}

void Parameter_cls::SetKey(double time, double value, double slope, double ease, double width, int type) {
    if (time == -1) {
        time = CurrentNormalizedTime;
        value = Evaluate(time);
    }
    const int defaultType = DefaultKeyType(time);
    Evaluate(time);
    // Choice 2 ("Ease 1") starts a new key of the default type with ease factor 1 (a
    // key it replaces keeps the ease the caller gives).
    if (type == -1 && DefaultKeyChoice() == 2 && ease == 0 &&
        FindKeyNear(time, width == -1 ? KeySnapWidth.load() : width) == -1)
        ease = 1.0;
    ParamKey key;
    key.selected = 0;
    key.type = type != -1 ? type : defaultType;
    key.position = time;
    key.value = value;
    key.slope = slope;
    key.ease = ease;
    PutKey(key, width);
}

void Parameter_cls::PutKey(const ParamKey& key, double width) {
    if (width == -1) width = KeySnapWidth;
    const int near = FindKeyNear(key.position, width);
    if (RecordEditHistory) {
        if (near == -1) {
            // The appended key lands after every key at or before its position.
            const int landing = static_cast<int>(std::count_if(
                keys.begin(), keys.end(), [&key](const ParamKey& k) { return k.position <= key.position; }));
            PushAndRun(std::make_unique<ComParamSetKeyC_cls>(*this, key),
                       std::make_unique<ComParamDelKey_cls>(*this, landing));
        } else {
            PushAndRun(std::make_unique<ComParamOvwtKeyC_cls>(*this, near, key),
                       std::make_unique<ComParamOvwtKeyC_cls>(*this, near, keys[near]));
        }
        return;
    }
    if (near == -1)
        keys.push_back(key);
    else
        keys[near] = key;
    SortKeys();
    UpdateAutoSlopes();
}

double Parameter_cls::SetKeyAtTime(double time, double slope, double ease, double width, int type) {
    if (time == -1) time = CurrentNormalizedTime;
    if (!timeDepend.value) time = 0.0;
    const int found = FirstKeyInWindow(*this, time, width == -1 ? KeySnapWidth.load() : width);
    const uint8_t wasSelected = found >= 0 ? keys[found].selected : 0;
    SetKey(time, currentValue, slope, ease, width, type);
    if (found >= 0 && found < static_cast<int>(keys.size())) keys[found].selected = wasSelected;
    return Evaluate(time);
}

bool Parameter_cls::IsEdited(double time) {
    if (time == -1) time = CurrentNormalizedTime;
    if (!timeDepend.value) time = 0.0;
    const double edited = currentValue;
    const double curve = Evaluate(time);
    currentValue = edited;
    return edited != curve;
}

int Parameter_cls::MoveKey(int index, double timeOffset, int gridCount) {
    return MoveKeyOnGrid(index, timeOffset, gridCount, nullptr);
}

int Parameter_cls::MoveKeyOnGrid(int index, double timeOffset, int gridCount, int* landed) {
    if (landed) *landed = index;
    if (index < 0 || index >= static_cast<int>(keys.size())) return 0;
    double mergeWidth;
    if (gridCount == -1) {
        gridCount = KeySnapCount;
        mergeWidth = KeySnapWidth;
    } else {
        mergeWidth = gridCount > 0 ? 1.0 / gridCount : 1.0;
    }
    const ParamKey moving = keys[index];
    const double target = std::clamp(RoundToGrid(moving.position + timeOffset, gridCount), 0.0, 1.0);
    if (target == RoundToGrid(moving.position, gridCount)) return 0;

    const ScopedComBlock block("");
    int result;
    int into = FindKeyNear(target, mergeWidth);
    if (into == index) into = -1;  // never merge a key into itself
    if (into == -1) {
        PushAndRun(std::make_unique<ComParamMoveKey_cls>(*this, moving.position, target, mergeWidth),
                   std::make_unique<ComParamMoveKey_cls>(*this, target, moving.position, mergeWidth));
        if (landed) {
            const auto it = std::find_if(keys.begin(), keys.end(),
                                         [target](const ParamKey& key) { return key.position == target; });
            *landed = it != keys.end() ? static_cast<int>(it - keys.begin()) : -1;
        }
        result = 1;
    } else {
        ParamKey merged = moving;
        merged.position = keys[into].position;
        PushAndRun(std::make_unique<ComParamOvwtKeyC_cls>(*this, into, merged),
                   std::make_unique<ComParamOvwtKeyC_cls>(*this, into, keys[into]));
        PushAndRun(std::make_unique<ComParamDelKey_cls>(*this, index),
                   std::make_unique<ComParamSetKey_cls>(*this, moving.position, moving.value, moving.slope, moving.ease,
                                          moving.type));
        const int mergedIndex = index < into ? into - 1 : into;
        if (mergedIndex >= 0 && mergedIndex < static_cast<int>(keys.size())) keys[mergedIndex].selected = 1;
        if (landed) *landed = mergedIndex;
        result = 3;
    }
    return result;
}

bool Parameter_cls::MoveSelectedKeys(double timeOffset, double valueOffset, double width, double timeMin,
                                     double timeMax, double valueMin, double valueMax) {
    if (width == -1) width = KeySnapWidth;
    int grid = KeySnapCount;
    if (width != KeySnapWidth) {
        // A width of 0 or below gives no grid; a tiny one the finest grid an int holds.
        const double steps = width > 0 ? 1.0 / width + 0.000001 : 0.0;
        grid = steps >= INT_MAX ? INT_MAX : static_cast<int>(steps);
    }
    const bool moveTime = !(std::fabs(timeOffset) < width / 2);
    if (!moveTime && valueOffset == 0) return false;
    if (keys.empty() || CountSelectedKeys() == 0) return false;

    OpenComBlock("");
    bool changed = false;
    // Keys moved forward are walked from the back, keys moved back from the front, so no
    // key is met again after its move.
    const auto moveOne = [&](int& i) {
        if (!keys[i].selected) return;
        int at = i;
        if (moveTime) {
            const int result = MoveKeyOnGrid(i, timeOffset, grid, &at);
            if (result != 0) changed = true;
            if (result == 3 && timeOffset < 0) --i;
        }
        if (valueOffset != 0 && at >= 0 && at < static_cast<int>(keys.size())) {
            currentValue = keys[at].value + valueOffset;
            SetKeyAtTime(keys[at].position, 0, 0, width, -1);
        }
    };
    if (timeOffset < 0) {
        for (int i = 0; i < static_cast<int>(keys.size()); ++i) moveOne(i);
    } else {
        for (int i = static_cast<int>(keys.size()) - 1; i >= 0; --i) {
            if (i >= static_cast<int>(keys.size())) continue;
            moveOne(i);
        }
    }

    // Time limits. A limit off the grid would round back across itself: a move that
    // changes nothing ends the attempts on that key, so the scan always ends.
    if (timeMin != 0 || timeMax != 0) {
        int i = 0;
        int guard = 4 * static_cast<int>(keys.size()) + 16;
        while (i < static_cast<int>(keys.size()) && guard-- > 0) {
            const double p = keys[i].position;
            double offset = 0;
            if (p > timeMax)
                offset = timeMax - p;
            else if (p < timeMin)
                offset = timeMin - p;
            if (offset != 0 && MoveKey(i, offset, grid) != 0) {
                i = 0;  // the order may have changed: scan again
                continue;
            }
            ++i;
        }
    }

    if (valueMin != 0 || valueMax != 0) {
        for (int i = 0; i < static_cast<int>(keys.size()); ++i) {
            const double v = keys[i].value;
            if (v > valueMax) {
                currentValue = valueMax;
                SetKeyAtTime(keys[i].position, 0, 0, -1, -1);
            } else if (v < valueMin) {
                currentValue = valueMin;
                SetKeyAtTime(keys[i].position, 0, 0, -1, -1);
            }
        }
    }
    CloseComBlock("");

    if (!changed && valueOffset == 0) {
        // Nothing moved: step back over the block so the edit leaves no undo entry. Inside
        // an enclosing block that undo would walk on to the outer block's start, so the
        // empty block is left there as a step that changes nothing.
        if (EditHistoryBlockDepth() == 0) UndoCommand();
        return false;
    }
    return true;
}

bool Parameter_cls::ChangeSelectedSlopes(double slopeOffset, double width) {
    if (width == -1) width = KeySnapWidth;
    if (slopeOffset == 0 || keys.empty() || CountSelectedKeys() == 0) return false;
    const ScopedComBlock block("");
    for (int i = 0; i < static_cast<int>(keys.size()); ++i) {
        if (!keys[i].selected) continue;
        if (keys[i].type == KEY_HERMITE_SEMIAUTO) {
            const ParamKey key = keys[i];
            // Raises the effective tangent (ease x slope) by the offset.
            const double ease =
                key.slope != 0 ? static_cast<float>((key.slope * key.ease + slopeOffset) / key.slope) : key.ease;
            currentValue = key.value;
            SetKeyAtTime(key.position, key.slope, ease, width, -1);
        }
        if (i < static_cast<int>(keys.size()) && keys[i].type == KEY_HERMITE) {
            const ParamKey key = keys[i];
            currentValue = key.value;
            SetKeyAtTime(key.position, key.slope + slopeOffset, key.ease, width, -1);
        }
    }
    return false;
}

bool Parameter_cls::DeleteKeyAt(double time, double width) {
    if (time == -1) time = CurrentNormalizedTime;
    if (width == -1) width = KeySnapWidth;
    if (keys.empty()) return false;
    if (keys.size() == 1) {
        // The last key stays; it only moves to the start. Recorded, so that undoing the
        // deletions before it brings the curve back as it was.
        if (keys[0].position != 0.0) {
            ParamKey atStart = keys[0];
            atStart.position = 0.0;
            PushAndRun(std::make_unique<ComParamOvwtKeyC_cls>(*this, 0, atStart),
                       std::make_unique<ComParamOvwtKeyC_cls>(*this, 0, keys[0]));
        }
        return false;
    }
    const int i = FirstKeyInWindow(*this, time, width);
    if (i == -1) return false;
    const ParamKey& key = keys[i];
    // Undo puts the key back where it was (not at the time asked for, which may lie up
    // to half a width away).
    PushAndRun(std::make_unique<ComParamDelKey_cls>(*this, i),
               std::make_unique<ComParamSetKey_cls>(*this, key.position, key.value, key.slope, key.ease, key.type));
    return true;
}

bool Parameter_cls::DeleteSelectedKeys() {
    bool deleted = false;
    const ScopedComBlock block("");
    for (int i = 0; i < static_cast<int>(keys.size());) {
        if (keys[i].selected && DeleteKeyAt(keys[i].position, -1)) {
            deleted = true;
            continue;  // the next key now has this index
        }
        ++i;
    }
    return deleted;
}

void Parameter_cls::SetKeyType(int index, int type) {
    if (index < 0 || index >= static_cast<int>(keys.size())) return;
    const int old = keys[index].type;
    if (old == type) return;
    PushAndRun(std::make_unique<ComParamSetKeyType_cls>(*this, index, type),
               std::make_unique<ComParamSetKeyType_cls>(*this, index, old));
}

void Parameter_cls::SetSelectedKeyType(int type) {
    std::vector<int> indices;
    std::vector<int> oldTypes;
    for (int i = 0; i < static_cast<int>(keys.size()); ++i) {
        if (!keys[i].selected) continue;
        indices.push_back(i);
        oldTypes.push_back(keys[i].type);
    }
    if (indices.empty()) return;
    std::vector<int> newTypes(indices.size(), type);
    PushAndRun(std::make_unique<ComParamSetKeyTypeMulti_cls>(*this, indices, std::move(newTypes)),
               std::make_unique<ComParamSetKeyTypeMulti_cls>(*this, indices, std::move(oldTypes)));
}

void Parameter_cls::SetTimeDependent(bool on) {
    const ScopedComBlock block("");
    PushAndRun(std::make_unique<ComParamClearKey_cls>(*this, currentValue, CurrentNormalizedTime),
               std::make_unique<ComParamMemento_cls>(*this));
    // The undo step first: constructing a step shows its value in the row.
    auto undoStep = std::make_unique<ComParamSetTimeDependent_cls>(*this, !on);
    auto doStep = std::make_unique<ComParamSetTimeDependent_cls>(*this, on);
    PushAndRun(std::move(doStep), std::move(undoStep));
}

void Parameter_cls::CopyFrom(const Parameter_cls& source) {
    // The animation is copied, not the identity: a track that took another track's names
    // would be written under the wrong component (and not read back), and undo steps
    // would find the other track by name.
    Parameter_cls copy(source);
    copy.name = name;
    copy.componentName = componentName;
    copy.refreshFlags = refreshFlags;
    if (!RecordEditHistory) {
        CopyValues(copy);
        return;
    }
    const ScopedComBlock block("");
    PushAndRun(std::make_unique<ComParamMemento_cls>(*this, &copy), std::make_unique<ComParamMemento_cls>(*this));
}

void Parameter_cls::Reverse() {
    // Mirrored in time: position p becomes 1 - p, and with it every slope changes sign;
    // the automatic slopes are recomputed at once so the curve is the mirror image.
    Parameter_cls reversed(*this);
    reversed.keys.assign(keys.rbegin(), keys.rend());
    for (ParamKey& key : reversed.keys) {
        key.position = 1.0 - key.position;
        key.slope = -key.slope;
    }
    reversed.UpdateAutoSlopes();
    const ScopedComBlock block("");
    PushAndRun(std::make_unique<ComParamMemento_cls>(*this, &reversed), std::make_unique<ComParamMemento_cls>(*this));
}

// ---------------------------------------------------------------------------------------
// Selection

bool Parameter_cls::SelectKeysInRect(double time1, double time2, double value1, double value2, bool slopeMode) {
    if (!timeDepend.value) return false;
    if (time1 > time2) std::swap(time1, time2);
    if (value1 > value2) std::swap(value1, value2);
    bool any = false;
    for (ParamKey& key : keys) {
        if (key.position < time1 || key.position > time2) continue;
        if (value1 != value2) {
            const double y = slopeMode ? key.Tangent() : key.value;
            if (y < value1 || y > value2) continue;
        }
        key.selected = 1;
        any = true;
    }
    return any;
}

void Parameter_cls::SelectKeyNear(double time, double tolerance, bool keepOnMiss, bool exclusive) {
    SelectNear(time, tolerance, keepOnMiss, exclusive);
}

int Parameter_cls::SelectNear(double time, double tolerance, bool keepOnMiss, bool exclusive) {
    int hit = -1;
    bool wasSelected = false;
    for (int i = 0; i < static_cast<int>(keys.size()); ++i) {
        ParamKey& key = keys[i];
        if (key.position - tolerance <= time && time <= key.position + tolerance) {
            wasSelected = key.selected != 0;
            key.selected = 1;
            hit = i;
            break;
        }
    }
    if (exclusive && !wasSelected && (!keepOnMiss || hit != -1)) {
        for (int i = 0; i < static_cast<int>(keys.size()); ++i) {
            if (i != hit) keys[i].selected = 0;
        }
    }
    if (keyStrip) keyStrip->SetKeyIndex(hit);
    return hit;
}

void Parameter_cls::PickKey(double time, double tolerance, bool keepOnMiss, bool exclusive) {
    commandpost::Post(ID_SET_ACTIVE_ITEM, 0, name);
    if (owner && owner->KeysLinked()) {
        for (Parameter_cls& track : owner->Tracks()) track.SelectKeyNear(time, tolerance, keepOnMiss, exclusive);
        return;
    }
    const int hit = SelectNear(time, tolerance, keepOnMiss, exclusive);
    if (!owner) return;
    const int picked = keyStrip ? keyStrip->KeyIndex() : hit;
    if (picked == -1) {
        owner->SelectAllKeys(0);
        return;
    }
    for (Parameter_cls& track : owner->Tracks()) {
        if (&track != this && track.keyStrip) track.keyStrip->SetKeyIndex(-2);
    }
}

void Parameter_cls::SelectKeysAtPosition(double position) {
    for (ParamKey& key : keys) {
        if (key.position == position) key.selected = 1;
    }
}
