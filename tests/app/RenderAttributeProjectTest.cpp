// The render attributes of the data sequence in a project file: changed records written,
// read back into records put back to their defaults, and written again byte for byte.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "core/SettingsFile.h"
#include "params/ParamGroup.h"
#include "render/SequenceAttributes.h"
#include "tests/app/InProcessCoreTest.h"
#include "tests/support/TestSupport.h"

namespace {

// The four records' text: from the first curve's first line to the end of type 3's block.
std::string AttributeLines(const std::string& text) {
    const std::size_t first = text.find("SEQ0TYPE0AmbientUseColorCurve=");
    const std::size_t block = text.find("-BeginConfItemSEQ0TYPE3GLAttrib");
    if (first == std::string::npos || block == std::string::npos) return "";
    const std::size_t end = text.find("-EndConfItem\n", block);
    return end == std::string::npos ? "" : text.substr(first, end - first);
}

void SetDrawTypes(SequenceAttributes& attributes, std::uint32_t base) {
    for (int t = 0; t < 4; ++t) {
        attributes[t].DrawType.value = base + static_cast<std::uint32_t>(t);
        attributes[t].Curve(CURVE_COLOR).UseColorCurve.value = base != 0;
        attributes[t].ExpAlpha.valueText = base != 0 ? "return alpha * " + std::to_string(t) : "return alpha";
    }
}

class RenderAttributeProjectTest : public InProcessCoreTest {};

TEST_F(RenderAttributeProjectTest, FourChangedRecordsReadBackByteForByte) {
    ASSERT_NE(core_->renderAttributes, nullptr);
    SequenceAttributes& attributes = *core_->renderAttributes;
    tv3test::TempDir dir;
    const std::string path = dir.File("attributes.kvp");
    SetDrawTypes(attributes, 4);
    ASSERT_TRUE(core_->WriteProject(path));
    const std::string written = AttributeLines(tv3test::ReadAll(path));
    ASSERT_NE(written.find("SEQ0TYPE3DrawType=7\n"), std::string::npos) << written.substr(0, 2000);

    SetDrawTypes(attributes, 0);
    core_->ReadSettings(path);
    EXPECT_EQ(attributes[2].DrawType.value, 6u);
    EXPECT_EQ(attributes[1].ExpAlpha.valueText, "return alpha * 1");
    const std::string again = dir.File("again.kvp");
    ASSERT_TRUE(core_->WriteProject(again));
    EXPECT_EQ(AttributeLines(tv3test::ReadAll(again)), written);
    SetDrawTypes(attributes, 0);
}

}  // namespace
