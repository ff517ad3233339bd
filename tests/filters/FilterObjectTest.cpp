// The Object filter without a display: its settings and block, the sub-index script, the
// rebuild tests, the mesh slots of a numbered import pattern, and its POV-Ray text (byte
// for byte, and rendered by the real povray with a mesh written as mesh2 and included).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "core/CommandPost.h"
#include "data/DrawTypes.h"
#include "data/SnapData.h"
#include "data/SnapFrame.h"
#include "filters/FilterCopy.h"
#include "filters/FilterObject.h"
#include "params/ParamGroup.h"
#include "params/TimeLine.h"
#include "render/ColorCurve.h"
#include "render/GLAttribute.h"
#include "scripting/LuaReadFunctions.h"
#include "tests/filters/FilterTestSupport.h"
#include "tests/support/PostRecorder.h"
#include "tests/support/PovRender.h"
#include "tests/support/TestSupport.h"

namespace {

// Drives a single Object filter, put into a list by the fixture, through direct edits of its
// settings followed by the calls that read them. The tests follow those settings into project text
// and back, into the sub-index script, the record that decides whether display lists are stale,
// the mesh slots, the POV-Ray text and the bytes of a frame build. A script has to be compiled
// after its text is set and before it is evaluated, and evaluation without an open state gives 0.
// Frame hooks and the mesh-grid callback are shared beyond the fixture, so the test that installs
// them also puts them back.
class ObjectFilterTest : public filtertest::FilterListsTest {
protected:
    // The base SetUp comes first because Add needs the lists it makes. With RecordEditHistory off,
    // the edits here leave no undo steps.
    void SetUp() override {
        FilterListsTest::SetUp();
        RecordEditHistory = false;
        object = &static_cast<FilterObject_cls&>(Add(FILTER_OBJECT));
    }
    FilterObjectData_cls& Data() { return *object->ObjectData(); }
    // Writes into a fresh string, so an empty result means the filter wrote nothing for this
    // request.
    std::string Pov(const ObjectPovRequest& request = {}) {
        std::string out;
        object->WritePov(out, request, PovSceneContext{});
        return out;
    }

