/*
 * Checks a camera's depth settings at three points: the text block its group is written as, the
 * script expression that yields the near and far clip distances, and the undo step an edited
 * expression makes. The tests share no settings, since gtest builds a new fixture object for each
 * one. Script errors and redraw requests are both read back from the fixture's posts, as log lines
 * and as ids.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/CommandItem.h"
#include "core/ConfItemGroup.h"
#include "core/MainMenuId.h"
#include "tests/support/EditHistoryFixture.h"
#include "viewmodel/GLDepthSettings.h"

namespace {

class DepthTest : public tv3test::EditHistoryFixture {
protected:
    std::vector<std::string> LogLines() { return posts.LogLines(); }
    int Posts(int id) {
        const std::vector<int> ids = posts.Ids();
        return static_cast<int>(std::count(ids.begin(), ids.end(), id));
    }

    GLDepthSettings settings{"Panel2Camera"};
};

TEST_F(DepthTest, GroupWritesFiveKeysInOrderWithDefaults) {
    std::string text;
    settings.group.WriteBlock(text);
    EXPECT_EQ(text,
              "-BeginConfItemPanel2Camera\n"
              "GLPersAngle=35.000000\n"
              "GLOrthoScale=1.000000\n"
              "GLDepthMin=0.030000\n"
              "GLDepthMax=5000.000000\n"
              "GLExpression=return min, max\n"
              "-EndConfItem\n");
}

TEST_F(DepthTest, ExpressionTable) {
    // A script that fails gives the stored min and max, 0.03 and 5000, and one log line. A missing
    // or non-numeric result is no failure: it becomes 0 and nothing is logged.
    struct Case {
        const char* expression;
        float nearClip, farClip;
        bool logged;
    } cases[] = {
        {"return min, max", 0.03f, 5000, false},
        {"return 1, 100", 1, 100, false},
        {"return 7", 7, 0, false},                       // one result: far 0
        {"return 'near', 2", 0, 2, false},               // not a number: 0
        {"return t * 2, nt * 1000", 5, 250, false},      // t = 2.5, nt = 0.25
        {"return min * 2,", 0.03f, 5000, true},          // syntax error
        {"local f = io.open('x', 'w') return 1, 2", 0.03f, 5000, true},  // no io in scripts
        {"error('stop')", 0.03f, 5000, true},
    };
    for (const Case& c : cases) {
        // Drops the previous row's log lines, so that the count below belongs to this row alone.
        posts.Clear();
        settings.GLExpression.valueText = c.expression;
        // No row expects -1, so an output that is left unwritten fails its row.
        float nearClip = -1, farClip = -1;
        EvalDepthExpression(settings, nearClip, farClip, 2.5f, 0.25);
        EXPECT_FLOAT_EQ(nearClip, c.nearClip) << c.expression;
        EXPECT_FLOAT_EQ(farClip, c.farClip) << c.expression;
        const std::vector<std::string> lines = LogLines();
        if (c.logged) {
            ASSERT_EQ(lines.size(), 1u) << c.expression;
            EXPECT_NE(lines[0].find("OpenGL Depth::"), std::string::npos) << lines[0];
        } else {
            EXPECT_TRUE(lines.empty()) << c.expression << ": " << (lines.empty() ? "" : lines[0]);
        }
        EXPECT_EQ(settings.State(), nullptr) << "the state lives only while the expression runs";
    }
}

TEST_F(DepthTest, HelpTextListsVariablesAndResults) {
    EXPECT_EQ(DepthExpressionHelpText(),
              "-----Predefined Variables\nt = time\nnt = normalized time\nmin, max\n"
              "-----Return Value\nmin, max\n");
}

TEST_F(DepthTest, EditedTextIsOneUndoStepThatRedraws) {
    // The trailing blanks, line break and tab are cut before the text is stored.
    SetEditedDepthExpression(settings, "return 1, 10 \n\t ");
    EXPECT_EQ(settings.GLExpression.valueText, "return 1, 10");
    EXPECT_EQ(EditHistoryCount(), 1u);
    EXPECT_EQ(Posts(ID_REDRAW_VIEWS), 1);
    UndoCommand();
    EXPECT_EQ(settings.GLExpression.valueText, "return min, max");
    // A running total: the edit posted the first redraw and the undo the second.
    EXPECT_EQ(Posts(ID_REDRAW_VIEWS), 2);
    RedoCommand();
    EXPECT_EQ(settings.GLExpression.valueText, "return 1, 10");
}

}  // namespace
