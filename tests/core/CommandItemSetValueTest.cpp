/*
 * Checks the steps that write values straight into memory, CommandSetValue_cls and
 * CommandSetColor_cls, through the shared edit history. An edit is a pair: the first step holds
 * the new value, the second the old one; PushCommand only records them and RedoCommand then
 * performs the write. The steps work on the target through its address, so it has to live as long
 * as they may run. The refresh flags of a step end as posted commands, raised booleans or bits
 * left pending.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

#include "core/CommandItem.h"
#include "core/CommandSetColor.h"
#include "core/CommandSetValue.h"
#include "core/ConfItemArray.h"
#include "core/MainMenuId.h"
#include "tests/support/EditHistoryFixture.h"

namespace {

using EditHistoryTest = tv3test::EditHistoryFixture;

// One undoable write, the way a form records it.
template <typename T>
void SetValue(T* target, const T& value, std::int32_t flags = 0) {
    // The old value is read from *target here, before RedoCommand overwrites it; building the pair
    // after the write would make undo restore the new value.
    PushCommand(std::make_unique<CommandSetValue_cls>(target, value, flags),
                std::make_unique<CommandSetValue_cls>(target, *target, flags));
    RedoCommand();
}

// Floats are compared by their bits, as == calls -0 equal to 0 and a NaN unequal to itself.
std::uint32_t Bits(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

float FromBits(std::uint32_t bits) {
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

}  // namespace

TEST_F(EditHistoryTest, SetValueWritesAndRestoresEveryType) {
    float f = 1.5f;
    double d = -2.25;
    std::int32_t i = std::numeric_limits<std::int32_t>::min();
    std::uint32_t u = std::numeric_limits<std::uint32_t>::max();
    bool b = false;
    std::string s = "old";

    // The block makes the six writes one unit, so a single UndoCommand below has to restore all of
    // them.
    OpenComBlock("");
    SetValue(&f, 3.0f);
    SetValue(&d, 1e300);
    SetValue(&i, std::int32_t{42});
    SetValue(&u, std::uint32_t{7});
    SetValue(&b, true);
    SetValue(&s, std::string("new"));
    CloseComBlock("");
    EXPECT_EQ(f, 3.0f);
    EXPECT_EQ(d, 1e300);
    EXPECT_EQ(i, 42);
    EXPECT_EQ(u, 7u);
    EXPECT_TRUE(b);
    EXPECT_EQ(s, "new");

    UndoCommand();
    EXPECT_EQ(f, 1.5f);
    EXPECT_EQ(d, -2.25);
    EXPECT_EQ(i, std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(u, std::numeric_limits<std::uint32_t>::max());
    EXPECT_FALSE(b);
    EXPECT_EQ(s, "old");
}

TEST_F(EditHistoryTest, SetValueUndoRestoresTheExactFloatBits) {
    for (std::uint32_t oldBits : {0x80000000u /* -0 */, 0x7fc01234u /* NaN payload */,
                                  0x00000001u /* denormal */}) {
        SCOPED_TRACE(oldBits);
        float f = FromBits(oldBits);
        SetValue(&f, 0.0f);
        EXPECT_EQ(Bits(f), 0u);
        UndoCommand();
        EXPECT_EQ(Bits(f), oldBits);
    }
}

// The neighbours 0xAA and 0x55 could change if the step wrote the bool through a wider type such
// as a 32-bit integer.
TEST_F(EditHistoryTest, SetValueBoolWritesOneByteOnly) {
    struct {
        unsigned char before;
        bool flag;
        unsigned char after;
    } guarded{0xAA, false, 0x55};
    SetValue(&guarded.flag, true);
    EXPECT_TRUE(guarded.flag);
    UndoCommand();
    EXPECT_FALSE(guarded.flag);
    EXPECT_EQ(guarded.before, 0xAA);
    EXPECT_EQ(guarded.after, 0x55);
}

TEST_F(EditHistoryTest, SetValueTextReplacesTheWholeText) {
    std::string script = "return 1\n-- old\n";
    const std::string edited = "local a = 2\r\nreturn a\n\n";
    SetValue(&script, edited);
    EXPECT_EQ(script, edited);
    UndoCommand();
    EXPECT_EQ(script, "return 1\n-- old\n");
    SetValue(&script, std::string());
    EXPECT_EQ(script, "");
}

TEST_F(EditHistoryTest, SetValueAddsItsFlagsWidenedWithTheirSign) {
    std::int32_t value = 0;
    // 0x1002 is 0x1000, which sets FrameRebuildPending, plus 0x2, which posts ID_REDRAW_VIEWS.
    SetValue(&value, std::int32_t{1}, 0x1002);
    EXPECT_EQ(posts.Ids(), (std::vector<int>{ID_REDRAW_VIEWS}));
    EXPECT_TRUE(FrameRebuildPending.load());

    SetMainFrameExists(false);  // keep the word to look at it
    // As a signed 32-bit value -1 widens to all ones; widened as unsigned it would leave the bits
    // above the lowest 32 clear.
    SetValue(&value, std::int32_t{2}, -1);
    EXPECT_EQ(PendingRefreshFlags(), ~RefreshFlags{0});
}

TEST_F(EditHistoryTest, DeletedStepsLeaveTheTargetAsItIs) {
    double d = 1.0;
    SetValue(&d, 2.0);
    SetValue(&d, 3.0);
    UndoCommand();
    SetValue(&d, 4.0);  // cuts off the pair that wrote 3
    EXPECT_EQ(d, 4.0);
    // Deleting a step does not run it, so 4 stays, and the undo after it finds an empty history.
    ClearEditHistory();
    EXPECT_EQ(d, 4.0);
    UndoCommand();
    EXPECT_EQ(d, 4.0);
}

TEST_F(EditHistoryTest, SetColorWritesFourFloatsAndLeavesTheRestOfTheItem) {
    ConfItemFLOATARRAY_cls item;
    item.Set("ConstantColor=", "0.5 0.5 0.5 1 0.25");
    const std::string text = item.valueText;
    ASSERT_EQ(item.count, 5);

    auto colour = [&item](float r, float g, float b, float a) {
        auto step = std::make_unique<CommandSetColor_cls>();
        step->target = &item;
        step->red = r;
        step->green = g;
        step->blue = b;
        step->alpha = a;
        step->refreshFlags = 3075;
        return step;
    };
    // The alpha is passed through from the item, so it stays 1 both ways; the fifth value, 0.25,
    // lies past the four floats and would show an overrun.
    PushCommand(colour(1.0f, 0.0f, 0.125f, item.values[3]),
                colour(item.values[0], item.values[1], item.values[2], item.values[3]));
    RedoCommand();
    EXPECT_EQ(item.values[0], 1.0f);
    EXPECT_EQ(item.values[1], 0.0f);
    EXPECT_EQ(item.values[2], 0.125f);
    EXPECT_EQ(item.values[3], 1.0f);
    EXPECT_EQ(item.values[4], 0.25f);
    EXPECT_EQ(item.count, 5);
    EXPECT_EQ(item.valueText, text);
    // 3075 is 0x800 + 0x400 + 0x2 + 0x1, hence four commands, in the order of the flush and not of
    // the bit values.
    EXPECT_EQ(posts.Ids(), (std::vector<int>{ID_REFRESH_ATTRIB_PAGES, ID_RELAYOUT_FILTER_PAGES,
                                        ID_UPDATE_FILTERS, ID_REDRAW_VIEWS}));

    UndoCommand();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(item.values[i], 0.5f) << i;
    EXPECT_EQ(item.values[3], 1.0f);
    EXPECT_EQ(item.values[4], 0.25f);
}
