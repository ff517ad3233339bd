#pragma once
// The scene parts a project holds, made without a display as the program makes them, for
// the project entry's tests.
#include <array>
#include <memory>
#include <string>

#include "core/Preference.h"
#include "data/DataLoadEntry.h"
#include "data/DataLoader.h"
#include "data/DataSequence.h"
#include "data/PeriodicBoundary.h"
#include "data/SnapFrame.h"
#include "dataio/DataExporter.h"
#include "filters/FilterCtrl.h"
#include "filters/FilterVisibility.h"
#include "params/GraphEditorSettings.h"
#include "params/TimeLine.h"
#include "pov/PovRayCtrl.h"
#include "project/ProjectEntry.h"
#include "render/DrawOptionSettings.h"
#include "render/ExposureSettings.h"
#include "render/ParticleDrawer.h"
#include "render/SequenceAttributes.h"
#include "scene/CameraPath.h"
#include "scene/LightSRCCtrl.h"
#include "scripting/LuaTable.h"
#include "scripting/SnapModifier.h"
#include "viewmodel/CameraView.h"
#include "viewmodel/GLDepthSettings.h"
#include "viewmodel/OverlaySettings.h"
#include "viewmodel/Pose.h"
#include "viewmodel/ViewCanvasSettings.h"
#include "viewmodel/ViewPoseBlock.h"

namespace projecttest {

// Every part a project holds, made as the program makes them, with `viewCount` views (the
// program has five; the first holds the pivots); the drawer connected as the program
// connects it.
struct Scene {
    static constexpr int kMaxViews = 5;

    // `allSections` false leaves the sections above the filters (POV-Ray, Lua tables, the
    // modifier, the exporter) out of the entry, as projects written by the entry alone were.
    explicit Scene(int viewCount = 2, bool allSections = true) {
        drawOptions.InitConfig();
        data.UseTimeLine(&timeLine);
        for (const auto& record : attributes.records) record->timeLine = &timeLine;
        InstallCameraPathRoot(camera, anchor);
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
        drawer.services.frameSettings = [this] { return data.CurrentFrameSettings(); };
        drawer.services.selectionListText = [this] {
            std::string text;
            lists[0]->WriteText(text);
            return text;
        };
        drawer.services.wrapPeriodic = WrapPeriodicFilters;
        drawer.services.startWorker = [](ThreadPrepareNextStep_cls&) { return false; };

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
        if (allSections) {
            parts.povRay = &povRay;
            parts.luaTables = &luaTables;
            parts.snapModifier = &snapModifier;
            parts.dataExporter = &exporter;
        }
        for (int v = 0; v < viewCount && v < kMaxViews; ++v) parts.views.push_back({&canvas[v], &depth[v], poses[v].get()});
        entry = std::make_unique<ProjectEntry>(parts);
    }
    ~Scene() {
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
        for (auto& list : lists) list->EvaluateAll(nt);
        const double dataTime = timeLine.GetDataTime(frame, subFrame, 0);
        const int dataFrame = static_cast<int>(dataTime);
        DataSequence_cls& sequence = data.Sequence();
        sequence.PrepareSnap(dataFrame, dataTime - dataFrame, false, true);
        sequence.WaitForLoaders();
        ViewCameraRecord viewPoses;
        entry->PrepareParticles(dataFrame, dataTime, nt, frame, viewPoses);
        return DisplayedFrame;
    }

    TimeLine_cls timeLine;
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
    PovRayCtrl_cls povRay;
    LuaTable_cls luaTables;
    SnapModifier_cls snapModifier;
    DataExporter_cls exporter{data.loader.get()};
    ViewCanvasSettings canvas[kMaxViews] = {ViewCanvasSettings(0), ViewCanvasSettings(1), ViewCanvasSettings(2),
                                            ViewCanvasSettings(3), ViewCanvasSettings(4)};
    GLDepthSettings depth[kMaxViews] = {GLDepthSettings("Panel0Camera"), GLDepthSettings("Panel1Camera"),
                                        GLDepthSettings("Panel2Camera"), GLDepthSettings("Panel3Camera"),
                                        GLDepthSettings("Panel4Camera")};
    Pose freeCamera[kMaxViews];
    double pivot[9] = {0, 0, 0, 0, 0, 0, 1, 1, 1};
    double axisPivot[9] = {0, 0, 0, 0, 0, 0, 1, 1, 1};
    std::unique_ptr<ViewPoseBlock> poses[kMaxViews] = {
        std::make_unique<ViewPoseBlock>(0, freeCamera[0], pivot, axisPivot), std::make_unique<ViewPoseBlock>(1, freeCamera[1]),
        std::make_unique<ViewPoseBlock>(2, freeCamera[2]), std::make_unique<ViewPoseBlock>(3, freeCamera[3]),
        std::make_unique<ViewPoseBlock>(4, freeCamera[4])};
    std::unique_ptr<ProjectEntry> entry;
};

// The scene with two views and the sections up to the filters.
struct EntryScene : Scene {
    EntryScene() : Scene(2, false) {}
};

}  // namespace projecttest
