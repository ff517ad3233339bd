// The lists' project sections and clipboard text.
#include <gtest/gtest.h>

#include <stdexcept>

#include <sstream>
#include <string>
#include <vector>

#include "core/CommandItem.h"
#include "params/ParamGroup.h"
#include "filters/FilterBG.h"
#include "render/ColorCurve.h"
#include "render/SceneObjTexture.h"
#include "tests/filters/FilterTestSupport.h"
#include "tests/support/TestCatalog.h"

namespace {

using filtertest::FilterListsTest;

// Takes the filter lists through text and back: a project is written, fresh lists are made, the
// text is read into them and the filters or the text are compared. The fixture can fill the lists
// with a filter of every kind, in a mix of folded, keyed and curve-carrying states. Passing 1 to
// ReadProject pastes instead of opening, which adds to the lists, selects the new filter and can
// be undone. Comparisons of text start from lists that were already read once, because reading
// derives the slopes of edited keys.
class FilterSectionTest : public FilterListsTest {
protected:
    // The first valid BG filter's settings.
    FilterBGData_cls& FirstValidBG() {
        // Returns a reference, so a missing filter is reported by an exception, which fails the
        // test, and not by a null pointer.
        for (const auto& filter : ListOf(FILTER_BG).filters) {
            if (filter->Kind() == FILTER_BG && filter->GetData()->FilterValid.value) {
                return static_cast<FilterBGData_cls&>(*filter->GetData());
            }
        }
        throw std::logic_error("no valid BG filter");
    }
    // One filter of every kind in its list: some folded, some keyed, one with a colour
    // curve with keys among the lines its kind keeps.
    void AddOneOfEachKind() {
        // Off while the lists are filled, so that this leaves no undo steps, and on again at the
        // end.
        RecordEditHistory = false;
        for (int kind = 0; kind < kFilterKindCount; ++kind) {
            FilterBase_cls& filter = Add(kind);
            FilterData_cls& data = *filter.GetData();
            // Folds kinds 1, 4, 7 and so on. The reading test applies the same kind % 3 rule, so
            // both must change together.
            if (kind % 3 == 1) data.FilterGUIOpen.value = false;
            if (kind % 4 == 0) {
                // The tracks must be time dependent before the values are set, so that
                // InitParamGroup adds a key at the current time instead of changing the first one.
                // Kind 4, for example, gets its second key at 0.25 + 0.04 = 0.29.
                for (Parameter_cls& track : data.translateGroup->tracks) track.timeDepend.value = true;
                CurrentNormalizedTime = 0.25 + kind / 100.0;
                ListOf(kind).InitParamGroup(Name(filter), "Filter Translate", {1.5, -2.0, kind * 1.0});
            }
        }
        // The Grid kind keeps the lines of its block that none of its items takes.
        const ColorCurveKey keys[2] = {{0.0, 1, 0, 0, 1}, {0.7, 0, 0, 1, 0.5}};
        ColorCurve_cls curve("GridColor", "x", "1 1 1 1", 2, keys);
        FilterData_cls* grid = nullptr;
        for (const auto& filter : ListOf(FILTER_GRID).filters) {
            if (filter->Kind() == FILTER_GRID) grid = filter->GetData();
        }
        // Lines unknown to the Grid kind, one among its items and a whole curve among its groups.
        // They must come through reading and writing unchanged.
        grid->keptItemLines += "KeptItem=2\n";
        grid->keptGroupLines += curve.ToText();
        // The BG kind's own items and its keyed "BGColor" curve.
        auto& background = FirstValidBG();
        background.BGType.value = 2;
        background.BGColor().UseColorCurve.value = true;
        background.BGColor().tracks->tracks[2].keys.back().value = 0.5;
        RecordEditHistory = true;
        // The time was moved for the keys above, so it goes back to 0 for the steps that follow.
        CurrentNormalizedTime = 0.0;
    }
};

TEST_F(FilterSectionTest, AProjectReadWrittenAndReadAgainIsByteIdentical) {
    AddOneOfEachKind();
    const std::string made = ProjectText();
    // The Grid's own items first, the line no item takes kept behind them.
    const std::size_t gridBlock = made.find("-FilterBegin\nFilterType=3\nParentObjectName=NONE\nUseParentScale=1\n"
                                            "FilterValid=1\nFilterName=Grid00\nFilterGUIOpen=1\nGridType=0\n");
    ASSERT_NE(gridBlock, std::string::npos);
    // The found text starts with a line end, so 1 + 10 + 1 = 12 characters lie ahead of
    // -ConstParamEnd. Equal positions show that the kept line is the last one before the first end
    // mark of the Grid block.
    EXPECT_EQ(made.find("-ConstParamEnd\n", gridBlock), made.find("\nKeptItem=2\n-ConstParamEnd\n-ParamGroup=Filter\n", gridBlock) + 12);
    EXPECT_NE(made.find("FilterName=BG00\nFilterGUIOpen=1\nBGType=2\nStarType=0\n"), std::string::npos);
    EXPECT_NE(made.find("BGColorUseColorCurve=1\n"), std::string::npos);
    MakeLists();
    ReadProject(made);
    // This text, and not the one made by hand, is the reference for the comparisons below.
    const std::string first = ProjectText();
    MakeLists();
    ReadProject(first);
    // Compared as a bool, so a failure does not print two whole projects.
    EXPECT_TRUE(ProjectText() == first);
    EXPECT_EQ(FirstValidBG().BGType.value, 2u);
    for (int kind = 0; kind < kFilterKindCount; ++kind) {
        const FilterCtrl& list = ListOf(kind);
        FilterBase_cls* filter = nullptr;
        for (const auto& each : list.filters) {
            if (each->Kind() == kind) filter = each.get();
        }
        ASSERT_NE(filter, nullptr) << kind;
        EXPECT_EQ(filter->GetData()->FilterGUIOpen.value, kind % 3 != 1) << kind;
        // Kinds that are not listed are left out of the check for the second key.
        if (kind % 4 == 0 && FilterKindInfoOf(kind)->listed) {
            EXPECT_EQ(filter->GetData()->translateGroup->tracks[2].keys.size(), 2u) << kind;
        }
    }
    // Windows line ends read the same filters.
    std::string crlf;
    // Each line end becomes two characters. The text written afterwards must have plain line ends
    // again, since it is compared with the original.
    for (char c : first) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    MakeLists();
    ReadProject(crlf);
    EXPECT_TRUE(ProjectText() == first);
}

// A block with an unknown kind or none is passed over and reading goes on with the next. A block
// or section that is cut off keeps the filter read so far. A filter without a name gets its kind's
// default, and a name already taken gets a suffix, as in A_2.
TEST_F(FilterSectionTest, DamagedSectionsLoadWhatTheyCanAndNeverHang) {
    const struct {
        const char* name;
        std::string text;
        std::vector<std::string> names;  // of list 0, in order
    } cases[] = {
        {"unknown kind skipped",
         "---FilterCtrl0Begin\n-FilterBegin\nFilterType=99\nFilterName=X\n-ConstParamEnd\n-FilterEnd\n"
         "-FilterBegin\nFilterType=0\nFilterName=Next\n-FilterEnd\n---FilterCtrl0End\n",
         {"Next"}},
        {"no kind line skipped",
         "---FilterCtrl0Begin\n-FilterBegin\nFilterName=X\n-FilterEnd\n-FilterBegin\n-FilterEnd\n"
         "-FilterBegin\nFilterType=14\n-FilterEnd\n---FilterCtrl0End\n",
         {"Info00"}},
        {"cut off in a block",
         "---FilterCtrl0Begin\n-FilterBegin\nFilterType=0\nFilterName=Early\n-ConstParamEnd\n-ParamGroup=Filter\n",
         {"Early"}},
        {"cut off in a group", "---FilterCtrl0Begin\n-FilterBegin\nFilterType=10\n-ParamGroup=Filter Translate\n",
         {"Periodic00"}},
        {"no end line", "---FilterCtrl0Begin\n-FilterBegin\nFilterType=6\n-FilterEnd\n", {"Filtering00"}},
        {"name taken", "---FilterCtrl0Begin\n-FilterBegin\nFilterType=0\nFilterName=A\n-FilterEnd\n"
                       "-FilterBegin\nFilterType=0\nFilterName=A\n-FilterEnd\n---FilterCtrl0End\n",
         {"A", "A_2"}},
    };
    for (const auto& c : cases) {
        MakeLists();
        ReadProject(c.text);
        std::vector<std::string> names;
        for (const auto& filter : lists[0]->filters) names.push_back(Name(*filter));
        EXPECT_EQ(names, c.names) << c.name;
    }
}

TEST_F(FilterSectionTest, KindWordsAreStoredInEnglishAndShownTranslated) {
    // Translates one word that is a kind word and one that is not, so the two ways of storing a
    // name can be told apart.
    tv3test::TestCatalog catalog({{"Boolean", "Bool-X"}, {"Info", "Auskunft"}});
    FilterBase_cls& filter = Add(FILTER_BOOLEAN);
    Add(FILTER_INFO);
    EXPECT_EQ(Name(filter), "Bool-X00");
    const std::string text = ProjectText();
    EXPECT_NE(text.find("FilterName=Boolean00\n"), std::string::npos);
    // Info has no kind word: its name is written as it stands.
    EXPECT_NE(text.find("FilterName=Auskunft00\n"), std::string::npos);
    // Writing the English word into the text must not rename the filter itself.
    EXPECT_EQ(Name(filter), "Bool-X00");
    MakeLists();
    ReadProject(text);
    EXPECT_EQ(Name(*lists[0]->At(0)), "Bool-X00");
    // The group's displayed name is built from the translated filter name, not from the stored
    // one.
    EXPECT_EQ(lists[0]->At(0)->GetData()->translateGroup->displayName, "Bool-X00 Translate");
}

TEST_F(FilterSectionTest, SelectedFiltersAreCopiedOneSectionEachAndPastedAsOneStep) {
    Add(FILTER_BOOLEAN);
    FilterBase_cls& periodic = Add(FILTER_PERIODIC);
    EXPECT_EQ(lists[0]->WriteSelectedText(), "");
    periodic.SetSelected(1);
    const std::string copied = lists[0]->WriteSelectedText();
    // rfind with position 0 matches at the start alone, so the copied text must begin with the
    // section line and the Periodic block.
    EXPECT_EQ(copied.rfind("---FilterCtrl0Begin\n-FilterBegin\nFilterType=10\n", 0), 0u);
    const std::string tail = "-FilterEnd\n---FilterCtrl0End\n";
    ASSERT_GT(copied.size(), tail.size());
    EXPECT_EQ(copied.substr(copied.size() - tail.size()), tail);
    // Type 10 does not contain this piece, so finding it would mean that the unselected Boolean
    // filter was copied too.
    EXPECT_EQ(copied.find("FilterType=0"), std::string::npos);

    FilterBase_cls* selected = nullptr;
    // As the core selects: one filter across the three lists.
    SetFilterSelector([](FilterBase_cls* chosen) {
        // One kind from each of the three lists, which is enough to reach them all.
        for (int kind : {FILTER_BOOLEAN, FILTER_OBJECT, FILTER_DATABOX}) {
            for (const auto& each : FilterCtrlForKind(kind)->filters) each->SetSelected(each.get() == chosen ? 1 : 0);
        }
    });
    // Forgets the two Add steps, so that the paste is the only step and CanUndoCommand can be
    // expected to be false after a single undo.
    ResetEditHistory();
    ReadProject(copied, 1);
    ASSERT_EQ(lists[0]->Count(), 3);
    selected = lists[0]->At(2);
    // Periodic00 is still in the list, so the pasted filter takes the next free number.
    EXPECT_EQ(Name(*selected), "Periodic01");
    EXPECT_EQ(selected->Kind(), FILTER_PERIODIC);
    EXPECT_TRUE(selected->GetData()->selected);
    EXPECT_FALSE(periodic.GetData()->selected);
    EXPECT_EQ(selected->GetData()->translateGroup->displayName, "Periodic01 Translate");
    UndoCommand();
    EXPECT_EQ(lists[0]->Count(), 2);
    EXPECT_FALSE(CanUndoCommand());
    RedoCommand();
    EXPECT_EQ(lists[0]->Count(), 3);
    // The selector is not part of the fixture's lists, so it is removed before other tests run.
    SetFilterSelector(nullptr);
}

// The material's six curves (media and custom colours the texture dialog edits) go with
// the filter into the project, through reading (which copies the read object into the
// list) and through a paste, for every kind that draws with a material.
TEST_F(FilterSectionTest, MaterialCurvesOfEveryKindSurviveSaveReopenAndPaste) {
    RecordEditHistory = false;
    std::vector<int> kinds;
    for (int kind = 0; kind < kFilterKindCount; ++kind) {
        FilterBase_cls& filter = Add(kind);
        // Kinds that draw without a material return null and are not recorded for the check.
        SceneObjTexture* material = filter.GetData()->Material();
        if (!material) continue;
        kinds.push_back(kind);
        int n = 0;
        for (auto* curves : {&material->mediaCurves, &material->customCurves}) {
            for (auto& curve : *curves) {
                curve->UseColorCurve.value = true;
                // Each curve gets a number of its own, from 0.125 and 0.0625 upwards, so two
                // curves swapped while reading would be noticed. The values are exact in binary,
                // which allows the plain equality below.
                curve->ConstantColor.values[0] = 0.125f * ++n;
                curve->tracks->tracks[1].keys.back().value = 0.0625 * n;
            }
        }
    }
    ASSERT_GE(kinds.size(), 2u);  // the Locus and Stick kinds at least
    RecordEditHistory = true;
    // Looks the filters up again on every call, because the lists are remade between the steps.
    const auto check = [&](const char* step) {
        for (int kind : kinds) {
            SCOPED_TRACE(std::string(step) + " kind " + std::to_string(kind));
            const FilterBase_cls* filter = nullptr;
            for (const auto& each : ListOf(kind).filters) {
                if (each->Kind() == kind) filter = each.get();
            }
            ASSERT_NE(filter, nullptr);
            const SceneObjTexture& material = *filter->GetData()->Material();
            int n = 0;
            for (const auto* curves : {&material.mediaCurves, &material.customCurves}) {
                for (const auto& curve : *curves) {
                    ++n;
                    EXPECT_TRUE(curve->UseColorCurve.value) << n;
                    EXPECT_EQ(curve->ConstantColor.values[0], 0.125f * n);
                    EXPECT_EQ(curve->tracks->tracks[1].keys.back().value, 0.0625 * n);
                }
            }
            // Curve lines that the material did not take would end up here and still be written
            // back, so this shows that they were really read.
            EXPECT_EQ(filter->GetData()->keptGroupLines, "");
        }
    };
    const std::string made = ProjectText();
    EXPECT_NE(made.find("Custom2UseColorCurve=1\n"), std::string::npos);
    MakeLists();
    ReadProject(made);
    check("reopened");
    // Written again, read again: the same text (the slopes of the edited keys are derived
    // when read, so the comparison starts from the first reading).
    const std::string reread = ProjectText();
    MakeLists();
    ReadProject(reread);
    EXPECT_TRUE(ProjectText() == reread);

    std::string copied;
    for (auto& list : lists) {
        for (const auto& each : list->filters) each->SetSelected(1);
        // WriteSelectedText writes selected filters only, so all are selected. The sections of the
        // lists are joined into one text.
        copied += list->WriteSelectedText();
    }
    // Pasting into empty lists leaves the pasted filters as the only ones the check can find.
    MakeLists();
    ReadProject(copied, 1);
    check("pasted");
}

}  // namespace
