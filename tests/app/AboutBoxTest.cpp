// The Help menu's boxes on the program's frame, caught through the toolkit's modal hook,
// and the help page handed to the desktop's browser.
#include <gtest/gtest.h>

#include <wx/filename.h>
#include <wx/hyperlink.h>
#include <wx/stattext.h>
#include <wx/utils.h>
#include <wx/versioninfo.h>

#include <sys/stat.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/AboutBox.h"
#include "app/NetworkAdapterList.h"
#include "core/MainMenuId.h"
#include "core/Platform.h"
#include "core/TextUtil.h"
#include "core/ThreadCount.h"
#include "tests/app/InProcessCoreTest.h"
#include "tests/support/TestSupport.h"
#include "tests/widgets/FormTestSupport.h"
#include "tests/widgets/WidgetTestHelpers.h"
#include "view/GLInfo.h"

namespace {

// Each menu command is sent to the frame as an event, and a hook answers the dialogs it opens,
// copying what they show into BoxSeen records so that the checks run on copies after the dialogs
// are done. Expected texts are mostly rebuilt at run time from the library versions, the core's
// own fields and the kernel's adapter folders, so they follow the machine. The help tests redirect
// PATH and the XDG variables to a temporary folder, which decides whether a browser opener can be
// found. The adapter filter is also tested without the frame, on made-up adapters.
struct BoxSeen {
    wxString title;
    std::string body;
    bool linkShown = false;
    wxString linkTarget;
};

// Sets an environment variable for the test's time.
class ScopedEnv {
public:
    // Keeps the pointer to the name, not a copy, so the name must outlive the object; string
    // literals do.
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            had_ = true;
            // Copied before setenv, which may invalidate the string getenv returned.
            old_ = old;
        }
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        // An unset variable and one set to an empty string are different states, so had_ decides
        // between restoring and removing.
        if (had_) {
            setenv(name_, old_.c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

private:
    const char* name_;
    bool had_ = false;
    std::string old_;
};

class AboutBoxTest : public InProcessCoreTest {
protected:
    // Runs the command; every box it shows is recorded and closed.
    std::vector<BoxSeen> Boxes(int id) {
        std::vector<BoxSeen> seen;
        // Must exist before the event is sent and live until its handling ends, because the
        // dialogs appear during ProcessEvent.
        widgettest::ModalAnswer answer([&seen](wxDialog* shown) -> int {
            BoxSeen box;
            box.title = shown->GetTitle();
            // Any other kind of dialog is still recorded, with its title only, so a test expecting
            // no box notices it too.
            if (auto* about = dynamic_cast<AboutBox_cls*>(shown)) {
                box.body = about->bodyText->GetLabel().utf8_string();
                // IsShown reports the control's own flag, whether or not the dialog is on screen
                // yet.
                box.linkShown = about->link->IsShown();
                box.linkTarget = about->link->GetURL();
            }
            seen.push_back(box);
            return wxID_OK;
        });
        wxCommandEvent event(wxEVT_MENU, id);
        frame_->GetEventHandler()->ProcessEvent(event);
        return seen;
    }
    // A folder holding a recording stand-in for the desktop's browser opener.
    static std::string RecordingOpener(const tv3test::TempDir& dir) {
        const std::string script = dir.File("xdg-open");
        // Writes one argument per line to called.part, then renames it, so called.txt appears only
        // once complete and a waiting test can't read half of it. The temporary stream closes at
        // the end of the statement, before the script can be run.
        std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" << dir.File("called.part")
                              << "\"\nmv \"" << dir.File("called.part") << "\" \"" << dir.File("called.txt") << "\"\n";
        chmod(script.c_str(), 0755);
        return dir.File("called.txt");
    }
};

TEST_F(AboutBoxTest, AboutShowsTimingsLibrariesAndTheLink) {
    const std::vector<BoxSeen> boxes = Boxes(ID_ABOUT);
    ASSERT_EQ(boxes.size(), 1u);
    const BoxSeen& box = boxes[0];
    EXPECT_EQ(box.title, "About Tessevar3");
    // Line breaks in the pattern pin whole lines: "\nCoreNumber: 1\n" does not match inside
    // "CoreNumber: 16".
    auto has = [&box](const std::string& line) { return box.body.find(line) != std::string::npos; };
    // rfind from position 0 can match only at the start, so this is a prefix check.
    EXPECT_EQ(box.body.rfind("Tessevar 3 ver 1.09\n", 0), 0u);
    EXPECT_TRUE(has("Powered by " + wxGetLibraryVersionInfo().GetVersionString().utf8_string() + "\n")) << box.body;
    EXPECT_TRUE(has("\nCoreNumber: " + std::to_string(ProcessorCount.load()) + "\n"));
    EXPECT_GT(ProcessorCount.load(), 0);
    EXPECT_TRUE(has("\nInitializeTimeA:" + std::to_string(core_->initializeTimeA) + "\n"));
    EXPECT_TRUE(has("\nInitializeTimeB:" + std::to_string(core_->initializeTimeB) + "\n"));
    EXPECT_TRUE(has("\nInitializeTimeC:" + std::to_string(core_->initializeTimeC) + "\n"));
    EXPECT_TRUE(has("\nzlib Version:" + std::string(zlibVersion()) + "\n"));
    EXPECT_FALSE(has("HDF5"));
    // This system has no hung-application timeout: neither its line nor the warning.
    EXPECT_FALSE(has("HungAppTimeout")) << box.body;
    EXPECT_FALSE(has("Heavy rendering")) << box.body;
    EXPECT_EQ(box.body.substr(box.body.size() - 1), "\n") << "the compiler's line ends the text";
    EXPECT_TRUE(box.linkShown);
    EXPECT_EQ(box.linkTarget, wxFileName::FileNameToURL(frame_->HelpPagePath()));
    EXPECT_TRUE(wxFileName::FileExists(frame_->HelpPagePath()));
}

TEST_F(AboutBoxTest, NetworkBoxListsTheAddressesAndEthernetAdapters) {
    std::string expected;
    for (const std::string& address : *core_->ipAddresses) expected += address + "\n";
    // This machine's wired Ethernet adapters as the kernel lists them.
    std::vector<std::pair<int, std::string>> wired;
    // The iteration order is unspecified, hence the index stored with each line and the sort
    // below.
    for (const auto& entry : std::filesystem::directory_iterator("/sys/class/net")) {
        const std::string folder = entry.path().string() + "/";
        const std::string type = TrimRight(tv3test::ReadAll(folder + "type"));
        const std::string address = TrimRight(tv3test::ReadAll(folder + "address"));
        const std::string state = TrimRight(tv3test::ReadAll(folder + "operstate"));
        // Wireless adapters can report type 1 as well, so the two wireless entries must be checked
        // separately.
        if (type != "1" || std::filesystem::exists(folder + "wireless") || std::filesystem::exists(folder + "phy80211")) continue;
        if (address.empty() || address == "00:00:00:00:00:00") continue;
        std::string shown;
        // Turns 02:fc:00:00:00:01 into 02-FC-00-00-00-01. The cast matters because toupper is
        // undefined for negative char values.
        for (char c : address) shown += c == ':' ? '-' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        const std::string name = entry.path().filename().string();
        // stoi stops at the trailing line break. As a number, index 10 sorts after 9; as text it
        // would come first.
        wired.emplace_back(std::stoi(tv3test::ReadAll(folder + "ifindex")),
                           shown + " : " + name + ":" +
                               platform::OperStatusWord(platform::OperStatusFromOperState(state)) + "\n");
    }
    std::sort(wired.begin(), wired.end());
    for (const auto& adapter : wired) expected += adapter.second;
    expected += "\n";

    const std::vector<BoxSeen> boxes = Boxes(ID_ABOUT_NETWORK);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "About Network");
    EXPECT_EQ(boxes[0].body, expected);
    EXPECT_FALSE(boxes[0].linkShown);

    const std::vector<BoxSeen> gl = Boxes(ID_ABOUT_OPENGL);
    ASSERT_EQ(gl.size(), 1u);
    EXPECT_EQ(gl[0].title, "About Open GL");
    std::string glText;
    ComposeGLInfoText(glText);
    // Without this, two empty texts would pass the comparison below.
    EXPECT_FALSE(glText.empty());
    EXPECT_EQ(gl[0].body, glText);
    EXPECT_FALSE(gl[0].linkShown);
}

TEST(NetworkAdapterListText, OnlyWiredEthernetWithAnAddressIsListed) {
    auto adapter = [](const char* name, int type, bool wireless, platform::OperStatus status, const char* address) {
        platform::NetworkAdapter a;
        a.name = name;
        a.type = type;
        a.wireless = wireless;
        a.status = status;
        a.hardwareAddress = address;
        return a;
    };
    using platform::OperStatus;
    // wlan0, tun0 and dummy0 each break one condition: wireless, type, address. eth1 stays
    // although disconnected, so the status is shown but does not filter.
    NetworkAdapterList list({adapter("eth0", 1, false, OperStatus::Operational, "02-FC-00-00-00-01"),
                             adapter("wlan0", 1, true, OperStatus::Operational, "02-FC-00-00-00-02"),
                             adapter("tun0", 65534, false, OperStatus::Operational, "02-FC-00-00-00-03"),
                             adapter("dummy0", 1, false, OperStatus::Operational, "00-00-00-00-00-00"),
                             adapter("eth1", 1, false, OperStatus::Disconnected, "02-FC-00-00-00-04")});
    EXPECT_EQ(list.AboutNetworkText({"127.0.0.1", "192.0.2.2"}),
              "127.0.0.1\n192.0.2.2\n"
              "02-FC-00-00-00-01 : eth0:Operational\n"
              "02-FC-00-00-00-04 : eth1:Disconnected\n\n");
    // With no addresses and no adapters, only the closing empty line remains.
    EXPECT_EQ(NetworkAdapterList(std::vector<platform::NetworkAdapter>{}).AboutNetworkText({}), "\n");
}

TEST_F(AboutBoxTest, HelpHandsThePageToTheDesktopsBrowser) {
    tv3test::TempDir dir;
    const std::string record = RecordingOpener(dir);
    // No desktop database: the browser is found through the opener on PATH.
    ScopedEnv path("PATH", dir.Path() + ":" + std::getenv("PATH"));
    ScopedEnv data("XDG_DATA_DIRS", dir.Path());
    ScopedEnv home("XDG_DATA_HOME", dir.Path());
    EXPECT_TRUE(Boxes(ID_HELP).empty());
    // The opener runs as a separate process and may finish after the command returns, so its
    // record is waited for.
    ASSERT_TRUE(formtest::PumpUntil([&] { return std::filesystem::exists(record); }));
    const std::string called = TrimRight(tv3test::ReadAll(record));
    // The page may arrive as a plain path or as a file URL; both count.
    EXPECT_TRUE(called == frame_->HelpPagePath().utf8_string() ||
                called == wxFileName::FileNameToURL(frame_->HelpPagePath()).utf8_string())
        << called;
}

TEST_F(AboutBoxTest, HelpWithoutABrowserSaysSoWithThePagesPath) {
    tv3test::TempDir dir;
    // PATH holds only the empty folder, so no opener can be found. Declared after dir, the
    // variables are restored before the folder object is destroyed.
    ScopedEnv path("PATH", dir.Path());
    ScopedEnv data("XDG_DATA_DIRS", dir.Path());
    ScopedEnv home("XDG_DATA_HOME", dir.Path());
    const std::vector<BoxSeen> boxes = Boxes(ID_HELP);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "About Help");
    EXPECT_NE(boxes[0].body.find(frame_->HelpPagePath().utf8_string()), std::string::npos) << boxes[0].body;
    EXPECT_FALSE(boxes[0].linkShown);
}

}  // namespace
