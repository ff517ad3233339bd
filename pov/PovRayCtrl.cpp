/*
 * Turns the export settings into file names, .ini text and renderer command lines, and steps
 * snapshots and animations through them. PovExporting is set while an animation is exported, and
 * PovRenderAfterExport stays set until the rendering that follows has ended. ExportAnimation
 * starts or aborts a run, StopExport hands it to StartAnimationRender, and repeated PollRender
 * calls then start one command at a time. RenderIdle is 0 while the renderer thread works on a
 * list; a new list needs it at 1. PovAnimationNumber counts file numbers during the export and
 * command positions during the rendering.
 */
#include "pov/PovRayCtrl.h"

#include <filesystem>
#include <system_error>

#include "core/CommandPost.h"
#include "core/FileUtil.h"
#include "core/NumberFormat.h"
#include "core/NumberPattern.h"
#include "core/StatusBarText.h"
#include "filters/FilterCtrl.h"
#include "params/TimeLine.h"
#include "pov/PovAdvanced.h"
#include "pov/PovFocalBlur.h"
#include "pov/PovFormat.h"
#include "pov/PovPhotons.h"
#include "pov/PovRadiosity.h"
#include "pov/PovRender.h"

PovRayCtrl_cls* ThePovRayCtrl = nullptr;

// The range is half open over eye numbers: 0 is the single untagged view, 1 gets the "L" tag and 2
// the "R" tag in MakeFileName. Output type 1 gives {1, 2}, the left eye alone; a type above 2
// gives {1, 3}, both eyes.
PovEyeRange PovStereoEyes(unsigned cameraSetting, unsigned outputType) {
    if (cameraSetting == 0 || outputType == 0) return {0, 1};
    if (outputType == 1) return {1, 2};
    if (outputType == 2) return {2, 3};
    return {1, 3};
}

PovRayCtrl_cls::PovRayCtrl_cls() : Group1("", true), Group2("", true) {
    InitConfig();
    format = std::make_unique<PovFormat_cls>(this);
    render = std::make_unique<PovRender_cls>(this);
    radiosity = std::make_unique<PovRadiosity_cls>(this);
    photons = std::make_unique<PovPhotons_cls>();
    focalBlur = std::make_unique<PovFocalBlur_cls>();
    // advanced is given the bare pointer to format, so format has to be built first.
    advanced = std::make_unique<PovAdvanced_cls>(format.get());
    // The first controller becomes the global one and supplies the text options; a later one
    // leaves both alone, and the destructor clears them only for the controller that holds them.
    if (!ThePovRayCtrl) {
        ThePovRayCtrl = this;
        SetPovTextOptions(this);
    }
}

PovRayCtrl_cls::~PovRayCtrl_cls() {
    LeaveRenderer();
    if (ThePovRayCtrl == this) {
        ThePovRayCtrl = nullptr;
        SetPovTextOptions(nullptr);
    }
}

std::string PovRayCtrl_cls::DefaultPovWorkFolder() {
    std::error_code error;
    std::filesystem::path folder = std::filesystem::current_path(error);
    if (error) folder = ".";
    return (folder / "POV").string();
}

void PovRayCtrl_cls::InitConfig() {
    PovSnapshotNumber = 0;
    Group1.Clear();
    Group2.Clear();
    // The renderer is found on PATH unless the user's configuration names another one.
    Group1.Add(PathPovRay, "PathPovRay=", "povray");
    Group1.Add(PathPovWork, "PathPovWork=", DefaultPovWorkFolder());
    Group1.Add(FilePovSnap, "FilePovSnap=", "povsnap%04d");
    Group1.Add(FilePovAnim, "FilePovAnim=", "povanim%04d");
    Group2.Add(PovTweaks, "PovTweaks=", "0");
    Group2.Add(UseCommonSceneFile, "UseCommonSceneFile=", "1");
}

std::string PovRayCtrl_cls::PathLines() const { return PathPovRay.WriteLine() + PathPovWork.WriteLine(); }

// ReadConfig hands lines to the same eight groups; a group added here but not there would be saved
// and not loaded.
void PovRayCtrl_cls::WriteConfig(std::string& text) const {
    text += Group1.ItemsText();
    text += Group2.ItemsText();
    text += radiosity->group.ItemsText();
    text += render->group.ItemsText();
    text += photons->group.ItemsText();
    text += focalBlur->group.ItemsText();
    text += format->group.ItemsText();
    text += advanced->group.ItemsText();
}

