// The validity record of a cached depth sort: each difference alone gives its code and
// text, only the first is kept, the eye counts only for distance keys, a requested
// re-sort invalidates once, and Store compares nothing.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "core/CommandItem.h"
#include "data/SnapData.h"
#include "data/SnapFrame.h"
#include "render/ZSortState.h"
#include "tests/data/FrameAttributesFixture.h"

namespace {

// Stores a baseline in a sort record, then checks it again with one or more inputs changed. The
// fixture supplies that baseline: a frame built from a four-record snapshot, default sort
// settings, an eye and a view direction. CheckAndStore answers 1 while the cached order still
// holds and 0 when a new sort is due. A fresh record gives 0 on its first check, so a comparison
// means something only from the second call on. The pending flag and the visibility pass live
// outside the fixture and have to be put back.
struct FrameDeleter {
    void operator()(SnapFrame_cls* frame) const { SnapFrame_cls::Release(frame); }
};
using FramePtr = std::unique_ptr<SnapFrame_cls, FrameDeleter>;

class ZSortStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A flag left set by an earlier test would turn an expected 1 into 0.
        DepthSortPending = false;
        ASSERT_TRUE(snapshot.Allocate(4));
        frame.reset(SnapFrame_cls::Build(&snapshot, attributes.pointers, 0.0f, 1, 0.0, 0, false, {}));
    }
    void TearDown() override { DepthSortPending = false; }

    frametest::Attributes attributes;
    SnapData_cls snapshot;
    // Declared after the snapshot and attributes it is built from, so it is released before they
    // are destroyed.
    FramePtr frame;
    SortSettings settings;
    float eye[3] = {0, 0, 0};
    float direction[3] = {0, 0, -1};
};

