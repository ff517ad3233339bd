// The About box's text: the lines in order, the memory rule and the two optional lines.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <zlib.h>

#include "core/AboutText.h"
#include "core/TextUtil.h"

namespace {

AboutFacts Facts() {
    AboutFacts facts;
    facts.programTitle = "Tessevar 3 ver 1.09";
    facts.toolkitVersion = "wxWidgets 3.2.2";
    facts.osDescription = "Linux 6.1.0 x86_64";
    facts.freeMemoryBytes = 1536LL * 1048576 + 1048575;  // 1.5 GiB and not quite one more MiB
    facts.processorCount = 8;
    facts.initializeTimeA = 12;
    facts.initializeTimeB = 345;
    facts.initializeTimeC = 678;
    facts.zlibVersion = "1.2.13";
    facts.compilerVersion = "Compiler: GCC 12.2.0";
    facts.hungAppTimeout = 5000;
    return facts;
}

TEST(AboutText, LinesInTheirOrder) {
    EXPECT_EQ(ComposeAboutText(Facts()),
              "Tessevar 3 ver 1.09\n"
              "Powered by wxWidgets 3.2.2\n"
              "running under Linux 6.1.0 x86_64\n"
              "free memory 1536 MB\n"
              "CoreNumber: 8\n"
              "InitializeTimeA:12\n"
              "InitializeTimeB:345\n"
              "InitializeTimeC:678\n"
              "zlib Version:1.2.13\n"
              "Compiler: GCC 12.2.0\n"
              "Registry: HungAppTimeout= 5000\n");
}

TEST(AboutText, OptionalLinesAndUnknownValues) {
    AboutFacts facts = Facts();
    facts.freeMemoryBytes = -1;
    facts.hasHdf5Reader = true;
    facts.hdf5Version = "1.10.8";
    const std::string text = ComposeAboutText(facts, [](const std::string& english) { return "[" + english + "]"; });
    EXPECT_NE(text.find("[free memory] Unknown MB\n"), std::string::npos);
    EXPECT_NE(text.find("zlib Version:1.2.13\nHDF5 Version:1.10.8\nCompiler"), std::string::npos);
}

// The timeout's line: its value where the system has the setting, the value -1 and a
// warning (ending the text without a newline) where it could not be read, nothing at all
// where the system has no such setting.
TEST(AboutText, TheTimeoutLineOnlyWhereTheSettingExists) {
    const struct {
        const char* what;
        std::optional<std::int32_t> timeout;
        std::string tail;
    } cases[] = {
        {"read", 5000, "Compiler: GCC 12.2.0\nRegistry: HungAppTimeout= 5000\n"},
        {"unreadable", -1,
         "Compiler: GCC 12.2.0\nRegistry: HungAppTimeout= -1\n[!!) Heavy rendering may fails. See Manuals about "
         "window timeout.]"},
        {"no such setting", std::nullopt, "zlib Version:1.2.13\nCompiler: GCC 12.2.0\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AboutFacts facts = Facts();
        facts.hungAppTimeout = c.timeout;
        const std::string text = ComposeAboutText(facts, [](const std::string& english) { return "[" + english + "]"; });
        ASSERT_GE(text.size(), c.tail.size());
        EXPECT_EQ(text.substr(text.size() - c.tail.size()), c.tail);
        EXPECT_EQ(text.find("HungAppTimeout") != std::string::npos, c.timeout.has_value());
    }
}

TEST(AboutText, CollectedFactsOfThisProgram) {
    const AboutFacts facts = CollectAboutFacts();
    EXPECT_EQ(facts.programTitle, "Tessevar 3 ver 1.09");
    EXPECT_FALSE(facts.hasHdf5Reader);
    EXPECT_EQ(facts.zlibVersion, zlibVersion());
    EXPECT_FALSE(facts.compilerVersion.empty());
    EXPECT_EQ(ComposeAboutText(facts).find("HDF5"), std::string::npos);
}

}  // namespace
