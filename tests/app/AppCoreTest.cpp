// The core built in this process as the program builds it: the main frame's layout, title
// and recent-project menu, the objects the start-up threads leave, and the project text the
// registered settings owners produce. The frame is destroyed without closing, so no
// configuration file is written next to the test program.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/splitter.h>
#include <wx/statusbr.h>
#include <wx/utils.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/AppCore.h"
#include "app/BtmHalfPanel.h"
#include "app/FrameMain.h"
#include "core/MainMenuId.h"
#include "app/TopHalfPanel.h"
#include "core/BuildVariant.h"
#include "core/CommandItem.h"
#include "core/ConfItem.h"
#include "core/ConfItemGroup.h"
#include "core/Random15.h"
#include "data/DataLoader.h"
#include "data/DataSequenceList.h"
#include "filters/FilterBase.h"
#include "filters/FilterCtrl.h"
#include "params/ParamGroup.h"
#include "params/TimeLine.h"
#include "render/ColorCurve.h"
#include "render/ShadowSettings.h"
#include "scene/CameraPath.h"
#include "scene/LightSRCCtrl.h"
#include "tests/app/InProcessCoreTest.h"
#include "tests/support/TestSupport.h"
#include "widgets/CommandEvents.h"
#include "widgets/StatusGauge.h"
#include "widgets/WindowPlacement.h"