// Each group sees the line even after another has taken it, because ReadLine stands on the left of
// the ||; swapping the operands would skip the later groups. The result tells whether at least one
// group took the line.
bool PovRayCtrl_cls::ReadConfig(const std::string& line) {
    bool taken = Group1.ReadLine(line);
    taken = Group2.ReadLine(line) || taken;
    taken = radiosity->group.ReadLine(line) || taken;
    taken = render->group.ReadLine(line) || taken;
    taken = photons->group.ReadLine(line) || taken;
    taken = focalBlur->group.ReadLine(line) || taken;
    if (format->group.ReadLine(line)) {
        // The line may have changed the camera size, so the template is matched again to the
        // stored width and height.
        format->MatchTemplate(format->PovCameraWidth.value, format->PovCameraHeight.value);
        taken = true;
    }
    taken = advanced->group.ReadLine(line) || taken;
    return taken;
}

float PovRayCtrl_cls::TextureGamma() const { return advanced->PovTextureGamma.value; }

bool PovRayCtrl_cls::FastColoring() const { return format->PovFastColoring.value; }

float PovRayCtrl_cls::LineWidthBase() const { return advanced->PovLineWidthBase.value; }

bool PovRayCtrl_cls::LineUnicolor() const { return format->PovLineUnicolor.value; }

// ---------------------------------------------------------------------------------------
// Names, argument vectors and settings files

namespace {

// A '"' ends the .ini's quoted value early and a line break starts a new key there.
bool BreaksIniValue(const std::string& text) { return text.find_first_of("\"\r\n") != std::string::npos; }

}  // namespace

// Kind 0 is a snapshot, kind 2 the common scene file and any other kind an animation frame. A
// refusal returns an empty string and puts its reason into problem, which may be null. The number
// -1 stands for the kind's current counter.
std::string PovRayCtrl_cls::MakeFileName(int kind, int eye, int number, std::string* problem) {
    if (hooks.storeFields) hooks.storeFields();
    const auto refuse = [problem](const std::string& message) {
        if (problem) *problem = message;
        return std::string();
    };
    const std::string folder = PathPovWork.ToOpen();
    if (BreaksIniValue(folder)) {
        return refuse("The POV-Ray work folder \"" + folder + "\" holds a '\"' or a line break; choose another folder.");
    }
    if (kind == 2) {
        // The bare name is enough otherwise, because the renderer runs in the work folder.
        if (format->PovFileAbsolute.value) return (std::filesystem::path(folder) / "CommonScene.pov").string();
        return "CommonScene.pov";
    }
    std::string pattern = kind == 0 ? FilePovSnap.valueText : FilePovAnim.valueText;
    if (number == -1) number = kind == 0 ? PovSnapshotNumber : PovAnimationNumber;
    if (BreaksIniValue(pattern)) {
        return refuse("The POV-Ray file name \"" + pattern + "\" holds a '\"' or a line break; choose another name.");
    }
    // The eye's tag goes before the number; a name without a number has none.
    const numpattern::Conversion conversion = numpattern::FindConversion(pattern);
    // With povsnap%04d, the left eye and number 7, the pattern becomes povsnapL%04d and the name
    // povsnapL0007.
    if (conversion.found && (eye == 1 || eye == 2)) pattern.insert(conversion.begin, eye == 1 ? "L" : "R");
    const std::string name = numpattern::Expand(pattern, number);
    // The expanded name is tested, since that is what gets joined to the folder; a slash or ".."
    // could lead out of it.
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos) {
        return refuse("The POV-Ray file name \"" + pattern +
                      "\" must name a file inside the work folder, without a folder part.");
    }
    return (std::filesystem::path(folder) / name).string();
}

PovCommand PovRayCtrl_cls::MakeCommandLine(const std::string& baseName) const {
    PovCommand command;
    command.workFolder = PathPovWork.ToOpen();
    command.iniPath = baseName + ".ini";
    // The renderer runs in the work folder; "./" keeps a name that starts with '+' or '-'
    // from being read as a switch.
    const std::string iniName = std::filesystem::path(command.iniPath).filename().string();
    command.argv = {PathPovRay.valueText, "./" + iniName};
    // Only the off state is passed: -P switches off the pause after rendering, -D the display
    // window.
    if (!format->PovPauseWhenDone.value) command.argv.push_back("-P");
    if (!format->PovDisplay.value) command.argv.push_back("-D");
    return command;
}

