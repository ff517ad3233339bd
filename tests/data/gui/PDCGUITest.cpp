// The list functions of the loader panels and the PDC panel, on a shown window standing in
// for the data loader dialog: row numbers, selections, the popup menus opened by real
// presses, and the connect commands as the menus send them.
#include <gtest/gtest.h>

#include <wx/listctrl.h>

#include <string>
#include <vector>

#include "data/PDCReader.h"
#include "data/gui/PDCGUI.h"
#include "tests/data/PdcFile.h"
#include "tests/data/gui/LoaderPanelTestSupport.h"
#include "tests/support/PostRecorder.h"
#include "tests/support/TestSupport.h"
#include "widgets/wxListCtrlEX.h"

namespace {

using loadertest::PanelHost;
using Texts = std::vector<wxString>;

// Runs a PDC panel inside a shown host window and checks it through what a user would see: list
// columns, popup menus and log lines, plus the reader's tags and the connection plan. SetUp builds
// the panel on the fixture's reader and hands it to the host. Tests write small PDC files to a
// temporary directory, inspect them through the panel, then select a row and send a menu command.
// Commands travel through the host, so a test sets ActiveListOwner to the panel before sending
// one. Retagging changes the reader and the list rows, not the plan.
class PDCGUITest : public ::testing::Test {
protected:
    void SetUp() override {
        panel = new PDCGUI_cls(hosted.host, reader);
        // The host takes ownership here through its unique_ptr, so the fixture's raw pointer is
        // only for access and must not be deleted.
        hosted.host->Host(panel);
    }
    std::string WritePdc(const std::string& name, const std::vector<pdctest::Attr>& attributes) {
        const std::string path = dir.File(name);
        // The particle count is fixed at 2, so a vector array needs 2 x 3 = 6 numbers and a double
        // array needs 2.
        tv3test::WriteAll(path, pdctest::MakePdc(2, attributes, 3));
        return path;
    }
    // Position and velocity (vector arrays) and age (double array), two particles.
    std::string ThreeAttributes() {
        return WritePdc("three.pdc", {{"position", PDC_VECTOR_ARRAY, {0, 1, 2, 3, 4, 5}},
                                      {"velocity", PDC_VECTOR_ARRAY, {1, 1, 1, 2, 2, 2}},
                                      {"age", PDC_DOUBLE_ARRAY, {0.5, 1.5}}});
    }
    // Selects first, because the command acts on the selected row; a row of -1 clears the
    // selection and selects nothing.
    void CommandOnAttribute(long row, int command) {
        PanelHost::Select(panel->SecondList, row);
        hosted.host->Command(command);
    }
    Texts AttributeTags() { return PanelHost::Column(panel->SecondList, 1); }

