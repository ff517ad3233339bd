/*
 * Checks a picture against its PNG record and gives the outcome as a GoogleTest assertion result.
 * Record mode writes the file and returns before any comparison; otherwise the sizes are compared
 * first and then the red, green and blue of each pixel, while alpha is not looked at.
 */
#pragma once
// Recorded pictures (PNG) that a test's picture must equal pixel for pixel; see GoldenFile.h
// for the record mode and where a mismatching picture is left.
#include <gtest/gtest.h>

#include <wx/image.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/GoldenFile.h"

namespace tv3test {

inline ::testing::AssertionResult MatchesGoldenImage(const std::string& name, const wxImage& actual) {
    if (!actual.IsOk()) return ::testing::AssertionFailure() << name << ": no picture was made";
    const std::string golden = GoldenPath(name);
    if (RecordingGolden()) {
        std::error_code ignored;
        std::filesystem::create_directories(std::filesystem::path(golden).parent_path(), ignored);
        if (!actual.SaveFile(wxString::FromUTF8(golden), wxBITMAP_TYPE_PNG)) {
            return ::testing::AssertionFailure() << "could not record " << golden;
        }
        return ::testing::AssertionSuccess();
    }
    wxImage expected;
    // A missing file and one that does not load end in the same message; the existence test comes
    // first, so the loader is not asked for a missing file.
    if (!std::filesystem::exists(golden) || !expected.LoadFile(wxString::FromUTF8(golden), wxBITMAP_TYPE_PNG)) {
        return ::testing::AssertionFailure() << "no readable record " << golden << " (TV3_RECORD_GOLDEN=1 makes it)";
    }
    const int width = actual.GetWidth();
    const int height = actual.GetHeight();
    std::string where;
    long differing = 0;
    if (expected.GetWidth() != width || expected.GetHeight() != height) {
        where = "the size: recorded " + std::to_string(expected.GetWidth()) + "x" + std::to_string(expected.GetHeight()) +
                ", made " + std::to_string(width) + "x" + std::to_string(height);
    } else {
        // wxImage keeps three bytes per pixel, row after row from the top without padding, so one
        // step of 3 walks both pictures together. This holds only because the sizes are equal
        // here.
        const unsigned char* e = expected.GetData();
        const unsigned char* a = actual.GetData();
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x, e += 3, a += 3) {
                if (e[0] == a[0] && e[1] == a[1] && e[2] == a[2]) continue;
                // Only the first difference is described, the rest are counted: with (3, 0) and
                // (1, 2) differing, the message names (3, 0) and says 2 pixels.
                if (differing++ == 0) {
                    where = "pixel (" + std::to_string(x) + ", " + std::to_string(y) + "): recorded " +
                            std::to_string(e[0]) + " " + std::to_string(e[1]) + " " + std::to_string(e[2]) + ", made " +
                            std::to_string(a[0]) + " " + std::to_string(a[1]) + " " + std::to_string(a[2]);
                }
            }
        }
        // Success is decided inside this branch, because a size mismatch also leaves the count at
        // 0.
        if (differing == 0) return ::testing::AssertionSuccess();
        where += " (" + std::to_string(differing) + " pixels differ)";
    }
    const std::string output = GoldenOutputPath(name);
    actual.SaveFile(wxString::FromUTF8(output), wxBITMAP_TYPE_PNG);
    return ::testing::AssertionFailure() << name << " differs from the record at " << where
                                         << "\nthe picture made is in " << output;
}

}  // namespace tv3test