    // Points into the list, which owns the filter. Deleting the list's filters leaves it dangling,
    // so a test that does so must set it again before calling Data() or Pov().
    FilterObject_cls* object = nullptr;
};

TEST_F(ObjectFilterTest, DefaultsAndKeysInOrder) {
    FilterObjectData_cls& d = Data();
    EXPECT_EQ(d.FilterName.valueText, "Object00");
    const std::string items = d.ItemLinesText();
    const char* const keys[] = {"ObjectType=0\n",  "MaterialType=0\n",  "ImportPath=NONE\n",
                                "DrawLater=0\n",   "CullFace=1\n",      "WorldCoord=1\n",
                                "DataBoxCoord=1\n", "MultipleMesh=0\n", "MeshGrid=0\n",
                                "SubIndexExpression=return 0\n",
                                "ArrayVector0=1.000000 0.000000 0.000000\n",
                                "ArrayVector1=0.000000 1.000000 0.000000\n",
                                "ArrayVector2=0.000000 0.000000 1.000000\n"};
    // The search starts at the folding flag, so a match in the lines ahead of it cannot count for
    // one of the keys.
    std::size_t at = items.find("FilterGUIOpen=");
    ASSERT_NE(at, std::string::npos);
    for (const char* key : keys) {
        // Each search begins where the previous key was found, so a key written too early is not
        // found at all. That is what turns a presence check into an order check.
        const std::size_t next = items.find(key, at);
        ASSERT_NE(next, std::string::npos) << key << "\n" << items;
        at = next;
    }
    // The texture's items follow, without a prefix.
    EXPECT_GT(items.find("TexFormat0=NONE\n"), at);
    // Asserted rather than expected: later tests index colorParams[1] and rely on there being
    // three.
    ASSERT_EQ(d.colorParams.size(), 3u);
    MaterialColors colors;
    object->GetMaterialColors(colors, 0.0);
    EXPECT_EQ(std::vector<float>(colors.rgba[0], colors.rgba[0] + 4), (std::vector<float>{0.2f, 0.2f, 0.2f, 1}));
    EXPECT_EQ(std::vector<float>(colors.rgba[1], colors.rgba[1] + 4), (std::vector<float>{0.7f, 0.7f, 0.7f, 1}));
    EXPECT_EQ(d.translateGroup->indexDescription, "Multiobject index");
    EXPECT_EQ(d.scaleGroup->indexDescription, "Multiobject index");
    EXPECT_EQ(object->GetMeshGridSize(), 1);
    EXPECT_EQ(d.AffineMatrixText(),
              "\tmatrix<1.000000,0.000000,0.000000,0.000000,1.000000,0.000000,0.000000,0.000000,1.000000,0,0,0>");
}

// Gives settings of several types values other than their defaults, then requires that writing,
// reading and writing again yields the same text.
TEST_F(ObjectFilterTest, BlockRoundTripsByteForByte) {
    FilterObjectData_cls& d = Data();
    d.ObjectType.value = OBJECT_IMPORT;
    d.ImportPath.valueText = "meshes/part%02d.obj";
    d.MultipleMesh.value = true;
    d.MeshGrid.value = 2;
    d.SubIndexExpression.valueText = "return i % 16";
    // The fractions used here, 0.5, 0.25 and 0.125, are exact in binary and short in decimal, so
    // no rounding can disturb the text comparison.
    d.ArrayVector[1].values[0] = 0.5f;
    d.colorParams[1]->ConstantColor.values[0] = 0.25f;
    d.texture.mediaCurves[0]->ConstantColor.values[2] = 0.125f;
    const std::string text = ProjectText();
    // The texture's curves come after the material curves.
    EXPECT_LT(text.find("SpecularConstantColor="), text.find("EmissionConstantColor="));
    // From here on d and object refer to a deleted filter, so the rest works on the one that was
    // read.
    lists[1]->DeleteAll();
    ReadProject(text);
    ASSERT_EQ(lists[1]->Count(), 1);
    auto& read = static_cast<FilterObject_cls&>(*lists[1]->At(0));
    // Equal texts alone would not prove that the lines were understood, since unknown lines may be
    // carried along and written back. Empty kept lines show that the items and groups took them
    // all.
    EXPECT_TRUE(read.ObjectData()->keptGroupLines.empty()) << read.ObjectData()->keptGroupLines;
    EXPECT_TRUE(read.ObjectData()->keptItemLines.empty()) << read.ObjectData()->keptItemLines;
    EXPECT_FLOAT_EQ(read.ObjectData()->texture.mediaCurves[0]->ConstantColor.values[2], 0.125f);
    EXPECT_EQ(read.GetMeshGridSize(), 4);
    EXPECT_EQ(ProjectText(), text);
}

// EvalSubIndex gives the script's number cut towards zero and not yet limited: 20 stays 20 and -3
// stays -3. ObjectMeshIndex then limits it to the slots 0 to 15. NaN and a string count as 0
// without a log line, while a script that fails to compile or run counts as 0 with one.
TEST_F(ObjectFilterTest, SubIndexScriptTable) {
    struct Case {
        const char* script;
        int result;      // EvalSubIndex
        int meshIndex;   // the object drawn once, with "MultipleMesh="
        bool logged;
    };
    const Case cases[] = {
        {"return 20", 20, 15, false},          {"return -3", -3, 0, false},
        {"return 2.9", 2, 2, false},           {"return 0/0", 0, 0, false},
        {"return 'x'", 0, 0, false},           {"return i + t + nt", 0, 0, false},
        {"error('bad')", 0, 0, true},          {"return (", 0, 0, true},
    };
    Data().MultipleMesh.value = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        Data().SubIndexExpression.valueText = c.script;
        // Recording starts before the compile because "return (" already fails there, whereas
        // error('bad') compiles and fails only when evaluated.
        tv3test::PostRecorder log;
        object->CompileScript();
        EXPECT_EQ(object->EvalSubIndex(0, 0.0, 0.0), c.result);
        EXPECT_EQ(object->ObjectMeshIndex(), c.meshIndex);
        const std::vector<std::string> lines = log.LogLines();
        EXPECT_EQ(!lines.empty(), c.logged);
        if (c.logged) {
            EXPECT_NE(lines[0].find("FilterObject::"), std::string::npos) << lines[0];
            EXPECT_EQ(object->lua.State(), nullptr);  // closed: 0 until compiled again
        }
        object->CloseScript();
    }
    Data().SubIndexExpression.valueText = "return i * 2 + nt";
    object->CompileScript();
    // The arguments are i, t and nt in that order: 3 * 2 + 1.0 gives 7.
    EXPECT_EQ(object->EvalSubIndex(3, 0.5, 1.0), 7);
    // The next frame has a Lua state of its own beside the current one, here giving 4 * 2 + 0 = 8,
    // and CloseNextScript closes it.
    EXPECT_EQ(object->EvalNextSubIndex(4, 0.5, 0.0), 8);
    object->CloseNextScript();
    EXPECT_EQ(object->lua.NextState(), nullptr);
    Data().MultipleMesh.value = false;
    EXPECT_EQ(object->ObjectMeshIndex(), 0);
    // NaN and 1e300 have no int value and converting them is undefined in C++, so the limit has to
    // be applied before the conversion. The results are the two ends of the slot range.
    EXPECT_EQ(FilterObject_cls::ClampMeshIndex(std::nan("")), 0);
    EXPECT_EQ(FilterObject_cls::ClampMeshIndex(1e300), 15);
}