namespace {

using AppCoreTest = InProcessCoreTest;

// The published pointers are compared with the fixture's own core_ and frame_, so a second core or
// frame built beside them would fail here, not just a null pointer.
TEST_F(AppCoreTest, CoreIsPublishedAndStartupIsOver) {
    EXPECT_EQ(TheAppCore, core_);
    EXPECT_EQ(TheFrameMain, frame_);
    EXPECT_FALSE(StartupInProgress.load());
    // The whole text is compared, including the line break after the last entry, so an added
    // variable or a changed space shows up here.
    EXPECT_EQ(TimeVariablesText, "nt = normalized time\ntime = time\nframe = frame\n");
    EXPECT_FALSE(core_->hungAppTimeout.has_value()) << "no such setting here";
    EXPECT_FALSE(CanUndoCommand());
    EXPECT_TRUE(MainFrameExists());
    // Neighbouring stamps may be equal, because two steps can finish within one tick of the clock.
    // Only a stamp that goes backwards fails.
    EXPECT_LE(core_->initializeTimeA, core_->initializeTimeB);
    EXPECT_LE(core_->initializeTimeB, core_->initializeTimeC);
    // lexically_normal works on the text alone: "/b/x/../bin" becomes "/b/bin" without touching
    // the disk, and symbolic links stay unresolved. The core's folder must have that same
    // spelling.
    EXPECT_EQ(core_->executableFolder, std::filesystem::path(TV3_BIN_DIR).lexically_normal().string());
}

TEST_F(AppCoreTest, RandomTableIsTheUnseededSequenceInUnitRange) {
    ASSERT_NE(core_->randomTable, nullptr);
    // A default-constructed generator starts from the same state as the one that filled the table,
    // so draw i has to match entry i. One extra or missing draw while the table is filled would
    // shift all later entries.
    Random15 again;
    for (int i = 0; i < AppCore::kRandomTableSize; ++i) {
        // The expected value is computed in float so that exact equality can be asked for. A draw
        // of 0 gives 0.0 and a draw of 32767 gives exactly 1.0, which is why both bounds below are
        // inclusive.
        const float expected = static_cast<float>(again.Next()) / 32767.0f;
        // ASSERT ends the test at the first wrong index; a shifted table would otherwise report
        // nearly all its entries.
        ASSERT_EQ(core_->randomTable[i], expected) << i;
        ASSERT_GE(core_->randomTable[i], 0.0f);
        ASSERT_LE(core_->randomTable[i], 1.0f);
    }
}

TEST_F(AppCoreTest, ObjectsOfTheStartupThreadsExist) {
    ASSERT_NE(core_->dataSequences, nullptr);
    EXPECT_GT(core_->dataSequences->memoryBudgetMB, 0);
    EXPECT_LE(core_->dataSequences->memoryBudgetMB, 16384);
    ASSERT_NE(core_->dataSequences->Current(), nullptr);
    // The loader has to work with the core's readers and not with ones of its own, so identity is
    // compared here, not content.
    EXPECT_EQ(core_->dataLoader->pdcReader, core_->pdcReader);
    EXPECT_EQ(core_->dataLoader->hdf5Reader, core_->hdf5Reader);
    // A list's index equals its place in the array. The project test relies on this when it finds
    // the contents of filterLists[2] under the FilterCtrl2 markers.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(core_->filterLists[i]->index, i);
    ASSERT_NE(core_->timeLine, nullptr);
    // The hook is asserted before it is called, so an unset hook ends the test instead of being
    // invoked on the next line.
    ASSERT_TRUE(core_->dataLoader->hooks.normalizedTimeOfFrame);
    // Both sides ask for frame 50, once through the loader's hook and once directly, which shows
    // that the hook is wired to this core's time line.
    EXPECT_DOUBLE_EQ(core_->dataLoader->hooks.normalizedTimeOfFrame(50),
                     core_->timeLine->GetNormalizedTime(50, 0, 0));
    EXPECT_NE(frame_->shortcutMap, nullptr);
    EXPECT_NE(frame_->preferences, nullptr);
    EXPECT_NE(core_->networkAdapters, nullptr);
    EXPECT_NE(core_->ipAddresses, nullptr);
}

TEST_F(AppCoreTest, FrameHasTitleSizeAndLayout) {
    EXPECT_EQ(frame_->GetTitle(), wxString(buildvariant::ProgramTitle()));
    EXPECT_EQ(frame_->GetName(), "frame");
    // The expectation goes through the same two helpers, MainFrameHeightFor and FitRectToDisplay.
    // The second adjusts the rectangle in place, so on a small display the expected size shrinks
    // as well and the test does not depend on the screen it runs on.
    wxRect expected(0, 0, 1280, MainFrameHeightFor(core_->displayHeight));
    FitRectToDisplay(expected);
    EXPECT_EQ(frame_->GetSize(), expected.GetSize());

    ASSERT_NE(frame_->splitter, nullptr);
    EXPECT_EQ(frame_->splitter->GetName(), "splitter");
    // In wxWidgets a horizontal split puts the panes one above the other, so window 1 is the upper
    // pane and window 2 the lower.
    EXPECT_EQ(frame_->splitter->GetSplitMode(), wxSPLIT_HORIZONTAL);
    EXPECT_EQ(frame_->splitter->GetWindow1(), static_cast<wxWindow*>(frame_->topHalf));
    EXPECT_EQ(frame_->splitter->GetWindow2(), static_cast<wxWindow*>(frame_->bottomHalf));
    EXPECT_EQ(frame_->topHalf->GetBackgroundColour(), *wxWHITE);
    EXPECT_EQ(frame_->bottomHalf->GetBackgroundColour(), *wxBLACK);
    // The limit is exclusive: a display of exactly 1000 pixels still gets the 150 pixel pane, and
    // one of 1080 gets 210.
    EXPECT_EQ(frame_->bottomPaneHeight, core_->displayHeight > 1000 ? 210 : 150);

    wxStatusBar* status = frame_->GetStatusBar();
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->GetName(), "status_line");
    ASSERT_EQ(status->GetFieldsCount(), 5);
    // A negative width marks a variable field in wxWidgets. The four fixed fields take 180 + 180 +
    // 240 + 90 = 690 pixels and the first field gets what is left of the bar.
    const int widths[5] = {-1, 180, 180, 240, 90};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(status->GetStatusWidth(i), widths[i]) << i;
        EXPECT_TRUE(status->GetStatusText(i).empty()) << i;
    }
    EXPECT_FALSE(frame_->GetIcons().IsEmpty());
    EXPECT_TRUE(frame_->timer.IsRunning());
    // The interval is in milliseconds, so the timer fires twice a second.
    EXPECT_EQ(frame_->timer.GetInterval(), 500);
    ASSERT_NE(frame_->logWindow, nullptr);
    // The log window collects messages from the start although its frame is still hidden, so
    // earlier messages are there when it is opened.
    EXPECT_EQ(wxLog::GetActiveTarget(), frame_->logWindow.get());
    EXPECT_FALSE(frame_->logWindow->GetFrame()->IsShown());
    EXPECT_TRUE(frame_->logWindow->GetFrame()->HasFlag(wxSTAY_ON_TOP));
    // At this level debug messages pass, while trace messages, one step further in wxLog's order,
    // are still dropped.
    EXPECT_EQ(wxLog::GetLogLevel(), wxLOG_Debug);
    EXPECT_EQ(frame_->gauge1->GetName(), "gauge");
    EXPECT_EQ(frame_->gauge1->GetParent(), status);
    EXPECT_EQ(frame_->gauge2->GetParent(), status);
}

