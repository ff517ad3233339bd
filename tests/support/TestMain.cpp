// Entry point of the display-free test programs.
#include <gtest/gtest.h>

#include "tests/support/BatchReport.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    tv3test::InstallBatchListeners();
    return RUN_ALL_TESTS();
}