std::string PovRayCtrl_cls::IniText(const std::string& iniPath, int eye) const {
    std::string text = format->WriteIni(iniPath, eye);
    text += radiosity->WriteIni();
    if (render->PovAnimationType.value == 1) {
        // Region 0 takes the work area, 1 the whole scene and 2 the custom limits. A scene length
        // of 100 with custom limits 20 and 40 writes frames 0 to 100 and the subset 20 to 40.
        // Without a time line, the length and the work area count as 0.
        const int length = timeLine ? timeLine->SceneLength() : 0;
        int first = 0;
        int last = length;
        if (render->PovRenderRegion.value == 0) {
            first = timeLine ? timeLine->TimeWorkAreaMin.value : 0;
            last = timeLine ? timeLine->TimeWorkAreaMax.value : 0;
        } else if (render->PovRenderRegion.value == 2) {
            first = render->PovRegionCustomMin.value;
            last = render->PovRegionCustomMax.value;
        }
        text += "Initial_Frame=0\n";
        text += "Final_Frame=" + numfmt::Int(length) + "\n";
        text += "Subset_Start_Frame=" + numfmt::Int(first) + "\n";
        text += "Subset_End_Frame=" + numfmt::Int(last) + "\n";
    }
    return text;
}

bool PovRayCtrl_cls::WriteIniFile(const std::string& iniPath, int eye, std::string* problem) {
    std::string error;
    if (WriteFileFromString(iniPath, IniText(iniPath, eye), &error)) return true;
    const std::string message = "POV-Ray: cannot write " + iniPath + (error.empty() ? std::string() : ": " + error);
    // A caller that passes problem gets the message to show itself; otherwise it is reported and
    // logged here.
    if (problem) *problem = message;
    else Report(message);
    return false;
}

std::string PovRayCtrl_cls::WriteObjectRef(const std::string& name) const {
    const std::string tabs = PovTabs(PovObjectIndent);
    std::string text = tabs + "object {\n" + tabs + "\t" + name + "\n";
    // The translation goes inside the braces, so it applies to this reference alone.
    if (!PovCopyTranslate.empty()) text += tabs + "\t" + PovCopyTranslate + "\n";
    return text + tabs + "}\n";
}

// ---------------------------------------------------------------------------------------
// The render flow

PovButtonStates PovRayCtrl_cls::ButtonStates() const {
    PovButtonStates states;
    // Animation type 1 leaves both animation buttons disabled. During a run, the button that
    // started it turns into "Abort": renderAnim while PovRenderAfterExport is set, exportAnim
    // otherwise.
    const bool animations = render->PovAnimationType.value != 1;
    states.exportSnap = {!PovExporting, "ExportSnap", false};
    states.renderSnap = {!PovExporting, RenderIdle ? "RenderSnap" : "Rendering..", !RenderIdle};
    states.others = states.optionPages = !PovExporting;
    if (PovRenderAfterExport) {
        states.exportAnim = {!PovExporting && animations, PovExporting ? "Exporting..." : "ExportAnim", false};
        states.renderAnim = {animations, "Abort", true};
    } else {
        states.exportAnim = {animations, PovExporting ? "Abort" : "ExportAnim", PovExporting != 0};
        states.renderAnim = {!PovExporting && animations, "RenderAnim", false};
    }
    return states;
}

PovEyeRange PovRayCtrl_cls::StereoEyes() const { return hooks.stereoEyes ? hooks.stereoEyes() : PovEyeRange{}; }

void PovRayCtrl_cls::Report(const std::string& message) {
    lastProblem = message;
    // Every refusal has its Log line, whoever else shows it.
    commandpost::PostLog(message);
    if (hooks.report) hooks.report(message);
}

void PovRayCtrl_cls::UpdateButtons() {
    if (updateDialogButtons) updateDialogButtons();
}

void PovRayCtrl_cls::SetGauge(int value) {
    if (hooks.setGauge) hooks.setGauge(value);
}

void PovRayCtrl_cls::SetOutputGauge(int value) {
    RenderProgress.secondGauge = value;
    if (hooks.refreshStatusBar) hooks.refreshStatusBar();
}

void PovRayCtrl_cls::SetProgressText(int percent, double exactPercent, const std::string& extra) {
    if (!hooks.setTimeText) return;
    hooks.setTimeText(numfmt::Int(percent) + "% : " + ElapsedText() + " : expected finish time = " +
                      ExpectedText(exactPercent) + extra);
}

