// Key edits across the tracks of a group. Each applies the track edit to every track (or to
// the group's selected component) inside one named block, so that one Undo reverts the
// whole group edit.
#include <algorithm>

#include "core/CommandItem.h"
#include "params/EditRecording.h"
#include "params/KeyTiming.h"
#include "params/ParamGroup.h"

// -1 stands for every track; another value picks the one track with that index, so 1 in a
// three-track group limits an edit to the second track. Edits that loop over the tracks without
// asking here act on the whole group, whatever component is selected.
bool ParamGroup_cls::ActsOn(int track) const {
    return selectedComponent == -1 || selectedComponent == track;
}

void ParamGroup_cls::SetKeyFrame(const std::vector<double>& values, double time, double width) {
    // SetKeyAtTime is given no value, so the new values have to be in currentValue before it runs.
    // They are stored for unselected components too. With fewer values than tracks, the remaining
    // tracks keep their currentValue and can still be keyed.
    for (std::size_t i = 0; i < tracks.size() && i < values.size(); ++i) tracks[i].currentValue = values[i];
    const ScopedComBlock block("SetKeyFrame", RecordEditHistory);
    for (int i = 0; i < TrackCount(); ++i) {
        if (ActsOn(i)) tracks[i].SetKeyAtTime(time, 0, 0, width, -1);
    }
}

void ParamGroup_cls::KeyEditedValues(double time) {
    if (link.value) {
        // In a linked group one edited track is enough to key all of them at the same time, which
        // keeps a key in every component there. Checking first means no block is opened when
        // nothing was edited.
        const bool anyEdited =
            std::any_of(tracks.begin(), tracks.end(), [time](Parameter_cls& track) { return track.IsEdited(time); });
        if (!anyEdited) return;
        const ScopedComBlock block("");
        for (Parameter_cls& track : tracks) track.SetKeyAtTime(time, 0, 0, -1, -1);
        return;
    }
    // Without linking, only the tracks that were edited get a key; the others keep their curves as
    // they are.
    for (Parameter_cls& track : tracks) {
        if (track.IsEdited(time)) track.SetKeyAtTime(time, 0, 0, -1, -1);
    }
}

void ParamGroup_cls::InsertKey(int component, double time, double value, double width) {
    // Resolved here: the track's SetKey would take the curve's value for time -1.
    if (time == -1) time = CurrentNormalizedTime;
    // The value argument is not used for all components: each track is keyed with what its own
    // curve gives at the time. ActsOn still applies, so a selected component narrows this to one
    // track.
    if (component == -1) {
        const ScopedComBlock block("InsertKey", RecordEditHistory);
        for (int i = 0; i < TrackCount(); ++i) {
            if (!ActsOn(i)) continue;
            Parameter_cls& track = tracks[i];
            track.SetKey(time, track.Evaluate(time), 0, 0, width, -1);
        }
        return;
    }
    if (component < 0 || component >= TrackCount()) return;
    Parameter_cls& track = tracks[component];
    // Both are read before any SetKey, so they describe the curve as it was. The window of 0.03 is
    // in time: with a key at 0.50, inserting at 0.52 counts as already keyed.
    const bool keyed = track.HasKeyNear(time, 0.03);
    const double curve = track.Evaluate(time);
    if (value == -9999) {
        if (!keyed) track.SetKey(time, curve, 0, 0, -1, -1);
        return;
    }
    // Nothing to do when a key is near and the curve already has the value. With a key near and a
    // curve at 2.0, value 2.0 returns here while 2.5 goes on to SetKey. Without a near key, even
    // an equal value is keyed.
    if (keyed && curve == value) return;
    track.SetKey(time, value, 0, 0, -1, -1);
}

void ParamGroup_cls::DeleteSelectedKey() {
    const ScopedComBlock block("DeleteSelectedKey", RecordEditHistory);
    for (Parameter_cls& track : tracks) track.DeleteSelectedKeys();
}

void ParamGroup_cls::SelectAllKeys(int on) {
    for (Parameter_cls& track : tracks) {
        // Any nonzero argument is stored as exactly 1, because SelectedKeysText looks for keys
        // whose flag equals 1.
        for (ParamKey& key : track.keys) key.selected = on ? 1 : 0;
        if (track.keyStrip) track.keyStrip->SetKeyIndex(-1);
    }
}

