/*
 * Decides whether a cached depth sort can be used again. A check compares the frame stamp, the
 * sort settings and the view with the stored values, notes the first difference and then
 * overwrites the record, so the next check is measured against the new values. Hidden particles
 * are compared apart from this, through the signature of the visibility pass held in one shared
 * slot.
 */
#include "render/ZSortState.h"

#include <utility>

#include "core/CommandItem.h"
#include "core/NumberFormat.h"
#include "data/SnapFrame.h"

namespace {

VisibilityPass& InstalledPass() {
    // Created on first use, so a pass can be installed even from another file's static
    // initialisation.
    static VisibilityPass pass;
    return pass;
}

std::string StampText(std::uint64_t stamp) {
    if (stamp == ZSortState_cls::kNotProcessed) return "NotProcessed";
    if (stamp == 0) return std::string();
    return numfmt::UInt(stamp);
}

std::string VectorText(const float v[3]) {
    std::string text;
    for (int a = 0; a < 3; ++a) text += numfmt::General(v[a]) + ":";
    return text;
}

bool SameVector(const float a[3], const float b[3]) { return a[0] == b[0] && a[1] == b[1] && a[2] == b[2]; }

}  // namespace

VisibilityPass SetVisibilityPass(VisibilityPass pass) { return std::exchange(InstalledPass(), std::move(pass)); }

std::int32_t RunVisibilityPass(SortKey* records, const SnapFrame_cls& frame, std::int32_t recordCount,
                               double normalizedTime, ZSortState_cls& state) {
    const VisibilityPass& pass = InstalledPass();
    if (!pass.apply) return recordCount;
    return pass.apply(records, frame.Positions, frame.Count, recordCount, normalizedTime, state, frame.Ids,
                      frame.LongIds);
}

// The tests form one chain, so a new frame seen from a new direction reports reason 1 and not 5.
// Reasons 2 and 3 leave the text empty.
int ZSortState_cls::CheckAndStore(const SnapFrame_cls& frame, const SortSettings& settings, const float newEye[3],
                                  const float newDirection[3], std::int32_t newKeyMode, std::int32_t newIdMode) {
    reason = 0;
    reasonText.clear();
    if (frame.TimeStamp != frameStamp) {
        reason = 1;
        reasonText = StampText(frame.TimeStamp) + " and " + StampText(frameStamp);
    } else if (settings.downSizing != downSizing) {
        reason = 2;
    } else if (settings.classify != classify || settings.sortOrder != sortOrder) {
        reason = 3;
    } else if (newKeyMode == 0 && !SameVector(newEye, eye)) {
        reason = 4;
        reasonText = VectorText(newEye) + " and " + VectorText(eye);
    } else if (!SameVector(newDirection, direction)) {
        reason = 5;
        reasonText = VectorText(newDirection) + " and " + VectorText(direction);
    } else if (newKeyMode != keyMode) {
        reason = 6;
        reasonText = numfmt::Int(newKeyMode) + " and " + numfmt::Int(keyMode);
    } else if (newIdMode != idMode) {
        reason = 7;
        reasonText = numfmt::Int(newIdMode) + " and " + numfmt::Int(idMode);
    }
    // Has to follow the comparisons, which would otherwise test the new values against themselves.
    Store(frame, settings, newEye, newDirection, newKeyMode, newIdMode);
    // A requested re-sort returns 0 even when nothing differs. The reason then stays 0, so it
    // cannot stand in for the return value.
    if (DepthSortPending.load()) return 0;
    return reason == 0 ? 1 : 0;
}

void ZSortState_cls::Store(const SnapFrame_cls& frame, const SortSettings& settings, const float newEye[3],
                           const float newDirection[3], std::int32_t newKeyMode, std::int32_t newIdMode) {
    frameStamp = frame.TimeStamp;
    downSizing = settings.downSizing;
    classify = settings.classify;
    sortOrder = settings.sortOrder;
    for (int a = 0; a < 3; ++a) {
        eye[a] = newEye[a];
        direction[a] = newDirection[a];
    }
    keyMode = newKeyMode;
    idMode = newIdMode;
}

bool ZSortState_cls::SameVisibility(double normalizedTime) const {
    const VisibilityPass& pass = InstalledPass();
    // Made afresh for the given time and only compared here; the stored signature is left as it
    // was.
    const std::string now = pass.signature ? pass.signature(normalizedTime) : std::string();
    return now == visibilitySignature;
}
