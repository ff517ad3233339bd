// Posting commands to windows: queued, never processed before the poster returns, in
// posting order, addressed to the right window, and reachable from worker threads.
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/panel.h>

#include <string>
#include <thread>
#include <vector>

#include "core/CommandPost.h"
#include "core/MainMenuId.h"
#include "tests/widgets/WidgetTestHelpers.h"
#include "widgets/CommandEvents.h"

namespace {

using widgettest::PumpEvents;
using widgettest::PumpUntil;

// One handled event as the recording handler saw it. The fields are filled when the handler runs,
// not when the event is posted, so onGuiThread tells where delivery happened even if a worker
// thread posted. number and text stay 0 and empty for events that are not command events.
struct Received {
    std::string target;
    wxEventType type;
    int id;
    long number;
    std::string text;
    bool onGuiThread;
};

// A frame with a control, and a dialog owned by the frame with a control two panels deep.
class PostingTest : public ::testing::Test {
protected:
    // Builds two parent chains: frame, panel, frameButton; and dialog, panel, innerPanel,
    // deepButton. The dialog is a top-level window whose parent is the frame, so from deepButton
    // the top level and the owner are different windows.
    void SetUp() override {
        frame = new wxFrame(nullptr, wxID_ANY, "posting");
        frameButton = new wxButton(new wxPanel(frame), wxID_ANY, "f");
        dialog = new wxDialog(frame, wxID_ANY, "owned");
        innerPanel = new wxPanel(new wxPanel(dialog));
        deepButton = new wxButton(innerPanel, wxID_ANY, "d");
        // The buttons get no recorder. The recording handlers don't call Skip, so an event ends at
        // the first recorded window that handles it and adds one entry, under that window's name.
        Record(frame, "frame");
        Record(dialog, "dialog");
        Record(innerPanel, "panel");
    }
    // The poster is cleared before the frame goes, so no poster set by a test carries over into
    // the next one. frame has to be a live window or null here, which is why tests that delete it
    // assign a new one.
    void TearDown() override {
        commandpost::SetPoster(nullptr);
        delete frame;  // takes the dialog with it
        PumpEvents();
    }

    void Record(wxWindow* window, const std::string& name) {
        // name is captured by value because the handlers outlive this call; received is reached
        // through this.
        auto record = [this, name](wxEvent& event) {
            std::string text;
            long number = 0;
            // Mouse and key events don't derive from wxCommandEvent, so the cast gives null for
            // them and the defaults stay.
            if (auto* command = dynamic_cast<wxCommandEvent*>(&event)) {
                text = command->GetString().utf8_string();
                number = command->GetExtraLong();
            }
            received.push_back({name, event.GetEventType(), event.GetId(), number, text,
                                wxIsMainThread()});
        };
        window->Bind(wxEVT_MENU, [record](wxCommandEvent& e) { record(e); });
        window->Bind(wxEVT_BUTTON, [record](wxCommandEvent& e) { record(e); });
        window->Bind(wxEVT_CHECKBOX, [record](wxCommandEvent& e) { record(e); });
        window->Bind(wxEVT_LEFT_DOWN, [record](wxMouseEvent& e) { record(e); });
        window->Bind(wxEVT_KEY_DOWN, [record](wxKeyEvent& e) { record(e); });
    }