    formtest::InputLock lock;
    tv3test::TempDir dir;
    tv3test::PostRecorder posts;
    PDCReader_cls reader;
    // Declared after the reader so that it is destroyed before it: the panel works on that reader
    // until the host window is gone.
    loadertest::HostedPanel hosted;
    PDCGUI_cls* panel = nullptr;
};

TEST_F(PDCGUITest, ListFunctionsNumberRowsAndReadTheSelectedNumber) {
    wxListCtrlEX* list = panel->SecondList;
    EXPECT_EQ(DataLoaderListCtrlBase_cls::GetSelectedListNumber(list), -1) << "empty list";

    DataLoaderListCtrlBase_cls::AppendListRow(list, "", "only two", "");
    EXPECT_EQ(list->GetItemText(0, 0), "0");
    EXPECT_EQ(list->GetItemText(0, 1), "");
    EXPECT_EQ(list->GetItemText(0, 2), "only two");
    DataLoaderListCtrlBase_cls::AppendListRow(list, "a", "b", "c");  // column 3 does not exist
    EXPECT_EQ(list->GetItemCount(), 2);
    EXPECT_EQ(DataLoaderListCtrlBase_cls::GetSelectedListNumber(list), -1) << "no selection";

    // A new row goes before the selected one and carries the count before it.
    PanelHost::Select(list, 1);
    DataLoaderListCtrlBase_cls::AppendListRow(list, "before", "", "");
    // Numbers are not positions: with two rows and row 1 selected, the new row lands at index 1
    // but is numbered 2.
    EXPECT_EQ(PanelHost::Column(list, 0), (Texts{"0", "2", "1"}));
    EXPECT_EQ(PanelHost::Column(list, 1), (Texts{"", "before", "a"}));

    // The number is read from the leading digits of the cell text: a tail is ignored, text without
    // leading digits gives 0, and an empty cell gives -1, the same as no selection.
    const struct {
        const char* number;
        std::int32_t expected;
    } cases[] = {{"12", 12}, {"7 tail", 7}, {"x3", 0}, {"", -1}};
    for (const auto& c : cases) {
        list->SetItem(0, 0, c.number);
        PanelHost::Select(list, 0);
        EXPECT_EQ(DataLoaderListCtrlBase_cls::GetSelectedListNumber(list), c.expected) << c.number;
    }
}

TEST_F(PDCGUITest, RightPressOpensThatListsMenuAndALeftReleaseOnlyNotesTheList) {
    PanelHost& host = *hosted.host;
    DataLoaderListCtrlBase_cls::AppendListRow(panel->FirstList, "row", "", "");
    DataLoaderListCtrlBase_cls::AppendListRow(panel->SecondList, "row", "", "");
    ASSERT_EQ(host.ActiveListOwner, nullptr);

    std::vector<wxMenu*> opened = host.PressOnRow(panel->SecondList, 0, wxMOUSE_BTN_RIGHT);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], panel->SecondMenu);
    EXPECT_EQ(host.ActiveListOwner, panel);
    EXPECT_EQ(panel->ClickedList, 1);
    EXPECT_EQ(PanelHost::MenuTexts(panel->SecondMenu),
              (Texts{"Detatch item", "Connect as XYZ", "Connect as VXVYVZ", "Connect as AXAYAZ", "Connect as JXJYJZ",
                     "Connect as ID", "Connect as Radius", "Connect as Type", "Connect as Value1"}));

    // Cleared after the right press set it, so the check below can show that a left release leaves
    // it null.
    host.ActiveListOwner = nullptr;
    EXPECT_TRUE(host.PressOnRow(panel->FirstList, 0, wxMOUSE_BTN_LEFT).empty());
    EXPECT_EQ(panel->ClickedList, 0);
    EXPECT_EQ(host.ActiveListOwner, nullptr);

    // The header list's menu is empty, rebuilt on every press.
    opened = host.PressOnRow(panel->FirstList, 0, wxMOUSE_BTN_RIGHT);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], panel->FirstMenu);
    EXPECT_EQ(panel->FirstMenu->GetMenuItemCount(), 0u);
    host.PressOnRow(panel->SecondList, 0, wxMOUSE_BTN_RIGHT);
    // This is the second list's second opening; a menu that was appended to instead of rebuilt
    // would now hold 18 items.
    EXPECT_EQ(panel->SecondMenu->GetMenuItemCount(), 9u);
}

