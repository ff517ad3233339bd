// Message boxes, and the fatal exit: the box is shown on the GUI thread whoever calls,
// and the process always ends with a failure status.
#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/msgdlg.h>

#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "tests/widgets/WidgetTestHelpers.h"
#include "widgets/MessageBox.h"

namespace {

using widgettest::ModalAnswer;
using widgettest::PumpUntil;

// When the dialog is not a wxMessageDialog, isMessageBox stays false and the other fields keep
// their defaults, so a test can tell a wrong kind of dialog from a box with empty texts.
struct SeenBox {
    bool isMessageBox = false;
    wxString caption;
    wxString message;
    long style = 0;
};

// Answers every box with `result` and records what it showed.
struct BoxRecorder {
    // The lambda keeps this, so a recorder has to stay at the address where it was built while
    // boxes can still appear.
    explicit BoxRecorder(int result)
        : answer([this, result](wxDialog* dialog) {
              SeenBox box;
              if (auto* messageBox = dynamic_cast<wxMessageDialog*>(dialog)) {
                  box.isMessageBox = true;
                  box.caption = messageBox->GetCaption();
                  box.message = messageBox->GetMessage();
                  box.style = messageBox->GetMessageDialogStyle();
              }
              // Recorded for every dialog, message box or not, so the size of seen counts all that
              // were answered.
              seen.push_back(box);
              return result;
          }) {}
    // Declared before answer, so the list exists before the hook can fill it and outlives the hook
    // on destruction.
    std::vector<SeenBox> seen;
    ModalAnswer answer;
};

// Mask for the style checks: whatever other bits a box carries, such as centring, do not affect
// the comparison.
constexpr long kButtonAndIconBits =
    wxOK | wxCANCEL | wxYES_NO | wxICON_INFORMATION | wxICON_QUESTION | wxICON_WARNING |
    wxICON_ERROR;

TEST(MessageBoxTest, AskYesNoIsTrueOnlyForYes) {
    struct Case {
        int answer;
        bool expected;
    };
    // Cancel is tried as well as No, because a yes/no question must not take a dismissed box for
    // consent.
    for (const Case& c : {Case{wxID_YES, true}, Case{wxID_NO, false}, Case{wxID_CANCEL, false}}) {
        SCOPED_TRACE(c.answer);
        BoxRecorder boxes(c.answer);
        EXPECT_EQ(AskYesNo(nullptr, "Query", "Really Quit ?"), c.expected);
        ASSERT_EQ(boxes.seen.size(), 1u);
        EXPECT_TRUE(boxes.seen[0].isMessageBox);
        EXPECT_EQ(boxes.seen[0].caption, "Query") << "caption comes first";
        EXPECT_EQ(boxes.seen[0].message, "Really Quit ?");
        EXPECT_EQ(boxes.seen[0].style & kButtonAndIconBits, wxYES_NO | wxICON_QUESTION);
    }
}

TEST(MessageBoxTest, NullTextsShowEmpty) {
    BoxRecorder boxes(wxID_NO);
    // The casts give the nulls the type of a narrow string, so the call is resolved as it would be
    // for a const char* variable holding null.
    AskYesNo(nullptr, static_cast<const char*>(nullptr), static_cast<const char*>(nullptr));
    ShowByteTextBox(nullptr, nullptr);
    ASSERT_EQ(boxes.seen.size(), 2u);
    for (const SeenBox& box : boxes.seen) {
        EXPECT_EQ(box.caption, "");
        EXPECT_EQ(box.message, "");
    }
}

TEST(MessageBoxTest, InfoBoxTakesMessageBeforeCaption) {
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "parent");
    BoxRecorder boxes(wxID_OK);
    // The message comes first here, while AskYesNo takes the caption first; swapped arguments
    // would still compile, so both texts are checked.
    ShowInfoBox(frame, "File saved", "Information");
    ASSERT_EQ(boxes.seen.size(), 1u);
    EXPECT_EQ(boxes.seen[0].message, "File saved");
    EXPECT_EQ(boxes.seen[0].caption, "Information");
    EXPECT_EQ(boxes.seen[0].style & kButtonAndIconBits, wxOK | wxICON_INFORMATION);
    delete frame;
}