// After any resize both gauges sit inside their fields, 2 pixels in at top and bottom.
TEST_F(AppCoreTest, GaugesFollowTheirFieldsOnResize) {
    // The sizes first grow and then shrink below the first one, so a gauge that follows in one
    // direction only is caught.
    for (const wxSize size : {wxSize(1000, 700), wxSize(1200, 900), wxSize(800, 600)}) {
        frame_->SetSize(size);
        // The size events have to be handled before the rectangles are read; without this the
        // gauges could still have their former places.
        Pump();
        wxStatusBar* status = frame_->GetStatusBar();
        const struct {
            StatusGauge* gauge;
            int field;
        } cases[] = {{frame_->gauge1, 1}, {frame_->gauge2, 4}};
        for (const auto& c : cases) {
            wxRect field;
            ASSERT_TRUE(status->GetFieldRect(c.field, field));
            const wxRect rect = c.gauge->GetRect();
            EXPECT_EQ(rect.x, field.x) << c.field;
            // Two pixels off the top and four off the height leave two at the bottom: a field at y
            // 3 with height 24 holds a gauge at y 5 with height 20.
            EXPECT_EQ(rect.y, field.y + 2) << c.field;
            EXPECT_EQ(rect.width, field.width) << c.field;
            EXPECT_EQ(rect.height, field.height - 4) << c.field;
            EXPECT_EQ(c.gauge->GetRange(), 100);
        }
    }
}

// The frame's settings block as the configuration file and projects keep it: every item
// written reads back into a frame whose values differ, also from a file with Windows line
// ends, and lines of another block are left alone.
TEST_F(AppCoreTest, FrameSettingsBlockReadsBackWhatItWrote) {
    ConfItemGroup& group = frame_->FrameMainConfList;
    std::vector<std::string> saved;
    // The values are kept as text in group order, since items of different kinds share ValueText.
    // The loop at the end of the test uses the same index to put them back.
    for (const ConfItem_cls* item : group.items) saved.push_back(item->ValueText());

    // These values are chosen to be awkward to parse: one has a space in its path, and the memo
    // contains a second "=", so a reader must split at the first one and keep the rest.
    ASSERT_TRUE(group.ReadLine("LastFileKVP=/data/run 1/scene.kvp"));
    ASSERT_TRUE(group.ReadLine("LastFileTXT=/data/notes.txt"));
    ASSERT_TRUE(group.ReadLine("MemoString=first = second"));
    std::string block;
    group.WriteBlock(block);
    // Taken after the three changes above, so it describes exactly what the block holds. The
    // lambda is called on the spot to let the vector be const.
    const std::vector<std::string> written = [&] {
        std::vector<std::string> values;
        for (const ConfItem_cls* item : group.items) values.push_back(item->ValueText());
        return values;
    }();

    for (const bool windowsLineEnds : {false, true}) {
        SCOPED_TRACE(windowsLineEnds ? "CR LF" : "LF");
        for (ConfItem_cls* item : group.items) item->ReadLine(item->key + "changed");
        // The foreign block comes first and uses a key this group also has. Had it been read by
        // mistake, the group's own block would overwrite the value afterwards, so the count of
        // taken blocks is what reveals it.
        std::string text = "-BeginConfItemOther\nLastFileKVP=/elsewhere.kvp\n-EndConfItem\n" + block;
        if (windowsLineEnds) {
            std::string crlf;
            // "a\nb" becomes "a\r\nb". std::getline splits at the line feed only, so the lines
            // below reach the group with a carriage return still at their end.
            for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
            text = crlf;
        }
        std::istringstream in(text);
        std::string line;
        // ReadBlock is given the stream as well as the current line, so once it recognises its
        // opening line it can consume the block's remaining lines itself. It therefore counts one
        // per block, not one per line.
        int taken = 0;
        while (std::getline(in, line)) taken += group.ReadBlock(in, line) ? 1 : 0;
        EXPECT_EQ(taken, 1);
        for (size_t i = 0; i < group.items.size(); ++i) EXPECT_EQ(group.items[i]->ValueText(), written[i]) << group.items[i]->key;
    }
    EXPECT_EQ(frame_->LastFileKVP.ValueText(), "/data/run 1/scene.kvp");
    EXPECT_EQ(frame_->MemoString.ValueText(), "first = second");

    // ReadLine expects a whole line, so the key is joined with the saved text to restore the item.
    for (size_t i = 0; i < group.items.size(); ++i) group.items[i]->ReadLine(group.items[i]->key + saved[i]);
}