void PovRayCtrl_cls::StartRun() {
    TakeRendererResult();  // a list nobody polled since belongs to the run before
    runCommands_ = 0;
    runFailed_ = 0;
    runFailure_.clear();
}

// Adds an ended list's outcome to the run's counts once: resultTaken_ blocks a second count until
// RunCommands starts another list. While RenderIdle is 0 the outcome is left alone. The latest
// failure's text replaces an earlier one.
void PovRayCtrl_cls::TakeRendererResult() {
    if (resultTaken_ || !rendererThread || !RenderIdle) return;
    const ThreadPovRay_cls::Outcome& outcome = rendererThread->Result();
    runCommands_ += outcome.commands;
    runFailed_ += outcome.failed;
    if (outcome.failed > 0) runFailure_ = outcome.lastFailure;
    resultTaken_ = true;
}

void PovRayCtrl_cls::ShowRunFailure() {
    const std::string text =
        "Failed: " + numfmt::Int(runFailed_) + " of " + numfmt::Int(runCommands_) + " renders; last: " + runFailure_;
    if (hooks.setTimeText) hooks.setTimeText(text);
    if (hooks.runFailed) hooks.runFailed(text);
}

void PovRayCtrl_cls::ClearStarMacroWritten() {
    StarMacroWritten = 0;
    RestartPovIncludes();
}

bool PovRayCtrl_cls::RunCommands(std::vector<PovCommand> commands) {
    // The previous list has ended (RenderIdle is 1): its thread only needs joining.
    if (rendererThread) rendererThread->Join();
    else rendererThread = std::make_unique<ThreadPovRay_cls>();
    // RenderIdle drops to 0 before the start because the thread gets its address; set afterwards,
    // it could overwrite the mark of a list that ended quickly. A failed start puts it back to 1,
    // or no later render could begin.
    RenderIdle = 0;
    if (!rendererThread->Start(std::move(commands), &RenderIdle)) {
        RenderIdle = 1;
        Report("Can't create thread: the renderer was not started.");
        return false;
    }
    resultTaken_ = false;
    return true;
}

bool PovRayCtrl_cls::StartRender(int firstEye, int endEye) {
    if (!RenderIdle) return false;
    StartRun();
    std::vector<PovCommand> commands;
    // The names are all made before anything runs, so one refused name starts no eye at all. The
    // eyes {1, 3} give two commands in one list, left then right.
    for (int eye = firstEye; eye < endEye; ++eye) {
        std::string problem;
        const std::string base = MakeFileName(0, eye, -1, &problem);
        if (base.empty()) {
            Report(problem);
            return false;
        }
        commands.push_back(MakeCommandLine(base));
    }
    if (!RunCommands(std::move(commands))) return false;
    UpdateButtons();
    return true;
}

// Works as a switch: a call with no run going starts one and returns true, a call during a run
// ends it and returns false.
bool PovRayCtrl_cls::ExportAnimation(bool renderAfter) {
    if (hooks.storeFields) hooks.storeFields();
    PovAnimationNumber = render->PovRenderAnimNinit.value;
    CommonSceneWritten = 0;
    ClearStarMacroWritten();
    if (PovRenderAfterExport) {
        // A render run, in its export or its render part: abort it. A renderer that runs
        // finishes by itself.
        PovExporting = 0;
        PovRenderAfterExport = 0;
        UpdateButtons();
        SetGauge(0);
        SetOutputGauge(100);
        return false;
    }
    if (PovExporting) {
        StopExport();
        return false;
    }
    PovExporting = 1;
    PovRenderAfterExport = renderAfter ? 1 : 0;
    UpdateButtons();
    if (hooks.enableFrame) hooks.enableFrame(false);
    RestartStopwatch();
    return true;
}

void PovRayCtrl_cls::StopExport() {
    PovExporting = 0;
    // PovRenderAfterExport stays set here; with PovExporting at 0 it is what lets PollRender take
    // the run on.
    if (PovRenderAfterExport) StartAnimationRender();
    UpdateButtons();
    SetGauge(0);
    if (hooks.enableFrame) hooks.enableFrame(true);
}

