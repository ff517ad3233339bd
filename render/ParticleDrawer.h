#pragma once
// The particle drawer of a data sequence, its display-free half: the frame every draw path
// reads (DisplayedFrame) made once per paint, reused while nothing that shapes it changed,
// taken over from the next-frame worker during playback or built directly; and the depth
// sort of that frame, cached with its validity record. Preparation runs on the GUI thread;
// the worker builds and sorts the next playback step beside it (ThreadPrepareNextStep.h).
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/Random15.h"
#include "data/DataSequence.h"
#include "data/SnapFrame.h"
#include "render/ParticleGeometry.h"
#include "render/ShadowVolumeBatch.h"
#include "render/SortKeys.h"
#include "render/ZSortState.h"

class DrawOptionSettings;
class GLAttribute_cls;
class Preference_cls;
class SnapData_cls;
class ThreadPrepareNextStep_cls;
class TimeLine_cls;
struct ViewCameraRecord;
struct ParticleDrawerGL;

// The frame the draw paths read (null until the first build), the draw-order records of
// the displayed and of the next frame, and how many of the displayed ones to draw.
extern SnapFrame_cls* DisplayedFrame;
extern std::unique_ptr<SortKey[]> DisplayedSortKeys;
extern std::unique_ptr<SortKey[]> NextSortKeys;
extern std::int32_t DrawCount;

// The render attributes of particle types 0..3.
using ParticleAttributeSet = std::array<GLAttribute_cls*, 4>;

// The visible sub-boxes of the BoxCulling filter: one byte a box, nonzero when it may be
// seen, and the box count the frame's marks must have been made with.
struct BoxCullingView {
    const std::uint8_t* visible = nullptr;
    std::int32_t boxCount = 0;
};

// What the drawer reads of the rest of the program; its owner installs it. Missing
// settings read as their defaults, missing calls do nothing.
struct ParticleDrawerServices {
    const DrawOptionSettings* drawOptions = nullptr;
    const Preference_cls* preferences = nullptr;
    // What a frame build reads besides snapshot and attributes (the loader's settings).
    std::function<FrameSettings()> frameSettings;
    // The selection list's section text as it would be written now.
    std::function<std::string()> selectionListText;
    // The Periodic filters of the selection list wrap the frame's positions, in list order:
    // a built frame on the GUI thread, a prepared one on the worker before its sort (so it
    // takes FilterMutex itself).
    std::function<void(SnapFrame_cls& frame)> wrapPeriodic;
    // The information page from the snapshot or the displayed frame, as the page is set.
    std::function<void(const SnapData_cls* snapshot)> refreshInformationPage;
    // Starts a created next-frame worker; false when it could not be started. Empty: on a
    // thread of its own.
    std::function<bool(ThreadPrepareNextStep_cls& worker)> startWorker;
    // The time line whose ensemble settings and sample count the draw calls read; without
    // one there is no ensemble.
    const TimeLine_cls* timeLine = nullptr;
    // The valid DataBox filter's scale per axis; false (identity) when there is none.
    std::function<bool(float scale[3])> dataBoxScale;
    // The valid BoxCulling filter's visible sub-boxes for the view being drawn; empty, or
    // a view without boxes: no particle is culled by its box.
    std::function<BoxCullingView()> boxCulling;
    // The process-wide table of 4096 random values in [0, 1] that the ensemble's shadows
    // are tested against; none: every volume is added.
    const float* randomTable = nullptr;
};

// What the draw paths count, for tests and the log: recordings and fills of the caches,
// squares built by billboard workers, point-sprite size arrays written.
struct ParticleDrawCounters {
    std::int32_t pointListsRecorded = 0;
    std::int32_t pointBuffersFilled = 0;
    std::int32_t pointIndexListsBuilt = 0;
    std::int32_t workerBatches = 0;
    std::int32_t chunkSquares = 0;
    std::int32_t directPoints = 0;
    // Points of one colour drawn from the index list (DrawPoints).
    std::int64_t indexedPoints = 0;
    std::int32_t listedPointsCalled = 0;
    // Flushes of the classified path's batches: in immediate mode, and from arrays.
    std::int32_t classifiedImmediateFlushes = 0;
    std::int32_t classifiedElementFlushes = 0;
    // Sprites drawn as single points, and as the sprite programs' squares.
    std::int64_t spritePoints = 0;
    std::int64_t spriteSquares = 0;
};

class ParticleDrawer_cls final : public SequenceDrawer {
public:
    // GUI-only: Draw, DrawPass, DrawPoints, DrawPointsPerParticle, DrawPointsImmediate,
    // DrawPointsVBO, DrawBillboards, BillboardJobFor, DrawBillboardsThreaded, DrawPointSprites,
    // DrawSpheres and DrawObjects (render/gui/ParticleDrawerGL.cpp), DrawClassified
    // (render/gui/ParticleDrawerClassified.cpp), ShadowRecord and DrawShadowVolumes
    // (render/gui/ParticleDrawerShadow.cpp) draw with GL on the GUI thread.