    // The child windows belong to their wx parents. Deleting the frame destroys them all, and the
    // other pointers then dangle.
    wxFrame* frame = nullptr;
    wxButton* frameButton = nullptr;
    wxDialog* dialog = nullptr;
    wxPanel* innerPanel = nullptr;
    wxButton* deepButton = nullptr;
    std::vector<Received> received;
};

TEST_F(PostingTest, EachFunctionReachesItsTargetOnlyAfterTheLoopTurns) {
    struct Case {
        const char* what;
        std::function<void()> post;
        const char* target;
        wxEventType type;
        int id;
    };
    // From deepButton the "top" is the dialog, since the dialog is itself top-level, while the
    // "owner" is the frame behind it. From frameButton the top is the frame.
    const std::vector<Case> cases = {
        {"SendMenuEvent", [&] { SendMenuEvent(frame, 101); }, "frame", wxEVT_MENU, 101},
        {"SendButtonEvent", [&] { SendButtonEvent(dialog, 102); }, "dialog", wxEVT_BUTTON, 102},
        {"SendMouseEvent", [&] { SendMouseEvent(innerPanel, wxEVT_LEFT_DOWN, 103); }, "panel",
         wxEVT_LEFT_DOWN, 103},
        {"SendMenuEventToTop inside a dialog", [&] { SendMenuEventToTop(deepButton, 104); },
         "dialog", wxEVT_MENU, 104},
        {"SendMenuEventToTop inside the frame", [&] { SendMenuEventToTop(frameButton, 105); },
         "frame", wxEVT_MENU, 105},
        {"SendMenuEventToTop on the top itself", [&] { SendMenuEventToTop(dialog, 106); },
         "dialog", wxEVT_MENU, 106},
        {"SendCommandEventToTop", [&] { SendCommandEventToTop(deepButton, wxEVT_CHECKBOX, 107); },
         "dialog", wxEVT_CHECKBOX, 107},
        {"SendMenuEventToOwner", [&] { SendMenuEventToOwner(deepButton, 108); }, "frame",
         wxEVT_MENU, 108},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        received.clear();
        c.post();
        // Nothing has pumped the loop yet, so an entry here would mean the handler ran inside the
        // posting call.
        EXPECT_TRUE(received.empty()) << "handled before the poster returned";
        PumpEvents();
        ASSERT_EQ(received.size(), 1u);
        EXPECT_EQ(received[0].target, c.target);
        EXPECT_EQ(received[0].type, c.type);
        EXPECT_EQ(received[0].id, c.id);
    }
}

// A key event does not propagate to parent windows by itself, so the dialog sees it only if it is
// sent there directly. The id starts as the button's and must be the dialog's both in the caller's
// object and in the delivered event.
TEST_F(PostingTest, ForwardEventToTopReaddressesTheEventToTheTopLevelId) {
    wxKeyEvent key(wxEVT_KEY_DOWN);
    key.SetId(deepButton->GetId());
    ForwardEventToTop(deepButton, key);
    EXPECT_EQ(key.GetId(), dialog->GetId()) << "the caller's event is re-addressed too";
    EXPECT_TRUE(received.empty());
    PumpEvents();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].target, "dialog");
    EXPECT_EQ(received[0].type, wxEVT_KEY_DOWN);
    EXPECT_EQ(received[0].id, dialog->GetId());
}

TEST_F(PostingTest, PostsRunInOrderAndSeeStateChangedAfterPosting) {
    int state = 0;
    std::vector<int> seenState;
    // wx calls the handler bound last first, so this one runs before the recorder; without Skip,
    // received would stay empty.
    frame->Bind(wxEVT_MENU, [&](wxCommandEvent& e) {
        seenState.push_back(state);
        e.Skip();
    });
    SendMenuEvent(frame, ID_REDRAW_VIEWS);
    SendMenuEvent(frame, ID_UPDATE_STATUS);
    // The repeated id shows that equal commands are not merged: three posts give three entries.
    // All were posted while state was 0, yet each handler reads 7.
    SendMenuEvent(frame, ID_REDRAW_VIEWS);
    state = 7;
    PumpEvents();
    ASSERT_EQ(received.size(), 3u);
    EXPECT_EQ(received[0].id, ID_REDRAW_VIEWS);
    EXPECT_EQ(received[1].id, ID_UPDATE_STATUS);
    EXPECT_EQ(received[2].id, ID_REDRAW_VIEWS);
    EXPECT_EQ(seenState, (std::vector<int>{7, 7, 7}));
}

TEST_F(PostingTest, MissingTargetsDropTheEvent) {
    SendMenuEvent(nullptr, 1);
    SendMenuEventToTop(nullptr, 2);
    SendMenuEventToOwner(frameButton, 3);  // the frame has no owner
    wxCommandEvent event(wxEVT_MENU, 4);
    ForwardEventToTop(nullptr, event);
    PumpEvents();
    EXPECT_TRUE(received.empty());
}