// The lists compile and close the scripts of the kinds that have them: every Object
// filter's sub-index script, a Copy filter's only while it uses its expression.
TEST_F(ObjectFilterTest, TheListsCompileAndCloseTheObjectAndCopyScripts) {
    Data().SubIndexExpression.valueText = "return i + 3";
    Add(FILTER_GRID);  // a kind without scripts in the same list
    // An unopened script is no error: the result is 0 where the compiled one gives 2 + 3 = 5.
    EXPECT_EQ(object->EvalSubIndex(2, 0.0, 0.0), 0) << "not compiled yet";
    lists[1]->CompileScripts();
    EXPECT_EQ(object->EvalSubIndex(2, 0.0, 0.0), 5);
    lists[1]->CloseScripts();
    EXPECT_EQ(object->lua.State(), nullptr);
    EXPECT_EQ(object->EvalSubIndex(2, 0.0, 0.0), 0);

    auto& copy = static_cast<FilterCopy_cls&>(Add(FILTER_COPY));
    copy.CopyData()->Expression.valueText = "return nx, ny, nz, false, true";  // copies hidden
    lists[2]->CompileScripts();
    EXPECT_TRUE(copy.IsCopyVisible(1, 0, false, false)) << "the expression is off: not compiled";
    copy.CopyData()->UseExpression.value = true;
    // The switch is looked at while compiling, so turning it on takes effect with the next
    // CompileScripts. Without a compiled expression the copy stays visible.
    lists[2]->CompileScripts();
    EXPECT_FALSE(copy.IsCopyVisible(1, 0, false, false));
    lists[2]->CloseScripts();
    EXPECT_TRUE(copy.IsCopyVisible(1, 0, false, false)) << "closed";
}