    ParticleDrawer_cls();
    // Waits for a running worker, then releases the frames and frees both key arrays.
    ~ParticleDrawer_cls() override;
    ParticleDrawer_cls(const ParticleDrawer_cls&) = delete;
    ParticleDrawer_cls& operator=(const ParticleDrawer_cls&) = delete;

    void WaitForWorker() override;
    void ReleaseFrames() override;
    void ReleaseFramesOf(const SnapData_cls& snapshot) override;
    void SetSortView(const float eye[3], const float direction[3], const float facing[3],
                     const float up[3]) override;

    // --- drawing (render/gui: GUI thread, the views' context current) ---
    // One pass of a view: the attributes' view values, the light and shadow state, the
    // eye frame of a non-planar view, then Draw.
    void DrawPass(const SequenceDrawCall& call, const ParticleAttributeSet& attributes);
    // Sorts the displayed frame when the pass needs it, then draws every listed particle
    // with attribute 0 (Classify= 0) or with the attribute of its class.
    void Draw(std::int32_t face, std::int32_t sample, bool copyRepeat, const ParticleAttributeSet& attributes);
    // The classified path (each particle with its class's attributes).
    void DrawClassified(const ParticleAttributeSet& attributes, std::int32_t sample);
    // Point draw forms: one colour, per particle (direct, display lists or buffers).
    void DrawPoints(std::int32_t count, std::int32_t sample, SnapFrame_cls& frame, GLAttribute_cls& attribute);
    void DrawPointsPerParticle(std::int32_t count, std::int32_t sample, SnapFrame_cls& frame,
                               GLAttribute_cls& attribute);
    void DrawPointsImmediate(std::int32_t count, std::int32_t sample, SnapFrame_cls& frame,
                             GLAttribute_cls& attribute);
    void DrawPointsVBO(std::int32_t count, std::int32_t sample, SnapFrame_cls& frame, GLAttribute_cls& attribute);
    // Billboards, Pseudo Sphere and Pseudo Object: squares built on the CPU in chunks or by
    // two workers per batch, or point sprites for the gas shaders that make their squares.
    void DrawBillboards(std::int32_t count, GLAttribute_cls& attribute, std::int32_t sample);
    void DrawBillboardsThreaded(std::int32_t count, const float corners[12], float baseSize, bool constantSize,
                                bool oneColor, SnapFrame_cls& frame, GLAttribute_cls& attribute);
    void DrawPointSprites(std::int32_t count, SnapFrame_cls& frame, GLAttribute_cls& attribute, bool facing);
    // The squares' job of both billboard forms (corners null: facing).
    BillboardJob BillboardJobFor(SnapFrame_cls& frame, const float* corners, float baseSize, bool constantSize,
                                 bool oneColor, const GLAttribute_cls& attribute) const;
    // Spheres and Objects: a mesh per particle.
    void DrawSpheres(std::int32_t count, GLAttribute_cls& attribute, std::int32_t sample);
    void DrawObjects(std::int32_t count, GLAttribute_cls& attribute, std::int32_t sample);
    // The shadow form of billboards, spheres and objects: each particle's volume into the
    // shadow record, when the type casts shadows and receives the shadow light.
    void DrawShadowVolumes(std::int32_t count, GLAttribute_cls& attribute, std::int32_t sample, float alphaFactor);
    // The shadow record, made on first use, set for the pass's shadow type and preference.
    ShadowVolumeBatch& ShadowRecord();

    // The inverse data-box scale of this draw (identity without a DataBox filter); also the
    // scale of the depth keys.
    void UpdateInverseScale();
    // The ensemble sampling of a draw call of `sample`.
    EnsembleSampling SamplingFor(std::int32_t sample) const;

    // --- per-view state, set before each draw ---
    std::int32_t lightCount = 0;
    float shadowLightPosition[4] = {0, 0, 0, 1};
    float shadowLightDirection[4] = {0, 0, 0, 0};
    bool shadowPass = false;
    // The light whose shadows are drawn (its index among the light sources).
    std::int32_t shadowLightIndex = 0;
    float billboardFacing[3] = {0, 0, -1};
    float billboardUp[3] = {0, 1, 0};
    InverseScale inverseScale;
    std::int32_t drawCount = 0;  // DrawCount taken by this call

    // Particle indices of the one-colour point form, in draw order.
    std::vector<std::int32_t> pointIndexList;
    std::int32_t pointIndexCapacity = -1;
    bool pointIndexValid = false;

    // Double-buffered batch arrays of the billboard workers, for batchCapacity squares.
    struct BillboardBatchSet {
        std::vector<float> vertices, texCoords, colors, normals, rights;
    };
    std::array<BillboardBatchSet, 2> batchSets;
    std::int32_t batchCapacity = -1;
    // "A"/"B" lines of the worker form, sent to the log after the batches.
    std::string DrawLog;