// A menu id is 6004 plus the slot number, not the position in the menu. With slot 1 empty, slots 0
// and 2 give 6004 and 6006; with all slots empty a single placeholder item appears.
TEST_F(AppCoreTest, RecentMenuListsPlacesByTheirIds) {
    const struct {
        std::vector<std::string> places;
        std::vector<int> ids;
    } cases[] = {
        {{}, {ID_RECENT_EMPTY}},
        {{"/data/a.kvp", "", "/data/sub/c.kvp.gz"}, {6004, 6006}},
        {{"/x/1.kvp", "/x/2.kvp", "/x/3.kvp", "/x/4.kvp", "/x/5.kvp", "/x/6.kvp", "/x/7.kvp",
          "/x/8.kvp", "/x/9.kvp", "/x/10.kvp"},
         {6004, 6005, 6006, 6007, 6008, 6009, 6010, 6011, 6012, 6013}},
    };
    const auto saved = core_->recentList.places;
    for (const auto& c : cases) {
        // All slots are cleared first because a case fills just the leading ones; leftovers of a
        // longer list would otherwise add items.
        core_->recentList.places = {};
        for (size_t i = 0; i < c.places.size(); ++i) core_->recentList.places[i] = c.places[i];
        frame_->UpdateRecentMenu();
        wxMenu* menu = frame_->recentMenu;
        // The count is asserted because the loop dereferences the item found at each position.
        ASSERT_EQ(menu->GetMenuItemCount(), c.ids.size());
        for (size_t i = 0; i < c.ids.size(); ++i) {
            EXPECT_EQ(menu->FindItemByPosition(i)->GetId(), c.ids[i]);
        }
    }
    core_->recentList.places = saved;

    core_->recentList.places = {};
    frame_->UpdateRecentMenu();
    wxMenuItem* empty = frame_->recentMenu->FindItemByPosition(0);
    EXPECT_EQ(empty->GetItemLabel(), "empty...");
    EXPECT_FALSE(empty->IsEnabled());

    // Slot 1 stays empty, so the second visible item must still be found under the id of slot 2,
    // 6006.
    core_->recentList.places[0] = "/data/a.kvp";
    core_->recentList.places[2] = "/data/sub/c.kvp.gz";
    frame_->UpdateRecentMenu();
    wxMenuItem* first = frame_->recentMenu->FindItem(6004);
    wxMenuItem* third = frame_->recentMenu->FindItem(6006);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(third, nullptr);
    // The newest carries the "Recent Project" key.
    EXPECT_EQ(first->GetItemLabelText(), "a.kvp");
    ASSERT_NE(first->GetAccel(), nullptr);
    EXPECT_EQ(first->GetAccel()->GetKeyCode(), 'P');
    EXPECT_EQ(first->GetAccel()->GetFlags(), wxACCEL_ALT | wxACCEL_SHIFT | wxACCEL_CTRL);
    EXPECT_EQ(third->GetAccel(), nullptr);
    // The label shows the file name and the help text carries its folder: "/data/sub/c.kvp.gz"
    // splits into "c.kvp.gz" and "/data/sub".
    EXPECT_EQ(first->GetHelp(), "/data");
    // GetItemLabel returns the full label, including any key text, so equality with the bare name
    // confirms that this item has no shortcut. The first item is compared through
    // GetItemLabelText, which strips it.
    EXPECT_EQ(third->GetItemLabel(), "c.kvp.gz");
    EXPECT_EQ(third->GetHelp(), "/data/sub");
    core_->recentList.places = saved;
    // The menu was last built from the test's own places, so it is rebuilt after they are
    // restored.
    frame_->UpdateRecentMenu();
}