void PovRayCtrl_cls::StartAnimationRender() {
    StartRun();
    PovRenderCommands.clear();
    // Every command of an animation ends its renderer.
    const bool pause = format->PovPauseWhenDone.value;
    // MakeCommandLine reads this setting and adds -P when it is off; a renderer that paused would
    // hold up PollRender, which waits for it to exit. The user's choice is put back after the
    // loop.
    format->PovPauseWhenDone.value = false;
    const PovEyeRange eyes = StereoEyes();
    // PovAnimationNumber is here one past the last file to render: from 1 with the number at 4 and
    // the eyes {1, 3}, files 1, 2 and 3 give six commands. A refused name is reported and its
    // command left out.
    for (int number = render->PovRenderAnimNinit.value; number < PovAnimationNumber; ++number) {
        for (int eye = eyes.first; eye < eyes.end; ++eye) {
            std::string problem;
            const std::string base = MakeFileName(1, eye, number, &problem);
            if (base.empty()) {
                Report(problem);
                continue;
            }
            PovRenderCommands.push_back(MakeCommandLine(base));
        }
    }
    format->PovPauseWhenDone.value = pause;
    PovAnimationNumber = 0;
    RestartStopwatch();
}

void PovRayCtrl_cls::PollRender() {
    // A renderer list that ended counts for its run; a snapshot's failure shows at once.
    if (RenderIdle && !resultTaken_) {
        TakeRendererResult();
        if (!PovRenderAfterExport && runFailed_ > 0) ShowRunFailure();
    }
    if (!PovRenderAfterExport || PovExporting || !RenderIdle) return;
    const int count = static_cast<int>(PovRenderCommands.size());
    // The run ends once its last renderer has exited (also at once for an empty list).
    if (PovAnimationNumber >= count) {
        // The time text shows the run complete, not the start of its last command, or
        // that renders failed.
        if (runFailed_ > 0) ShowRunFailure();
        else if (count > 0) SetProgressText(100, 100.0);
        FinishRender();
        return;
    }
    const int ended = PovAnimationNumber;
    // One command per call: the next starts on a later poll that finds RenderIdle at 1 again. A
    // failed start ends the whole run.
    if (!RunCommands({PovRenderCommands[static_cast<std::size_t>(PovAnimationNumber)]})) {
        FinishRender();
        return;
    }
    ++PovAnimationNumber;
    // Progress counts the commands that ended before this one: with 8 commands, starting the third
    // gives 2 * 100 / 8 = 25.
    const float exact = static_cast<float>(ended) * 100.0f / static_cast<float>(count);
    const int percent = static_cast<int>(exact);
    SetGauge(percent);
    SetOutputGauge(percent);
    SetProgressText(percent, exact, runFailed_ > 0 ? " : " + numfmt::Int(runFailed_) + " failed" : std::string());
}

void PovRayCtrl_cls::FinishRender() {
    PovExporting = 0;
    PovRenderAfterExport = 0;
    UpdateButtons();
    SetGauge(0);
    SetOutputGauge(100);
}

void PovRayCtrl_cls::UpdateExportProgress() {
    if (!PovExporting && !PovRenderAfterExport) return;
    if (!timeLine) return;
    const double exact = timeLine->GetWorkAreaProgress();
    // The gauges take whole percents, cut off, while the expected finish time uses the exact
    // value: 33.7 shows as 33.
    const int percent = static_cast<int>(exact);
    SetGauge(percent);
    SetOutputGauge(percent);
    SetProgressText(percent, exact);
}

void PovRayCtrl_cls::PrepareAnimationRange(TimeLine_cls& line) {
    const std::uint32_t region = render->PovRenderRegion.value;
    if (region == 0) {
        line.JumpToWorkAreaEdge(-1);
    } else if (region == 1) {
        // Regions other than 0 override the time line's range with the limits IniText writes as
        // the subset frames; the override is set before the jump to the first frame.
        line.rangeOverride = true;
        line.overrideStart = 0;
        line.overrideEnd = line.SceneLength();
        line.SetValue(TIMECTRL_FRAME, 0, line.currentFrame);
    } else {
        line.rangeOverride = true;
        line.overrideStart = render->PovRegionCustomMin.value;
        line.overrideEnd = render->PovRegionCustomMax.value;
        line.SetValue(TIMECTRL_FRAME, render->PovRegionCustomMin.value, line.currentFrame);
    }
    if (line.TimeRepeat.value) line.SetValue(TIMECTRL_REPEAT, 0, 1);
}

void PovRayCtrl_cls::LeaveRenderer() {
    // Before the first list there is no thread object and nothing to leave.
    if (rendererThread) rendererThread->Leave();
}
