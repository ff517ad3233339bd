/*
 * Builds the program's shared objects at start-up, links them and takes them down again. The
 * constructor makes the first settings objects and the frame, lets one thread run
 * InitializeAppObjects, registers the owners of the settings sections, and has a second thread
 * read the saved files while the tool dialogs are wired up. The parts refer to each other through
 * raw pointers and lambdas, so the order of making and destroying them matters. PrepareParticles
 * and DrawParticles then pass each view's requests on to the particle drawer.
 */
#include "app/AppCore.h"
#include "render/CanvasSettings.h"

#include <wx/app.h>
#include <wx/artprov.h>
#include <wx/gdicmn.h>
#include <wx/stdpaths.h>
#include <wx/stopwatch.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/thread.h>

#include <GL/gl.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <istream>
#include <thread>

#include "app/BtmHalfPanel.h"
#include "app/FrameMain.h"
#include "app/InformationGUI.h"
#include "app/InformationSettings.h"
#include "app/InitializeParallel.h"
#include "app/NetworkAdapterList.h"
#include "viewmodel/OverlaySettings.h"
#include "app/PreferenceCtrl.h"
#include "app/PreferenceGUI.h"
#include "app/SceneConfigRecord.h"
#include "app/ShortcutMap.h"
#include "app/StartupSteps.h"
#include "app/TopHalfPanel.h"
#include "core/BuildVariant.h"
#include "core/CommandItem.h"
#include "core/CommandPost.h"
#include "core/MainMenuId.h"
#include "core/Platform.h"
#include "core/Preference.h"
#include "core/Random15.h"
#include "data/DataLoadEntry.h"
#include "data/DataLoader.h"
#include "data/DataSequenceList.h"
#include "data/ExternalPositionFile.h"
#include "data/HDF5Reader.h"
#include "data/PDCReader.h"
#include "data/PeriodicBoundary.h"
#include "data/SnapFrame.h"
#include "data/SnapSlot.h"
#include "data/gui/LoaderScriptEditor.h"
#include "data/gui/PeriodicBoundaryCtrl.h"
#include "dataio/DataExporter.h"
#include "dataio/gui/DataExporterCtrl.h"
#include "dataio/gui/DataExporterGUI.h"
#include "dataio/gui/DataLoaderGUI.h"
#include "filters/gui/FilterKindGUI.h"
#include "filters/gui/FilterObjectGUI.h"
#include "filters/FilterKind.h"
#include "filters/FilterCtrl.h"
#include "filters/FilterText.h"
#include "filters/FilterVisibility.h"
#include "params/GraphEditorSettings.h"
#include "params/ParamGroup.h"
#include "params/TimeLine.h"
#include "params/gui/GraphEditorDialogCtrl.h"
#include "params/gui/GraphEditorPanel.h"
#include "render/gui/ColorCurvePanel.h"
#include "render/gui/CurveSwatchInstall.h"
#include "params/gui/ParamGUICtrl.h"
#include "pov/PovRayCtrl.h"
#include "project/ProjectEntry.h"
#include "core/ExpressionHelp.h"
#include "render/ColorCurve.h"
#include "render/ColorCurveEditorRecord.h"
#include "render/DrawOptionSettings.h"
#include "render/ExposureSettings.h"
#include "render/ParticleDrawer.h"
#include "render/SequenceAttributes.h"
#include "render/ShadowSettings.h"
#include "scene/CameraPath.h"
#include "scene/LightSRCCtrl.h"
#include "scene/gui/CameraPathCtrl.h"
#include "scene/gui/LightSRCGUI.h"
#include "pov/gui/PovRayGUI.h"
#include "scene/gui/TexPropertyCtrl.h"
#include "scripting/DataScriptFunctions.h"
#include "scripting/LuaReadFunctions.h"
#include "scripting/KeywordTree.h"
#include "scripting/LuaTable.h"
#include "scripting/gui/LuaTableGUI.h"
#include "scripting/gui/ScriptEditorHooks.h"
#include "scripting/ThreadLuaClassify.h"
#include "scripting/SnapModifier.h"
#include "view/ManipulatorState.h"
#include "view/ImageSaveSettings.h"
#include "view/ImgSequence.h"
#include "view/GLCanvasCtrl.h"
#include "view/MainGLCanvas.h"
#include "view/ShaderCtrl.h"
#include "view/StereoSettings.h"
#include "widgets/ColourDialogEX.h"
#include "widgets/CommandEvents.h"
#include "widgets/FileDialogEX.h"
#include "widgets/MessageBox.h"
#include "widgets/MyArtProvider.h"
#include "widgets/UiFonts.h"
#include "widgets/WindowPlacement.h"
#include "widgets/wxListCtrlEX.h"

// Set at the start of the constructor and cleared at the end of the destructor, so code that runs
// during either can find the core. Callbacks that may run without a core test it for null.
AppCore* TheAppCore = nullptr;
// Raised just before the main frame is made and lowered at the end of the constructor. The hook
// given to the settings reader raises it as well, and the second start-up thread reads settings,
// hence the atomic.
std::atomic<bool> StartupInProgress{false};

