#pragma once
// A clean edit history with a main frame that records every posted command id.
#include <gtest/gtest.h>

#include <vector>

#include "core/CommandItem.h"
#include "core/CommandPost.h"

class EditHistoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetEditHistory();
        previousPoster_ = commandpost::SetPoster(
            [this](const commandpost::PostedCommand& command) { posted.push_back(command.id); });
        SetMainFrameExists(true);
    }

    void TearDown() override {
        ResetEditHistory();
        SetMainFrameExists(false);
        commandpost::SetPoster(previousPoster_);
    }

    std::vector<int> posted;

private:
    commandpost::Poster previousPoster_;
};
