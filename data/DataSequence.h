#pragma once
// One loaded file sequence: 10000 snapshot slots, the numbered file-name pattern that names
// their files, and the orchestration of a load: the header pass, the reader thread, the
// interpolation towards the next snapshot, the waits for them and the unloading of
// snapshots the cache gives up.
//
// Every operation here runs on the GUI thread. The reader threads and the interpolator are
// reached through DataSequenceServices, which their owners install; a missing service means
// "nothing of that kind runs" (a load without a reader service starts nothing).
#include <atomic>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "core/ConfItem.h"
#include "core/FileSequence.h"
#include "data/SnapSlot.h"

class DataLoader_cls;
class PeriodicBoundary_cls;
class ThreadInterpolator_cls;
struct LoaderWorkingSettings;
struct SequenceDrawCall;

// 1 while the GUI thread waits for the interpolator; the views do not paint meanwhile.
extern std::atomic<std::uint8_t> WaitingForInterpolation;
// 1 while the GUI thread waits for a reader; the views do not paint meanwhile.
extern std::atomic<std::uint8_t> GbGLLockForLoadingData;

// How a sequence reaches the reader threads, the interpolator and the render attributes.
struct DataSequenceServices {
    // The settings a load works from (the loader's working copy); null gives the defaults
    // of a simple binary load.
    const LoaderWorkingSettings* working = nullptr;

    // True when a reader entry is idle.
    std::function<bool()> hasIdleReader;
    // Frees the entries of finished readers (a wait for an idle entry must make them idle).
    std::function<void()> reapReaders;
    // Runs a reader on the slot's file (it fills every slot of SameFileSlots and sets
    // Loaded on them). False when none could be started.
    std::function<bool(SnapSlot_cls& slot, const std::string& name)> startReader;
    // Header of a file by data format: sets the snapshot's Count and CountInFile (checked
    // against the file's size) and, when the file carries one, the slot's Time; for HDF5
    // every slot of SameFileSlots. False, after one log line saying why, when the file
    // cannot be read or is malformed.
    std::function<bool(SnapSlot_cls& slot, const std::string& name, std::int32_t dataType)> readHeader;
    // Number of snapshot groups in an HDF5 file; 0, after one log line saying why, when
    // they cannot be listed.
    std::function<std::int32_t(const std::string& firstFile)> hdf5GroupCount;
    // Shows the problems met reading a file the user chose (one text, a line each) where
    // the user sees them without opening the Log. Any thread.
    std::function<void(const std::string& text)> reportToUser;

    // True while an interpolator runs.
    std::function<bool()> interpolatorRunning;
    // Returns once the running interpolator has finished (and releases it).
    std::function<void()> waitForInterpolator;
    // Starts the interpolation from a's snapshot towards b's (a == b: stand still); sets
    // a.Interpolated when done. False when nothing was started.
    std::function<bool(SnapSlot_cls& a, SnapSlot_cls& b, float dt, std::uint32_t pairingMode)> startInterpolation;

    // Whether the render attributes need interpolation data even at fraction 0.
    std::function<bool()> needsInterpolationData;
    // The text of the four render attributes, and a line offered to them (with the
    // stream, for the blocks and groups that start at the line).
    std::function<std::string()> renderAttributesText;
    std::function<void(std::istream& in, const std::string& line)> renderAttributesFromText;
    // Draws the current snapshot's particles for one pass (the renderer's drawer with the
    // four render attributes); installed with the views.
    std::function<void(const SequenceDrawCall& call)> drawParticles;
};

// The particle drawer of a sequence as the sequence sees it. The drawer belongs to the
// renderer, above this folder; its frames borrow the snapshots' arrays and its next-frame
// worker reads a snapshot, so the sequence asks it to let go before it frees snapshots.
class SequenceDrawer {
public:
    virtual ~SequenceDrawer() = default;
    // Returns once no next-frame worker runs (a finished one is forgotten).
    virtual void WaitForWorker() = 0;
    // Waits as above, then releases the displayed frame and the next frame.
    virtual void ReleaseFrames() = 0;
    // Waits as above, then releases those of the two frames that borrow the snapshot's
    // arrays, before they are freed or handed to another snapshot.
    virtual void ReleaseFramesOf(const SnapData_cls& snapshot) = 0;
    // The view's depth-sort pose (eye position and viewing direction) and the facing
    // direction and up vector billboards are turned by.
    virtual void SetSortView(const float eye[3], const float direction[3], const float facing[3],
                             const float up[3]) = 0;
};