// Three outcomes are covered: an empty path gives the program title whether bound or not, a bound
// path is appended to the program name, and an unbound path leaves the title as it was.
TEST_F(AppCoreTest, TitleFollowsTheBoundProject) {
    const std::string savedPath = frame_->LastFileKVP.valueText;
    const bool savedBound = frame_->projectBound;
    const wxString program = buildvariant::ProgramTitle();
    const struct {
        const char* path;
        bool bound;
        const char* before;
        wxString expected;
    } cases[] = {
        {"", false, "Other", program},
        {"", true, "Other", program},
        {"/p/x.kvp", true, "Other", "Tessevar3 - /p/x.kvp"},
        {"/p/y.kvp", false, "Unchanged", "Unchanged"},  // read from the configuration only
        {"None", false, "Unchanged", "Unchanged"},
    };
    for (const auto& c : cases) {
        // The title is set to a known text first, so a result can be told apart from one left over
        // from the previous case.
        frame_->SetTitle(c.before);
        frame_->LastFileKVP.valueText = c.path;
        frame_->projectBound = c.bound;
        frame_->UpdateTitle();
        EXPECT_EQ(frame_->GetTitle(), c.expected) << c.path;
    }
    frame_->LastFileKVP.valueText = savedPath;
    frame_->projectBound = savedBound;
    // Set directly, because UpdateTitle leaves the title alone for an unbound path and would keep
    // the last case's text.
    frame_->SetTitle(program);
}