TEST_F(PostingTest, CommandPostFromWorkerThreadsReachesTheFrameOnTheGuiThread) {
    InstallFrameCommandPoster(frame);
    std::thread worker([] {
        commandpost::Post(ID_REDRAW_VIEWS);
        commandpost::Post(ID_UPDATE_STATUS, 42, "status");
        commandpost::PostLog("Log line \xc3\xa4");
    });
    // Joining before any pumping means the worker must finish without the GUI thread's help; a
    // post that waited for its handler would hang here.
    worker.join();
    // The wait ends at three or more entries; the exact check after it catches extras that have
    // already arrived.
    ASSERT_TRUE(PumpUntil([&] { return received.size() >= 3; }));
    ASSERT_EQ(received.size(), 3u);
    EXPECT_EQ(received[0].id, ID_REDRAW_VIEWS);
    EXPECT_EQ(received[1].id, ID_UPDATE_STATUS);
    EXPECT_EQ(received[1].number, 42);
    EXPECT_EQ(received[1].text, "status");
    EXPECT_EQ(received[2].id, ID_LOG_MESSAGE);
    EXPECT_EQ(received[2].text, "Log line \xc3\xa4");
    for (const Received& r : received) {
        EXPECT_EQ(r.target, "frame");
        EXPECT_EQ(r.type, wxEVT_MENU);
        EXPECT_TRUE(r.onGuiThread);
    }
}

// Each number carries its sender and position: worker 2's post 57 is 2057, which splits into 2057
// / 1000 = 2 and 2057 % 1000 = 57. This needs kPosts to stay at or below 1000. Posts of different
// workers may interleave freely; only the order within one worker is checked.
TEST_F(PostingTest, ManyWorkersPostingKeepEachWorkersOrder) {
    InstallFrameCommandPoster(frame);
    constexpr int kWorkers = 4;
    constexpr int kPosts = 200;
    std::vector<std::thread> workers;
    for (int w = 0; w < kWorkers; ++w) {
        workers.emplace_back([w] {
            for (int i = 0; i < kPosts; ++i) commandpost::Post(ID_UPDATE_STATUS, w * 1000 + i);
        });
    }
    for (std::thread& t : workers) t.join();
    ASSERT_TRUE(PumpUntil([&] { return received.size() >= kWorkers * kPosts; }));
    std::vector<int> next(kWorkers, 0);
    for (const Received& r : received) {
        const int w = static_cast<int>(r.number / 1000);
        // The range checks come first because w indexes next.
        ASSERT_GE(w, 0);
        ASSERT_LT(w, kWorkers);
        EXPECT_EQ(r.number % 1000, next[w]++);
    }
}

// The frame's poster is replaced before the frame is deleted, so its destruction must leave the
// newer one in place. That poster runs inside Post, so no pumping is needed.
TEST_F(PostingTest, DestroyingTheFrameKeepsAPosterInstalledLater) {
    InstallFrameCommandPoster(frame);
    std::vector<int> recorded;
    commandpost::SetPoster([&](const commandpost::PostedCommand& c) { recorded.push_back(c.id); });
    delete frame;
    frame = nullptr;
    commandpost::Post(ID_REDRAW_VIEWS);
    EXPECT_EQ(recorded, (std::vector<int>{ID_REDRAW_VIEWS}));
    // The poster holds a reference to the local recorded, so it has to go before the test returns.
    commandpost::SetPoster(nullptr);
    frame = new wxFrame(nullptr, wxID_ANY, "next");
}

TEST_F(PostingTest, DestroyingTheFrameRemovesItsPoster) {
    InstallFrameCommandPoster(frame);
    delete frame;
    frame = nullptr;
    // SetPoster's result tells whether a poster was still installed; false means the frame's
    // destruction had already removed it.
    EXPECT_FALSE(commandpost::SetPoster(nullptr)) << "the poster still points at a dead frame";
    commandpost::Post(ID_REDRAW_VIEWS);  // dropped, not sent to freed memory
    frame = new wxFrame(nullptr, wxID_ANY, "next");
}

}  // namespace