    ParticleDrawCounters counters;
    // Sprites that fit the GL's point sizes go as single points (false: all as squares, as
    // tests and benchmarks compare them).
    bool spritesAsPoints = true;
    // Tests: told each particle the classified path adds, with its class, in drawing order.
    std::function<void(std::int32_t particle, std::int32_t drawClass)> classRecorder;
    // The stencil shadow work record and its GL draws (render/gui).
    std::unique_ptr<ShadowVolumeBatch> shadow;
    std::unique_ptr<ShadowVolumeDrawing> shadowDrawing;
    // Listed particles of a block of the direct point form (times the ensemble sample count):
    // a recording ends after the block that passes PREF_DISPLAYLIST_MAX=. A block goes to the
    // GL in batches, each between its own begin and end, with a check after each.
    std::int32_t pointBlock = 10000000;
    // Display lists and buffers of the point forms, made by the GL half (own deleter).
    std::unique_ptr<ParticleDrawerGL, void (*)(ParticleDrawerGL*)> gl{nullptr, nullptr};

    // DisplayedSortKeys and DrawCount for the frame, reusing the cached result while it is
    // valid; uses the current sort state, the eye in copy, the view direction, KeyMode and
    // the id mode.
    void SortDisplayedFrame(SnapFrame_cls& frame);

    // The drawing options as the sorts and builds read them now.
    SortSettings CurrentSortSettings() const;
    FrameSettings CurrentFrameSettings() const;
    std::uint32_t DownsizeTypePreference() const;
    std::uint32_t BeforeInterpPreference() const;

    ParticleDrawerServices services;

    // --- next-frame state ---
    SnapFrame_cls* nextFrame = nullptr;  // filled by the worker, kept for reuse
    std::unique_ptr<ThreadPrepareNextStep_cls> worker;
    std::atomic<std::uint8_t> workerDone{0};
    std::atomic<std::int32_t> preparedFrame{-1};
    std::atomic<double> preparedNormalizedTime{-1.0};
    std::atomic<double> preparedTimeOffset{-1.0};

    // --- sort state ---
    std::unique_ptr<ZSortState_cls> currentSortState;
    std::unique_ptr<ZSortState_cls> nextSortState;
    std::int32_t currentKeyCapacity = -1;
    std::int32_t nextKeyCapacity = -1;
    std::int32_t KeyMode = 1;
    std::int32_t idMode = 0;
    float eyePosition[3] = {0, 0, 0};
    float viewDirection[3] = {0, 0, -1};
    float eyeInCopy[3] = {0, 0, 0};
    // The data box scale of the depth keys (1 on each axis without a DataBox filter).
    float dataBoxScale[3] = {1, 1, 1};
    // The second arrays of the sorts, one for each thread that sorts.
    SortScratch displayedScratch;
    SortScratch nextScratch;
    // The shuffles' generators: one for the GUI thread, one for the worker.
    Random15 displayedRandom;
    Random15 nextRandom;

    // The selection list's section text as the last preparation saw it.
    std::string LastListText;

    // Held by whoever builds or refills a frame of this drawer: both threads' builds
    // evaluate the same attributes' expression slots and curve ranges.
    std::mutex buildMutex;

private:
    void ForgetWorker();
};

// The sort of one frame into one array, shared by the displayed and the next frame:
// "reuse" tells whether the state's cached unsorted or shuffled list may be kept.
struct FrameSortJob {
    SnapFrame_cls* frame = nullptr;
    std::unique_ptr<SortKey[]>* keys = nullptr;
    std::int32_t* capacity = nullptr;
    ZSortState_cls* state = nullptr;
    SortSettings settings;
    std::int32_t idMode = 0;  // counted only when the frame has ids
    std::int32_t keyMode = 1;
    float eye[3] = {0, 0, 0};
    float direction[3] = {0, 0, -1};
    float scale[3] = {1, 1, 1};
    double normalizedTime = 0.0;
    SortScratch* scratch = nullptr;
    Random15* random = nullptr;
    // The paint's sort of the displayed frame: it checks between its passes and stops at an
    // abort by hand (PreparationMustStop).
    bool checksAbort = false;
};
// (Re)allocates the array for the frame when the needed capacity differs (list valid then
// cleared).
void ReserveFrameSortKeys(const FrameSortJob& job);
// Records of a frame sort: the selection (and order) by SortOrder=, then the visibility
// pass. `sameVisibility` says whether a cached unsorted or shuffled result may be reused.
// kSortStopped when its check stopped it (the records then in no useful order).
constexpr std::int32_t kSortStopped = -1;
std::int32_t RunFrameSort(const FrameSortJob& job, bool sameVisibility, bool nextFrameRules);

// Makes DisplayedFrame belong to the view's time and the current settings (reused, taken
// over from the next-frame worker, refilled or built), refreshes the information page and
// starts the preparation of the next playback step. While it waits for the worker the
// status bar is refreshed and the Abort button read, as a long draw's checks do.
void PrepareParticleFrame(ParticleDrawer_cls& drawer, SnapData_cls* snapshot, const ParticleAttributeSet& attributes,
                          double timeOffset, double normalizedTime, std::int32_t frame, TimeLine_cls& timeLine,
                          const ViewCameraRecord& viewPoses);

// The attributes as a frame build reads them.
FrameAttributes FrameAttributesOf(const ParticleAttributeSet& attributes);
