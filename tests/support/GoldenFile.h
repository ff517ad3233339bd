#pragma once
// Recorded outputs that a test's output must equal byte for byte (tests/fixtures/golden/).
// With TV3_RECORD_GOLDEN=1 in the environment the tests write what they made over the
// recorded files instead of comparing. A mismatch names the first place that differs and
// leaves the output made under build/test-output/golden/ for a look beside the record.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "tests/support/TestSupport.h"

namespace tv3test {

inline bool RecordingGolden() {
    const char* value = std::getenv("TV3_RECORD_GOLDEN");
    return value != nullptr && std::string(value) == "1";
}

// The recorded file, and the place a mismatching output is left (its folder made).
inline std::string GoldenPath(const std::string& name) { return std::string(TV3_FIXTURE_DIR) + "/golden/" + name; }
inline std::string GoldenOutputPath(const std::string& name) {
    const std::filesystem::path path = std::filesystem::path(TV3_TEST_OUTPUT_DIR) / "golden" / name;
    std::error_code ignored;
    std::filesystem::create_directories(path.parent_path(), ignored);
    return path.string();
}

// Every occurrence of `from` in the text replaced by `to`.
inline std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
    if (from.empty()) return text;
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// The text equals the recorded one (or is recorded).
inline ::testing::AssertionResult MatchesGoldenText(const std::string& name, const std::string& actual) {
    const std::string golden = GoldenPath(name);
    if (RecordingGolden()) {
        std::error_code ignored;
        std::filesystem::create_directories(std::filesystem::path(golden).parent_path(), ignored);
        if (!WriteAll(golden, actual)) return ::testing::AssertionFailure() << "could not record " << golden;
        return ::testing::AssertionSuccess();
    }
    if (!std::filesystem::exists(golden)) {
        return ::testing::AssertionFailure() << "no record " << golden << " (TV3_RECORD_GOLDEN=1 makes it)";
    }
    const std::string expected = ReadAll(golden);
    if (expected == actual) return ::testing::AssertionSuccess();
    std::istringstream linesE(expected), linesA(actual);
    int number = 1;
    std::string lineE, lineA;
    for (;; ++number) {
        const bool moreE = static_cast<bool>(std::getline(linesE, lineE));
        const bool moreA = static_cast<bool>(std::getline(linesA, lineA));
        if (!moreE) lineE = "(end)";
        if (!moreA) lineA = "(end)";
        if (lineE != lineA || (!moreE && !moreA)) break;
    }
    const std::string output = GoldenOutputPath(name);
    WriteAll(output, actual);
    return ::testing::AssertionFailure() << name << " differs from the record at line " << number << ":\n  recorded: "
                                         << lineE << "\n  made:     " << lineA << "\nthe output made is in " << output;
}

}  // namespace tv3test
