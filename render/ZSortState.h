#pragma once
// The validity record of a cached depth sort: what the last sort was made for, the first
// difference the last check found, and the flags that let unsorted and shuffled lists be
// reused. Also the seam to the selection list's visibility pass, which lives with the
// filters above this folder and is installed by them.
#include <cstdint>
#include <functional>
#include <string>

#include "render/SortKeys.h"

class SnapFrame_cls;
class ZSortState_cls;

// The drawing options a sort depends on.
struct SortSettings {
    std::int32_t downSizing = 1;   // "DownSizing="
    std::uint32_t classify = 1;    // "Classify="
    std::uint32_t sortOrder = 0;   // "SortOrder="
};

// The visibility pass of the selection list (list 0) as the sorts call it. Until the
// filters install it, list 0 holds no filter that hides particles: the pass keeps every
// record and the signature is empty.
struct VisibilityPass {
    // Returns how many records stay at the front of `records`; stores the signature in
    // the state.
    std::function<std::int32_t(SortKey* records, const float* positions, std::int32_t particleCount,
                               std::int32_t recordCount, double normalizedTime, ZSortState_cls& state,
                               const std::int32_t* ids, const std::int64_t* longIds)>
        apply;
    std::function<std::string(double normalizedTime)> signature;
};
// Installs the pass and returns the previous one; set once at start-up.
VisibilityPass SetVisibilityPass(VisibilityPass pass);
std::int32_t RunVisibilityPass(SortKey* records, const SnapFrame_cls& frame, std::int32_t recordCount,
                               double normalizedTime, ZSortState_cls& state);

class ZSortState_cls {
public:
    // The stamp of a prepared sort that was not made; no frame has it.
    static constexpr std::uint64_t kNotProcessed = ~std::uint64_t{0};

    // Clears the reason, records the first difference from the stored values (the eye only
    // under key mode 0), stores the new ones. Returns 1 when the stored result is still
    // valid (no difference and no re-sort requested), else 0.
    int CheckAndStore(const SnapFrame_cls& frame, const SortSettings& settings, const float eye[3],
                      const float direction[3], std::int32_t keyMode, std::int32_t idMode);
    // Stores the values without comparing.
    void Store(const SnapFrame_cls& frame, const SortSettings& settings, const float eye[3],
               const float direction[3], std::int32_t keyMode, std::int32_t idMode);
    // True when the selection list's visibility signature at the time is the stored one.
    bool SameVisibility(double normalizedTime) const;

    std::uint64_t frameStamp = 0;  // 0: nothing sorted yet
    std::string visibilitySignature;
    std::int32_t downSizing = 0;
    std::uint32_t classify = 0;
    std::int32_t keyMode = 0;
    std::uint32_t sortOrder = 0;
    std::int32_t idMode = 0;
    float eye[3] = {0, 0, 0};
    float direction[3] = {0, 0, 0};
    int reason = 0;
    std::string reasonText;
    std::uint8_t listValid = 0;
    std::uint8_t randomValid = 0;
    std::int32_t keyCount = 0;
};
