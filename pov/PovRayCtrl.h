#pragma once
// The POV-Ray controller: the renderer's path and work folder (both settings files), the
// scene-name patterns and options (project files), the six option objects (format, render
// range, radiosity, photons, focal blur, advanced), the names of the scene and settings
// files, the renderer's argument vectors, and the render flow: one frame's eyes on one
// renderer thread, an animation's commands one at a time from the idle loop's poll.
//
// Display-free: what the POV-Ray dialog and the main frame show (buttons, gauge, time
// text, the frame's enabled state) is reached through hooks they install; without them
// the controller works from its stored settings alone.
//
// While it lives, the first controller is ThePovRayCtrl and serves the scene writers'
// options (texture gamma, fast colouring) to core/PovText.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/ConfItem.h"
#include "core/ConfItemGroup.h"
#include "core/ExpectTime.h"
#include "core/PovText.h"
#include "pov/ThreadPovRay.h"

class PovAdvanced_cls;
class PovFocalBlur_cls;
class PovFormat_cls;
class PovPhotons_cls;
class PovRadiosity_cls;
class PovRender_cls;
class TimeLine_cls;
struct PovCameraInput;
struct PovParticleScene;

// The eyes an export or render covers: first up to but not including end (0 no stereo,
// 1 left, 2 right).
struct PovEyeRange {
    int first = 0;
    int end = 1;
};
// The eyes of the stereo camera setting (0 Monogram) and output type (0 No Parallax,
// 1 LEFT, 2 RIGHT, 3 to 7 both).
PovEyeRange PovStereoEyes(unsigned cameraSetting, unsigned outputType);

// How one action button of the POV-Ray dialog (and its menu item) shows.
struct PovButtonState {
    bool enabled = true;
    std::string label;
    bool alarm = false;  // white text on red: the button stops what runs
};
// The dialog's buttons by the controller's state: the four actions, the other buttons
// (the choosers, "Advanced", "Set to Defalt") and the option pages.
struct PovButtonStates {
    PovButtonState exportSnap, exportAnim, renderSnap, renderAnim;
    bool others = true;
    bool optionPages = true;
};

// What the dialog and the main frame do for the controller; missing calls do nothing.
struct PovRayCtrlHooks {
    std::function<void()> storeFields;  // the dialog's fields into the settings
    std::function<void(int)> setGauge;  // the dialog's gauge
    std::function<void(const std::string&)> setTimeText;
    std::function<void(bool)> enableFrame;   // the main frame, off while exporting
    std::function<void()> refreshStatusBar;  // after the output gauge changed
    std::function<PovEyeRange()> stereoEyes; // default: eye 0 only
    std::function<void(const std::string&)> report;  // shows a refusal (logged anyway)
    std::function<void(const std::string&)> runFailed;  // a run ended with failed renders
    std::function<void()> workFolderMade;  // an export made the missing default work folder
};

class PovRayCtrl_cls : public PovTextOptions, public ExpectTime_cls {
public:
    PovRayCtrl_cls();
    ~PovRayCtrl_cls() override;
    PovRayCtrl_cls(const PovRayCtrl_cls&) = delete;
    PovRayCtrl_cls& operator=(const PovRayCtrl_cls&) = delete;

    // The lines of `PathPovRay=` and `PathPovWork=`.
    std::string PathLines() const;
    // Appends every POV-Ray setting as bare lines (project files): groups 1 and 2, then
    // radiosity, render range, photons, focal blur, format and advanced settings.
    void WriteConfig(std::string& text) const;
    // Offers a line to every POV-Ray setting; true when one took it. A line the format
    // takes selects the size template of its width and height again.
    bool ReadConfig(const std::string& line);

    // The current folder + "/POV".
    static std::string DefaultPovWorkFolder();

    // The snapshot number 0 and the six settings of groups 1 and 2 at their defaults (the
    // option objects keep theirs).
    void InitConfig();

    // The base name (no extension) of a snapshot (kind 0) or animation frame (kind 1) scene
    // for eye 0, 1 (an "L" before the number) or 2 ("R"); number -1 is the current one.
    // Kind 2: the common scene file. "" when the pattern or work folder is refused (a name
    // that leaves the work folder, or a '"' or line break that would end the .ini's quoted
    // value); `problem` then says why.
    std::string MakeFileName(int kind, int eye, int number, std::string* problem = nullptr);
    // The renderer's arguments for a base name: the executable, base + ".ini", then "-P"
    // (no pause when done) unless "PovPauseWhenDone=" is set, and "-D" when no display is
    // wanted ("PovDisplay=" off); run in the work folder.
    PovCommand MakeCommandLine(const std::string& baseName) const;
    // The .ini text of a scene: the format lines, the radiosity lines, and under
    // Flythrough the four frame lines of the render region.
    std::string IniText(const std::string& iniPath, int eye) const;
    // The .ini file, replaced whole; false when it cannot be written, said in `problem`
    // when given, else reported.
    bool WriteIniFile(const std::string& iniPath, int eye, std::string* problem = nullptr);
    // One object statement of the scene body: "object {", the name, PovCopyTranslate when
    // set, "}", each line PovObjectIndent tabs deep (the inner ones one more).
    std::string WriteObjectRef(const std::string& name) const;