TEST_F(ZSortStateTest, EachReasonAloneGivesItsCodeAndText) {
    struct Case {
        const char* name;
        // Works on the loop's local copies, so one case's change cannot reach the next.
        std::function<void(ZSortStateTest&, SortSettings&, float*, float*, int&, int&, bool&)> change;
        int reason;
        std::string text;
    };
    const Case cases[] = {
        {"new frame", [](ZSortStateTest&, SortSettings&, float*, float*, int&, int&, bool& newFrame) { newFrame = true; }, 1, ""},
        {"downsizing", [](ZSortStateTest&, SortSettings& s, float*, float*, int&, int&, bool&) { s.downSizing = 4; }, 2, ""},
        {"classify", [](ZSortStateTest&, SortSettings& s, float*, float*, int&, int&, bool&) { s.classify = 2; }, 3, ""},
        {"sort order", [](ZSortStateTest&, SortSettings& s, float*, float*, int&, int&, bool&) { s.sortOrder = 4; }, 3, ""},
        {"eye", [](ZSortStateTest&, SortSettings&, float* e, float*, int&, int&, bool&) { e[0] = 1, e[1] = 2, e[2] = 3; }, 4,
         "1:2:3: and 0:0:0:"},
        {"direction", [](ZSortStateTest&, SortSettings&, float*, float* d, int&, int&, bool&) { d[0] = 0.5f, d[2] = -0.25f; }, 5,
         "0.5:0:-0.25: and 0:0:-1:"},
        {"key mode", [](ZSortStateTest&, SortSettings&, float*, float*, int& k, int&, bool&) { k = 1; }, 6, "1 and 0"},
        {"id mode", [](ZSortStateTest&, SortSettings&, float*, float*, int&, int& i, bool&) { i = 1; }, 7, "1 and 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZSortState_cls state;
        // The 0 and then 1 prove that the baseline is stored; the later 0 can then come only from
        // the case's change.
        ASSERT_EQ(state.CheckAndStore(*frame, settings, eye, direction, 0, 0), 0);  // nothing sorted yet
        ASSERT_EQ(state.CheckAndStore(*frame, settings, eye, direction, 0, 0), 1);
        SortSettings s = settings;
        float e[3] = {eye[0], eye[1], eye[2]}, d[3] = {direction[0], direction[1], direction[2]};
        int keyMode = 0, idMode = 0;
        bool newFrame = false;
        c.change(*this, s, e, d, keyMode, idMode, newFrame);
        FramePtr other;
        // Same snapshot, same arguments: the frames are told apart by their stamps, which the text
        // for code 1 quotes.
        if (newFrame) other.reset(SnapFrame_cls::Build(&snapshot, attributes.pointers, 0.0f, 1, 0.0, 0, false, {}));
        const SnapFrame_cls& checked = newFrame ? *other : *frame;
        EXPECT_EQ(state.CheckAndStore(checked, s, e, d, keyMode, idMode), 0);
        EXPECT_EQ(state.reason, c.reason);
        if (c.reason == 1) {
            EXPECT_EQ(state.reasonText, std::to_string(checked.TimeStamp) + " and " + std::to_string(frame->TimeStamp));
        } else {
            EXPECT_EQ(state.reasonText, c.text);
        }
        // The new values were stored: the same check again finds nothing.
        EXPECT_EQ(state.CheckAndStore(checked, s, e, d, keyMode, idMode), 1);
        EXPECT_EQ(state.reason, 0);
        EXPECT_EQ(state.reasonText, "");
    }
}

TEST_F(ZSortStateTest, OnlyTheFirstDifferenceIsKept) {
    ZSortState_cls state;
    state.CheckAndStore(*frame, settings, eye, direction, 0, 0);
    SortSettings s = settings;
    s.sortOrder = 2;
    // Sort order, eye, key mode and id mode all differ here; code 3 wins over 4, 6 and 7.
    const float e[3] = {5, 5, 5};
    EXPECT_EQ(state.CheckAndStore(*frame, s, e, direction, 1, 1), 0);
    EXPECT_EQ(state.reason, 3);
    EXPECT_EQ(state.reasonText, "");
}

TEST_F(ZSortStateTest, ProjectionKeysIgnoreTheEye) {
    ZSortState_cls state;
    state.CheckAndStore(*frame, settings, eye, direction, 1, 0);
    const float moved[3] = {10, -4, 2};
    // The answer is 1 although the eye moved, yet the moved eye is stored, which the next check
    // depends on.
    EXPECT_EQ(state.CheckAndStore(*frame, settings, moved, direction, 1, 0), 1);
    // Back to distance keys: the eye stored meanwhile is compared first.
    EXPECT_EQ(state.CheckAndStore(*frame, settings, eye, direction, 0, 0), 0);
    // Key mode changed as well, but 4 comes before 6.
    EXPECT_EQ(state.reason, 4);
}

TEST_F(ZSortStateTest, RequestedResortInvalidatesWithoutAReason) {
    ZSortState_cls state;
    state.CheckAndStore(*frame, settings, eye, direction, 0, 0);
    DepthSortPending = true;
    EXPECT_EQ(state.CheckAndStore(*frame, settings, eye, direction, 0, 0), 0);
    // The reason stays 0 although the check failed, so the return value decides whether to sort,
    // not the reason.
    EXPECT_EQ(state.reason, 0);
}

TEST_F(ZSortStateTest, StoreComparesNothingAndKeepsTheReason) {
    ZSortState_cls state;
    // A value that a comparison or a reset inside Store would overwrite.
    state.reason = 5;
    state.Store(*frame, settings, eye, direction, 1, 0);
    EXPECT_EQ(state.reason, 5);
    EXPECT_EQ(state.frameStamp, frame->TimeStamp);
    // Store alone makes the record valid, with no earlier check.
    EXPECT_EQ(state.CheckAndStore(*frame, settings, eye, direction, 1, 0), 1);
}

TEST_F(ZSortStateTest, VisibilityPassAndSignatureComeFromTheInstalledPass) {
    ZSortState_cls state;
    std::unique_ptr<SortKey[]> keys = AllocateSortKeys(4);
    // Without a pass every record stays and the signature is empty.
    EXPECT_EQ(RunVisibilityPass(keys.get(), *frame, 4, 0.5, state), 4);
    EXPECT_TRUE(state.SameVisibility(0.5));
    VisibilityPass pass;
    // Writes the signature into the record and returns how many records remain, here 3 of 4.
    pass.apply = [](SortKey*, const float*, std::int32_t, std::int32_t records, double time, ZSortState_cls& s,
                    const std::int32_t*, const std::int64_t*) {
        s.visibilitySignature = time < 1.0 ? "near" : "far";
        return records - 1;
    };
    pass.signature = [](double time) { return std::string(time < 1.0 ? "near" : "far"); };
    // The pass is shared by the whole program. The checks below do not abort on failure, so the
    // previous pass is put back in any case.
    const VisibilityPass previous = SetVisibilityPass(pass);
    EXPECT_EQ(RunVisibilityPass(keys.get(), *frame, 4, 0.5, state), 3);
    // The run at 0.5 stored "near"; 0.25 gives "near" again, while 2.0 gives "far" and no longer
    // matches.
    EXPECT_TRUE(state.SameVisibility(0.25));
    EXPECT_FALSE(state.SameVisibility(2.0));
    SetVisibilityPass(previous);
}

}  // namespace