// The viewing frame of an eye for the depth sort of a particle pass: the direction from
// the eye towards the origin and an up vector at right angles to it. An eye at the origin
// looks down -z, and an eye on the z axis takes +y as its up, so both stay finite.
struct SortViewFrame {
    float direction[3];
    float up[3];
};
SortViewFrame EyeSortViewFrame(const float eye[3]);

// One particle pass of a view: what the sequence's Draw receives and hands on to the
// renderer's drawing (DataSequenceServices::drawParticles).
struct SequenceDrawCall {
    std::int32_t face = 0;      // cube face, 0 for a plain view
    std::int32_t sample = 0;    // ensemble sample
    bool copyRepeat = false;    // a second or later copy of the Copy filter
    std::int32_t dataFrame = 0; // snapshot index (clamped by Draw)
    std::int32_t lightCount = 0;
    float lightPosition[4] = {0, 0, 0, 1};
    float lightDirection[4] = {0, 0, 0, 0};
    bool shadowPass = false;
    bool planar = true;         // a non-planar view faces billboards from its eye frame
    // The view: projection kind (1 Orthographic), vertical angle in degrees, and its size.
    std::int32_t projectionType = 0;
    float viewAngle = 35.0f;
    float viewWidth = 1.0f;
    float viewHeight = 1.0f;
    // Filled by Draw: width / height (1 when the height is 0), and for a non-planar pass the
    // viewing frame of the sort eye.
    float viewAspect = 1.0f;
    bool eyeFrameSet = false;
    SortViewFrame eyeFrame{{0.0f, 0.0f, -1.0f}, {0.0f, 0.0f, 1.0f}};
};

// The arguments a sequence is opened with (loader items and the time line's frame count).
struct SequenceOpenSettings {
    bool asSequence = true;
    std::int32_t start = 0;
    std::int32_t step = 1;
    std::int32_t max = -1;
    std::string indexScript;
    std::int32_t frameCount = 1;
    // The folder of the project being read: a relative data name that names no file from
    // the current folder is looked for there (a project opened from another folder).
    std::string projectFolder;
};

// How the snapshots of a load move towards their successors (SnapInterpolationKind) by
// the loader's "InterpolateType=" (SnapInterpolateType, as the snapshot keeps it), the
// data format, whether the format's items hold accelerations or jerks, whether the files
// are read as a sequence and whether positions come from an external file.
std::int32_t SnapInterpolationKindOf(std::uint32_t interpolateType, std::int32_t dataType, bool motionCodes,
                                    bool readAsSequence, bool externalPositions);

class DataSequence_cls {
public:
    static constexpr std::int32_t kSlotCount = 10000;

    explicit DataSequence_cls(std::int32_t sequenceNumber);
    // Waits for the readers and the interpolator, then frees every snapshot.
    ~DataSequence_cls();
    DataSequence_cls(const DataSequence_cls&) = delete;
    DataSequence_cls& operator=(const DataSequence_cls&) = delete;

    // Assigns the files of the pattern to the slots; returns SnapshotsPerFile.
    std::int32_t OpenFiles(const std::string& path, bool asSequence, std::int32_t start, std::int32_t step,
                           std::int32_t max, const std::string& indexScript, std::int32_t frameCount);
    void AssignFiles(const std::string& indexScript);
    // False (nothing assigned) when the groups of the first file cannot be listed.
    bool AssignHDF5Groups(const std::string& indexScript);

    // Requests the snapshot of an index and what its display needs.
    void PrepareSnap(std::int32_t index, double fraction, bool playing, bool wait);
    // index -2: every slot (and with clear the pattern); otherwise that slot only.
    void ResetSlots(std::int32_t index, bool clear);
    // The file of the slot was chosen by the user: its read starts now, whatever frame the
    // views show, and the problems it meets also go to services.reportToUser, in one text
    // when the read is over. Later reads of the slot report as any other does.
    void ReadChosenFile(std::int32_t index);
    // Unloads the one snapshot the cache can best spare; false when there is none.
    bool FreeOneSnapshot(std::int32_t currentIndex, std::int32_t step);
    // Unloads every loaded snapshot j (with its file's other snapshots) whose j mod step
    // is above 1, keeping the current one and its successor.
    void DropSkippedSnapshots(std::int32_t currentIndex, std::int32_t step);
    // Bytes of every snapshot array that exists now, the kept arrays included.
    std::int64_t MemoryInUseBytes() const;
    // Frees the arrays kept from the last unloaded snapshot; false when none were kept.
    bool FreeSpareArrays();
    bool IsSnapReady(std::int32_t index, double fraction, bool playing);
    // Returns once no reader fills a slot of this sequence and no interpolator runs.
    void WaitForLoaders();

