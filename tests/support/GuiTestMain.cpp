// Entry point of the test programs that need windows. The toolkit is started only when
// tests run (listing them needs no display). A whole program may run in one process on
// one X server (tests/support/run-batch.sh): each test starts with the pointer where a
// fresh server puts it, the screen's centre, as when it runs alone.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/display.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/uiaction.h>
#include <wx/window.h>

#include <cstdio>
#include <cstdlib>

#include "filters/gui/FilterKindGUI.h"
#include "tests/support/BatchReport.h"
#include "tests/support/EventPump.h"

namespace {

wxAppConsole* CreateTestApp() { return new wxApp; }

class ToolkitEnvironment : public ::testing::Environment {
public:
    ToolkitEnvironment(int* argc, char** argv) : argc_(argc), argv_(argv) {}
    void SetUp() override {
        // Windows need a GUI application object; a test file may have registered its own.
        if (!wxAppConsole::GetInitializerFunction()) wxAppConsole::SetInitializerFunction(&CreateTestApp);
        if (!wxEntryStart(*argc_, argv_)) {
            std::fprintf(stderr, "GUI tests: the toolkit could not start (no display?)\n");
            std::exit(2);
        }
        wxInitAllImageHandlers();
        // The filters' drawings, as the program makes them.
        InstallFilterKindGUI();
        started_ = true;
    }
    void TearDown() override { wxEntryCleanup(); }
    static bool Started() { return started_; }

private:
    int* argc_;
    char** argv_;
    static inline bool started_ = false;
};

class PointerToCentre : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override {
        if (!ToolkitEnvironment::Started()) return;
        const wxRect screen = wxDisplay(0u).GetGeometry();
        const wxPoint centre(screen.x + screen.width / 2, screen.y + screen.height / 2);
        if (wxGetMousePosition() == centre) return;
        wxUIActionSimulator().MouseMove(centre);
        tv3test::PumpEvents(2);
    }
};

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    tv3test::InstallBatchListeners();
    ::testing::UnitTest::GetInstance()->listeners().Append(new PointerToCentre);
    ::testing::AddGlobalTestEnvironment(new ToolkitEnvironment(&argc, argv));
    return RUN_ALL_TESTS();
}
