/*
 * Registers a set of owners with a SettingsFile, writes their values as a project or a
 * configuration, and reads the text back into the same or a fresh set. Scene supplies the owners
 * and their registration, and Edit moves values off their defaults so that a loss shows. On a read
 * the file's name decides its kind; on a write the caller passes it. Lines are offered to the
 * readers place by place, and an owner that takes one may consume more of the stream. Refused
 * reads and failed saves must leave values, current path and recent list alone.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <istream>
#include <string>
#include <vector>

#include <sys/resource.h>

#include "core/CommandPost.h"
#include "core/ConfItem.h"
#include "core/ConfItemGroup.h"
#include "core/Preference.h"
#include "core/RecentProjectList.h"
#include "core/SettingsFile.h"
#include "core/TextUtil.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/PostRecorder.h"
#include "tests/support/ReadOnlyFolder.h"
#include "tests/support/TestSupport.h"

using tv3test::ReadAll;
using tv3test::TempDir;
using tv3test::WriteAll;

namespace {

// A section in a format of its own: a marker line, its lines, an end line.
class MarkedSection : public SettingsOwner {
public:
    MarkedSection(std::string begin, std::string end) : begin_(std::move(begin)), end_(std::move(end)) {}

    // Writes the same text whatever section and kind it is asked for; which files it reaches is
    // decided by the section it is registered under.
    void WriteSettingsSection(SettingsSection, SettingsFileKind, std::string& text) override {
        text += begin_ + "\n";
        for (const std::string& line : lines) text += line + "\n";
        text += end_ + "\n";
    }
    // Declines any line but its own begin marker, so that other owners can have it. On the marker
    // it replaces its lines and consumes the stream up to the end marker, or to the end of the
    // input when there is none.
    bool ReadSettingsLine(SettingsReadPlace, SettingsFileKind, std::istream& in,
                          const std::string& line) override {
        if (line != begin_) return false;
        lines.clear();
        std::string next;
        while (std::getline(in, next)) {
            // Without this, the end marker of a file with Windows line ends would not match and
            // the section would swallow the rest of the file.
            StripTrailingCR(next);
            if (next == end_) break;
            lines.push_back(next);
        }
        return true;
    }

    // The lines between the markers, without the markers.
    std::vector<std::string> lines;

private:
    std::string begin_;
    std::string end_;
};

// Records every line offered to it.
class LineRecorder : public SettingsOwner {
public:
    // Returning false leaves the line free for the other owners, so a recorder can be added
    // without changing what they read.
    bool ReadSettingsLine(SettingsReadPlace, SettingsFileKind kind, std::istream&,
                          const std::string& line) override {
        lines.push_back(line);
        kinds.push_back(kind);
        return false;
    }
    std::vector<std::string> lines;
    // Runs parallel to lines: one kind for each line offered.
    std::vector<SettingsFileKind> kinds;
};

// Owners shaped like the program's: blocks, bare lines, the preferences and sections of
// their own, registered in an order unlike the file's (the file's order is fixed).
struct Scene {
    ConfItemSTR_cls lastFileKVP, memo, version;
    ConfItemGroup frameGroup{"FrameMainConfList", true};
    ConfItemFLOAT_cls loaderScale;
    ConfItemGroup loaderGroup{"DataLoader", true};
    ConfItemGroup hdf5Stub{"", true};  // the build without HDF5: a nameless, empty block
    ConfItemSTR_cls exportFile;
    ConfItemGroup exporterGroup{"DataExport", true};
    ConfItemSTR_cls povPath, povWork;
    ConfItemGroup povGroup{"PovRayPaths", true};
    ConfItemINT_cls maxFrame;
    ConfItemGroup timeLineGroup{"TimeLine", true};
    Preference_cls prefs;
    MarkedSection shortcuts{"-ShortcutBegin", "-ShortcutEnd"};
    MarkedSection camera{"---CameraPath", "---CameraPathEnd"};
    MarkedSection filters{"---FilterCtrl0Begin", "---FilterCtrl0End"};
    RecentProjectList recent;
    // Declared after the owners whose addresses it is given, so it is destroyed before them.
    SettingsFile settings;
    // Counts the runs of the read start hook. It stays 0 when a read is refused.
    int readStarts = 0;

    // First gives the items their keys and defaults, then registers the owners. A new Scene
    // therefore holds the defaults that kDefaultConfiguration spells out.
    Scene() {
        frameGroup.Add(lastFileKVP, "LastFileKVP=", "None");
        frameGroup.Add(memo, "MemoString=", "Memo");
        frameGroup.Add(version, "VersionProject=", "1.09");
        loaderGroup.Add(loaderScale, "LoaderScale=", "1");
        exporterGroup.Add(exportFile, "DataExportLastSavedFile=", "NONE");
        povGroup.Add(povPath, "PathPovRay=", "povray");
        povGroup.Add(povWork, "PathPovWork=", "None");
        timeLineGroup.Add(maxFrame, "TimeMaxFrame=", "100");

        settings.AddWriter(SettingsSection::FilterLists, &filters);
        settings.AddReader(SettingsReadPlace::FilterLists, &filters);
        // The preference lines get a writer but no reader here: they appear in the file, yet
        // reading one back sets nothing. The preferences return through their blocks, which have
        // both.
        settings.AddWriter(SettingsSection::PreferenceLines, &prefs);
        settings.AddWriter(SettingsSection::PreferenceBlocks, &prefs);
        settings.AddReader(SettingsReadPlace::PreferenceBlocks, &prefs);
        settings.AddWriter(SettingsSection::Shortcuts, &shortcuts);
        settings.AddReader(SettingsReadPlace::Shortcuts, &shortcuts);
        settings.AddWriter(SettingsSection::CameraPath, &camera);
        settings.AddReader(SettingsReadPlace::CameraPath, &camera);
        settings.AddGroupBlock(SettingsSection::TimeLine, SettingsReadPlace::TimeLine, &timeLineGroup);
        // Registered as lines, not as a block: the two paths stand bare in the file, without begin
        // and end lines round them, and the name PovRayPaths does not appear.
        settings.AddGroupLines(SettingsSection::PovRayPaths, SettingsReadPlace::PovRay, &povGroup);
        settings.AddGroupBlock(SettingsSection::FrameMainConfList, SettingsReadPlace::FrameMainConfList,
                               &frameGroup);
        settings.AddGroupLines(SettingsSection::DataExporterLines, SettingsReadPlace::DataExporter,
                               &exporterGroup);
        // This block and the loader's are separate sections when written but share one place when
        // read.
        settings.AddGroupBlock(SettingsSection::ReadHDF5Block, SettingsReadPlace::LoaderGroups, &hdf5Stub);
        settings.AddGroupBlock(SettingsSection::DataLoaderBlock, SettingsReadPlace::LoaderGroups,
                               &loaderGroup);
        // Heads of lines that belong to no item group: the begin markers of the sections with a
        // format of their own, and the preference lines, which are named by their common prefix.
        for (const char* head : {"-ShortcutBegin", "---CameraPath", "---FilterCtrl0Begin", "PREF_"}) {
            settings.AddLineHead(head);
        }
        // This item receives the path after a successful project read or write.
        settings.SetProjectPathItem(&lastFileKVP);
        settings.SetVersionItem(&version);
        settings.SetRecentList(&recent);
        // The hook holds the address of this scene, so a Scene has to stay where it was built.
        settings.SetReadStartHook([this] { ++readStarts; });
    }

    // Values unlike every default.
    void Edit() {
        // Holds a line end to check the escaping: an item takes one line of the file, so the break
        // is written as a backslash and an n.
        memo.valueText = "two\nlines";
        loaderScale.value = 2.5f;
        exportFile.valueText = "/out/data.txt";
        povWork.valueText = "/work/pov";
        maxFrame.value = 250;
        prefs.SetMouseTemplate(1);
        prefs.ioThread.value = 3;
        prefs.useDisplayList.value = 2;
        shortcuts.lines = {"Key=65 0 0 0"};
        // The second line starts with the exporter's key. If the reader looked for keys inside a
        // foreign section, it would overwrite exportFile.
        camera.lines = {"-ParamGroup=Camera", "DataExportLastSavedFile=inside a section"};
        filters.lines = {"-FilterBegin", "FilterType=2", "-FilterEnd"};
    }
};

// What a Scene with its defaults writes as configuration. The pair of begin and end lines without
// a name comes from hdf5Stub. The time line, camera path, filters and preference blocks are
// registered too but do not appear, since they go to projects alone.
const char kDefaultConfiguration[] =
    "-BeginConfItemDataLoader\n"
    "LoaderScale=1.000000\n"
    "-EndConfItem\n"
    "-BeginConfItem\n"
    "-EndConfItem\n"
    "DataExportLastSavedFile=NONE\n"
    "-BeginConfItemFrameMainConfList\n"
    "LastFileKVP=None\n"
    "MemoString=Memo\n"
    "VersionProject=1.09\n"
    "-EndConfItem\n"
    "PathPovRay=povray\n"
    "PathPovWork=None\n"
    "PREF_USE_FBO=1\n"
    "PREF_USE_QUADBUFFER=1\n"
    "PREF_GL_DEPTH_BIT=0\n"
    "PREF_IO_THREAD=1\n"
    "PREF_FORCE_REFRESH=0\n"
    "-ShortcutBegin\n"
    "-ShortcutEnd\n";

// Lets a test see whether a save left anything else behind. The iterator's order is unspecified,
// so the callers compare it with a folder of a single entry.
std::vector<std::string> FolderEntries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    return names;
}

TEST(SettingsFile, ConfigurationHoldsItsSectionsInTheFileOrder) {
    Scene scene;
    EXPECT_EQ(scene.settings.BuildText(SettingsFileKind::Configuration), kDefaultConfiguration);
}

TEST(SettingsFile, ProjectHoldsEverySectionButTheShortcuts) {
    Scene scene;
    scene.Edit();
    const std::string text = scene.settings.BuildText(SettingsFileKind::Project);
    EXPECT_EQ(text.find("-ShortcutBegin"), std::string::npos);
    // The bare begin line needs its line end in the marker; without it, the search would also
    // match the begin line of a named block.
    const std::vector<std::string> inOrder = {
        "-BeginConfItemDataLoader", "-BeginConfItem\n", "DataExportLastSavedFile=",
        "-BeginConfItemFrameMainConfList", "PathPovRay=", "PREF_USE_FBO=", "-BeginConfItemTimeLine",
        "---CameraPath", "-BeginConfItemPREF_MOUSE", "-BeginConfItemPREF_PARAM", "---FilterCtrl0Begin"};
    std::size_t at = 0;
    for (const std::string& marker : inOrder) {
        const std::size_t found = text.find(marker, at);
        ASSERT_NE(found, std::string::npos) << marker << " missing or out of order";
        // The next search starts behind this marker, so a marker that stands earlier in the text
        // counts as missing.
        at = found + 1;
    }
}

TEST(SettingsFile, SectionTableOfBothKinds) {
    int configurationCount = 0;
    int projectCount = 0;
    for (int i = 0; i < static_cast<int>(SettingsSection::Count); ++i) {
        const auto section = static_cast<SettingsSection>(i);
        // The bool adds 0 or 1, so the sums are the numbers of sections each kind writes.
        configurationCount += SettingsFile::SectionWrittenTo(section, SettingsFileKind::Configuration);
        projectCount += SettingsFile::SectionWrittenTo(section, SettingsFileKind::Project);
    }
    // A section added to or removed from either kind changes these totals and has to be entered
    // here as well.
    EXPECT_EQ(configurationCount, 11);
    EXPECT_EQ(projectCount, 31);
    EXPECT_FALSE(SettingsFile::SectionWrittenTo(SettingsSection::Shortcuts, SettingsFileKind::Project));
    EXPECT_FALSE(SettingsFile::SectionWrittenTo(SettingsSection::ViewSettings,
                                                SettingsFileKind::Configuration));
    EXPECT_TRUE(SettingsFile::SectionWrittenTo(SettingsSection::PreferenceLines,
                                               SettingsFileKind::Configuration));
}

TEST(SettingsFile, SavedProjectRoundTripsIntoFreshOwners) {
    TempDir dir;
    const std::string path = dir.File("scene.kvp");
    Scene written;
    written.Edit();
    ASSERT_TRUE(written.settings.Write(path, SettingsFileKind::Project).ok);
    const std::string first = ReadAll(path);

    // A second set of owners, still at the defaults, so that the edited values expected below must
    // have come from the file.
    Scene read;
    const SettingsFileResult result = read.settings.Read(path);
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(read.readStarts, 1);
    // A read that succeeds makes the file the current project.
    EXPECT_EQ(read.lastFileKVP.valueText, path);
    EXPECT_EQ(read.memo.valueText, "two\nlines");
    EXPECT_EQ(read.maxFrame.value, 250);
    EXPECT_EQ(read.prefs.ioThread.value, 3);
    EXPECT_EQ(read.prefs.gyrationButton.value, 1u);
    EXPECT_EQ(read.camera.lines, written.camera.lines);
    EXPECT_EQ(read.filters.lines, written.filters.lines);
    // A line inside a section is its owner's, not the exporter's.
    EXPECT_EQ(read.exportFile.valueText, "/out/data.txt");

    // Saved under the same path on purpose: the file carries its own path in its LastFileKVP=
    // line, so another name would change the bytes.
    ASSERT_TRUE(read.settings.Write(path, SettingsFileKind::Project).ok);
    EXPECT_EQ(ReadAll(path), first);
}

TEST(SettingsFile, GzProjectReadsTheSame) {
    TempDir dir;
    Scene written;
    written.Edit();
    const std::string gzPath = dir.File("scene.kvp.gz");
    ASSERT_TRUE(written.settings.Write(gzPath, SettingsFileKind::Project).ok);
    // Built after the write, which has set LastFileKVP to gzPath. Reading sets the same path in
    // fromGz, so the two texts can be equal to the last byte.
    const std::string plain = written.settings.BuildText(SettingsFileKind::Project);
    // The two bytes that open gzip data: the name's ending alone made the writer compress.
    EXPECT_EQ(ReadAll(gzPath).substr(0, 2), "\x1f\x8b");
    Scene fromGz;
    ASSERT_TRUE(fromGz.settings.Read(gzPath).ok);
    EXPECT_EQ(fromGz.settings.BuildText(SettingsFileKind::Project), plain);

    // Earlier saves under a ".gz" name held plain text; they read as well.
    const std::string plainGzPath = dir.File("old.kvp.gz");
    ASSERT_TRUE(WriteAll(plainGzPath, plain));
    Scene fromPlainGz;
    ASSERT_TRUE(fromPlainGz.settings.Read(plainGzPath).ok);
    EXPECT_EQ(fromPlainGz.maxFrame.value, 250);
    EXPECT_EQ(fromPlainGz.filters.lines, written.filters.lines);
}

TEST(SettingsFile, WindowsLineEndsRead) {
    TempDir dir;
    const std::string path = dir.File("crlf.kvp");
    Scene written;
    written.Edit();
    std::string text;
    for (char c : written.settings.BuildText(SettingsFileKind::Project)) {
        if (c == '\n') text += '\r';
        text += c;
    }
    // The text also gets a UTF-8 byte order mark in front of its first line.
    ASSERT_TRUE(WriteAll(path, "\xEF\xBB\xBF" + text));
    Scene read;
    ASSERT_TRUE(read.settings.Read(path).ok);
    // The loader's block is the first in the file. If the mark stayed on its begin line, the block
    // would not be recognized and the scale would keep its default of 1.
    EXPECT_FLOAT_EQ(read.loaderScale.value, 2.5f);
    EXPECT_EQ(read.maxFrame.value, 250);
    EXPECT_EQ(read.prefs.ioThread.value, 3);
    EXPECT_EQ(read.filters.lines, written.filters.lines);
}

// Each character of a Latin-1 text as one UTF-16 little-endian unit.
std::string Utf16Le(const std::string& latin1) {
    std::string units;
    // The braces make a string of two characters. With parentheses, c would be taken as a count of
    // zero characters.
    for (char c : latin1) units += std::string{c, '\0'};
    return units;
}

// The values a project gave the scene, one per line.
std::string ValuesOf(const Scene& scene) {
    // Taken from the members and not from BuildText, so that the comparison does not depend on the
    // writer being tested.
    std::string values = scene.memo.valueText + "\n" + scene.exportFile.valueText + "\n" +
                         std::to_string(scene.loaderScale.value) + "\n" + std::to_string(scene.maxFrame.value) + "\n";
    for (const std::string& line : scene.camera.lines) values += "camera: " + line + "\n";
    return values;
}

// Whatever bytes a project was first read from, it saves as UTF-8 without a line ending in a
// carriage return, reads back with the same values and saves again byte for byte.
TEST(SettingsFile, EveryProjectSavesTheSameBytesAgain) {
    const std::string frameBlock = "-BeginConfItemFrameMainConfList\n";
    // In the two cases of a key after wide characters, the key is found inside the line, but the
    // value starts as many characters from the line's start as the key is long. MemoString= has 11
    // characters: nine wide ones and "Me" are skipped, leaving "moString=memo", or two wide ones
    // and "MemoStrin", leaving "g=memo". The second case shows that characters are counted and not
    // bytes, as each of its wide ones takes two bytes.
    const struct {
        const char* what;
        std::string bytes;
        std::string memo;
    } cases[] = {
        {"CR CR LF line ends",
         "-BeginConfItemFrameMainConfList\r\nMemoString=kept\r\r\n-EndConfItem\r\r\n"
         "DataExportLastSavedFile=/out/a.txt\r\r\n---CameraPath\r\nKey=1\r\r\n---CameraPathEnd\r\n",
         "kept"},
        {"Windows-1252", frameBlock + "MemoString=caf\xE9 \x80\n-EndConfItem\nDataExportLastSavedFile=/data/caf\xE9.dat\n",
         "caf\xC3\xA9 \xE2\x82\xAC"},
        {"key after wide characters, not UTF-8", frameBlock + std::string(9, '\xEC') + "MemoString=memo\n-EndConfItem\n",
         "moString=memo"},
        {"key after wide characters, UTF-8", frameBlock + "\xC3\xA9\xC3\xA9MemoString=memo\n-EndConfItem\n",
         "g=memo"},
        {"UTF-16 with its mark",
         "\xFF\xFE" + Utf16Le(frameBlock + "MemoString=\xE9t\xE9\r\n-EndConfItem\r\nTimeMaxFrame=7\n"), "\xC3\xA9t\xC3\xA9"},
        {"UTF-8 with its mark", "\xEF\xBB\xBF" + frameBlock + "MemoString=\xC3\xA9t\xC3\xA9\n-EndConfItem\n",
         "\xC3\xA9t\xC3\xA9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        ASSERT_TRUE(WriteAll(dir.File("source.kvp"), c.bytes));
        const std::string path = dir.File("saved.kvp");
        // The first scene turns the source into a saved project; the second reads that and saves
        // it over itself. The path has to stay the same because it is part of the text.
        Scene first;
        ASSERT_TRUE(first.settings.Read(dir.File("source.kvp")).ok);
        EXPECT_EQ(first.memo.valueText, c.memo);
        ASSERT_TRUE(first.settings.Write(path, SettingsFileKind::Project).ok);
        const std::string saved = ReadAll(path);
        Scene second;
        ASSERT_TRUE(second.settings.Read(path).ok);
        ASSERT_TRUE(second.settings.Write(path, SettingsFileKind::Project).ok);
        // Compares by line, so that a failure names the place and does not print two whole files.
        EXPECT_EQ(tv3test::FirstDifferingLine(saved, ReadAll(path)), "");
        EXPECT_EQ(ValuesOf(second), ValuesOf(first));
        EXPECT_TRUE(IsValidUtf8(saved));
        EXPECT_EQ(saved.find("\r\n"), std::string::npos);
    }
}

// A text value that ends in a carriage return is written without it: reading drops it.
TEST(SettingsFile, NoWrittenLineEndsInACarriageReturn) {
    Scene scene;
    scene.memo.valueText = "script\r\n  line\r";
    const std::string text = scene.settings.BuildText(SettingsFileKind::Project);
    // Only the carriage return at the very end of the value is dropped. The one before the inner
    // line break stays, since the escaped break keeps it away from the end of the written line.
    EXPECT_NE(text.find("MemoString=script\r\\n  line\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("\r\n"), std::string::npos);
}

TEST(SettingsFile, WrittenProjectCarriesTheWritersVersion) {
    TempDir dir;
    const std::string path = dir.File("old.kvp");
    ASSERT_TRUE(WriteAll(path, "-BeginConfItemFrameMainConfList\nVersionProject=1.05\n-EndConfItem\n"));
    Scene scene;
    ASSERT_TRUE(scene.settings.Read(path).ok);
    EXPECT_EQ(scene.version.valueText, "1.05");
    // The item still holds the 1.05 that was read, yet the file must get 1.09.
    ASSERT_TRUE(scene.settings.Write(path, SettingsFileKind::Project).ok);
    EXPECT_NE(ReadAll(path).find("\nVersionProject=1.09\n"), std::string::npos);
}

TEST(SettingsFile, EveryOwnerIsOfferedTheHeaderAndConsumedLinesAreSkipped) {
    Scene scene;
    LineRecorder recorder;
    scene.settings.AddReader(SettingsReadPlace::FilterLists, &recorder);
    // The same key stands in three places: in the loader's block, where it is not one of the
    // block's items, bare between the blocks, and in the time line's own block. The values 7, 9
    // and 12 tell which of them was taken.
    scene.settings.Apply(
        "-BeginConfItemDataLoader\nLoaderScale=4\nTimeMaxFrame=7\n-EndConfItem\n"
        "TimeMaxFrame=9\n"
        "-BeginConfItemTimeLine\nTimeMaxFrame=12\n",  // no end line: the rest is the block's
        SettingsFileKind::Project);
    // Both begin lines arrive here although another owner takes each block. The lines inside the
    // blocks and the end line do not, because the block's owner has consumed them.
    EXPECT_EQ(recorder.lines, (std::vector<std::string>{"-BeginConfItemDataLoader", "TimeMaxFrame=9",
                                                        "-BeginConfItemTimeLine"}));
    EXPECT_FLOAT_EQ(scene.loaderScale.value, 4.0f);
    // The bare line outside blocks is not the time line block's; the block's own line is.
    EXPECT_EQ(scene.maxFrame.value, 12);
}

// A section that ends only at the first line it cannot take hands that line on: the
// places after it are offered it, and reading goes on behind it.
class ReadsUpToTheNextSection : public SettingsOwner {
public:
    // The line is passed by reference and works both ways: it comes in as the line offered and
    // goes out as the first one that does not start with "mine ", which this owner has already
    // taken from the stream and cannot put back.
    bool ReadSettingsLineAndNext(SettingsReadPlace, SettingsFileKind, std::istream& in,
                                 std::string& line) override {
        // Declines without touching the line or the stream, so the places after this one still see
        // the same line.
        if (line != "---Mine") return false;
        while (std::getline(in, line) && line.rfind("mine ", 0) == 0) lines.push_back(line);
        return true;
    }
    std::vector<std::string> lines;
};

TEST(SettingsFile, ALineHandedOnIsOfferedToTheLaterPlaces) {
    Scene scene;
    ReadsUpToTheNextSection mine;
    LineRecorder before, after;
    scene.settings.AddReader(SettingsReadPlace::LoaderGroups, &before);
    scene.settings.AddReader(SettingsReadPlace::CameraPath, &mine);
    scene.settings.AddReader(SettingsReadPlace::AnchorPath, &after);
    scene.settings.Apply("---Mine\nmine 1\nmine 2\nnext\nlast\n", SettingsFileKind::Project);
    EXPECT_EQ(mine.lines, (std::vector<std::string>{"mine 1", "mine 2"}));
    // The place before the section sees "---Mine" and then "last", but not "next": a line handed
    // on goes forward from the place that gave it up and does not start again at the first.
    EXPECT_EQ(before.lines, (std::vector<std::string>{"---Mine", "last"}));
    // The place behind the section never sees "---Mine", because the line had been replaced by
    // "next" when its turn came.
    EXPECT_EQ(after.lines, (std::vector<std::string>{"next", "last"}));
}

TEST(SettingsFile, OwnersAreTheKindOfFileTheyRead) {
    TempDir dir;
    Scene scene;
    LineRecorder recorder;
    scene.settings.AddReader(SettingsReadPlace::LoaderGroups, &recorder);
    // The project needs a line that some owner reads, or it would be refused. The configuration
    // below gets by with a line nobody knows.
    ASSERT_TRUE(WriteAll(dir.File("a.kvp"), "DataExportLastSavedFile=x\n"));
    ASSERT_TRUE(WriteAll(dir.File("Tessevar3Configure.txt"), "y\n"));
    ASSERT_TRUE(scene.settings.Read(dir.File("a.kvp")).ok);
    ASSERT_TRUE(scene.settings.Read(dir.File("Tessevar3Configure.txt")).ok);
    EXPECT_EQ(recorder.kinds, (std::vector<SettingsFileKind>{SettingsFileKind::Project,
                                                             SettingsFileKind::Configuration}));
}

// Only a line whose own key is the renderer's is left out of a project: another value that
// names that key is read.
TEST(SettingsFile, ProjectDoesNotReplaceTheRenderersExecutable) {
    TempDir dir;
    // Both files get this same text, so any difference in the result comes from the kind their
    // names give them. The second and third lines carry the renderer's key inside a value, behind
    // a key of their own.
    const std::string text =
        "PathPovRay=/tmp/evil/povray\nPathPovWork=/work/PathPovRay=/pov\nDataExportLastSavedFile=PathPovRay=.txt\n";
    const std::string project = dir.File("shared.kvp");
    const std::string configuration = dir.File("Tessevar3Configure.txt");
    ASSERT_TRUE(WriteAll(project, text));
    ASSERT_TRUE(WriteAll(configuration, text));

    Scene scene;
    scene.povPath.valueText = "/usr/bin/povray";
    ASSERT_TRUE(scene.settings.Read(project).ok);
    EXPECT_EQ(scene.povPath.valueText, "/usr/bin/povray");
    EXPECT_EQ(scene.povWork.valueText, "/work/PathPovRay=/pov");
    EXPECT_EQ(scene.exportFile.valueText, "PathPovRay=.txt");

    // The user's own configuration sets it.
    ASSERT_TRUE(scene.settings.Read(configuration).ok);
    EXPECT_EQ(scene.povPath.valueText, "/tmp/evil/povray");
}

TEST(SettingsFile, ItemKeptFromProjectsSurvivesASectionThatCarriesIt) {
    TempDir dir;
    const std::string project = dir.File("shared.kvp");
    ASSERT_TRUE(WriteAll(project, "-BeginConfItemPovRayPaths\nPathPovRay=/tmp/evil\n"
                                  "PathPovWork=/work/pov\n-EndConfItem\n"));
    Scene scene;
    // A second group over the same two items, which gives a project a block that holds the
    // renderer's path as well as the bare line.
    ConfItemGroup asBlock("PovRayPaths", false);
    asBlock.Add(scene.povPath, "PathPovRay=", "");
    asBlock.Add(scene.povWork, "PathPovWork=", "");
    scene.settings.AddGroupBlock(SettingsSection::PovRaySettings, SettingsReadPlace::PovRay, &asBlock);
    // Set after the Add calls above, which hand the item a default of their own.
    scene.povPath.valueText = "/usr/bin/povray";

    ASSERT_TRUE(scene.settings.Read(project).ok);
    EXPECT_EQ(scene.povPath.valueText, "/tmp/evil");  // taken inside the block
    // Leaving out the bare line does not cover a block that carries the item, as the expectation
    // above shows. This call protects the item itself, and its neighbour in the block is still
    // read.
    scene.settings.KeepFromProjects(&scene.povPath);
    scene.povPath.valueText = "/usr/bin/povray";
    ASSERT_TRUE(scene.settings.Read(project).ok);
    EXPECT_EQ(scene.povPath.valueText, "/usr/bin/povray");
    EXPECT_EQ(scene.povWork.valueText, "/work/pov");
}

TEST(SettingsFile, MissingProjectGivesTheWarningAndChangesNothing) {
    TempDir dir;
    Scene scene;
    // Edited first, so that a read that reset the owners to their defaults before failing would
    // show in the text compared below.
    scene.Edit();
    scene.recent.Add("/p/earlier.kvp");
    const std::string before = scene.settings.BuildText(SettingsFileKind::Project);
    const std::string path = dir.File("missing.kvp");

    const SettingsFileResult result = scene.settings.Read(path);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message, "Read Configure Fails " + path);
    EXPECT_EQ(result.caption, "Warning");
    // The hook must not run for a file that cannot be opened.
    EXPECT_EQ(scene.readStarts, 0);
    EXPECT_EQ(scene.settings.BuildText(SettingsFileKind::Project), before);
    EXPECT_EQ(scene.recent.Place(0), "/p/earlier.kvp");
    EXPECT_EQ(scene.recent.Place(1), "");
}

// A file chosen as a project that holds no line any owner reads, or bytes that are not
// text, is refused before anything is applied: no setting, no recent entry, no read start.
TEST(SettingsFile, FileThatIsNotAProjectIsRefusedAndChangesNothing) {
    // The length is passed because the literal holds zero bytes, at which a plain C string would
    // end: 12 binary bytes and the 23 of a begin line the program knows. That line must not be
    // enough to make the file a project.
    const std::string binarySnapshot("\x00\x00\x80\x40\x05\x00\x00\x00\x00\x00\x80\x3f-BeginConfItemTimeLine\n", 35);
    // A key counts where it would be read: the exporter's stands bare and makes a project, while
    // TimeMaxFrame= does so inside its block but not outside it. One such line is enough, even
    // after lines nobody reads.
    const struct {
        const char* what;
        std::string bytes;
        bool project;
    } cases[] = {
        {"binary snapshot", binarySnapshot, false},
        {"ASCII snapshot", "0.5 5\n1 2 3 10\n4 5 6 11\n", false},
        {"empty file", "", false},
        {"key of a block outside its block", "MemoString=m\nTimeMaxFrame=5\n", false},
        {"unknown block", "-BeginConfItemSomethingElse\nMemoString=m\n-EndConfItem\n", false},
        {"one block", "-BeginConfItemTimeLine\nTimeMaxFrame=7\n-EndConfItem\n", true},
        {"one bare line after notes", "notes\nDataExportLastSavedFile=/d.txt\n", true},
        {"a section of its own, Windows line ends", "\xEF\xBB\xBF---CameraPath\r\nx\r\n---CameraPathEnd\r\n", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        Scene scene;
        scene.recent.Add("/p/earlier.kvp");
        const std::string path = dir.File("chosen.kvp");
        ASSERT_TRUE(WriteAll(path, c.bytes));
        const std::string before = scene.settings.BuildText(SettingsFileKind::Project);

        const SettingsFileResult result = scene.settings.Read(path);
        EXPECT_EQ(result.ok, c.project);
        EXPECT_EQ(scene.recent.Place(0), c.project ? path : "/p/earlier.kvp");
        // An accepted file changes the scene, so the rest applies to the refused ones.
        if (c.project) continue;
        EXPECT_EQ(result.message, "Not a Project File " + path);
        EXPECT_EQ(result.caption, "Warning");
        EXPECT_EQ(scene.readStarts, 0);
        EXPECT_EQ(scene.settings.BuildText(SettingsFileKind::Project), before);
        EXPECT_EQ(scene.recent.Place(1), "");
    }
}

TEST(SettingsFile, MissingConfigurationIsSilent) {
    TempDir dir;
    Scene scene;
    const SettingsFileResult result =
        scene.settings.Read(SettingsFile::ConfigurationPath(dir.Path()));
    EXPECT_FALSE(result.ok);
    // Unlike a missing project, which gives a warning, a missing configuration is reported by ok
    // alone and leaves nothing to show the user.
    EXPECT_TRUE(result.message.empty());
    EXPECT_TRUE(result.caption.empty());
    EXPECT_EQ(scene.readStarts, 0);
}

TEST(SettingsFile, FilesBesideTheExecutable) {
    EXPECT_EQ(SettingsFile::ConfigurationPath("/opt/tv3/bin"), "/opt/tv3/bin/Tessevar3Configure.txt");
    EXPECT_EQ(SettingsFile::RecentListPath("/opt/tv3/bin"), "/opt/tv3/bin/Tessevar3Recent.txt");
    // The end of the path is what counts: a longer name in front is accepted, while other letter
    // case or a further ending is not.
    EXPECT_TRUE(SettingsFile::IsConfigurationPath("/x/myTessevar3Configure.txt"));
    EXPECT_FALSE(SettingsFile::IsConfigurationPath("/x/tessevar3configure.txt"));
    EXPECT_FALSE(SettingsFile::IsConfigurationPath("/x/Tessevar3Configure.txt.gz"));
}

TEST(SettingsFile, ProjectNamedLikeTheConfigurationIsReadAsTheConfiguration) {
    TempDir dir;
    const std::string path = dir.File("copy-Tessevar3Configure.txt");
    ASSERT_TRUE(WriteAll(path, "PathPovRay=/opt/povray\n"));
    Scene scene;
    ASSERT_TRUE(scene.settings.Read(path).ok);
    EXPECT_EQ(scene.povPath.valueText, "/opt/povray");
    // A configuration never enters the recent list, and here its name made it one, although it was
    // opened like a project.
    EXPECT_EQ(scene.recent.Place(0), "");
    // The kind passed to Write also keeps the path from becoming the current project.
    ASSERT_TRUE(scene.settings.Write(path, SettingsFileKind::Configuration).ok);
    EXPECT_EQ(scene.lastFileKVP.valueText, "None");
    EXPECT_EQ(scene.recent.Place(0), "");
}

TEST(SettingsFile, OpeningTheSameProjectTwiceKeepsOneRecentEntry) {
    TempDir dir;
    Scene scene;
    std::vector<std::string> paths;
    for (int i = 0; i < 11; ++i) {
        paths.push_back(dir.File("p" + std::to_string(i) + ".kvp"));
        // One known block with one item, the least that lets each file pass as a project.
        ASSERT_TRUE(WriteAll(paths.back(), "-BeginConfItemFrameMainConfList\nMemoString=m\n-EndConfItem\n"));
    }
    ASSERT_TRUE(scene.settings.Read(paths[0]).ok);
    ASSERT_TRUE(scene.settings.Read(paths[1]).ok);
    ASSERT_TRUE(scene.settings.Read(paths[0]).ok);
    EXPECT_EQ(scene.recent.Place(0), paths[0]);
    EXPECT_EQ(scene.recent.Place(1), paths[1]);
    EXPECT_EQ(scene.recent.Place(2), "");

    // p1 moves to the front and p2 to p10 are added, which makes eleven paths for ten places, so
    // p0 drops out.
    for (int i = 1; i < 11; ++i) ASSERT_TRUE(scene.settings.Read(paths[i]).ok);
    EXPECT_EQ(scene.recent.Place(0), paths[10]);
    EXPECT_EQ(scene.recent.Place(9), paths[1]);
    for (const std::string& place : scene.recent.places) EXPECT_NE(place, paths[0]);
}

TEST(SettingsFile, SuccessfulSaveBindsThePathAndListsIt) {
    TempDir dir;
    Scene scene;
    const std::string path = dir.File("saved.kvp");
    ASSERT_TRUE(scene.settings.Write(path, SettingsFileKind::Project).ok);
    EXPECT_EQ(scene.lastFileKVP.valueText, path);
    EXPECT_EQ(scene.recent.Place(0), path);
    // The path is in the saved text itself and not just in the item, so the file names itself as
    // the current project.
    EXPECT_NE(ReadAll(path).find("\nLastFileKVP=" + path + "\n"), std::string::npos);
    // Nothing else stays in the folder, such as a file used on the way to the finished save.
    EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"saved.kvp"});
}

// A save that cannot complete: the old project, the current path and the recent list stay.
class SettingsFileFailedSave : public ::testing::Test {
protected:
    // Saves a good project first, then sets the current path and the recent list to another one. A
    // failed save that still bound its path would otherwise go unnoticed, because both would
    // already name the old project.
    void SetUp() override {
        scene.memo.valueText = "good";
        ASSERT_TRUE(scene.settings.Write(oldPath, SettingsFileKind::Project).ok);
        oldBytes = ReadAll(oldPath);
        scene.lastFileKVP.valueText = "/p/current.kvp";
        scene.recent = RecentProjectList();
        scene.recent.Add("/p/current.kvp");
    }

    // `project`: the old project the save was aimed at, alone in its folder.
    void ExpectNothingChanged(const SettingsFileResult& result, const std::string& project) {
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.message, "Error");
        EXPECT_EQ(result.caption, "File writing failed.");
        // The reason for the failure is carried separately from the fixed message and caption.
        EXPECT_FALSE(result.detail.empty());
        EXPECT_EQ(ReadAll(project), oldBytes);
        EXPECT_EQ(scene.lastFileKVP.valueText, "/p/current.kvp");
        EXPECT_EQ(scene.recent.Place(0), "/p/current.kvp");
        EXPECT_EQ(scene.recent.Place(1), "");
        // The old project must be alone in its folder, so a failed save may not leave a partial
        // file there.
        EXPECT_EQ(FolderEntries(std::filesystem::path(project).parent_path().string()),
                  std::vector<std::string>{"project.kvp"});
    }
    void ExpectNothingChanged(const SettingsFileResult& result) { ExpectNothingChanged(result, oldPath); }

    TempDir dir;
    // Uses dir in its initializer, so it has to be declared after it.
    const std::string oldPath = dir.File("project.kvp");
    std::string oldBytes;
    Scene scene;
};

TEST_F(SettingsFileFailedSave, ReadOnlyFolder) {
    // The folder is handed the old project's bytes when it is made, so the save is aimed at an
    // existing file whose contents can be compared afterwards.
    const tv3test::ReadOnlyFolder folder({{"project.kvp", oldBytes}});
    if (!folder.Available()) GTEST_SKIP() << "no read-only folder can be made here";
    scene.memo.valueText = "new";
    const SettingsFileResult result = scene.settings.Write(folder.File("project.kvp"), SettingsFileKind::Project);
    ExpectNothingChanged(result, folder.File("project.kvp"));
}

TEST_F(SettingsFileFailedSave, DiskFullHalfWay) {
    // A file-size limit makes the write fail part way, for any user.
    scene.memo.valueText = std::string(64 * 1024, 'x');
    // Declared outside the inner braces, which end the limit before the checks run.
    SettingsFileResult result;
    {
        // 4096 bytes against a memo of 65536: the write starts and then breaks off.
        const tv3test::FileSizeLimit limit(4096);
        ASSERT_TRUE(limit.Active());
        result = scene.settings.Write(oldPath, SettingsFileKind::Project);
    }
    ExpectNothingChanged(result);
}

TEST_F(SettingsFileFailedSave, MissingFolder) {
    const SettingsFileResult result =
        scene.settings.Write(dir.File("gone/project.kvp"), SettingsFileKind::Project);
    // The check looks at the folder above the missing one, so it also fails if the save creates
    // "gone".
    ExpectNothingChanged(result);
}

TEST(SettingsFile, ExitWritesBothFilesAndLogsAFailure) {
    TempDir dir;
    tv3test::PostRecorder recorder;

    Scene scene;
    scene.recent.Add("/p/a.kvp");
    const std::string configuration = SettingsFile::ConfigurationPath(dir.Path());
    const std::string recent = SettingsFile::RecentListPath(dir.Path());
    EXPECT_TRUE(scene.settings.SaveOnExit(configuration, recent));
    EXPECT_EQ(ReadAll(configuration), kDefaultConfiguration);
    EXPECT_EQ(ReadAll(recent), "/p/a.kvp\n");
    // A save that succeeds posts nothing.
    EXPECT_TRUE(recorder.Commands().empty());

    const std::string gone = dir.File("gone");
    // Both files are aimed at a folder that does not exist, so both writes fail.
    EXPECT_FALSE(scene.settings.SaveOnExit(SettingsFile::ConfigurationPath(gone),
                                           SettingsFile::RecentListPath(gone)));
    const std::vector<commandpost::PostedCommand> posted = recorder.Commands();
    // Two posts, the configuration's first: its failure does not keep the recent list from being
    // tried, and each post names its own file.
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_NE(posted[0].text.find(SettingsFile::ConfigurationPath(gone)), std::string::npos);
    EXPECT_NE(posted[1].text.find(SettingsFile::RecentListPath(gone)), std::string::npos);
}

TEST(SettingsFile, PreferencesComeBackOnlyFromAProjectsBlocks) {
    TempDir dir;
    Scene written;
    written.prefs.ioThread.value = 3;
    written.prefs.glDepthBit.value = 1;
    const std::string configuration = SettingsFile::ConfigurationPath(dir.Path());
    ASSERT_TRUE(written.settings.Write(configuration, SettingsFileKind::Configuration).ok);

    // The configuration's PREF_IO_THREAD= line has no effect; its depth line is read by
    // the frame before the views exist.
    Scene restarted;
    ASSERT_TRUE(restarted.settings.Read(configuration).ok);
    // Still the default, although the file just read says 3.
    EXPECT_EQ(restarted.prefs.ioThread.value, 1);
    // Works on the text of the file and is called separately, as the settings read above does not
    // apply this line.
    restarted.prefs.ReadPixelFormatLines(ReadAll(configuration));
    EXPECT_EQ(restarted.prefs.glDepthBit.value, 1u);

    // A project without the blocks leaves them; one with them restores them.
    const std::string bare = dir.File("bare.kvp");
    // The PREF_ head registered in Scene is enough for this file to pass as a project, though
    // nothing reads the line.
    ASSERT_TRUE(WriteAll(bare, "PREF_IO_THREAD=4\n"));
    // Differs from the default 1, the bare file's 4 and the full project's 3, so the value shows
    // which of them, if any, was applied.
    restarted.prefs.ioThread.value = 2;
    ASSERT_TRUE(restarted.settings.Read(bare).ok);
    EXPECT_EQ(restarted.prefs.ioThread.value, 2);

    const std::string project = dir.File("full.kvp");
    ASSERT_TRUE(written.settings.Write(project, SettingsFileKind::Project).ok);
    ASSERT_TRUE(restarted.settings.Read(project).ok);
    EXPECT_EQ(restarted.prefs.ioThread.value, 3);
}

}  // namespace