// ListsStale compares the present settings with a record of those the lists were built from. The
// test changes one setting at a time, and after each change refills the record and expects the
// lists to be current again.
TEST_F(ObjectFilterTest, WhatMakesTheListsStale) {
    FilterObject_cls::ListBuild built;
    EXPECT_TRUE(object->ListsStale(built, 0.0));  // nothing built yet
    // Stands in for a full build without GL: it records the present settings for every mesh slot.
    const auto buildAll = [this, &built] {
        for (int k = 0; k < FilterObject_cls::kMeshSlots; ++k) object->RecordBuild(built, k, 0.0);
    };
    buildAll();
    EXPECT_FALSE(object->ListsStale(built, 0.0));
    // Colours and culling are not compiled into the lists.
    Data().colorParams[1]->ConstantColor.values[0] = 1.0f;
    Data().CullFace.value = false;
    Data().texture.Shininess.value = 3;
    EXPECT_FALSE(object->ListsStale(built, 0.0));
    struct Change {
        const char* name;
        std::function<void(FilterObjectData_cls&)> apply;
    };
    // The changes pile up on the same filter. Since the record is refilled after each, a stale
    // result can come only from the latest one.
    const std::vector<Change> changes = {
        {"Mapping=", [](FilterObjectData_cls& d) { d.texture.Mapping.value = 3; }},
        {"form", [](FilterObjectData_cls& d) { d.ObjectType.value = OBJECT_SPHERE; }},
        {"MaterialType=", [](FilterObjectData_cls& d) { d.MaterialType.value = 1; }},
        {"import path", [](FilterObjectData_cls& d) { d.ImportPath.valueText = "a.obj"; }},
        {"texture scale", [](FilterObjectData_cls& d) { d.texture.TextureScale.values[1] = 2.0f; }},
        {"translate", [](FilterObjectData_cls& d) { d.translateGroup->SetKeyFrame({1.0, 0.0, 0.0}, 0.0, -1); }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        change.apply(Data());
        EXPECT_TRUE(object->ListsStale(built, 0.0));
        buildAll();
        EXPECT_FALSE(object->ListsStale(built, 0.0));
    }
    // Sub-meshes moved by their index expression: tested on the grid of several meshes.
    Data().translateGroup->SetKeyFrame({0.0, 0.0, 0.0}, 0.0, -1);
    // Several meshes on a grid are needed for the index to matter, as a single mesh has only index
    // 0.
    Data().MultipleMesh.value = true;
    Data().MeshGrid.value = 1;
    buildAll();
    // The order matters: CheckIdentityTransform judges the transform of index 0 and sets the flag,
    // and CheckIdentitySubTransforms then clears it if another sub-mesh is moved.
    object->CheckIdentityTransform();
    object->CheckIdentitySubTransforms(0.0);
    EXPECT_EQ(object->identity, 1);
    // The expression puts sub-mesh k at x = k, so index 0 stays at the origin while index 1 moves
    // to x = 1. A check of index 0 alone would miss the change.
    Data().translateGroup->strExpression.valueText = "return index, 0, 0";
    Data().translateGroup->expression.value = true;
    EXPECT_TRUE(object->ListsStale(built, 0.0)) << "sub-mesh 1 moved";
    buildAll();
    EXPECT_FALSE(object->ListsStale(built, 0.0)) << "built with the moved sub-meshes";
    object->CheckIdentityTransform();
    EXPECT_EQ(object->identity, 1) << "index 0 stays in place";
    // Now sub-mesh 1 counts, and the flag falls from 1 to 0.
    object->CheckIdentitySubTransforms(0.0);
    EXPECT_EQ(object->identity, 0);
}

// Over an ensemble with transparent shadows a translucent object casts its shadow in the
// samples whose random-table entry (position x 100 + sample, mod 4096) its opacity reaches.
TEST_F(ObjectFilterTest, TranslucentObjectsCastShadowsInAShareOfTheEnsembleSamples) {
    // The table must have 4096 entries because the lookup wraps there. Filled with 1.0, it makes a
    // lookup at a wrong index come out as no shadow at opacity 0.5.
    std::vector<float> table(4096, 1.0f);
    table[0] = 0.6f;   // position 0, sample 0
    table[1] = 0.4f;   // position 0, sample 1
    table[7] = 0.45f;  // position 41, sample 3: 4103 mod 4096
    table[203] = 0.5f; // position 2, sample 3: equal to the opacity
    TimeLine_cls line;
    line.TimeUseEnsemble.value = true;
    line.TimeUseTransparentShadowEnsemble.value = true;
    // Both settings are needed: with TransmitType at 0 the object counts as opaque whatever its
    // Alpha is.
    Data().texture.TransmitType.value = 1;
    Data().texture.Alpha.value = 0.5f;
    struct Case {
        const char* what;
        int position, sample;
        bool casts;
    } cases[] = {{"entry above the opacity", 0, 0, false}, {"entry below", 0, 1, true},
                 {"index wraps at 4096", 41, 3, true},     {"entry equal", 2, 3, true},
                 {"entry of 1.0", 5, 0, false}};
    // The rule is entry <= opacity. Position 2, sample 3 reads entry 203, and 0.5 <= 0.5 casts.
    // Position 5, sample 0 reads entry 500, and 1.0 does not.
    for (const Case& c : cases) {
        EXPECT_EQ(object->CastsShadowInSample(&line, table.data(), c.position, c.sample), c.casts) << c.what;
    }
    // Opaque: every sample casts; so does everything without the ensemble or its switch.
    Data().texture.TransmitType.value = 0;
    // The checks from here on use position 0, sample 0, whose entry 0.6 would refuse the shadow. A
    // true result therefore shows that the table was not asked.
    EXPECT_TRUE(object->CastsShadowInSample(&line, table.data(), 0, 0));
    Data().texture.TransmitType.value = 1;
    line.TimeUseTransparentShadowEnsemble.value = false;
    EXPECT_TRUE(object->CastsShadowInSample(&line, table.data(), 0, 0));
    line.TimeUseTransparentShadowEnsemble.value = true;
    line.TimeUseEnsemble.value = false;
    EXPECT_TRUE(object->CastsShadowInSample(&line, table.data(), 0, 0)) << "one pass: no chance decides";
    line.TimeUseEnsemble.value = true;
    // A missing table or time line means that there is nothing to decide by, so the object casts
    // its shadow.
    EXPECT_TRUE(object->CastsShadowInSample(&line, nullptr, 0, 0));
    EXPECT_TRUE(object->CastsShadowInSample(nullptr, table.data(), 0, 0));
}

TEST_F(ObjectFilterTest, NumberedImportFilesFillTheSlots) {
    tv3test::TempDir dir;
    // Each file holds one triangle whose third vertex has z equal to the file's number, so the
    // loaded positions tell which file filled a slot. The zero-padded names match %02d.
    for (int f = 0; f < 4; ++f) {
        ASSERT_TRUE(tv3test::WriteAll(dir.File("part" + std::string(f < 10 ? "0" : "") + std::to_string(f) + ".obj"),
                                      "v 0 0 0\nv 1 0 0\nv 0 1 " + std::to_string(f) + "\nf 1 2 3\n"));
    }
    Data().ObjectType.value = OBJECT_IMPORT;
    Data().ImportPath.valueText = dir.File("part%02d.obj");
    tv3test::PostRecorder log;
    // Slot 0 has to be loaded before slot 4 and later ones, because slots beyond the last file
    // copy its mesh.
    for (int k = 0; k < FilterObject_cls::kMeshSlots; ++k) object->LoadMeshSlot(k, k);
    const std::vector<std::string> lines = log.LogLines();
    // One line a slot: four reads followed by twelve copies.
    ASSERT_EQ(lines.size(), 16u);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(lines[static_cast<std::size_t>(k)], "ReadMesh meshIndex=" + std::to_string(k));
        // Three vertices give nine floats, and index 8 is the z of the third.
        EXPECT_FLOAT_EQ(object->meshes[static_cast<std::size_t>(k)].arrays.positions[8], static_cast<float>(k));
    }
    for (int k = 4; k < 16; ++k) {
        EXPECT_EQ(lines[static_cast<std::size_t>(k)], "Copy meshIndex=" + std::to_string(k) + " from 0");
        EXPECT_EQ(object->meshes[static_cast<std::size_t>(k)].arrays.positions, object->meshes[0].arrays.positions);
    }
    // Loading again reads nothing; a pattern naming no file clears the slot and marks failure.
    log.Clear();
    object->LoadMeshSlot(2, 2);
    EXPECT_TRUE(log.LogLines().empty());
    std::vector<int> states;
    // The callback collects the reported states, so the test sees both the new state and that it
    // was announced once.
    object->importStateChanged = [&states](int state) { states.push_back(state); };
    Data().ImportPath.valueText = dir.File("gone%02d.obj");
    // The count of the earlier pattern is dropped first, so the four files found before cannot be
    // taken for files of the new pattern.
    object->importFileCount = -1;
    object->CountImportFiles();
    EXPECT_EQ(object->importState, 1);
    EXPECT_EQ(states, std::vector<int>{1});
    object->LoadMeshSlot(0, 0);
    // The slot held part00's triangle until now, so empty positions prove that a failed load does
    // not leave the old mesh in place.
    EXPECT_TRUE(object->meshes[0].arrays.positions.empty());
    EXPECT_EQ(log.LogLines().back(), "ClearMesh meshIndex=0");
}