TEST(MessageBoxTest, ByteTextBoxKeepsEveryCharacter) {
    struct Case {
        const char* what;
        const char* bytes;
        const wchar_t* expected;
    };
    // The bytes c3 a4 decode as UTF-8 to U+00E4. A lone e9 at the end of a text starts a sequence
    // that never completes, so that text is expected byte for byte as Latin-1, giving U+00E9.
    const std::vector<Case> cases = {
        {"ASCII", "Can't create thread", L"Can't create thread"},
        {"UTF-8", "Fehler: \xc3\xa4\xc3\xb6", L"Fehler: \u00e4\u00f6"},
        {"not UTF-8 (Latin-1)", "caf\xe9", L"caf\u00e9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BoxRecorder boxes(wxID_OK);
        ShowByteTextBox("Error!", c.bytes);
        ASSERT_EQ(boxes.seen.size(), 1u);
        EXPECT_EQ(boxes.seen[0].caption, "Error!");
        EXPECT_EQ(boxes.seen[0].message, wxString(c.expected));
        EXPECT_EQ(boxes.seen[0].style & kButtonAndIconBits, wxOK | wxICON_INFORMATION);
    }
}

// The death tests start the test program again for the one test, with its own toolkit.
class FatalErrorExitTest : public ::testing::Test {
protected:
    // Has to be set before EXPECT_EXIT reads it. The "fast" style would only fork, leaving the
    // child with a copy of the parent's open toolkit.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }

    // WEXITSTATUS means something only after a normal exit, hence the order. Exit status 1 passes;
    // status 0 and death by a signal such as SIGABRT do not.
    static bool ExitedWithFailure(int status) {
        return WIFEXITED(status) && WEXITSTATUS(status) != 0;
    }

    // Reports each box on standard error, from whichever thread shows it.
    static ModalAnswer* ReportBoxes() {
        // Never deleted: the hook has to last until the child process ends.
        return new ModalAnswer([](wxDialog* dialog) {
            auto* box = dynamic_cast<wxMessageDialog*>(dialog);
            // EXPECT_EXIT matches its pattern against the child's standard error, so the thread
            // number printed here is part of what the tests check.
            std::fprintf(stderr, "box shown, gui thread %d: [%s] [%s]\n", wxIsMainThread() ? 1 : 0,
                         box ? box->GetCaption().utf8_str().data() : "?",
                         box ? box->GetMessage().utf8_str().data() : "?");
            return wxID_OK;
        });
    }
};

TEST_F(FatalErrorExitTest, OnTheGuiThreadShowsTheBoxAndNeverReturns) {
    // If FatalErrorExit came back, the child would exit with 0 and the predicate would reject it.
    EXPECT_EXIT(
        {
            ReportBoxes();
            FatalErrorExit("Error!", "Can't create thread");
            std::fprintf(stderr, "returned\n");
            std::exit(0);
        },
        ExitedWithFailure, "box shown, gui thread 1: \\[Error!\\] \\[Can't create thread\\]");
}

TEST_F(FatalErrorExitTest, FromAWorkerHandsTheBoxToTheGuiThread) {
    // The worker is detached and the GUI thread pumps events on a condition that never holds, so
    // it can serve the box. If the process has not ended after 60 seconds, exit status 0 fails the
    // test.
    EXPECT_EXIT(
        {
            ReportBoxes();
            std::thread worker([] {
                FatalErrorExit("Error!", "Can't create thread");
                std::fprintf(stderr, "returned\n");
                std::exit(0);
            });
            worker.detach();
            PumpUntil([] { return false; }, std::chrono::seconds(60));
            std::exit(0);
        },
        ExitedWithFailure, "box shown, gui thread 1: \\[Error!\\] \\[Can't create thread\\]");
}

// The GUI thread waits for the worker and never turns its loop: the worker must not wait
// for the box forever.
TEST_F(FatalErrorExitTest, FromAWorkerWhileTheGuiThreadIsBlockedStillEnds) {
    // The expected text has the form "caption: message", which ReportBoxes never prints with its
    // brackets, so the match does not depend on a box being shown.
    EXPECT_EXIT(
        {
            ReportBoxes();
            std::thread worker([] { FatalErrorExit("Error!", "Can't create thread"); });
            worker.join();
            std::exit(0);
        },
        ExitedWithFailure, "Error!: Can't create thread");
}

}  // namespace