// A project written through the registered owners holds the project-only sections in
// file order and no shortcut block; read back, it restores values and keeps the filter
// sections it was given.
TEST_F(AppCoreTest, ProjectTextRoundTripsThroughTheRegisteredOwners) {
    tv3test::TempDir dir;
    const std::string path = dir.File("scene.kvp");
    // WriteProject changes both the recent places and the frame's project path, as checked further
    // down, so they are saved before it runs.
    const auto savedRecent = core_->recentList.places;
    const std::string savedPath = frame_->LastFileKVP.valueText;

    // The begin marker is passed as an argument because the reader is called after that line has
    // been consumed; the stream starts with the line that follows it. The section gives no filter
    // name, yet the written file must contain Fog00, so reading has to supply one.
    std::istringstream filterSection("-FilterBegin\nFilterType=5\n-FilterEnd\n---FilterCtrl2End\n");
    ASSERT_TRUE(core_->filterLists[2]->ReadText(filterSection, "---FilterCtrl2Begin", 0));
    core_->timeLine->TimeMaxFrame.value = 250;
    core_->cameraPath->CameraGeometry.value = 3;
    core_->anchorPath->translateGroup->tracks[1].keys[0].value = 6;
    // lights[2] is the third light, so the number is raised to 3 for it to count as part of the
    // scene.
    core_->lightSources->LightNumber.value = 3;
    core_->lightSources->lights[2]->Type.value = LIGHT_SPOT;
    ASSERT_NE(ShadowColor, nullptr);
    TheShadowSettings().ShadowType.value = 3;
    ShadowColor->ConstantColor.values[0] = 0.5f;
    ASSERT_TRUE(core_->WriteProject(path));

    const std::string text = tv3test::ReadAll(path);
    // A piece ending in "=" fixes just the key, while one ending in a line break fixes the value
    // too. Pieces spanning several lines also demand that nothing stands between them, so
    // FilterCtrl0 and FilterCtrl1 must be written as empty sections.
    const std::vector<std::string> inOrder = {
        "-BeginConfItemDataLoader\n", "-BeginConfItemFrameMainConfList\n", "PathPovRay=",
        "ImageJpegQuality=", "PREF_USE_FBO=", "-BeginConfItemTimeLine\n", "TimeMaxFrame=250\n",
        "DownSizing=1\n", "OverLayTimePos=4\n", "ExposureLevel=", "-BeginConfItemLuaTables\n",
        "PeriodicType=0\n", "-BeginConfItemSnapModifier\n", "---CameraPath\nCameraGeometry=3\n",
        "-ParamGroup=Camera Property\n", "---AnchorPath\n-ParamGroup=Anchor Translate\n",
        "---AllLightSource\nLightNumber=3\n", "---AllLightSourceEnd\n", "--StereoGram\nStereogramType=0\n",
        "FilePovSnap=povsnap%04d\n", "-BeginConfItemGraphEditorPanel\n",
        "-BeginConfItemPREF_MOUSE\n", "-BeginConfItemPREF_PARAM\n", "ShadowColorConstantColor=0.5",
        "-ParamGroup=ShadowColor ColorCurve\n", "ShadowType=3\nShadowQuality=1\nShadowLength=20",
        "-BeginConfItemShaderCtrl\n",
        "ConstantPosFile=", "---FilterCtrl0Begin\n---FilterCtrl0End\n",
        "---FilterCtrl1Begin\n---FilterCtrl1End\n",
        "---FilterCtrl2Begin\n-FilterBegin\nFilterType=5\nParentObjectName=NONE\n", "FilterName=Fog00\n",
        "-FilterEnd\n---FilterCtrl2End\n"};
    size_t position = 0;
    // Each search starts where the previous match ended. A piece that occurs only earlier in the
    // text is therefore reported as missing, which is how the order is checked.
    for (const std::string& piece : inOrder) {
        const size_t found = text.find(piece, position);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << piece;
        position = found + piece.size();
    }
    EXPECT_EQ(text.find("-ShortcutBegin"), std::string::npos);
    // Writing a project also makes it the newest recent entry and the frame's current path.
    EXPECT_EQ(core_->recentList.Place(0), path);
    EXPECT_EQ(frame_->LastFileKVP.valueText, path);

    // Everything checked after reading is first given a different value, for example 7 against the
    // 250 in the file, so a section that is skipped cannot pass by accident.
    core_->timeLine->TimeMaxFrame.value = 7;
    // Emptied so that the one filter counted later must come from the file.
    core_->filterLists[2]->DeleteAll();
    core_->cameraPath->CameraGeometry.value = 0;
    core_->anchorPath->translateGroup->tracks[1].keys[0].value = 0;
    core_->lightSources->LightNumber.value = 2;
    core_->lightSources->lights[2]->Type.value = LIGHT_PARALLEL;
    // Reading the light section is expected to select the first light again, hence 0 below and not
    // the -1 set here.
    core_->lightSources->selectedLight = -1;
    TheShadowSettings().ShadowType.value = 0;
    ShadowColor->ConstantColor.values[0] = 0.0f;
    core_->ReadSettings(path);
    EXPECT_EQ(TheShadowSettings().ShadowType.value, 3u);
    EXPECT_EQ(ShadowColor->ConstantColor.values[0], 0.5f);
    TheShadowSettings().ShadowType.value = 0;
    ShadowColor->ConstantColor.values[0] = 0.0f;
    EXPECT_EQ(core_->timeLine->TimeMaxFrame.value, 250);
    EXPECT_EQ(core_->cameraPath->CameraGeometry.value, 3);
    // The anchor's section is read although the camera's reader took its marker line.
    EXPECT_EQ(core_->anchorPath->translateGroup->tracks[1].keys[0].value, 6);
    EXPECT_EQ(core_->lightSources->Count(), 3);
    EXPECT_EQ(core_->lightSources->lights[2]->Type.value, LIGHT_SPOT);
    EXPECT_EQ(core_->lightSources->selectedLight, 0);
    ASSERT_EQ(core_->filterLists[2]->Count(), 1);
    EXPECT_EQ(core_->filterLists[2]->At(0)->Kind(), 5);
    EXPECT_EQ(core_->filterLists[2]->At(0)->GetData()->FilterName.valueText, "Fog00");
    StartupInProgress = false;  // the main loop's next idle pass would clear it

    // The scene values return to fixed numbers, such as 100 for the last frame and two lights,
    // while the recent places and the path return to what was saved at the start.
    core_->filterLists[2]->DeleteAll();
    core_->timeLine->TimeMaxFrame.value = 100;
    core_->cameraPath->CameraGeometry.value = 0;
    core_->anchorPath->translateGroup->tracks[1].keys[0].value = 0;
    core_->lightSources->LightNumber.value = 2;
    core_->lightSources->lights[2]->Type.value = LIGHT_PARALLEL;
    core_->recentList.places = savedRecent;
    frame_->LastFileKVP.valueText = savedPath;
}

}  // namespace

namespace {

// The step lies between 960 and 961: a display of 960 still gets a frame 960 high, one of 961 gets
// 1020. The result can exceed the display, as 960 does for 768; fitting to the screen is a
// separate step. No core is needed, so this is a plain TEST.
TEST(MainFrameHeight, TallerDisplaysGetTheTallerFrame) {
    const struct {
        int displayHeight;
        int frameHeight;
    } cases[] = {{768, 960}, {960, 960}, {961, 1020}, {1024, 1020}, {1080, 1020}};
    for (const auto& c : cases) EXPECT_EQ(MainFrameHeightFor(c.displayHeight), c.frameHeight) << c.displayHeight;
}

}  // namespace