// A mesh pattern holding a backslash (a legal character of a Linux name) reads its files as
// written, even where the slashed form names others; one written on Windows reads the
// slashed form's files.
TEST_F(ObjectFilterTest, ImportNamesWithBackslashesOpenWhatIsThere) {
    tv3test::TempDir dir;
    std::filesystem::create_directory(dir.File("run"));
    std::filesystem::create_directory(dir.File("win"));
    const auto mesh = [](int z) { return "v 0 0 0\nv 1 0 0\nv 0 1 " + std::to_string(z) + "\nf 1 2 3\n"; };
    for (int f = 0; f < 2; ++f) {
        const std::string name = "part0" + std::to_string(f) + ".obj";
        // Here the backslash is part of the file name, and the file lies in the temporary
        // directory itself. The next line writes a decoy with z = 9 into the directory run, which
        // the slashed form would reach.
        ASSERT_TRUE(tv3test::WriteAll(dir.File("run\\" + name), mesh(f + 1)));
        ASSERT_TRUE(tv3test::WriteAll(dir.File("run/" + name), mesh(9)));
        ASSERT_TRUE(tv3test::WriteAll(dir.File("win/" + name), mesh(f + 5)));
    }
    std::string windows = dir.File("win/part%02d.obj");
    // Every slash is turned, including those of the temporary directory's own path. No file has
    // that name as written, so only the slashed form can open one.
    std::replace(windows.begin(), windows.end(), '/', '\\');
    const struct {
        std::string pattern;
        // The expected z of the third vertex for slots 0 and 1: f + 1 for the names with a
        // backslash, f + 5 for the files in win.
        float z[2];
    } cases[] = {{dir.File("run\\part%02d.obj"), {1, 2}}, {windows, {5, 6}}};
    Data().ObjectType.value = OBJECT_IMPORT;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        Data().ImportPath.valueText = c.pattern;
        object->importFileCount = -1;
        object->CountImportFiles();
        EXPECT_EQ(object->importFileCount, 2);
        for (int k = 0; k < 2; ++k) {
            object->LoadMeshSlot(k, k);
            // Asserted so that index 8 below exists. The second pattern loads into slots still
            // holding the first one's meshes, which must be replaced.
            ASSERT_EQ(object->meshes[static_cast<std::size_t>(k)].arrays.positions.size(), 9u);
            EXPECT_FLOAT_EQ(object->meshes[static_cast<std::size_t>(k)].arrays.positions[8], c.z[k]);
        }
    }
}

