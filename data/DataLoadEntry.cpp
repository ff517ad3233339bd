/*
 * Builds the particle loading objects, wires them together and drives a load from a path to an
 * open file sequence. A user's load goes through the command stack, whose steps come back to
 * OpenDataFile or CloseParticleData, so undo and redo take the same route as the first run.
 * Opening reads the live loader settings, guards the file count and fits the scene length.
 * Closing, and destroying the entry, first wait for the reader threads, which still use the
 * objects made here.
 */
#include "data/DataLoadEntry.h"

#include <algorithm>
#include <climits>

#include "core/CommandItem.h"
#include "core/CommandPost.h"
#include "core/MainMenuId.h"
#include "data/CommandLoadData.h"
#include "data/DataLoader.h"
#include "data/DataSequence.h"
#include "data/DataSequenceList.h"
#include "data/ExternalPositionFile.h"
#include "data/HDF5Reader.h"
#include "data/PDCReader.h"
#include "data/PeriodicBoundary.h"
#include "data/ThreadFileReader.h"
#include "params/TimeLine.h"

DataLoadEntry::DataLoadEntry(std::int32_t memoryBudgetMB)
    : pdcReader(std::make_unique<PDCReader_cls>()),
      hdf5Reader(std::make_unique<HDF5Reader_cls>()),
      loader(std::make_unique<DataLoader_cls>()),
      externalPositions(std::make_unique<ExternalPositionFile_cls>()),
      periodicBoundary(std::make_unique<PeriodicBoundary_cls>()),
      sequences(std::make_unique<DataSequenceList_cls>(memoryBudgetMB)) {
    // The loader keeps plain pointers to both readers and its hooks capture this entry, so the
    // readers must outlive the loader and the entry must stay at one address.
    loader->ConnectReaders(pdcReader.get(), hdf5Reader.get());
    loader->hooks.waitForReaders = [this] { WaitForDataThreads(); };
    loader->hooks.loadParticleData = [this](const std::string& path) { LoadParticleData(path); };
    periodicBoundary->InitConfig();
    // The reader slots in use are read when a load starts: the preference may change.
    Sequence().UseStandardServices(
        *loader, [this] { return hooks.ioThreads ? hooks.ioThreads() : 1; }, periodicBoundary.get());
    Sequence().services.reportToUser = [this](const std::string& text) {
        if (hooks.showReadProblems) hooks.showReadProblems(text);
    };
}

// The order follows who points at whom: the sequence was given the loader and the periodic
// boundary, and the loader was given the two readers, so each user goes before what it uses.
DataLoadEntry::~DataLoadEntry() {
    WaitForDataThreads();
    sequences.reset();
    periodicBoundary.reset();
    loader.reset();
    if (externalPositions) externalPositions->Clear();
    externalPositions.reset();
    pdcReader.reset();
    hdf5Reader.reset();
}

void DataLoadEntry::UseTimeLine(TimeLine_cls* timeLine) {
    timeLine_ = timeLine;
    if (!timeLine) {
        loader->hooks.normalizedTimeOfFrame = nullptr;
        return;
    }
    // The time line is captured as a plain pointer: call UseTimeLine with null before it is
    // destroyed.
    loader->hooks.normalizedTimeOfFrame = [timeLine](int frame) { return timeLine->GetNormalizedTime(frame, 0, 0); };
}

DataSequence_cls& DataLoadEntry::Sequence() { return *sequences->Current(); }

void DataLoadEntry::WaitForDataThreads() {
    WaitForLoaderThreads();
    if (sequences && sequences->Current()) sequences->Current()->WaitForLoaders();
}

std::string DataLoadEntry::CurrentDataPattern() const {
    if (!sequences || !sequences->sequence) return std::string();
    return sequences->sequence->Files.Pattern();
}

// Two commands, each pushed and then run. The first closes, with reopening the present pattern as
// its undo; the second opens, with closing as its undo. The pattern has to be taken before the
// first RedoCommand, because closing forgets it.
void DataLoadEntry::LoadParticleData(const std::string& path) {
    const ScopedComBlock block("");
    PushCommand(std::make_unique<CommandLoadData_cls>(this, ""),
                std::make_unique<CommandLoadData_cls>(this, CurrentDataPattern()));
    RedoCommand();
    PushCommand(std::make_unique<CommandLoadData_cls>(this, path), std::make_unique<CommandLoadData_cls>(this, ""));
    RedoCommand();
    // The picked file is the sequence's first: read now, so its problems come while the
    // user waits for them, even when the views show a later frame.
    if (path != "EmptyFile") Sequence().ReadChosenFile(0);
}

