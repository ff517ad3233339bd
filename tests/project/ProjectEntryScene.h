/*
 * Builds a complete project scene without windows and hands out single frames of it. The
 * constructor ties data, attributes and filter lists to one time line, fills in the drawer's
 * services and passes pointers to all parts to the project entry, through which tests open and
 * write projects. FrameAt then moves the time line, evaluates the filters, loads the data and has
 * the entry prepare the particles. The registered filter lists and the displayed frame are
 * process-wide, so the destructor waits for the threads and takes the lists out again.
 */
#pragma once
// Every part a project holds up to the filters, made without a display as the program makes
// them, with the project entry over them: what the display-free project tests open and write.
#include <array>
#include <memory>
#include <string>

#include "data/DataLoadEntry.h"
#include "data/SnapFrame.h"
#include "data/ThreadInterpolator.h"
#include "filters/FilterCtrl.h"
#include "filters/FilterVisibility.h"
#include "project/ProjectEntry.h"
#include "core/Preference.h"
#include "params/GraphEditorSettings.h"
#include "params/TimeLine.h"
#include "render/DrawOptionSettings.h"
#include "render/ExposureSettings.h"
#include "render/ParticleDrawer.h"
#include "render/SequenceAttributes.h"
#include "scene/CameraPath.h"
#include "scene/LightSRCCtrl.h"
#include "viewmodel/CameraView.h"
#include "viewmodel/GLDepthSettings.h"
#include "viewmodel/OverlaySettings.h"
#include "viewmodel/Pose.h"
#include "viewmodel/ViewCanvasSettings.h"
#include "viewmodel/ViewPoseBlock.h"

// Every part a project holds up to the filters, made as the program makes them, with two
// views; the drawer connected as the program connects it.
namespace projecttest {

// Has to stay at one address: the drawer's callbacks capture this, and the entry is given pointers
// to the members.
struct EntryScene {
    EntryScene() {
        drawOptions.InitConfig();
        data.UseTimeLine(&timeLine);
        for (const auto& record : attributes.records) record->timeLine = &timeLine;
        InstallCameraPathRoot(camera, anchor);
        // Each list is made with its own index and borrows the time line and the periodic boundary
        // owned by this scene.
        for (int i = 0; i < 3; ++i) {
            lists[static_cast<std::size_t>(i)] = std::make_unique<FilterCtrl>(i);
            lists[static_cast<std::size_t>(i)]->timeLine = &timeLine;
            lists[static_cast<std::size_t>(i)]->periodicBoundary = data.periodicBoundary.get();
        }
        SetFilterLists({lists[0].get(), lists[1].get(), lists[2].get()});
        preferences.downsizeType.value = 0;
        ParticleDrawer_cls& drawer = *attributes.Drawer();
        drawer.services.drawOptions = &drawOptions;
        drawer.services.preferences = &preferences;
        // The callbacks look things up when they are called, so they see the data and filters of
        // that moment, not those of construction.
        drawer.services.frameSettings = [this] { return data.CurrentFrameSettings(); };
        drawer.services.selectionListText = [this] {
            std::string text;
            lists[0]->WriteText(text);
            return text;
        };
        drawer.services.wrapPeriodic = WrapPeriodicFilters;
        // Starts no thread and answers false.
        drawer.services.startWorker = [](ThreadPrepareNextStep_cls&) { return false; };

        // Filled with bare pointers only; ownership stays with the scene. The entry is made last,
        // when every part it points to exists and is connected.
        ProjectScene parts;
        parts.data = &data;
        parts.attributes = &attributes;
        parts.timeLine = &timeLine;
        parts.drawOptions = &drawOptions;
        parts.overlay = &overlay;
        parts.exposure = &exposure;
        parts.cameraPath = &camera;
        parts.anchorPath = &anchor;
        parts.lights = &lights;
        parts.graphEditor = &graphEditor;
        for (int i = 0; i < 3; ++i) parts.filterLists[static_cast<std::size_t>(i)] = lists[static_cast<std::size_t>(i)].get();
        for (int v = 0; v < 2; ++v) parts.views.push_back({&canvas[v], &depth[v], poses[v].get()});
        entry = std::make_unique<ProjectEntry>(parts);
    }
    // Threads are waited for first, since they may still use the parts. The lists are then
    // unregistered before their filters are deleted, so nothing can reach an emptied list through
    // the registry.
    ~EntryScene() {
        data.WaitForDataThreads();
        if (ParticleDrawer_cls* drawer = attributes.Drawer()) drawer->WaitForWorker();
        SetFilterLists({});
        for (auto& list : lists) list->DeleteAll();
    }

    // The frame a view at the time line's position shows, data frame and time from the
    // time line, all read and paired first.
    SnapFrame_cls* FrameAt(int frame, int subFrame) {
        timeLine.currentFrame = frame;
        timeLine.currentSubFrame = subFrame;
        const double nt = timeLine.GetNormalizedTime(frame, subFrame, 0);
        // The filters' parameters are brought to this moment before the particles are prepared
        // with them.
        for (auto& list : lists) list->EvaluateAll(nt);
        const double dataTime = timeLine.GetDataTime(frame, subFrame, 0);
        // The whole part picks the snapshot and the rest is the way to the next one: a data time
        // of 0.5 gives snapshot 0 and fraction 0.5.
        const int dataFrame = static_cast<int>(dataTime);
        DataSequence_cls& sequence = data.Sequence();
        sequence.PrepareSnap(dataFrame, dataTime - dataFrame, false, true);
        // Preparing the particles needs the snapshots in memory, so loading has to be finished
        // here.
        sequence.WaitForLoaders();
        ViewCameraRecord viewPoses;
        entry->PrepareParticles(dataFrame, dataTime, nt, frame, viewPoses);
        // The frame is not the caller's to delete, and opening a project again clears it; copy
        // what must last longer.
        return DisplayedFrame;
    }

    TimeLine_cls timeLine;
    // Comes before the attributes, which are built on its sequence.
    DataLoadEntry data{512};
    SequenceAttributes attributes{data.Sequence()};
    DrawOptionSettings drawOptions;
    OverlaySettings overlay;
    ExposureSettings exposure;
    CameraPath_cls camera;
    AnchorPath_cls anchor;
    LightSRCCtrl_cls lights;
    GraphEditorSettings graphEditor;
    Preference_cls preferences;
    std::array<std::unique_ptr<FilterCtrl>, 3> lists;
    ViewCanvasSettings canvas[2] = {ViewCanvasSettings(0), ViewCanvasSettings(1)};
    GLDepthSettings depth[2] = {GLDepthSettings("Panel0Camera"), GLDepthSettings("Panel1Camera")};
    // Cameras and pivots are declared before the pose blocks built from them, so they are also
    // destroyed after them.
    Pose freeCamera[2];
    double pivot[9] = {0, 0, 0, 0, 0, 0, 1, 1, 1};
    double axisPivot[9] = {0, 0, 0, 0, 0, 0, 1, 1, 1};
    std::unique_ptr<ViewPoseBlock> poses[2] = {std::make_unique<ViewPoseBlock>(0, freeCamera[0], pivot, axisPivot),
                                               std::make_unique<ViewPoseBlock>(1, freeCamera[1])};
    // Last member, therefore destroyed first, while the parts it points to still exist.
    std::unique_ptr<ProjectEntry> entry;
};

}  // namespace projecttest