    // Connects the sequence to the reader slot table, the headers of the simple binary and
    // ASCII formats, the PDC and HDF5 headers and groups through the loader's readers (a
    // format whose reader is not connected loads empty) and its own interpolator.
    // `ioThreads` gives PREF_IO_THREAD=.
    void UseStandardServices(DataLoader_cls& loader, std::function<int()> ioThreads,
                             const PeriodicBoundary_cls* periodic);

    // The load steps of one slot.
    void BeginLoad(SnapSlot_cls& slot, bool waitForReaderEntry);
    void LoadFile(SnapSlot_cls& slot, const std::string& fileName);
    // Nothing when no interpolator runs or the slot's pending state differs from expected.
    void WaitForInterpolation(SnapSlot_cls& slot, bool expectedPending);

    // "DataSequence<n>=<n>\n", the pattern and the render attributes' text.
    std::string ToText() const;
    // Takes the sequence line (and the pattern line after it) when the line holds the key;
    // every line is offered to the render attributes. True when the key was found.
    bool FromText(std::istream& in, const std::string& line, const SequenceOpenSettings& open);

    // Hands the view's sort pose, billboard facing direction and up vector to the drawer.
    void SetSortView(const float eye[3], const float direction[3], const float facing[3], const float up[3]);
    // One particle pass: clamps the index, completes the call (aspect, the eye frame of a
    // non-planar pass) and draws when the snapshot has particles.
    void Draw(const SequenceDrawCall& call);

    // The index clamped to the snapshots (0..count-1; 0..9999 while there are none).
    std::int32_t ClampIndex(std::int32_t index) const;
    std::int32_t SnapshotCount() const;
    std::int32_t FileCount() const { return fileCount_; }
    // True when the slot's header could not be read (its snapshot is empty).
    bool HeaderFailed(std::int32_t index) const;

    SnapSlot_cls& Slot(std::int32_t index) { return *slots_[static_cast<std::size_t>(ClampIndex(index))]; }

    DataSequenceServices services;
    std::int32_t SequenceNumber = 0;
    // The particle drawer, made by the renderer beside the sequence's render attributes;
    // freed first by the destructor, which waits for its worker.
    std::unique_ptr<SequenceDrawer> drawer;
    FileSequence_cls Files;
    std::int32_t SnapshotsPerFile = 1;
    ConfItemSTR_cls SequenceItem;

private:
    bool NeedsInterpolation(double fraction, bool playing) const;
    bool InterpolatorRunning() const;
    void StartInterpolation(SnapSlot_cls& a, SnapSlot_cls& b, bool wait);
    // The header pass of the slot's file (every slot of SameFileSlots): counts and times,
    // or empty snapshots and a log line when it fails. False when it failed.
    bool ReadFileHeader(SnapSlot_cls& slot, const std::string& name, bool emptyFile);
    // The loader's settings (interpolation, pairing, which arrays exist) onto the
    // snapshots of the slot's file.
    void ApplyLoadSettings(SnapSlot_cls& slot) const;
    // Unloads the slot and the other snapshots of its file, once no thread uses them.
    void Unload(SnapSlot_cls& slot);
    // Lets the drawer's worker finish and its frames go where they borrow these snapshots.
    void ReleaseFramesOf(const std::vector<SnapSlot_cls*>& group);
    // The installed interpolator wait, with WaitingForInterpolation raised meanwhile.
    void WaitForRunningInterpolator();
    // The installed reader wait, with the paint lock held while it waits.
    void WaitForSlotReader(SnapSlot_cls& slot);
    // Marks the slots of a file whose read never starts as loaded and empty.
    void MarkLoadedEmpty(SnapSlot_cls& slot);

    std::vector<std::unique_ptr<SnapSlot_cls>> slots_;
    float sortEye_[3] = {0.0f, 0.0f, 0.0f};
    // Bytes allocated by the header pass, per slot; the reader may resize later, so a
    // loaded slot is measured from its arrays instead.
    std::vector<std::int64_t> headerBytes_;
    std::vector<std::uint8_t> headerFailed_;
    // The arrays of the last snapshot the cache unloaded, kept for the next load of the
    // same shape (fresh memory is slow to write the first time); counted in the memory in
    // use, and the first thing the budget's trimming frees.
    SnapData_cls spareArrays_;
    std::int32_t fileCount_ = 0;
    // The interpolator started by the standard services; at most one runs.
    std::unique_ptr<ThreadInterpolator_cls> runningInterpolator_;
    std::atomic<std::uint8_t> interpolatorDone_{0};
};