bool ParamGroup_cls::SelectKeysInRect(double time1, double time2, double value1, double value2, int row,
                                      bool slopeMode) {
    bool any = false;
    for (int i = 0; i < TrackCount(); ++i) {
        if (!ActsOn(i)) continue;
        Parameter_cls& track = tracks[i];
        // Row -1 or a linked group puts every track in the band; otherwise the band is worked out
        // per track from its own strip.
        bool inBand = row == -1 || link.value;
        if (!inBand) {
            int band = track.keyStrip ? track.keyStrip->BandTrack() : -1;
            // A track without a strip, or whose strip has no band start, uses the row itself as
            // the start. With row 2, a start of 0 covers tracks 0 to 2, while a start of -1 covers
            // track 2 alone.
            if (band == -1) band = row;
            inBand = std::min(row, band) <= i && i <= std::max(row, band);
        }
        if (inBand && track.SelectKeysInRect(time1, time2, value1, value2, slopeMode)) any = true;
    }
    return any;
}

// Takes the first key that fits, in track order and then key order, not the nearest one. Both
// tolerances exclude their bounds, so a tolerance of 0 matches nothing. Keys that were selected
// before stay selected unless the caller clears them.
bool ParamGroup_cls::SelectKeyAt(double time, double timeTolerance, double value, double valueTolerance,
                                 bool slopeMode) {
    for (int i = 0; i < TrackCount(); ++i) {
        if (!ActsOn(i)) continue;
        Parameter_cls& track = tracks[i];
        for (int k = 0; k < static_cast<int>(track.keys.size()); ++k) {
            ParamKey& key = track.keys[k];
            const double y = slopeMode ? key.Tangent() : key.value;
            if (!(time - timeTolerance < key.position && key.position < time + timeTolerance)) continue;
            if (!(value - valueTolerance < y && y < value + valueTolerance)) continue;
            key.selected = 1;
            track.pickedKey = k;
            if (link.value) {
                // Linked tracks are matched by the hit key's position, not by its index, since
                // tracks may hold different numbers of keys. pickedKey is set on the hit track
                // only.
                const double position = key.position;
                for (Parameter_cls& other : tracks) other.SelectKeysAtPosition(position);
            }
            return true;
        }
    }
    return false;
}

bool ParamGroup_cls::MoveSelectedKeyByXY(double timeOffset, double valueOffset, double width, double timeMin,
                                         double timeMax, double valueMin, double valueMax) {
    bool changed = false;
    const ScopedComBlock block("MoveSelectedKeyByXY", RecordEditHistory);
    // The selected flags of the keys decide what moves, not selectedComponent. The loop does not
    // stop at the first change, since every track has to get the same offset.
    for (Parameter_cls& track : tracks) {
        if (track.MoveSelectedKeys(timeOffset, valueOffset, width, timeMin, timeMax, valueMin, valueMax))
            changed = true;
    }
    return changed;
}

bool ParamGroup_cls::MoveSelectedKeyByVY(double slopeOffset, double width) {
    const ScopedComBlock block("MoveSelectedKeyByVY", RecordEditHistory);
    for (Parameter_cls& track : tracks) track.ChangeSelectedSlopes(slopeOffset, width);
    return false;
}

void ParamGroup_cls::CopyFromP(const ParamGroup_cls& source) {
    if (&source == this) return;
    // The item and the track count are checked separately because "dimension=" holds what the last
    // text claimed: a three-track group that read "dimension=4" has value 4 and still three
    // tracks. Equal track counts keep the index below valid in both groups.
    if (source.dimension.value != dimension.value || source.tracks.size() != tracks.size()) return;
    items.CopyValues(source.items);
    const ScopedComBlock block("CopyFromP", RecordEditHistory);
    for (std::size_t i = 0; i < tracks.size(); ++i) tracks[i].CopyFrom(source.tracks[i]);
}

void ParamGroup_cls::SetTimeDependent(bool on) {
    const ScopedComBlock block("SetTimeDependent", RecordEditHistory);
    for (Parameter_cls& track : tracks) track.SetTimeDependent(on);
}

