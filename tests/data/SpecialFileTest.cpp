// A named pipe or a folder where a file belongs (a snapshot of each format, a grammar, a
// project, an external position file): refused at once, with what a missing file gives.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <vector>

#include "core/SettingsFile.h"
#include "data/BinarySnapReader.h"
#include "data/DataLoader.h"
#include "data/ExternalPositionFile.h"
#include "data/GrammerBase.h"
#include "data/PDCReader.h"
#include "data/ThreadAsciiReader.h"
#include "tests/data/SequenceLoad.h"
#include "tests/support/PostRecorder.h"
#include "tests/support/ProcessState.h"
#include "tests/support/TestSupport.h"

namespace {

// What a read gave: its result and its log lines, with the path written as "<path>".
std::string Outcome(const std::string& path, const std::string& result, const std::vector<std::string>& lines) {
    std::string text = result;
    for (const std::string& line : lines) text += "\n" + line;
    for (std::size_t at = text.find(path); at != std::string::npos; at = text.find(path, at)) {
        text.replace(at, path.size(), "<path>");
    }
    return text;
}

std::string Flag(bool value) { return value ? "true" : "false"; }

// Readers of a path, each giving its outcome.
struct Reader {
    const char* what;
    std::function<std::string(const std::string& path)> read;
};

std::vector<Reader> Readers() {
    auto sequence = [](std::int32_t format) {
        return [format](const std::string& path) {
            loadtest::SequenceLoad load;
            load.loader.ReadAsSequence.value = 0;
            load.loader.SetHeadCodes({GRAMMAR_HEAD_NUMBER});
            load.loader.SetBodyCodes({GRAMMAR_ITEM_POSITION});
            load.Open(path, format, SNAP_INTERPOLATE_LINEAR);
            return std::to_string(load.sequence.SnapshotCount()) + " " + std::to_string(load.Snapshot(0).Count);
        };
    };
    return {
        {"binary snapshot opened", sequence(DATA_FORMAT_SIMPLE_BINARY)},
        {"ASCII snapshot opened", sequence(DATA_FORMAT_SIMPLE_ASCII)},
        {"PDC snapshot opened", sequence(DATA_FORMAT_MAYA_PDC)},
        {"binary header",
         [](const std::string& path) {
             GrammarLayout layout;
             layout.HeadCodes = {GRAMMAR_HEAD_NUMBER};
             layout.BodyCodes = {GRAMMAR_ITEM_POSITION};
             return Flag(ReadBinaryHeader(path, layout).Opened);
         }},
        {"ASCII header",
         [](const std::string& path) {
             GrammarLayout layout;
             layout.BodyCodes = {GRAMMAR_ITEM_POSITION};
             return Flag(ReadAsciiHeader(path, layout, 0).Opened);
         }},
        {"PDC header and read",
         [](const std::string& path) {
             PDCReader_cls reader;
             SnapData_cls snap;
             snap.Allocate(1);
             const bool header = reader.ReadFileHeader(path);
             return Flag(header) + " " + reader.Messages + " " + Flag(ReadPDCSnapshot(reader, path, *snap.View, 1));
         }},
        {"grammar file",
         [](const std::string& path) {
             DataLoader_cls loader;
             return Flag(loader.ReadGrammarFile(path));
         }},
        {"project",
         [](const std::string& path) {
             SettingsFile settings;
             std::string text;
             const SettingsFileResult result = settings.Load(path, text);
             return Flag(result.ok) + " " + result.message + " " + result.caption + " " + result.detail;
         }},
        {"external positions, binary",
         [](const std::string& path) {
             ExternalPositionFile_cls positions;
             positions.ConstantPosFile.valueText = path;
             return Flag(positions.Load(DATA_FORMAT_SIMPLE_BINARY, LoaderAdjustSettings{})) + " " +
                    std::to_string(positions.positionCount);
         }},
        {"external positions, text",
         [](const std::string& path) {
             ExternalPositionFile_cls positions;
             positions.ConstantPosFile.valueText = path;
             return Flag(positions.Load(DATA_FORMAT_SIMPLE_ASCII, LoaderAdjustSettings{})) + " " +
                    std::to_string(positions.positionCount);
         }},
    };
}

// Runs the read, failing when it has not ended within ten seconds (a read stuck on the pipe
// never ends; a sanitized build on a loaded machine can take over a second to get there);
// the stuck read is let go by a writer, so the test ends either way.
std::string ReadWithin(const Reader& reader, const std::string& path, const std::string& fifo) {
    tv3test::PostRecorder log;
    std::future<std::string> result = std::async(std::launch::async, reader.read, path);
    if (result.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        ADD_FAILURE() << reader.what << " still waits on " << path << " after ten seconds";
        const int writer = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
        result.wait();
        if (writer >= 0) ::close(writer);
    }
    return Outcome(path, result.get(), log.LogLines());
}

// Opening a snapshot is an undo step.
class SpecialFile : public tv3test::ProcessStateTest {};

TEST_F(SpecialFile, AFifoOrAFolderGivesWhatAMissingFileGivesAtOnce) {
    tv3test::TempDir dir;
    for (const Reader& reader : Readers()) {
        SCOPED_TRACE(reader.what);
        const std::string fifo = dir.File("pipe.dat"), folder = dir.File("folder.dat");
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
        const std::string missing = ReadWithin(reader, dir.File("missing.dat"), fifo);
        EXPECT_EQ(ReadWithin(reader, fifo, fifo), missing) << "FIFO";
        EXPECT_EQ(ReadWithin(reader, folder, fifo), missing) << "folder";
        ::unlink(fifo.c_str());
        ::rmdir(folder.c_str());
    }
}

}  // namespace
