// The HDF5 panel of tessevar3-hdf5 on a shown window standing in for the data loader
// dialog, with files written here: owners shown once, tags of the default connections,
// connect commands from either list, a file that is not HDF5 and a second file.
#include <gtest/gtest.h>

#include <wx/listctrl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/HDF5Reader.h"
#include "data/gui/HDF5GUI.h"
#include "tests/data/gui/LoaderPanelTestSupport.h"
#include "tests/data/hdf5/HDF5Fixture.h"
#include "tests/support/PostRecorder.h"
#include "tests/support/TestSupport.h"

namespace {

using loadertest::PanelHost;
using Texts = std::vector<wxString>;

class HDF5GUITest : public ::testing::Test {
protected:
    void SetUp() override {
        panel = CreateHDF5Panel(hosted.host, reader);
        ASSERT_NE(panel, nullptr) << "the program with the HDF5 reader has the panel";
        hosted.host->Host(panel);
        hosted.host->ActiveListOwner = panel;
    }
    // `groups` snapshot groups of three particles, each with the attributes time, number
    // and label, and an index dataset.
    std::string WriteFile(const std::string& name, int groups) {
        const std::string path = dir.File(name);
        h5test::H5Writer writer(path);
        for (int g = 0; g < groups; ++g) {
            H5::Group& group = writer.Group("/000" + std::to_string(g));
            h5test::GroupContent content;
            content.n = 3;
            h5test::WriteSnapshotGroup(group, g, content);
            h5test::H5Writer::AttrText(group, "label", "step");
            h5test::H5Writer::Data(group, "index", H5::PredType::NATIVE_INT32, {3}, std::vector<std::int32_t>{2, 1, 0});
        }
        return path;
    }
    long StructureRow(const std::string& name) {
        const Texts data = PanelHost::Column(panel->SecondList, 2);
        for (std::size_t r = 0; r < data.size(); ++r) {
            const std::string text = data[r].utf8_string();
            if (text.size() >= name.size() && text.compare(text.size() - name.size(), name.size(), name) == 0) {
                return static_cast<long>(r);
            }
        }
        return -1;
    }
    void Command(int list, long row, int command) {
        panel->ClickedList = list;  // as the press that opened the menu left it
        PanelHost::Select(list == 0 ? panel->FirstList : panel->SecondList, row);
        hosted.host->Command(command);
    }

    formtest::InputLock lock;
    tv3test::TempDir dir;
    tv3test::PostRecorder posts;
    HDF5Reader_cls reader;
    loadertest::HostedPanel hosted;
    HDF5GUI_cls* panel = nullptr;
};

TEST_F(HDF5GUITest, OwnersShowOnceAndDefaultConnectionsAreTagged) {
    GrammerHDF5_cls grammar;
    ASSERT_TRUE(panel->InspectFile(WriteFile("two.h5", 2), grammar));
    EXPECT_EQ(grammar.GroupCount, 2);
    const Texts owners = PanelHost::Column(panel->FirstList, 1);
    ASSERT_EQ(owners.size(), 6u);
    EXPECT_EQ(owners, (Texts{"0000", "", "", "0001", "", ""}));
    const Texts names = PanelHost::Column(panel->FirstList, 2);
    EXPECT_NE(std::find(names.begin(), names.end(), "[time]time"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "[num]number"), names.end());

    const long mass = StructureRow("mass");
    ASSERT_NE(mass, -1);
    EXPECT_EQ(panel->SecondList->GetItemText(mass, 2), "[val1]mass");
    EXPECT_EQ(panel->SecondList->GetItemText(mass, 1), "");
    EXPECT_EQ(panel->SecondList->GetItemText(StructureRow("index"), 2), "[index]index");
    EXPECT_EQ(panel->SecondList->GetItemText(0, 1), "0000") << "a group row shows its name in the group column";
    EXPECT_EQ(panel->SecondList->GetItemText(0, 2), "");

    Command(1, mass, ID_CONNECT_DETACH);
    EXPECT_EQ(panel->SecondList->GetItemText(mass, 2), "mass");
    Command(1, mass, ID_CONNECT_VALUE1);
    EXPECT_EQ(panel->SecondList->GetItemText(mass, 2), "[val1]mass");

    // From the attribute list only its own tags change.
    const long label = std::find(names.begin(), names.end(), "label") - names.begin();
    const Texts structure = PanelHost::Column(panel->SecondList, 2);
    Command(0, label, ID_CONNECT_TIME);
    EXPECT_EQ(reader.TagTime.valueText, "label");
    EXPECT_EQ(panel->FirstList->GetItemText(label, 2), "[time]label");
    EXPECT_EQ(PanelHost::Column(panel->SecondList, 2), structure);
    Command(0, -1, ID_CONNECT_NUMBER);  // no selected row: nothing
    EXPECT_EQ(reader.TagNumber.valueText, "number");
    EXPECT_TRUE(posts.LogLines().empty());
}

TEST_F(HDF5GUITest, AFileThatIsNotHDF5EmptiesTheListsAndASecondFileNumbersFromZero) {
    GrammerHDF5_cls grammar;
    ASSERT_TRUE(panel->InspectFile(WriteFile("two.h5", 2), grammar));
    ASSERT_GT(panel->SecondList->GetItemCount(), 0);

    const std::string text = dir.File("plain.h5");
    tv3test::WriteAll(text, "not an HDF5 file\n");
    EXPECT_FALSE(panel->InspectFile(text, grammar));
    EXPECT_EQ(panel->FirstList->GetItemCount(), 0);
    EXPECT_EQ(panel->SecondList->GetItemCount(), 0);
    EXPECT_EQ(posts.TakeLogLines(), (std::vector<std::string>{"HDF5 Warning::HDF5 Error. No group detected."}));

    ASSERT_TRUE(panel->InspectFile(WriteFile("one.h5", 1), grammar));
    const Texts numbers = PanelHost::Column(panel->FirstList, 0);
    EXPECT_EQ(numbers, (Texts{"0", "1", "2"}));
    const Texts rows = PanelHost::Column(panel->SecondList, 0);
    ASSERT_FALSE(rows.empty());
    for (std::size_t r = 0; r < rows.size(); ++r) EXPECT_EQ(rows[r], wxString::Format("%zu", r));
}

// The reader's records can change after the inspection (a load reads other trees through
// it): the tags of the rows the list has are rewritten, no more.
TEST_F(HDF5GUITest, TagUpdatesWriteOnlyTheRowsTheListHas) {
    GrammerHDF5_cls grammar;
    ASSERT_TRUE(panel->InspectFile(WriteFile("one.h5", 1), grammar));
    const int rows = panel->SecondList->GetItemCount();
    ASSERT_TRUE(reader.ReadTree(WriteFile("two.h5", 2)));
    ASSERT_GT(static_cast<int>(reader.NodeList.size()), rows);
    Command(1, 1, ID_CONNECT_ID);
    EXPECT_EQ(panel->SecondList->GetItemCount(), rows);
    Command(0, 0, ID_CONNECT_NUMBER);
    EXPECT_EQ(panel->FirstList->GetItemCount(), 3);
}

}  // namespace