int ParamGroup_cls::TrackRowUnderMouse() const {
    for (int i = 0; i < TrackCount(); ++i) {
        if (tracks[i].keyStrip && tracks[i].keyStrip->HoldsPointer()) return i;
    }
    // Reached when no strip holds the pointer. A pointer that is not below the last strip, or a
    // last track without a strip, gives -1.
    if (!tracks.empty() && tracks.back().keyStrip && tracks.back().keyStrip->PointerBelow()) return TrackCount() - 1;
    return -1;
}

void ParamGroup_cls::RefreshKeyStrips(const StripMouse& mouse, int pickedKey) {
    const bool all = pickedKey != -1 || link.value;
    const int row = all ? -1 : TrackRowUnderMouse();
    for (int i = 0; i < TrackCount(); ++i) {
        ParamTrackView* strip = tracks[i].keyStrip;
        if (!strip) continue;
        const int band = strip->BandTrack();
        // The range works in both directions: row 0 with a band start at 2 covers tracks 0 to 2,
        // just as row 2 with a start at 0 does.
        if (all || (std::min(row, band) <= i && i <= std::max(row, band))) {
            strip->UpdateDrag(mouse);
        } else {
            strip->ClearLeftHeld();
        }
    }
}

// ---------------------------------------------------------------------------------------
// Create Key dialog

void ParamGroup_cls::PrepareCreateKey(int frame, double time) {
    const std::size_t n = tracks.size();
    // A fresh form replaces the old one at the end, so row indices and slope items of an earlier
    // dialog do not carry over.
    CreateKeyForm form;
    form.frame = frame;
    form.values.assign(n, 0.0);
    form.slopes.assign(n, 0.0);
    form.eases.assign(n, 0.0);
    int type = KEY_LINEAR;
    if (n > 0) {
        const Parameter_cls& first = tracks.front();
        // The first track alone supplies the type offered for all components; without a key found
        // there it stays LINEAR.
        const int before = first.KeyIndexAt(time, KeySnapWidth, true);
        if (before >= 0) type = first.keys[before].type;
    }
    // A type read from a file beyond the known ones is evaluated as LINEAR.
    if (type < 0 || type >= KeyInterpolationCount) type = KEY_LINEAR;
    form.type = static_cast<std::uint32_t>(type);
    form.initialType = type;
    for (std::size_t i = 0; i < n; ++i) {
        Parameter_cls& track = tracks[i];
        form.values[i] = track.Evaluate(time);
        // Slope and ease come only from a key at this time; a component without one starts with 0
        // for both, while its value still comes from the curve.
        const int at = track.KeyIndexAt(time, -1, false);
        if (at >= 0) {
            form.slopes[i] = track.keys[at].slope;
            form.eases[i] = track.keys[at].ease;
        }
    }
    createKey = std::move(form);
}

bool ParamGroup_cls::ApplyCreateKey(double time) {
    const std::size_t n = tracks.size();
    // The loops below index values and slopes by track, so a form that was not prepared for this
    // number of tracks is refused.
    if (createKey.values.size() != n || createKey.slopes.size() != n) return false;
    // The first ease serves all components. It is narrowed to float once, and the same narrowed
    // number is both compared with the keys and stored in them.
    const double ease = createKey.eases.empty() ? 0.0 : static_cast<float>(createKey.eases.front());
    bool changed = static_cast<int>(createKey.type) != createKey.initialType;
    for (std::size_t i = 0; i < n; ++i) {
        Parameter_cls& track = tracks[i];
        const double curve = track.Evaluate(CurrentNormalizedTime);
        // SetKeyAtTime below depends on this. It happens before the change test, so currentValue
        // takes the form's value even when the method returns false.
        track.currentValue = createKey.values[i];
        if (createKey.values[i] != curve) changed = true;
        const int at = track.KeyIndexAt(time, -1, false);
        // Slope and ease are compared only where a key exists at the time; elsewhere the value or
        // the type has to differ.
        if (at >= 0 && (track.keys[at].slope != createKey.slopes[i] || track.keys[at].ease != ease)) changed = true;
    }
    if (!changed) return false;
    const ScopedComBlock block("Create Key Dialog", RecordEditHistory);
    for (std::size_t i = 0; i < n; ++i)
        tracks[i].SetKeyAtTime(time, createKey.slopes[i], ease, -1, static_cast<int>(createKey.type));
    return true;
}

void ParamGroup_cls::OnHook6(std::int32_t, void*) {
    // updateFormRows may be empty, and calling an empty std::function throws.
    if (updateFormRows) updateFormRows();
}