    // Renders the current snapshot's scenes of eyes first .. end-1 on one renderer thread.
    // False when a renderer runs, a name is refused or the thread cannot start.
    bool StartRender(int firstEye, int endEye);
    // The export- and render-animation commands (renderAfter 0 and 1): true when an export
    // starts; false when the command stopped or aborted a run (ID_STOP_OUTPUT follows).
    bool ExportAnimation(bool renderAfter);
    // The export button again: ends the export, starting the render when one was asked for.
    void StopExport();
    // The commands of every exported frame and eye, started one at a time by PollRender.
    void StartAnimationRender();
    // At the end of every idle pass: starts the next command when no renderer runs; the
    // run ends once the last renderer has exited. A run whose renderers failed ends with
    // the time text saying so (the count, the last .ini and its exit status).
    void PollRender();
    void FinishRender();
    // After each exported scene: the progress within the work area.
    void UpdateExportProgress();
    // The play range of an animation export by "PovRenderRegion=" (undoable steps on the
    // time line), and repeat switched off.
    void PrepareAnimationRange(TimeLine_cls& line);
    // Stops waiting for a running renderer (it finishes by itself) and joins its thread.
    void LeaveRenderer();

    // The macros "SP0" .. "SP3" of the drawn types that the frame holds (pov/PovParticles).
    void WriteParticleMacros(std::string& body, const PovParticleScene& scene);

    // The include line, the global settings and the background of the view's background
    // colour (pov/PovCamera).
    std::string WriteGlobalSettings(const float background[3]) const;
    // The camera declarations and "Camera": fixed from the view, or the camera path under
    // Flythrough.
    std::string WriteCamera(const PovCameraInput& input) const;

    // The buttons by PovExporting, PovRenderAfterExport, RenderIdle and the animation type
    // (the animation buttons only when it is not Flythrough).
    PovButtonStates ButtonStates() const;

    // The eyes of the stereo settings (the hook's; eye 0 without one).
    PovEyeRange StereoEyes() const;
    // The last refusal or failure reported.
    const std::string& LastProblem() const { return lastProblem; }

    // PovTextOptions: "PovTextureGamma=", "PovFastColoring=", "PovLineWidthBase=" and
    // "PovLineUnicolor=".
    float TextureGamma() const override;
    bool FastColoring() const override;
    float LineWidthBase() const override;
    bool LineUnicolor() const override;

    ConfItemGroup Group1;
    ConfItemSTR_cls PathPovRay;
    ConfItemPATH_cls PathPovWork;
    ConfItemPATH_cls FilePovSnap;
    ConfItemPATH_cls FilePovAnim;
    ConfItemGroup Group2;
    ConfItemUINT_cls PovTweaks;
    ConfItemBOOL_cls UseCommonSceneFile;

    // The option objects, in the order of their pages.
    std::unique_ptr<PovFormat_cls> format;
    std::unique_ptr<PovRender_cls> render;
    std::unique_ptr<PovRadiosity_cls> radiosity;
    std::unique_ptr<PovPhotons_cls> photons;
    std::unique_ptr<PovFocalBlur_cls> focalBlur;
    std::unique_ptr<PovAdvanced_cls> advanced;

    // The radiosity data path is written into .ini texts as it stands (off: the work
    // folder's prefix becomes "./", the renderer runs in the work folder).
    bool KeepRadiosityPath = false;
    // The time line "Calc. Auto" reads (the application's; null: the button does nothing).
    TimeLine_cls* timeLine = nullptr;
    // Set by the main frame: the POV-Ray dialog's buttons and the menu items follow the
    // controller's state and the animation type (ButtonStates).
    std::function<void()> updateDialogButtons;
    PovRayCtrlHooks hooks;

    // 1 when no renderer thread runs; the thread sets it back to 1 when its list ended.
    std::atomic<std::uint8_t> RenderIdle{1};
    std::unique_ptr<ThreadPovRay_cls> rendererThread;
    std::vector<PovCommand> PovRenderCommands;
    int PovObjectIndent = 0;
    std::string PovCopyTranslate;
    std::uint8_t PovExporting = 0;
    std::uint8_t PovRenderAfterExport = 0;
    int PovSnapshotNumber = 0;
    // While exporting the number of the next frame; while rendering the next command.
    int PovAnimationNumber = 0;
    int CommonSceneWritten = 0;
    // Cleared with the Background filters' include flags (ClearStarMacroWritten).
    int StarMacroWritten = 0;
    void ClearStarMacroWritten();

private:
    void Report(const std::string& message);
    void UpdateButtons();
    void SetGauge(int value);
    void SetOutputGauge(int value);
    // The time text: percent, elapsed and expected finish, then `extra`.
    void SetProgressText(int percent, double exactPercent, const std::string& extra = std::string());
    // Starts a renderer thread on the commands; false when it cannot start.
    bool RunCommands(std::vector<PovCommand> commands);
    // A new render run (a snapshot's eyes or an animation's commands): no failures yet.
    void StartRun();
    // Adds the ended renderer list's commands and failures to the run.
    void TakeRendererResult();
    // "Failed: f of n renders; last: <.ini> ended with status s" into the time text and to
    // the runFailed hook, once at the run's end.
    void ShowRunFailure();

    std::string lastProblem;
    // The run that shows: its renderer commands ended and failed, the last failure, and
    // whether the last list's result is in them.
    int runCommands_ = 0;
    int runFailed_ = 0;
    std::string runFailure_;
    bool resultTaken_ = true;
};

// The application's controller (the first one made), null without one.
extern PovRayCtrl_cls* ThePovRayCtrl;
