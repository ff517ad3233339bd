#pragma once
// The one way particle data is opened and closed, without a display: the loader settings,
// the PDC and HDF5 readers whose blocks travel with them, the external position file, the
// periodic boundary and the snapshot store, made and connected to each other and to the
// reader threads in one place; the undoable load, its open and close steps, and the
// settings a frame build reads. The application owns one and only connects it to its
// windows (hooks) and its time line.
//
// GUI thread, like the store it drives; reader threads only read what a load handed them.
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>

#include "data/SnapFrame.h"

class DataLoader_cls;
class DataSequenceList_cls;
class DataSequence_cls;
class ExternalPositionFile_cls;
class HDF5Reader_cls;
class PDCReader_cls;
class PeriodicBoundary_cls;
class TimeLine_cls;
struct SequenceOpenSettings;

class DataLoadEntry {
public:
    // The snapshot slots hold this many files; a longer sequence is cut to kCutFileCount.
    static constexpr int kSlotFileLimit = 10000;
    static constexpr int kCutFileCount = 8000;

    // Everything made and connected; the store's cache budget is `memoryBudgetMB`.
    explicit DataLoadEntry(std::int32_t memoryBudgetMB);
    // Waits for the readers before anything they read goes.
    ~DataLoadEntry();
    DataLoadEntry(const DataLoadEntry&) = delete;
    DataLoadEntry& operator=(const DataLoadEntry&) = delete;

    // What the entry asks of the rest of the program, read when needed; each may be empty.
    struct Hooks {
        std::function<int()> ioThreads;              // PREF_IO_THREAD= (1 when empty)
        std::function<std::uint32_t()> classify;     // "Classify=" of the draw options (1)
        std::function<std::uint32_t()> downsizeType; // PREF_DOWNSIZE_TYPE= (0)
        // The file-count warning box, untranslated; without it the text goes to the log.
        std::function<void(const std::string& text, const std::string& caption)> warn;
        // Shows the problems met reading the first file of data the user loaded (one text,
        // a line each), from any thread; without it they are only in the Log. The later
        // files' problems go to the Log and the status line alone.
        std::function<void(const std::string& text)> showReadProblems;
    };
    Hooks hooks;

    // The scene length follows the files opened and the loader's scripts get a frame's
    // normalised time from it; null: neither.
    void UseTimeLine(TimeLine_cls* timeLine);

    // Undoable as one block: close what is open, then open `path` and start reading it,
    // whatever frame the time line shows; that read reports its problems to
    // showReadProblems.
    void LoadParticleData(const std::string& path);
    // Opens without an undo step: sequence settings from the loader, the file-count guard,
    // the scene length, a redraw.
    void OpenDataFile(const std::string& path);
    // The close step: waits for the readers, empties every slot, releases the shown frame.
    void CloseParticleData();
    // Readers and the interpolator of the current data finished (they are not stopped).
    void WaitForDataThreads();
    // The pattern text of the current data sequence: the path opened last, empty when none.
    std::string CurrentDataPattern() const;

    DataSequence_cls& Sequence();
    // A line of the project's data sequence section, read with the loader's sequence
    // settings (a pattern line opens its files as a load would); true when it was the
    // section's own line. The render attributes are offered every line. A relative data
    // name not found from the current folder is looked for in `projectFolder`.
    bool ReadSequenceLine(std::istream& in, const std::string& line, const std::string& projectFolder = "");
    // What a frame build of the current data reads besides the snapshot and attributes.
    FrameSettings CurrentFrameSettings() const;

    std::unique_ptr<PDCReader_cls> pdcReader;
    std::unique_ptr<HDF5Reader_cls> hdf5Reader;
    std::unique_ptr<DataLoader_cls> loader;
    std::unique_ptr<ExternalPositionFile_cls> externalPositions;
    std::unique_ptr<PeriodicBoundary_cls> periodicBoundary;
    std::unique_ptr<DataSequenceList_cls> sequences;

private:
    // The sequence settings of the loader and the time line's frame count.
    SequenceOpenSettings OpenSettings() const;

    TimeLine_cls* timeLine_ = nullptr;
};