TEST_F(PDCGUITest, InspectionShowsHeaderAndTaggedAttributesAndCommandsRetag) {
    GrammerPDC_cls plan;
    ASSERT_TRUE(panel->InspectFile(ThreeAttributes(), plan));
    EXPECT_EQ(PanelHost::Column(panel->FirstList, 1), (Texts{"Format Version", "Particle Number", "Attribute Number"}));
    EXPECT_EQ(PanelHost::Column(panel->FirstList, 2), (Texts{"3", "2", "3"}));
    EXPECT_EQ(PanelHost::Column(panel->SecondList, 0), (Texts{"0", "1", "2"}));
    EXPECT_EQ(AttributeTags(), (Texts{"[xyz]position", "[v]velocity", "age"}));
    EXPECT_EQ(PanelHost::Column(panel->SecondList, 2), (Texts{"Vector Array", "Vector Array", "Double Array"}));
    // Two of the three attributes matched a tag, position and velocity; age matched none and adds
    // no connection.
    EXPECT_EQ(plan.ConnectionCount(), 2);

    // The commands reach the panel through the host as the popup sends them.
    hosted.host->ActiveListOwner = panel;
    CommandOnAttribute(2, ID_CONNECT_RADIUS);
    EXPECT_EQ(AttributeTags()[2], "[rad]age");
    CommandOnAttribute(2, ID_CONNECT_DETACH);
    EXPECT_EQ(AttributeTags()[2], "age");
    std::string block;
    reader.Group.WriteBlock(block);
    // Detaching stores NONE as the tag's value; the newlines on both sides make the search match
    // the whole line.
    EXPECT_NE(block.find("\nReadPDCTagRadius=NONE\n"), std::string::npos) << block;

    CommandOnAttribute(1, ID_CONNECT_XYZ);
    // A tag belongs to one attribute, so connecting XYZ to velocity takes it from position, while
    // velocity keeps its own tag and shows both prefixes.
    EXPECT_EQ(AttributeTags(), (Texts{"position", "[xyz][v]velocity", "age"}));
    // Without a selected row a command does nothing.
    CommandOnAttribute(-1, ID_CONNECT_ID);
    EXPECT_EQ(reader.TagID.valueText, "particleID");
    EXPECT_EQ(plan.ConnectionCount(), 2) << "the plan waits for the next inspection";
    EXPECT_TRUE(posts.LogLines().empty());
}

TEST_F(PDCGUITest, AFileWithoutTheTagIsLoggedAndKeepsTheRows) {
    GrammerPDC_cls plan;
    ASSERT_TRUE(panel->InspectFile(ThreeAttributes(), plan));
    std::string bad = pdctest::MakePdc(2, {{"age", PDC_DOUBLE_ARRAY, {1, 2}}});
    // Overwrites four bytes with four, so the file keeps its length and differs only in the
    // leading tag.
    bad.replace(0, 4, "PDX ");
    const std::string path = dir.File("bad.pdc");
    tv3test::WriteAll(path, bad);
    EXPECT_FALSE(panel->InspectFile(path, plan));
    const std::vector<std::string> lines = posts.TakeLogLines();
    ASSERT_EQ(lines.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(lines[0].rfind("PDC Warning::", 0), 0u) << lines[0];
    EXPECT_EQ(AttributeTags(), (Texts{"[xyz]position", "[v]velocity", "age"}));
    EXPECT_EQ(plan.ConnectionCount(), 2);
}

// The reader's records can change after an inspection (a header pass of a load reads
// through the same reader): a command then rewrites only the rows the list has.
TEST_F(PDCGUITest, TagUpdatesWriteOnlyTheRowsTheListHas) {
    GrammerPDC_cls plan;
    ASSERT_TRUE(panel->InspectFile(WritePdc("one.pdc", {{"age", PDC_DOUBLE_ARRAY, {1, 2}}}), plan));
    // Reads past the panel: the reader now holds three attributes while the list still shows the
    // single row for age.
    ASSERT_TRUE(reader.ReadFileHeader(ThreeAttributes()));
    hosted.host->ActiveListOwner = panel;
    CommandOnAttribute(0, ID_CONNECT_VALUE1);
    // The command goes by row number into the reader's current records, so row 0 now means
    // position, although the list showed age.
    EXPECT_EQ(reader.TagValue1.valueText, "position");
    EXPECT_EQ(AttributeTags(), (Texts{"[xyz][val1]position"}));
    EXPECT_EQ(panel->SecondList->GetItemCount(), 1);
}

}  // namespace