void DataLoadEntry::CloseParticleData() {
    // Readers write into the slots emptied below, so they have to finish first.
    WaitForDataThreads();
    // Clearing also forgets the pattern, so a later load's undo closes rather than
    // reopening data that was closed before it.
    Sequence().ResetSlots(-2, true);
    if (SnapFrame_cls* shown = CurrentSnapFrame.load()) SnapFrame_cls::Release(shown);
}

SequenceOpenSettings DataLoadEntry::OpenSettings() const {
    const DataLoader_cls& settings = *loader;
    SequenceOpenSettings open;
    open.asSequence = settings.ReadAsSequence.value == 1;
    open.start = settings.LoaderSequenceInit.value;
    open.step = settings.LoaderSequenceInterval.value;
    open.max = settings.LoaderSequenceMax.value;
    // The script text is handed on only for sequence type 1; otherwise indexScript keeps its
    // initial value.
    if (settings.LoaderSequenceType.value == 1) open.indexScript = settings.LoaderSequenceScript.valueText;
    // The scene length is held below the int range wherever it is set; this sum stays in
    // range even for a value set behind the time line's back.
    open.frameCount = timeLine_ ? static_cast<int>(std::min<long long>(timeLine_->SceneLength() + 1LL, INT_MAX)) : 1;
    return open;
}

bool DataLoadEntry::ReadSequenceLine(std::istream& in, const std::string& line, const std::string& projectFolder) {
    SequenceOpenSettings open = OpenSettings();
    open.projectFolder = projectFolder;
    return Sequence().FromText(in, line, open);
}

void DataLoadEntry::OpenDataFile(const std::string& path) {
    DataSequence_cls& sequence = Sequence();
    // The external position file belongs to the data being replaced.
    externalPositions->Clear();
    const DataLoader_cls& settings = *loader;
    const SequenceOpenSettings open = OpenSettings();
    const bool asSequence = open.asSequence;
    const std::string& script = open.indexScript;
    const int frames = open.frameCount;
    const int snapshotsPerFile = sequence.OpenFiles(path, asSequence, open.start, open.step, open.max, script, frames);

    // The sequence keeps at most as many files as it has slots; the guard needs the count
    // before that cut.
    int fileCount = sequence.FileCount();
    // For a sequence the count is the configured maximum, or with -1 the files the pattern found.
    // A maximum of 0 gives last index 0 through the clamp below.
    if (asSequence && path != "EmptyFile") {
        fileCount =
            settings.LoaderSequenceMax.value != -1 ? settings.LoaderSequenceMax.value : sequence.Files.FileCount();
    }
    int lastIndex = std::max(0, fileCount - 1);
    // The test is on the last index, so 10000 files (last index 9999) pass and 10001 are cut. The
    // sequence is then opened again with 8000 as its maximum, and the last index becomes 7999.
    if (lastIndex >= kSlotFileLimit) {
        const std::string text = "Max file sequence number is 8000";
        if (hooks.warn) {
            hooks.warn(text, "Warning");
        } else {
            commandpost::PostLog(text);
        }
        sequence.OpenFiles(path, asSequence, settings.LoaderSequenceInit.value, settings.LoaderSequenceInterval.value,
                           kCutFileCount, script, frames);
        lastIndex = kCutFileCount - 1;
    }

    // With time remapping on, the scene length is left as it is. Otherwise it is snapshots per
    // file times the last index: 11 files of one snapshot give 10. A single file would give 0, so
    // it gets its own snapshot count, or 100 when it holds just one. The product is taken in 64
    // bits and capped before the cast.
    if (timeLine_ && !timeLine_->TimeUseTimeRemap.value) {
        long long length = static_cast<long long>(snapshotsPerFile) * lastIndex;
        if (length == 0) length = snapshotsPerFile == 1 ? 100 : snapshotsPerFile;
        timeLine_->SetSceneLength(static_cast<int>(std::min<long long>(length, TimeLine_cls::kMaxSceneLength)));
    }
    commandpost::Post(ID_REDRAW_VIEWS);
}

FrameSettings DataLoadEntry::CurrentFrameSettings() const {
    FrameSettings settings;
    settings.classify = hooks.classify ? hooks.classify() : 1;
    settings.downsizeType = hooks.downsizeType ? hooks.downsizeType() : 0;
    // Taken from the working copy, so a data type changed in the settings after the load does not
    // alter how the loaded data is built.
    settings.dataType = loader->Working.DataType;
    settings.external = externalPositions.get();
    settings.loader = loader.get();
    return settings;
}
