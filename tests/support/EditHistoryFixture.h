#pragma once
// A clean edit history whose refresh commands go to a main frame that records them: every
// test starts and ends with an empty history and no frame.
#include <gtest/gtest.h>

#include "core/CommandItem.h"
#include "tests/support/PostRecorder.h"

namespace tv3test {

class EditHistoryFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ResetEditHistory();
        SetMainFrameExists(true);
    }
    void TearDown() override {
        ResetEditHistory();
        SetMainFrameExists(false);
    }

    PostRecorder posts;
};

}  // namespace tv3test