// Each case starts from a default filter, changes a few settings and looks for pieces of the text.
// Pieces in present must occur and pieces in absent must not. A case with nothing in present
// demands an entirely empty text.
TEST_F(ObjectFilterTest, PovTextTable) {
    struct Case {
        const char* name;
        std::function<void(FilterObjectData_cls&)> set;
        ObjectPovRequest request;
        std::vector<std::string> present;
        std::vector<std::string> absent;
    };
    ObjectPovRequest copy;
    // Inside a copy, a filter fixed to the world writes nothing, and WorldCoord is on by default.
    copy.inCopy = true;
    ObjectPovRequest forced;
    // The request of a particle macro: force overrides a switched-off filter, and close = false
    // leaves out the final brace so that the caller can add to the object.
    forced.force = true;
    forced.close = false;
    forced.indent = "\t";
    forced.colorModulation = true;
    // Only the start of the extra text gets the indent. Its second line keeps the single tab
    // written here, which is why the expected piece has two tabs and then one.
    forced.extra = "scale 2\n\ttranslate Vpos";
    const std::vector<Case> cases = {
        {"cube", [](FilterObjectData_cls&) {}, {},
         {"box { <-1, -1, -1>, <1, 1, 1>\n", "\ttexture {", "\tmatrix<1.000000,0.000000,0.000000,0.000000,1.000000,"
                                                             "0.000000,0.000000,0.000000,1.000000,0,0,0>\n",
          "} //\n"},
         {"no_shadow"}},
        {"world-fixed in a copy", [](FilterObjectData_cls&) {}, copy, {}, {"box"}},
        {"in a copy when not world-fixed", [](FilterObjectData_cls& d) { d.WorldCoord.value = false; }, copy,
         {"box {"}, {}},
        {"off", [](FilterObjectData_cls& d) { d.FilterValid.value = false; }, {}, {}, {"box"}},
        {"off but forced in a particle macro", [](FilterObjectData_cls& d) { d.FilterValid.value = false; }, forced,
         {"\tbox {", "\t\tscale 2\n\ttranslate Vpos\n"}, {"} //"}},
        {"own colours on a primitive: no texture", [](FilterObjectData_cls& d) { d.MaterialType.value = 1; }, {},
         {"box {"}, {"texture"}},
        {"no shadow", [](FilterObjectData_cls& d) { d.texture.CastShadow.value = 0; }, {}, {"no_shadow\n"}, {}},
        {"torus", [](FilterObjectData_cls& d) { d.ObjectType.value = OBJECT_TORUS; }, {},
         {"torus { 1, 0.35\n\trotate <90, 0, 0>\n"}, {}},
        {"textured sphere, UV mapping",
         [](FilterObjectData_cls& d) {
             // POV-Ray's map_type 1 wraps an image around a sphere with the poles on the y axis,
             // and the expected rotation by 90 degrees about x brings them onto the z axis.
             d.ObjectType.value = OBJECT_SPHERE;
             d.texture.Mapping.value = 3;
             d.texture.TexFormat0.valueText = "wood.png";
         },
         {},
         {"#declare Object00_PIGMENT=pigment{", "map_type 1", "#declare Object00_TEXTURE=",
          "\ttexture{ Object00_TEXTURE rotate <90, 0, 0>}\n", "sphere { <0, 0, 0>, 1\n"},
         {}},
        {"textured cube, Z mapping",
         [](FilterObjectData_cls& d) {
             // A flat image covers 0 to 1. Moved by -0.5 and then scaled by 2 it covers -1 to 1,
             // the extent of the box: (0 - 0.5) * 2 = -1 and (1 - 0.5) * 2 = 1. Scaling first
             // would misplace it.
             d.texture.Mapping.value = 2;
             d.texture.TexFormat0.valueText = "wood.png";
         },
         {},
         {"\ttexture{ Object00_TEXTURE translate<-0.5, -0.5, -0.5> scale 2}\n"},
         {"map_type"}},
        {"import", [](FilterObjectData_cls& d) { d.ObjectType.value = OBJECT_IMPORT; }, {},
         {"object {\n\tMESH_Object00\n"}, {"texture"}},
        {"import tinted in a macro", [](FilterObjectData_cls& d) { d.ObjectType.value = OBJECT_IMPORT; }, forced,
         {"\t\ttexture { pigment { rgb clrMod filter 1} }\n"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptying the list gives the new filter the name Object00 again, which the expected
        // texture and mesh names contain. The old pointer dies with the list's filters, hence the
        // new assignment.
        lists[1]->DeleteAll();
        object = &static_cast<FilterObject_cls&>(Add(FILTER_OBJECT));
        c.set(Data());
        const std::string text = Pov(c.request);
        for (const std::string& piece : c.present) EXPECT_NE(text.find(piece), std::string::npos) << piece << "\n" << text;
        for (const std::string& piece : c.absent) EXPECT_EQ(text.find(piece), std::string::npos) << piece << "\n" << text;
        if (c.present.empty()) EXPECT_EQ(text, "");
    }
}

TEST_F(ObjectFilterTest, ListWritesObjectsAndMeshesAndTheSceneRenders) {
    tv3test::TempDir dir;
    const std::string mtl = "newmtl r\nKd 1 0 0\nKa 0 0 0\nKs 0 0 0\nnewmtl g\nKd 0 1 0\nKa 0 0 0\nKs 0 0 0\n"
                            "newmtl b\nKd 0 0 1\nKa 0 0 0\nKs 0 0 0\n";
    ASSERT_TRUE(tv3test::WriteAll(dir.File("tri.mtl"), mtl));
    // A square from -1 to 1 in three faces: green for x > 0, and the left half split by the line
    // from (-1, -1) to (0, 1) into red below and blue above.
    ASSERT_TRUE(tv3test::WriteAll(dir.File("tri.obj"),
                                  "mtllib tri.mtl\nv -1 -1 0\nv 1 -1 0\nv 1 1 0\nv -1 1 0\nv 0 -1 0\nv 0 1 0\n"
                                  "usemtl r\nf 1 5 6\nusemtl g\nf 5 2 3 6\nusemtl b\nf 6 4 1\n"));
    ASSERT_TRUE(tv3test::WriteAll(dir.File("tet.pov"),
                                  "#declare Tet = mesh2 { vertex_vectors { 3,\n<-1,-1,0>,\n<1,-1,0>,\n<0,1,0>\n}\n"
                                  "face_indices { 1,\n<0,1,2>\n} }\n"));
    // A box on the left, the OBJ in the middle, the mesh2 include on the right.
    Data().texture.CastShadow.value = 0;
    Data().translateGroup->SetKeyFrame({-3.0, 0.0, 0.0}, 0.0, -1);
    Data().scaleGroup->SetKeyFrame({0.8, 0.8, 0.8}, 0.0, -1);
    auto& obj = static_cast<FilterObject_cls&>(Add(FILTER_OBJECT));
    obj.ObjectData()->ObjectType.value = OBJECT_IMPORT;
    // With MaterialType 1 the object shows the colours of its own file, here those of tri.mtl.
    obj.ObjectData()->MaterialType.value = 1;
    obj.ObjectData()->ImportPath.valueText = dir.File("tri.obj");
    auto& inc = static_cast<FilterObject_cls&>(Add(FILTER_OBJECT));
    inc.ObjectData()->ObjectType.value = OBJECT_IMPORT;
    inc.ObjectData()->ImportPath.valueText = dir.File("tet.pov");
    inc.ObjectData()->translateGroup->SetKeyFrame({3.0, 0.0, 0.0}, 0.0, -1);
    // Switched off: nothing of it, but the mesh of one that a particle type draws is
    // declared (the particle macros place it).
    auto& off = static_cast<FilterObject_cls&>(Add(FILTER_OBJECT));
    off.ObjectData()->FilterValid.value = false;
    off.ObjectData()->ObjectType.value = OBJECT_IMPORT;
    off.ObjectData()->ImportPath.valueText = dir.File("tet.pov");
    auto& drawn = static_cast<FilterObject_cls&>(Add(FILTER_OBJECT));
    drawn.ObjectData()->FilterValid.value = false;
    drawn.ObjectData()->ObjectType.value = OBJECT_IMPORT;
    drawn.ObjectData()->ImportPath.valueText = dir.File("tet.pov");
    // The keyed positions and sizes are evaluated for time 0 before the text is written from them.
    lists[1]->EvaluateAll(0.0);
    GLAttribute_cls pointType(nullptr, 0, 0), objectType(nullptr, 0, 1);
    // An object index by itself does not make a type use the filter, the draw type must ask for
    // it. Indices are list positions: 3 is Object03 and 4 is Object04.
    pointType.ObjectIndex.value = 3;  // drawn as points: does not use the filter
    objectType.DrawType.value = DRAW_PSEUDO_OBJECT;
    objectType.ObjectIndex.value = 4;

    std::string scene = "camera { orthographic location <0,0,10> look_at <0,0,0> right x*8 up y*8 }\n"
                        "light_source { <0,0,20> color rgb 1 }\nbackground { color rgb 0 }\n";
    // The meshes go into the scene before the objects, because POV-Ray accepts an identifier only
    // after its declaration.
    lists[1]->WriteObjectMeshIncludes(scene, {&pointType, &objectType, nullptr, nullptr}, PovSceneContext{});
    Pose pose;
    lists[1]->WritePovObjects(scene, 0.0, false, 1, pose, PovSceneContext{});
    EXPECT_EQ(scene.find("Object03"), std::string::npos) << "the switched-off filter";
    EXPECT_NE(scene.find("#declare MESH_Object04=object{"), std::string::npos) << "drawn by a particle type";
    EXPECT_EQ(scene.find("\tMESH_Object04\n"), std::string::npos) << "but not placed";
    EXPECT_NE(scene.find("\tMESH_Object02\n"), std::string::npos);
    EXPECT_NE(scene.find("#declare MESH_Object01=mesh2{"), std::string::npos);
    // An included file is not converted: the mesh name is declared as an object around the
    // identifier Tet that the file declares.
    EXPECT_NE(scene.find("#declare MESH_Object02=object{\n\tTet\n"), std::string::npos);
    tv3test::PpmImage image;
    // An empty string means that povray succeeded. Otherwise the message is shown together with
    // the scene.
    ASSERT_EQ(tv3test::RenderPovScene(scene, 160, 160, image), "") << scene;
    // 20 pixels a unit; seen from +z, +x is on the left: the box at x = -3 is on the right.
    EXPECT_GT(image.Sum(140, 80), 150) << "the box, lit";
    EXPECT_EQ(image.Sum(80, 10), 0) << "above everything: background";
    // The OBJ's materials across the middle.
    const auto channel = [&image](int x, int y, int c) { return image.rgb[3 * (static_cast<std::size_t>(y) * 160 + x) + c]; };
    // At x = -0.25 the line between red and blue is at y = 0.5. Row 80 is y = 0, below it, so the
    // pixel is red.
    EXPECT_GT(channel(85, 80, 0), 100);  // x = -0.25: red
    EXPECT_LT(channel(85, 80, 1), 30);
    EXPECT_GT(channel(70, 80, 1), 100);  // x = 0.5: green
    EXPECT_GT(image.Sum(20, 80), 150) << "the mesh2 include at x = 3";
}

// A frame build fills the sub-index bytes through the installed pass: the script reads the
// frame being built through "C", particles of types that do not draw the object keep 0,
// results are clamped, and the next frame's build uses (and closes) its own state.
TEST_F(ObjectFilterTest, FrameBuildsFillTheSubIndexBytes) {
    InstallLuaFunctionProviders();
    // Clears the hooks and keeps the previous ones for the end of the test, so only the passes
    // installed next run in these builds.
    const SnapFrameHooks previousHooks = SetSnapFrameHooks({});
    InstallObjectFilterPasses();
    const std::int64_t n = 8;
    SnapData_cls snapshot;
    ASSERT_TRUE(snapshot.Allocate(n));
    const float xs[n] = {0.0f, 1.0f, 2.9f, 3.0f, 20.0f, -3.0f, 5.0f, 7.0f};
    for (std::int64_t i = 0; i < n; ++i) {
        snapshot.Positions[3 * i] = xs[i];
        // Particle 6 has x = 5, so a byte of 0 there can come only from its type and not from the
        // script.
        snapshot.Types[i] = i == 6 ? 1 : 0;  // particle 6 is drawn as points
    }
    GLAttribute_cls objectType(nullptr, 0, 0), pointType(nullptr, 0, 1), unused2(nullptr, 0, 2), unused3(nullptr, 0, 3);
    objectType.DrawType.value = DRAW_OBJECT;
    objectType.ObjectIndex.value = 0;
    pointType.ObjectIndex.value = 0;
    const FrameAttributes attributes{&objectType, &pointType, &unused2, &unused3};
    FrameSettings settings;
    settings.classify = 1;
    // Builds one frame and returns a copy of its sub-index bytes, or an empty vector if the frame
    // has none. The flag current selects the compiled current-frame script or the next frame's own
    // state.
    auto build = [&](bool current) {
        SnapFrame_cls* frame = SnapFrame_cls::Build(&snapshot, attributes, 0.0f, 1, 0.5, 0, current, settings);
        std::vector<int> bytes;
        if (frame->SubIndex) bytes.assign(frame->SubIndex, frame->SubIndex + n);
        // The bytes belong to the frame, so they are copied out before it is released.
        SnapFrame_cls::Release(frame);
        return bytes;
    };
    Data().SubIndexExpression.valueText = "local x = C.GetDataPosition(i)\nreturn x";
    EXPECT_TRUE(build(true).empty()) << "one mesh: no grid, no bytes";
    Data().MultipleMesh.value = true;
    Data().MeshGrid.value = 1;
    EXPECT_TRUE(objectType.UsesMeshGrid());
    {
        tv3test::PostRecorder log;
        object->CompileScript();
        // The script returns x: 2.9 is cut to 2, 20 is limited to 15 and -3 to 0. The bytes hold
        // these limited values, unlike the result of EvalSubIndex.
        EXPECT_EQ(build(true), (std::vector<int>{0, 1, 2, 3, 15, 0, 0, 7}));
        // Closed before the next build, so the bytes that follow cannot have come from the current
        // frame's state.
        object->CloseScript();
        EXPECT_EQ(build(false), (std::vector<int>{0, 1, 2, 3, 15, 0, 0, 7})) << "the next-frame state";
        EXPECT_EQ(object->lua.NextState(), nullptr);
        EXPECT_TRUE(log.LogLines().empty());
    }
    // Without a compiled current-frame script every index is 0; an error is logged once
    // and closes the state.
    EXPECT_EQ(build(true), std::vector<int>(n, 0));
    Data().SubIndexExpression.valueText = "error('bad')";
    tv3test::PostRecorder log;
    object->CompileScript();
    EXPECT_EQ(build(true), std::vector<int>(n, 0));
    EXPECT_EQ(object->lua.State(), nullptr);
    // Eight particles but one line: the first error closes the state, and the remaining particles
    // find none and get 0 silently.
    ASSERT_EQ(log.LogLines().size(), 1u);
    EXPECT_NE(log.LogLines()[0].find("FilterObject::"), std::string::npos);
    // The hooks and the mesh-grid callback outlive this test, and leaving them set would affect
    // the tests that run after it.
    SetSnapFrameHooks(previousHooks);
    GLAttribute_cls::objectUsesMeshGrid = nullptr;
}

}  // namespace