namespace {

// The last mesh file chosen in an Object filter's panel (empty at start).
std::string& LastMeshPath() {
    // A function-local static lasts until the process ends, so the remembered path outlives an
    // AppCore. The returned reference serves both reading and assigning.
    static std::string path;
    return path;
}

constexpr int kMainFrameWidth = 1280;

// The start-up threads leave the GUI thread nothing to do but wait.
void WaitForFlag(const std::atomic<bool>& done) {
    while (!done.load()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

void Step(const char* name) { startupsteps::Record(name); }

}  // namespace

// The limit is strict: a usable height of 1040 gives 1020, while 960 or less gives 960. The result
// can be taller than the display, so MakeMainFrame passes the rectangle through FitRectToDisplay
// afterwards.
int MainFrameHeightFor(int displayHeight) { return displayHeight > 960 ? 1020 : 960; }

// Each phase needs what the one before it left: the first thread uses the frame, the owners are
// registered from that thread's objects and the laid-out frame, and the files are read into those
// owners. The constructor waits for both threads, so the closing steps can show the values that
// were read.
AppCore::AppCore() {
    TheAppCore = this;
    SetSceneObjectList([this] { return SceneObjects(); });
    wxStopWatch stopwatch;
    Step("Core:Start");

    executableFolder = wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetPath().utf8_string();
    Step("Core:ExecutableFolder");

    // The flag lives on this stack and the thread holds its address, so the constructor must not
    // leave before it is set. It is also the only sign used here that the thread's objects are
    // ready.
    std::atomic<bool> doneA{false};
    auto* threadA = new InitializeParallel_cls(&doneA, this);
    if (threadA->Create() != wxTHREAD_NO_ERROR) {
        delete threadA;
        FatalErrorExit("Error!", "Can't create thread");
    }
    Step("Core:CreateThreadA");

    // Both calls come before the first thread runs, although its object exists already:
    // InitializeAppObjects writes into the filter lists made here, calls into the frame and stores
    // the shortcut map there.
    MakeSettingsBeforeFrame();
    MakeMainFrame();

    Step("Core:StartThreadA");  // before it runs: its own steps follow at once
    threadA->Run();
    // Milliseconds up to the start of the thread, without the wait that follows. The three times
    // count from the same start, so they are running totals and not lengths of single phases.
    initializeTimeA = static_cast<std::int32_t>(stopwatch.Time());
    WaitForFlag(doneA);
    Step("Core:ThreadADone");

    // Windows are made on the GUI thread only: the shared dialogs the first thread's
    // sequence names come right after it.
    FileDialogEX::Create(frame);
    Step("Core:SharedFileDialog");
    ColourDialogEX::Create(frame);
    Step("Core:SharedColourDialog");

    frame->BuildLayout();
    initializeTimeB = static_cast<std::int32_t>(stopwatch.Time());
    Step("Core:BuildLayout");

    // Has to follow BuildLayout, as the frame's preferences come with it, and to precede the
    // reading of the files, as a section can only go to an owner that is registered.
    RegisterSettingsOwners();
    Step("Core:RegisterSettingsOwners");

    ParamGUICtrl_cls* rows = frame->bottomHalf->paramList;
    rows->AddFoldedGroup(timeLine->remapGroup.get());
    Step("Core:TimeRemapRows");

    ReadSettingsWhileMakingDialogs();
    ApplyRemoteSessionOverride();

    // Made after the second thread, not beside the other tool dialogs; the dialog itself is
    // made when first opened, its shortcut list showing the bindings in force then.
    frame->preferenceDialog = std::make_unique<PreferenceCtrl_cls>(frame->preferences.get(), dataSequences);
    frame->preferenceDialog->CreateDialogOnFirstUse(frame);
    Step("Core:CreatePreferenceDialog");
    // Made when first opened; its entries show the cell's items as they are then.
    periodicBoundaryCtrl->CreateDialogOnFirstUse(frame);
    Step("Core:CreatePeriodicBoundaryDialog");
    // Its entries show the tables' paths, which the configuration or a project may set:
    // made when first opened, whose refresh shows them.
    luaTableDialog->CreateDialogOnFirstUse(frame);
    // The exporter writes with the frame's gzip level and selection; its dialog reads the
    // time line and the grammar file used last. Made when first opened, filled from the
    // exporter's settings then: they live in the exporter, and a project read or saved
    // before needs no dialog.
    dataExporter->preferences = frame->preferences.get();
    dataExporterCtrl = std::make_unique<DataExporterCtrl_cls>(dataExporter.get(), timeLine.get(), &frame->LastFileGRM);
    dataExporterCtrl->CreateDialogOnFirstUse(frame);
    InstallLoaderScriptEditor(*dataLoader, frame);
    // Runs when the loader asks for its dialog, so snapModifier is looked up then. Without a
    // modifier the dialog gets a null expression.
    dataLoader->hooks.createDialog = [this](DataLoader_cls&) -> DataLoaderDialog* {
        auto* dialog =
            new DataLoaderGUI_cls(frame, *particleData, snapModifier ? &snapModifier->SnapModifierExpression : nullptr);
        dialog->lastGrammarFile = &frame->LastFileGRM;
        dialog->lastProjectFile = &frame->LastFileKVP;
        return dialog;
    };
    dataLoader->hooks.dialogCodes = [](DataLoaderDialog* made, std::vector<int>& head, std::vector<int>& body) {
        // The hook is only given the base class. For null or a dialog of another class the cast
        // gives null, and both vectors keep what the caller put in them.
        auto* dialog = dynamic_cast<DataLoaderGUI_cls*>(made);
        if (!dialog) return;
        head = GrammerBaseGUI_cls::GetListItemCodes(dialog->HeadList());
        body = GrammerBaseGUI_cls::GetListItemCodes(dialog->BodyList());
    };

    // Each view knows the other four; from now on a view passes its changes on.
    const auto views = frame->topHalf->AllViews();
    // Null entries are skipped on both sides. With views A, B and C present, A gets B and C, B
    // gets A and C, and C gets A and B. The links are appended, so a second run would enter each
    // neighbour twice.
    for (GLCanvasCtrl_cls* view : views) {
        if (!view) continue;
        for (GLCanvasCtrl_cls* other : views) {
            if (other && other != view) view->view->otherViews.push_back(other->view);
        }
        view->building = false;
    }
    Step("Core:ViewsLinked");

    ApplySettingsToGui();
    frame->UpdateRecentMenu();
    Step("Core:UpdateRecentMenu");

    // Lowered before the redraw is asked for, so that code testing the flag during that redraw
    // finds the start-up over.
    StartupInProgress = false;
    SendMenuEvent(frame, ID_REDRAW_VIEWS);
    initializeTimeC = static_cast<std::int32_t>(stopwatch.Time());
    Step("Core:Done");
}

void AppCore::MakeSettingsBeforeFrame() {
    // wxArtProvider takes ownership of the pushed object and asks the latest one first, so it is
    // not deleted here and its images come before the built-in ones.
    wxArtProvider::Push(new MyArtProvider);
    // The texture dialog's pages below the render pages show their curves through these.
    InstallColorCurveSwatches();
    Step("Core:ArtProvider");
    SetupFontsAtStartUp();
    SetDefaultTextFontDesc(DefaultLabelFontDesc());
    Step("Core:FontCatalog");

    drawOptions = std::make_unique<DrawOptionSettings>();
    drawOptions->InitConfig();
    {
        // Classify= 2: every frame build classifies with a private copy of the options.
        SnapFrameHooks frameHooks = SetSnapFrameHooks({});
        // The hook holds a plain pointer, so the options must outlive it; the destructor removes
        // the hook before it resets drawOptions.
        DrawOptionSettings* options = drawOptions.get();
        frameHooks.classify = [options](SnapFrame_cls& built, std::uint8_t* classes) {
            ClassifyFrameParticles(*options, built, classes);
        };
        // Setting an empty set hands back the hooks in force, which are changed and put back
        // whole. That way InitializeAppObjects can add its modify hook later without losing this
        // one.
        SetSnapFrameHooks(std::move(frameHooks));
    }
    InstallLuaFunctionProviders();
    Step("Core:DrawOptions");
    // A list's number is also its place in the array, and later code counts on it: the drawer
    // takes its selection text from list 0 and looks for a DataBox filter in list 2.
    for (int i = 0; i < 3; ++i) filterLists[i] = std::make_unique<FilterCtrl>(i);
    SetFilterLists({filterLists[0].get(), filterLists[1].get(), filterLists[2].get()});
    InstallSelectionFilterPasses();
    InstallObjectFilterServices();
    InstallFilterKindGUI();
    // The mesh file dialog opens in the folder of the last mesh chosen in this run.
    SetMeshFolderKeeper({[] { return LastMeshPath(); }, [](const std::string& path) { LastMeshPath() = path; }});
    InstallMeshProblemBoxes();
    SetFilterSelector([](FilterBase_cls* filter) {
        if (TheAppCore) TheAppCore->SelectFilter(filter, true);
    });
    Step("Core:FilterLists");
    exposureSettings = std::make_unique<ExposureSettings>();
    Step("Core:Exposure");
    informationSettings = std::make_unique<InformationSettings>();
    Step("Core:Information");
    overlaySettings = std::make_unique<OverlaySettings>();
    Step("Core:Overlay");
    luaTables = std::make_unique<LuaTable_cls>();
    luaTableDialog = std::make_unique<LuaTableDialogCtrl_cls>(luaTables.get());
    // The editor's completion trees, built once for the whole run.
    LuaCompletionTrees();
    GLSLCompletionTrees();
    Step("Core:LuaTables");
}

// The frame is handed this core while members such as particleData and timeLine are still null, so
// frame code that runs this early has to allow for that. The core's destructor does not delete the
// frame.
void AppCore::MakeMainFrame() {
    const wxRect area = wxGetClientDisplayRect();
    displayWidth = area.width;
    displayHeight = area.height;
    StartupInProgress = true;
    Step("Core:DisplayArea");

    wxRect frameRect(0, 0, kMainFrameWidth, MainFrameHeightFor(displayHeight));
    FitRectToDisplay(frameRect);
    frame = new FrameMain_cls(buildvariant::ProgramTitle(), this, frameRect.x, frameRect.y,
                              frameRect.width, frameRect.height);
    Step("Core:CreateFrame");
    ScriptEditorHooks editorHooks;
    editorHooks.lastTextFile = &frame->LastFileTXT;
    editorHooks.lastTableFile = &frame->LastFileLTBL;
    editorHooks.sceneObjectNames = [this] { return SceneObjectNames(); };
    SetScriptEditorHooks(editorHooks);
}

// The second thread runs ReadStartupSettings while the GUI thread links the tool dialogs to the
// objects they edit. The wiring needs the first thread's objects and the frame's layout, and must
// not count on a value from the files.
void AppCore::ReadSettingsWhileMakingDialogs() {
    std::atomic<bool> doneB{false};
    auto* threadB = new InitializeParallelB_cls(&doneB, this);
    if (threadB->Create() != wxTHREAD_NO_ERROR) {
        delete threadB;
        FatalErrorExit("Error!", "Can't create thread");
    }
    Step("Core:StartThreadB");
    threadB->Run();

    // The dialogs made meanwhile read no setting the second thread writes.
    CameraDialogTargets& targets = cameraPathCtrl->targets;
    const auto views = frame->topHalf->AllViews();
    // A view keeps its index here and a missing one leaves null in its place, unlike the packed
    // list in RegisterSettingsOwners. The line that sets view0 below relies on this loop having
    // run.
    for (size_t i = 0; i < views.size(); ++i) targets.views[i] = views[i] ? views[i]->view : nullptr;
    targets.timeLine = timeLine.get();
    targets.stereo = stereoSettings.get();
    targets.preferences = frame->preferences.get();
    targets.imageSequence = imgSequence.get();
    targets.refreshParameterRows = [this] { frame->RefreshParameterRows(); };
    imgSequence->view0 = targets.views[0];
    imgSequence->lastImagePath = &frame->LastFileOUT.valueText;
    imgSequence->outputSizeChanged = [this] { cameraPathCtrl->UpdateDialog(true); };
    // Its pages bind every view and setting: made when first opened.
    cameraPathCtrl->CreateDialogOnFirstUse(frame);
    graphEditorDialog->preferences = frame->preferences.get();
    graphEditorDialog->CreateDialogOnFirstUse(frame);
    // A group that goes leaves the graph editor first.
    SetParamGroupReleaseHandler([this](const ParamGroup_cls* group) {
        if (!graphEditorSettings) return;
        if (graphEditorSettings->groupToShow == group) graphEditorSettings->groupToShow = nullptr;
        // The cast is unchecked, so the panel has to be a GraphEditorPanel_cls or null. Null
        // passes through it and is caught by the next test, which covers the time before a page
        // exists.
        auto* page = static_cast<GraphEditorPanel_cls*>(graphEditorSettings->panel);
        if (page && page->ShownGroup() == group) page->SetShownGroup(nullptr);
    });
    texPropertyCtrl->CreateDialogOnFirstUse(frame);
    lightEditor->CreateDialogOnFirstUse(frame);
    // Made when first opened or run: it starts from the output size and the file pattern,
    // which only the dialog and its command change.
    imgSequence->CreateDialogOnFirstUse(frame);
    Step("Core:CreateToolDialogs");
    AddParameterRows();

    // Keeps doneB alive for as long as the thread may write to it, and holds back the
    // constructor's next steps, which use values from the files.
    WaitForFlag(doneB);
    Step("Core:ThreadBDone");
}

// Gives the frame's parameter list its objects and callbacks, then adds the camera group, the
// stereo group and one group for each light present at this moment. ApplySettingsToGui refreshes
// the rows after the files are read.
void AppCore::AddParameterRows() {
    ParamGUICtrl_cls* rows = frame->bottomHalf->paramList;
    rows->cameraPathGroup = cameraPath->rootGroup.get();
    rows->lights = lightSources.get();
    rows->lightHost = frame;
    rows->graphEditor = graphEditorSettings.get();
    rows->sceneObjectNames = [this] { return SceneObjectNames(); };
    rows->updateParentLinks = [this] { UpdateParentLinks(); };
    lightSources->SetHost(frame);
    lightEditor->parameterRows = rows;
    // The eye distance row is shown only while stereo is on.
    ParamGroup_cls* stereoGroup = stereoSettings->parameters.get();
    // Worked out again in ApplySettingsToGui, because the settings file can still change the
    // stereo type.
    stereoGroup->SetVisibleRecursive(stereoSettings->StereogramType.value != STEREO_MONOGRAM);
    std::vector<ParamGroup_cls*> foldedRows = {cameraPath->rootGroup.get(), stereoGroup};
    for (ParamGroup_cls* lightGroup : lightSources->rootGroups) foldedRows.push_back(lightGroup);
    for (ParamGroup_cls* group : foldedRows) rows->AddFoldedGroup(group);
    rows->RefreshRows();
    rows->UpdateScrollRange();
    TheInformationPage = informationSettings->page;
    InformationExternalPositions = externalPositions;
    Step("Core:ParameterRows");
}

void AppCore::ApplyRemoteSessionOverride() {
    // After the configuration is read, so that a preference block in it cannot undo it.
    remoteSession = platform::IsRemoteSession();
    if (remoteSession && frame->preferences) frame->preferences->ApplyRemoteSessionOverride();
    Step("Core:RemoteSessionCheck");
}

// The first thread's work, done while the constructor waits, with the frame made but not yet laid
// out. MakeParticleData has to come before the exporter and the periodic boundary control, since
// it sets the raw pointers they are given.
void AppCore::InitializeAppObjects() {
    networkAdapters = std::make_unique<NetworkAdapterList>();
    Step("ThreadA:NetworkAdapters");
    ipAddresses = std::make_unique<std::vector<std::string>>(platform::ListIPv4Addresses());
    Step("ThreadA:IpAddresses");

    // Never seeded, so the table is the same in every run.
    Random15 random;
    randomTable = std::make_unique<float[]>(kRandomTableSize);
    for (int i = 0; i < kRandomTableSize; ++i) {
        // Both operands are cast first, as an integer division would lose the fraction. A draw
        // equal to kMax gives exactly 1.0, so code that scales an entry to an index must allow for
        // the upper end.
        randomTable[i] = static_cast<float>(random.Next()) / static_cast<float>(Random15::kMax);
    }
    Step("ThreadA:RandomTable");

    cameraPath = std::make_unique<CameraPath_cls>();
    anchorPath = std::make_unique<AnchorPath_cls>();
    // As a scene object the camera is named by its root group "Camera Path".
    InstallCameraPathRoot(*cameraPath, *anchorPath);
    Step("ThreadA:CameraAnchorPaths");

    MakeParticleData();
    Step("ThreadA:ParticleData");
    dataExporter = std::make_unique<DataExporter_cls>(dataLoader);
    Step("ThreadA:Exporter");

    cameraPathCtrl = std::make_unique<CameraPathCtrl_cls>(cameraPath.get(), anchorPath.get());
    lightSources = std::make_unique<LightSRCCtrl_cls>();
    lightEditor = std::make_unique<LightSRCDialogCtrl_cls>(lightSources.get());
    colorCurveEditor = std::make_unique<ColorCurveEditorState>();
    TheColorCurveEditor = colorCurveEditor.get();
    graphEditorSettings = std::make_unique<GraphEditorSettings>();
    graphEditorDialog = std::make_unique<GraphEditorDialogCtrl_cls>();
    texPropertyCtrl = std::make_unique<TexPropertyCtrl_cls>();
    periodicBoundaryCtrl = std::make_unique<PeriodicBoundaryCtrl_cls>(periodicBoundary);
    imgSequence = std::make_unique<ImgSequence_cls>(this);
    stereoSettings = std::make_unique<StereoSettings>();
    povRayCtrl = std::make_unique<PovRayCtrl_cls>();
    Step("ThreadA:SceneAndOutputObjects");

    timeLine = std::make_unique<TimeLine_cls>();
    povRayCtrl->timeLine = timeLine.get();
    povRayDialog = std::make_unique<PovRayDialogCtrl_cls>(povRayCtrl.get());
    frame->InstallPovHooks();
    graphEditorDialog->settings = graphEditorSettings.get();
    graphEditorDialog->timeLine = timeLine.get();
    graphEditorDialog->makeColorPage = [this](wxNotebook* notebook) -> GraphEditorPanelBase_cls* {
        return new ColorCurvePanel_cls(colorCurveEditor.get(), notebook);
    };
    imgSequence->timeLine = timeLine.get();
    for (auto& list : filterLists) {
        if (list) list->timeLine = timeLine.get();
    }
    particleData->UseTimeLine(timeLine.get());
    for (const auto& record : renderAttributes->records) record->timeLine = timeLine.get();
    snapModifier = std::make_unique<SnapModifier_cls>();
    {
        SnapFrameHooks frameHooks = SetSnapFrameHooks({});
        SnapModifier_cls* modifier = snapModifier.get();
        // The switch is tested at every build, so turning the modifier on or off needs no new
        // hook. The destructor clears this hook before it resets snapModifier.
        frameHooks.modify = [modifier](SnapFrame_cls& built) {
            if (modifier->SnapModifierUse.value) modifier->Apply(built);
        };
        SetSnapFrameHooks(std::move(frameHooks));
    }
    frame->shortcutMap = std::make_unique<ShortcutMap_cls>(frame);
    Step("ThreadA:TimeLineModifierShortcuts");

    sceneConfig = std::make_unique<SceneConfigRecord>();
    sceneConfig->frame = frame;
    sceneConfig->timeLine = timeLine.get();
    Step("ThreadA:SceneConfigRecord");

    shaderCtrl = std::make_unique<ShaderCtrl_cls>();
    // Each program is compiled when a draw first uses it, not all at the first paint.
    shaderCtrl->buildOnFirstUse = true;
    TheShaderCtrl = shaderCtrl.get();
    Step("ThreadA:ShaderCtrl");

    hungAppTimeout = platform::HungAppTimeout();
    Step("ThreadA:HungAppTimeout");
}

// Makes the data entry, borrows its parts and fills in the callbacks through which data and
// drawing code ask the core for settings. Several have a fallback value for a member that is still
// null.
void AppCore::MakeParticleData() {
    // Free memory that cannot be read is not "none": the smallest budget applies then.
    std::int32_t budgetMB = 4096;
    // The division turns bytes into mebibytes: 8589934592 free bytes are passed on as 8192, from
    // which the budget is worked out.
    if (const auto bytes = platform::AvailableMemoryBytes()) budgetMB = SnapshotMemoryBudgetMB(*bytes / 1048576u);
    particleData = std::make_unique<DataLoadEntry>(budgetMB);
    // The preferences come with the frame's layout, after this thread: read when used.
    particleData->hooks.ioThreads = [this] {
        // Until the preferences exist the answer is 1. The two hooks below fall back in the same
        // way, to 0 for the downsize type and 1 for the classify value.
        return frame && frame->preferences ? frame->preferences->ioThread.value : 1;
    };
    particleData->hooks.downsizeType = [this] {
        return frame && frame->preferences ? frame->preferences->downsizeType.value : 0u;
    };
    particleData->hooks.classify = [this] { return drawOptions ? drawOptions->Classify.value : 1u; };
    particleData->hooks.warn = [this](const std::string& text, const std::string& caption) {
        ShowInfoBox(frame, wxGetTranslation(wxString::FromUTF8(text)), wxGetTranslation(wxString::FromUTF8(caption)));
    };
    particleData->hooks.showReadProblems = [](const std::string& text) {
        // Reader threads report too, and a header is read while a view paints: the box
        // waits for the GUI thread's next turn.
        if (!wxTheApp) return;
        // The lambda holds its own copy of the text, because the caller's string may be gone when
        // the box is shown.
        wxTheApp->CallAfter([text] {
            ShowInfoBox(wxTheApp->GetTopWindow(), wxString::FromUTF8(text), wxGetTranslation("Data File"));
        });
    };
    // Borrowed pointers, like dataLoader and dataSequences below: particleData owns the objects,
    // and they end with it.
    pdcReader = particleData->pdcReader.get();
    hdf5Reader = particleData->hdf5Reader.get();
    dataLoader = particleData->loader.get();
    dataLoader->hooks.addDataFunctions = AddLuaDataFunctions;
    externalPositions = particleData->externalPositions.get();
    periodicBoundary = particleData->periodicBoundary.get();
    for (auto& list : filterLists) {
        if (list) list->periodicBoundary = periodicBoundary;
    }
    dataSequences = particleData->sequences.get();
    renderAttributes = std::make_unique<SequenceAttributes>(particleData->Sequence());
    if (ParticleDrawer_cls* drawer = renderAttributes->Drawer()) {
        DataLoadEntry* data = particleData.get();
        drawer->services.frameSettings = [data] { return data->CurrentFrameSettings(); };
        drawer->services.selectionListText = [this] {
            std::string text;
            if (filterLists[0]) filterLists[0]->WriteText(text);
            return text;
        };
        drawer->services.wrapPeriodic = WrapPeriodicFilters;
        // Goes from the box culling list to its valid filter, then to the function that filter's
        // kind offers, then to the bytes it returns. A gap on the way or an empty vector gives the
        // default view. Otherwise the view points into the returned vector without a copy, and 64
        // entries give a boxCount of 64.
        drawer->services.boxCulling = [] {
            BoxCullingView view;
            FilterCtrl* list = FilterCtrlForKind(FILTER_BOX_CULLING);
            const FilterBase_cls* culling = list != nullptr ? list->FindValid(FILTER_ROLE_BOX_CULLING) : nullptr;
            const auto boxesOf = culling != nullptr ? KindJobs(culling->Kind()).visibleBoxes : nullptr;
            if (boxesOf != nullptr) {
                const std::vector<std::uint8_t>& boxes = boxesOf(*culling);
                if (!boxes.empty()) {
                    view.visible = boxes.data();
                    view.boxCount = static_cast<std::int32_t>(boxes.size());
                }
            }
            return view;
        };
        drawer->services.refreshInformationPage = [this](const SnapData_cls* snapshot) {
            if (informationSettings && informationSettings->InformationType.value == 1) {
                UpdateInformationPageRaw(snapshot);
            } else {
                UpdateInformationPage();
            }
        };
        drawer->services.timeLine = timeLine.get();
        // The first valid DataBox filter's frame scale, as its last evaluation left it.
        drawer->services.dataBoxScale = [this](float scale[3]) {
            const LightDataBox* box = filterLists[2] ? filterLists[2]->FindValidDataBox() : nullptr;
            if (!box || !box->object) return false;
            // Reached only when a box with an object was found; on a false return the caller's
            // three values are untouched.
            for (int a = 0; a < 3; ++a) scale[a] = static_cast<float>(box->object->worldPose.scale[a]);
            return true;
        };
        SequenceAttributes* attributes = renderAttributes.get();
        // DrawParticles hands a pass to the sequence, and this callback takes it from there to the
        // drawer. The drawer is looked up at each call, while attributes is a fixed pointer that
        // is good until renderAttributes is reset.
        particleData->Sequence().services.drawParticles = [attributes](const SequenceDrawCall& call) {
            if (ParticleDrawer_cls* d = attributes->Drawer()) d->DrawPass(call, attributes->ForDrawer());
        };
        // An edit may change what the next-frame worker reads (attributes, filters).
        SetBeforeEditStep([drawer] { drawer->WaitForWorker(); });
    }
}

// Refreshes the drawer's links to the options, preferences and random table, then leaves the work
// to the project entry. Until RegisterSettingsOwners has made that entry, a call does nothing.
void AppCore::PrepareParticles(int dataFrame, double dataPosition, double normalizedTime, int timeLineFrame,
                               const ViewCameraRecord& poses) {
    if (!renderAttributes || !project) return;
    ParticleDrawer_cls* drawer = renderAttributes->Drawer();
    if (!drawer) return;
    // The preferences come with the frame's layout: taken when used.
    drawer->services.drawOptions = drawOptions.get();
    drawer->services.preferences = frame && frame->preferences ? frame->preferences.get() : nullptr;
    drawer->services.randomTable = randomTable.get();
    project->PrepareParticles(dataFrame, dataPosition, normalizedTime, timeLineFrame, poses);
}

void AppCore::SetSortView(const Pose& eye, const Pose& view) {
    if (!particleData) return;
    float position[3], direction[3], up[3];
    for (int a = 0; a < 3; ++a) {
        position[a] = static_cast<float>(eye.position[a]);
        direction[a] = static_cast<float>(view.orientation.direction[a]);
        up[a] = static_cast<float>(view.orientation.up[a]);
    }
    particleData->Sequence().SetSortView(position, direction, direction, up);
}

// Turns one pass of a view into the sequence's call record and hands it on, or returns without
// drawing when the data, attributes, view or drawer is missing. The view's GL context must be
// current, as the viewport is read from OpenGL.
void AppCore::DrawParticles(const ParticlePassCall& call) {
    if (!particleData || !renderAttributes || !call.view) return;
    ParticleDrawer_cls* drawer = renderAttributes->Drawer();
    if (!drawer) return;
    drawer->services.drawOptions = drawOptions.get();
    drawer->services.preferences = frame && frame->preferences ? frame->preferences.get() : nullptr;
    SequenceDrawCall pass;
    pass.face = call.face;
    pass.sample = call.sample;
    pass.copyRepeat = call.notFirstCopy;
    pass.dataFrame = call.dataFrame;
    pass.lightCount = call.lightCount;
    if (call.lightPosition) std::copy(call.lightPosition, call.lightPosition + 4, pass.lightPosition);
    if (call.lightDirection) std::copy(call.lightDirection, call.lightDirection + 4, pass.lightDirection);
    pass.shadowPass = call.shadowPass;
    // The light index is kept in the drawer and not in the record, so it has to be set before Draw
    // on each pass, or the previous pass's index would stay.
    drawer->shadowLightIndex = call.shadowLightIndex;
    pass.planar = call.planar;
    const MainGLCanvas_cls& view = *call.view;
    pass.projectionType = view.EffectiveProjection() == PROJECTION_ORTHOGRAPHIC ? 1 : 0;
    pass.viewAngle = static_cast<float>(view.eyeProjection.viewAngle);
    // If the query fails, these start values remain and the view counts as 1 by 1. Entries 2 and 3
    // are the size: an 800 by 600 viewport gives viewWidth 800 and viewHeight 600.
    GLint viewport[4] = {0, 0, 1, 1};
    glGetIntegerv(GL_VIEWPORT, viewport);
    pass.viewWidth = static_cast<float>(viewport[2]);
    pass.viewHeight = static_cast<float>(viewport[3]);
    particleData->Sequence().Draw(pass);
}

// Runs on the second start-up thread, once per core: the text below is appended, so another call
// would list the three variables twice.
void AppCore::ReadStartupSettings() {
    ReadSettings(ConfigFilePath());
    Step("ThreadB:ReadSettings");
    ReadRecentList(RecentFilePath());
    Step("ThreadB:ReadRecentList");
    TimeVariablesText += "nt = normalized time\n";
    TimeVariablesText += "time = time\n";
    TimeVariablesText += "frame = frame\n";
}

// Brings the GUI in line with the values read from the files, so it belongs on the GUI thread
// after the second thread has finished. The loader, exporter and preference dialogs are refreshed
// only if they have been made.
void AppCore::ApplySettingsToGui() {
    // Freeze and Thaw must pair up: an early return between them would leave the frame without
    // repaints.
    frame->Freeze();
    dataLoader->CopyToWorkingSettings();
    lightSources->UpdateParamGroupVisibility();
    stereoSettings->parameters->SetVisibleRecursive(stereoSettings->StereogramType.value != STEREO_MONOGRAM);
    frame->RefreshParameterRows();
    // Filled by the tool dialogs: each refreshes here.
    if (frame->preferenceDialog && frame->preferenceDialog->Dialog() && frame->shortcutMap) {
        frame->shortcutMap->RefreshListRows(frame->preferenceDialog->Dialog()->shortcutList, -1);
    }
    if (dataLoader->Dialog) dataLoader->Dialog->RefreshFromSettings();
    if (dataExporter && dataExporter->Dialog) dataExporter->Dialog->RefreshFromSettings();
    if (luaTableDialog) luaTableDialog->UpdateDialog(true);
    frame->RebuildMenuBar();
    if (povRayDialog) povRayDialog->UpdateDialog(true);
    ApplyGraphEditorSettings(*graphEditorSettings);
    SendMenuEvent(frame, ID_REFRESH_VIEW_CHOICES);
    // Drops the steps recorded so far, so that undo cannot go back behind the loaded state.
    ClearEditHistory();
    frame->Thaw();
    Step("Core:ApplySettingsToGui");
}

std::string AppCore::ConfigFilePath() const { return SettingsFile::ConfigurationPath(executableFolder); }

std::string AppCore::RecentFilePath() const { return SettingsFile::RecentListPath(executableFolder); }

// Several steps depend on their order: the exporter's control goes before the exporter, the render
// attributes before the data entry whose sequence they use, the POV-Ray dialog before its control
// and the light editor before the lights. The hooks for edits, frame builds and filter selection
// are removed before the objects they use.
AppCore::~AppCore() {
    Step("Core:Destroy");
    // Undo steps may point at the objects deleted below.
    ClearEditHistory();
    // The handler reads the graph editor settings, so groups released by the resets below must no
    // longer reach it.
    SetParamGroupReleaseHandler(nullptr);
    SetBeforeEditStep(nullptr);
    // The manipulator may hold a filter or a light deleted below; a later core's paint
    // must not reach it.
    SetManipulatorTarget(nullptr);

    networkAdapters.reset();
    ipAddresses.reset();
    {
        // No build may classify with the options once they are gone.
        if (renderAttributes && renderAttributes->Drawer()) renderAttributes->Drawer()->WaitForWorker();
        // The worker has been waited for by now. Only the three hooks named here are cleared;
        // whatever else the set holds is put back unchanged.
        SnapFrameHooks frameHooks = SetSnapFrameHooks({});
        frameHooks.classify = nullptr;
        frameHooks.modify = nullptr;
        frameHooks.subIndex = nullptr;
        SetSnapFrameHooks(std::move(frameHooks));
    }
    drawOptions.reset();
    SetFilterSelector(nullptr);
    // The shared record holds raw pointers to the three lists, so it is emptied before they are
    // deleted.
    SetFilterLists({});
    for (auto& list : filterLists) list.reset();
    overlaySettings.reset();
    dataExporterCtrl.reset();
    dataExporter.reset();
    renderAttributes.reset();
    particleData.reset();
    exposureSettings.reset();
    informationSettings.reset();
    cameraPath.reset();
    TheColorCurveEditor = nullptr;
    colorCurveEditor.reset();
    texPropertyCtrl.reset();
    periodicBoundaryCtrl.reset();
    povRayDialog.reset();
    povRayCtrl.reset();
    anchorPath.reset();
    for (auto& list : filterLists) {
        if (list) list->timeLine = nullptr;
    }
    timeLine.reset();
    lightEditor.reset();
    lightSources.reset();
    luaTableDialog.reset();
    luaTables.reset();
    SetScriptEditorHooks({});
    cameraPathCtrl.reset();
    imgSequence.reset();
    sceneConfig.reset();
    stereoSettings.reset();
    snapModifier.reset();
    randomTable.reset();
    graphEditorDialog.reset();
    graphEditorSettings.reset();
    TheShaderCtrl = nullptr;
    shaderCtrl.reset();
    Step("Core:Destroyed");
    SetSceneObjectList(nullptr);
    TheAppCore = nullptr;
}

// Tells the settings object who writes and reads which section, and makes the project entry. It
// takes the views and preferences from the laid-out frame and must be complete before the second
// thread starts to read.
void AppCore::RegisterSettingsOwners() {
    using S = SettingsSection;
    using R = SettingsReadPlace;
    // The scene's sections; the windows' follow.
    ProjectScene scene;
    scene.data = particleData.get();
    scene.attributes = renderAttributes.get();
    scene.timeLine = timeLine.get();
    scene.drawOptions = drawOptions.get();
    scene.overlay = overlaySettings.get();
    scene.exposure = exposureSettings.get();
    scene.cameraPath = cameraPath.get();
    scene.anchorPath = anchorPath.get();
    scene.lights = lightSources.get();
    scene.graphEditor = graphEditorSettings.get();
    for (int i = 0; i < 3; ++i) scene.filterLists[i] = filterLists[i].get();
    scene.povRay = povRayCtrl.get();
    scene.luaTables = luaTables.get();
    scene.snapModifier = snapModifier.get();
    scene.dataExporter = dataExporter.get();
    if (frame->topHalf) {
        for (GLCanvasCtrl_cls* view : frame->topHalf->AllViews()) {
            if (view) {
                // Views that exist are packed together, so a position here need not be the view's
                // index: with the second of three missing, the third lands at position 1. The
                // record holds addresses inside the view.
                scene.views.push_back({&view->view->canvasSettings, &view->view->depthSettings, &view->view->poseBlock});
            }
        }
    }
    project = std::make_unique<ProjectEntry>(scene, &settings);

    auto addOwner = [this](S section, R place, SettingsFile::SectionWriter writer, SettingsFile::SectionReader reader) {
        settings.AddSection(section, place, std::move(writer), std::move(reader));
    };

    settings.AddGroupBlock(S::FrameMainConfList, R::FrameMainConfList, &frame->FrameMainConfList);
    settings.AddGroupLines(S::ImageSaveLines, R::ImageSave, &TheImageSaveSettings().Group);
    if (frame->preferences) {
        settings.AddWriter(S::PreferenceLines, frame->preferences.get());
        settings.AddWriter(S::PreferenceBlocks, frame->preferences.get());
        settings.AddReader(R::PreferenceBlocks, frame->preferences.get());
        settings.AddLineHead("PREF_");
        settings.AddLineHead("-BeginConfItemPREF_");
    }
    ShortcutMap_cls* shortcuts = frame->shortcutMap.get();
    // Both lambdas keep the map's pointer as it is now. If it is null, nothing is written and the
    // reader answers false; a map put in its place later would not be seen.
    addOwner(S::Shortcuts, R::Shortcuts,
             [shortcuts](std::string& text) { if (shortcuts) shortcuts->WriteShortcuts(text); },
             [shortcuts](std::istream& in, const std::string& line) {
                 return shortcuts && shortcuts->ReadShortcuts(in, line);
             });
    settings.AddLineHead("-ShortcutBegin");
    StereoSettings* stereo = stereoSettings.get();
    addOwner(S::Stereo, R::Stereo,
             [stereo](std::string& text) { stereo->WriteText(text); },
             [stereo](std::istream& in, const std::string& line) { return stereo->ReadText(in, line); });
    settings.AddLineHead("--StereoGram");
    if (TheShaderCtrl) settings.AddGroupBlock(S::ShaderCtrl, R::ShaderCtrl, &TheShaderCtrl->Group);

    settings.SetProjectPathItem(&frame->LastFileKVP);
    settings.SetVersionItem(&frame->VersionProject);
    settings.SetRecentList(&recentList);
    settings.SetReadStartHook([] { StartupInProgress = true; });
}

namespace {

// Passes the success value through, so callers can log and return in one expression. A failure
// without detail text is not logged. The text is an argument to %s, so a percent sign in it is
// printed and not taken as a format.
bool LogWriteFailure(const SettingsFileResult& result) {
    if (!result.ok && !result.detail.empty()) wxLogMessage("%s", wxString::FromUTF8(result.detail));
    return result.ok;
}

}  // namespace

bool AppCore::WriteProject(const std::string& path) { return project && LogWriteFailure(project->Write(path)); }

bool AppCore::WriteConfiguration(const std::string& path) {
    return LogWriteFailure(settings.Write(path, SettingsFileKind::Configuration));
}

// A failed read is reported and ends here, so the grammars are checked only after a good one. Each
// problem is posted as a message of its own with the file's path in front.
void AppCore::ReadSettings(const std::string& path) {
    const SettingsFileResult result = settings.Read(path);
    ReportSettingsResult(result);
    if (!result.ok || !project) return;
    // Read at start-up on a thread of its own, before anyone may see a box: each change goes
    // to the Log and the status line.
    for (const std::string& problem : project->KeepGrammarsLoadable()) commandpost::PostProblem(path + ": " + problem);
}

// A failure without a message is passed over silently. Boxes belong to the GUI thread, so the
// second start-up thread logs the text instead, and wxLog holds messages from other threads until
// the main thread flushes them.
void AppCore::ReportSettingsResult(const SettingsFileResult& result) {
    if (result.ok || result.message.empty()) return;
    if (wxIsMainThread()) {
        ShowByteTextBox(result.caption.c_str(), result.message.c_str());
    } else {
        wxLogMessage("%s", wxString::FromUTF8(result.message));
    }
}

void AppCore::SaveOnExit() {
    if (dataLoader && dataLoader->Dialog) dataLoader->EnsureLoaderDialog();
    // Copied before the files are written, because these lists may hold edits that the grammar
    // does not have yet. If the dialog was never made, there is nothing to copy.
    if (dataExporter && dataExporter->Dialog) dataExporter->Dialog->CopyListsToGrammar();
    settings.SaveOnExit(ConfigFilePath(), RecentFilePath());
}

void AppCore::ReadRecentList(const std::string& path) { recentList.Read(path); }

