/*
 * Writes the scene files POV-Ray reads for a snapshot or one animation frame. Both public exports
 * confirm missing lights and hand over to ExportFrame, which checks the work folder and writes an
 * .ini and a .pov file per eye. WritePovScene puts the view, lights and atmosphere first, then the
 * declarations of particles and sticks, then the statements that place them and the filter
 * objects. Particles and mesh includes may go to common files that later scenes include. Problems
 * collect in problems_ until the export ends, and the controller carries the written flags,
 * indentation and copy translation between the steps.
 */
#include "pov/PovScene.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/CommandPost.h"
#include "core/FileUtil.h"
#include "core/NumberFormat.h"
#include "core/PovText.h"
#include "core/TextPieces.h"
#include "core/TextUtil.h"
#include "data/SnapFrame.h"
#include "filters/CopyBlock.h"
#include "filters/FilterBase.h"
#include "filters/FilterCtrl.h"
#include "filters/FilterKind.h"
#include "params/ParamGroup.h"
#include "params/TimeLine.h"
#include "pov/PovAdvanced.h"
#include "pov/PovFormat.h"
#include "pov/PovPhotons.h"
#include "pov/PovRayCtrl.h"
#include "scene/LightSRCCtrl.h"

namespace {

namespace fs = std::filesystem;

// The names of the n-th Stick filter of a scene: the first keeps "CY" and "STICKS0" ..
// "STICKS7", each later one adds its own suffix, so every filter renders with its material.
std::string StickSuffix(std::size_t n) { return n == 0 ? std::string() : "_" + numfmt::Int(static_cast<long long>(n)); }

std::string IncludeLine(const std::string& path) { return "#include " + PovString(path) + "\n"; }

// The Lua scripts of the Object and Copy filters, open while one scene is written.
class OpenScripts {
public:
    // Entries of the list array may be null. The scripts stay open for the lifetime of this
    // object, so it has to outlive the calls that write filter text.
    explicit OpenScripts(const std::array<FilterCtrl*, 3>& lists) : lists_(lists) {
        for (FilterCtrl* list : lists_) {
            if (list) list->CompileScripts();
        }
    }
    // Closing here covers the early returns of WritePovScene too, where a file could not be
    // written.
    ~OpenScripts() {
        for (FilterCtrl* list : lists_) {
            if (list) list->CloseScripts();
        }
    }
    // A copy would close the same scripts a second time when it goes.
    OpenScripts(const OpenScripts&) = delete;
    OpenScripts& operator=(const OpenScripts&) = delete;

private:
    std::array<FilterCtrl*, 3> lists_;
};

// What the Object filters' mesh and object texts read of the export.
PovSceneContext SceneContext(const PovRayCtrl_cls& ctrl) {
    PovSceneContext context;
    context.photons = ctrl.photons->PovPhotonsType.value != 0;
    context.workFolder = ctrl.PathPovWork.ToOpen();
    // Read at the time of the call: while ExportFrame prepares a render this is true even when the
    // user's setting is off.
    context.absolutePaths = ctrl.format->PovFileAbsolute.value;
    return context;
}

}  // namespace

std::string PovTubeMacros(unsigned lineType) {
    std::string text;
    // Wraps the lines between "#macro" and "#end". One entry may itself hold several lines, as the
    // joined cylinder and sphere text below does.
    const auto macro = [&text](const std::string& head, const std::vector<std::string>& lines) {
        text += "#macro " + head + "\n";
        for (const std::string& line : lines) text += line + "\n";
        text += "#end\n";
    };
    macro("TUBEFIN(P0, P1, R)", {"union{", "\tcylinder{P0, P1, R}", "\tsphere{P0, R}", "\tsphere{P1, R}", "}"});
    const std::string finish = "\tfinish {F_tmp}";
    const std::string normal = "\tnormal {N_tmp}";
    const std::string pigment = "\tpigment { CLR }";
    // Closed tubes carry a sphere at P0 only, so a chain gets one sphere per joint: TUBE over A-B
    // and B-C rounds A and B, and C stays bare unless a FIN variant draws the last piece.
    if (lineType == 0) {
        const std::string body = "\tcylinder{P0, P1, R}\n\tsphere{P0, R}";
        const std::string bodyFin = body + "\n\tsphere{P1, R}";
        macro("TUBE(P0, P1, R)", {"union{", body, "}"});
        macro("TUBECLR(P0, P1, R, CLR, F_tmp)", {"union{", body, finish, pigment, "}"});
        macro("TUBECLRN(P0, P1, R, CLR, F_tmp, N_tmp)", {"union{", body, finish, normal, pigment, "}"});
        macro("TUBEFINCLR(P0, P1, R, CLR, F_tmp)", {"union{", bodyFin, finish, pigment, "}"});
        macro("TUBEFINCLRN(P0, P1, R, CLR, F_tmp, N_tmp)", {"union{", bodyFin, finish, normal, pigment, "}"});
    } else {
        // Every other type draws open tubes: the advanced settings show any type above 0
        // as "Open", and the trails call TUBE whatever the type.
        const std::string open = "cylinder{P0, P1, R open";
        // The cylinder text has no closing brace, so the texture lines can follow inside it and
        // the last entry closes it. The FIN variants have the same bodies here, which lets callers
        // use one set of names for either type.
        macro("TUBE(P0, P1, R)", {open, "}"});
        macro("TUBECLR(P0, P1, R, CLR, F_tmp)", {open, finish, pigment, "}"});
        macro("TUBECLRN(P0, P1, R, CLR, F_tmp, N_tmp)", {open, finish, normal, pigment, "}"});
        macro("TUBEFINCLR(P0, P1, R, CLR, F_tmp)", {open, finish, pigment, "}"});
        macro("TUBEFINCLRN(P0, P1, R, CLR, F_tmp, N_tmp)", {open, finish, normal, pigment, "}"});
    }
    return text;
}

PovSceneWriter::PovSceneWriter(PovSceneSource source) : s_(std::move(source)) {}

// One enabled light is enough to go on. With none, or without a light list, the confirmNoLight
// callback decides, and a missing callback counts as yes.
bool PovSceneWriter::ConfirmNoLight() {
    if (s_.lights) {
        for (int i = 0; i < s_.lights->Count(); ++i) {
            if (s_.lights->lights[static_cast<std::size_t>(i)]->Enable.value) return true;
        }
    }
    return s_.confirmNoLight ? s_.confirmNoLight() : true;
}

bool PovSceneWriter::CommonMode() const {
    // One snapshot only: the particles of an animation over several snapshots of one file
    // would stay those of its first frame.
    return s_.ctrl && s_.ctrl->UseCommonSceneFile.value && s_.fileCount == 1 && s_.snapshotCount == 1;
}

// The upper bound is applied before the lower one: with no snapshots the index first becomes -1
// and then 0, so callers never get a negative frame.
int PovSceneWriter::DataFrame() const {
    int d = s_.timeLine ? s_.timeLine->GetDataFrame(s_.timeLine->currentFrame, s_.timeLine->currentSubFrame) : 0;
    if (d > s_.snapshotCount - 1) d = s_.snapshotCount - 1;
    return d < 0 ? 0 : d;
}

// Gives the times of the current snapshot and the next, and how far the time line stands between
// them. With times 10 and 20 and data time 3.25 at frame 3, the fraction is 0.25 and callers
// arrive at 12.5. At the last snapshot t1 equals t0, so the fraction has no effect.
void PovSceneWriter::SnapshotTimes(double& t0, double& t1, double& fraction) const {
    const int d = DataFrame();
    t0 = t1 = fraction = 0;
    if (s_.snapshotTime && s_.snapshotCount > 0) {
        t0 = s_.snapshotTime(d);
        t1 = s_.snapshotTime(d + 1 < s_.snapshotCount ? d + 1 : d);
    }
    if (s_.timeLine) fraction = s_.timeLine->GetDataTime() - d;
}

PovParticleScene PovSceneWriter::Particles() const { return s_.particles ? s_.particles() : PovParticleScene(); }

// The pieces are views, so the texts behind them must live until this returns. A failure is only
// noted in problems_; the public export methods log it.
bool PovSceneWriter::WriteFile(const std::string& path, const std::vector<std::string_view>& pieces) {
    std::string error;
    if (WriteFileFromPieces(path, pieces, &error)) return true;
    problems_.push_back("Cannot write " + path + (error.empty() ? std::string() : ": " + error));
    return false;
}

bool PovSceneWriter::CheckWorkFolder() {
    const std::string folder = s_.ctrl->PathPovWork.ToOpen();
    std::error_code error;
    // The error code overload keeps a failing lookup from throwing; it counts as a missing folder.
    if (fs::is_directory(folder, error)) return true;
    // The default folder is the program's own place for scenes: made on first use.
    if (folder == PovRayCtrl_cls::DefaultPovWorkFolder() && fs::create_directories(folder, error)) {
        // The hook is called only when the folder was really created. Any other missing folder is
        // refused, so a mistyped path does not create directories.
        if (s_.ctrl->hooks.workFolderMade) s_.ctrl->hooks.workFolderMade();
        return true;
    }
    problems_.push_back("The POV-Ray work folder \"" + folder + "\" does not exist.");
    return false;
}

bool PovSceneWriter::ExportFrame(int kind, bool render, bool clearWritten) {
    PovRayCtrl_cls& ctrl = *s_.ctrl;
    // The dialog's fields must be stored first, because the folder check, the names and the scene
    // text all read the settings.
    if (ctrl.hooks.storeFields) ctrl.hooks.storeFields();
    if (!CheckWorkFolder()) return false;
    const bool absolute = ctrl.format->PovFileAbsolute.value;
    const PovEyeRange eyes = ctrl.StereoEyes();
    bool ok = true;
    for (int eye = eyes.first; eye < eyes.end; ++eye) {
        const std::string commonPath = (fs::path(ctrl.PathPovWork.ToOpen()) / "CommonScene.pov").string();
        // A render switches absolute paths on for the time of this eye. Each way out of the loop
        // body has to put the user's value back, otherwise the forced value would stay in the
        // settings.
        ctrl.format->PovFileAbsolute.value = absolute || render;
        std::string problem;
        const std::string includePath = ctrl.MakeFileName(2, eye, -1, &problem);
        // A refused include name leaves the base name empty as well, so the single test below
        // catches both and `problem` holds the reason.
        const std::string base = includePath.empty() ? std::string() : ctrl.MakeFileName(kind, eye, -1, &problem);
        if (base.empty()) {
            ctrl.format->PovFileAbsolute.value = absolute;
            problems_.push_back(problem);
            return false;
        }
        // A snapshot clears the flags for each eye, so its common files are written afresh. An
        // animation frame keeps them, and once CommonSceneWritten is 1 the following frames and
        // eyes only include the files.
        if (clearWritten) {
            ctrl.CommonSceneWritten = 0;
            ctrl.ClearStarMacroWritten();
        }
        std::string iniProblem;
        // A failed .ini or scene file makes the result false but the remaining files and eyes are
        // still tried, unlike a refused name, which ends the export at once.
        if (!ctrl.WriteIniFile(base + ".ini", eye, &iniProblem)) {
            problems_.push_back(iniProblem);
            ok = false;
        }
        if (!WritePovScene(base + ".pov", includePath, commonPath, eye)) ok = false;
        ctrl.format->PovFileAbsolute.value = absolute;
    }
    return ok;
}

bool PovSceneWriter::ExportPovSnapshot(bool render) {
    problems_.clear();
    // Declining the light question returns false with no problem noted, so nothing is logged or
    // reported.
    if (!s_.ctrl || !ConfirmNoLight()) return false;
    const bool ok = ExportFrame(0, render, true);
    if (!problems_.empty()) {
        // Each problem has its Log line; the report shows them together.
        std::string text;
        for (const std::string& line : problems_) {
            commandpost::PostLog(line);
            text += line + "\n";
        }
        if (s_.report) s_.report(text);
    }
    return ok;
}

bool PovSceneWriter::ExportPovAnimationFrame() {
    problems_.clear();
    if (!s_.ctrl || !ConfirmNoLight()) return false;
    const bool ok = ExportFrame(1, s_.ctrl->PovRenderAfterExport != 0, false);
    // The number advances even when the frame failed, so the frames after it keep their own file
    // numbers. Problems go to the log only, without the report callback a snapshot uses.
    ++s_.ctrl->PovAnimationNumber;
    for (const std::string& line : problems_) commandpost::PostLog("POV-Ray export: " + line);
    return ok;
}

// The result tells only whether particles were written. Stick declarations are written either way,
// but WritePovScene places them only together with particles.
bool PovSceneWriter::WriteParticlesAndSticks(TextPieces& text, const PovParticleScene& scene,
                                             const std::vector<FilterBase_cls*>& sticks) {
    const bool particles = scene.frame && scene.frame->Count > 0;
    if (particles) WriteParticlesUnion(*s_.ctrl, text, scene);
    for (std::size_t n = 0; n < sticks.size(); ++n) {
        // The position in `sticks` makes the suffix, and WritePovParticleObjects rebuilds the
        // names by the same count: the third filter (n = 2) is placed as "STICKS0_2". The caller
        // has already removed kinds without a stick writer, so the call target is set.
        KindJobs(sticks[n]->Kind()).writePovSticks(*sticks[n], text, scene.frame, scene.drawList, scene.drawCount,
                                                   StickSuffix(n));
    }
    return particles;
}

bool PovSceneWriter::WriteCommonScene(bool& particles, const std::string& path, int,
                                      const std::vector<FilterBase_cls*>& sticks) {
    TextPieces text;
    const bool written = WriteParticlesAndSticks(text, Particles(), sticks);
    // `particles` is set only after the file was written; on failure the caller's value is
    // untouched.
    if (!WriteFile(path, text.Views())) return false;
    particles = written;
    return true;
}

bool PovSceneWriter::WritePovScene(const std::string& scenePath, const std::string& includePath,
                                   const std::string& commonPath, int eye) {
    PovRayCtrl_cls& ctrl = *s_.ctrl;
    FilterCtrl* objects = s_.filterLists[1];
    FilterCtrl* world = s_.filterLists[2];
    const std::string defineInclude = ReplaceAll(includePath, "CommonScene", "CommonDefine");
    // Of each pair, the include path is what the scene text names and the common path is where the
    // file is written: CommonScene.pov in the work folder gets CommonDefine.pov beside it.
    const std::string definePath = ReplaceAll(commonPath, "CommonScene", "CommonDefine");
    const OpenScripts scripts(s_.filterLists);

    if (s_.prepareView) s_.prepareView();
    const double nt = s_.timeLine ? s_.timeLine->GetNormalizedTime(-1, -1, -1) : 0.0;
    const double pivotBlock[9] = {0, 0, 0, 0, 0, 0, 1, 1, 1};
    PovViewShot shot = s_.view ? s_.view(eye) : PovViewShot(CameraView(Pose(), pivotBlock, 45.0f, false, false, false, false));
    shot.camera.eye = eye;
    // Kept for WritePovFilterObjects, which passes this eye's pose on to the object writers
    // further down.
    viewPose_ = shot.camera.view.pose;

    std::string header = ctrl.WriteGlobalSettings(shot.background);
    header += ctrl.WriteCamera(shot.camera);
    header += "camera { Camera }\n";
    const LightDataBox* dataBox = world ? world->FindValidDataBox() : nullptr;
    if (s_.lights) {
        for (int i = 0; i < s_.lights->Count(); ++i) {
            header += s_.lights->lights[static_cast<std::size_t>(i)]->WritePov(nt, dataBox);
        }
    }

    std::string atmosphere;
    if (world) {
        // Only the one fog filter that FindValid returns is written, while each filter whose kind
        // has a background writer gets its call below.
        if (const FilterBase_cls* fog = world->FindValid(FILTER_ROLE_FOG)) {
            if (const auto writeFog = KindJobs(fog->Kind()).writePovFog) atmosphere += writeFog(*fog, nt);
        }
        for (const auto& filter : world->filters) {
            if (const auto writeBackground = KindJobs(filter->Kind()).writePovBackground) {
                writeBackground(*filter, atmosphere, nt, ctrl.PathPovWork.ToOpen());
            }
        }
    }

    const int d = DataFrame();
    const bool common = CommonMode();
    // The file in pieces: the particles and sticks are long texts made by workers, which
    // are written where they lie instead of being copied into the body.
    TextPieces file;
    file += header;
    file += atmosphere;
    std::string body;
    const PovSceneContext context = SceneContext(ctrl);
    const PovParticleScene scene = Particles();
    const std::array<const GLAttribute_cls*, 4> attributes = {scene.attributes[0], scene.attributes[1],
                                                              scene.attributes[2], scene.attributes[3]};
    // In common mode these includes go to the CommonDefine file instead, so they are not repeated
    // in each scene.
    if (!common && objects) objects->WriteObjectMeshIncludes(body, attributes, context);
    std::vector<FilterBase_cls*> sticks = objects ? objects->CollectValid(FILTER_ROLE_STICKS) : std::vector<FilterBase_cls*>();
    // Sticks without POV-Ray text are the views' alone.
    sticks.erase(std::remove_if(sticks.begin(), sticks.end(),
                                [](const FilterBase_cls* stick) { return !KindJobs(stick->Kind()).writePovSticks; }),
                 sticks.end());
    bool particles = false;
    if (common) {
        if (!ctrl.CommonSceneWritten) {
            if (!WriteCommonScene(particles, commonPath, d, sticks)) return false;
            std::string defines;
            if (objects) objects->WriteObjectMeshIncludes(defines, attributes, context);
            if (!WriteFile(definePath, {defines})) return false;
            // Set only after both files were written, so a failure lets the next scene try them
            // again.
            ctrl.CommonSceneWritten = 1;
        } else {
            particles = true;
        }
        // POV-Ray reads from top to bottom: the mesh includes and particle macros must stand
        // before the common scene that may use them. The other branch keeps the same order.
        body += IncludeLine(defineInclude);
        ctrl.WriteParticleMacros(body, scene);
        body += IncludeLine(includePath);
    } else {
        ctrl.WriteParticleMacros(body, scene);
        // The body so far has to move into the file now, because the particles are appended
        // straight to the file and would otherwise come before the macros.
        file += body;
        body.clear();
        particles = WriteParticlesAndSticks(file, scene, sticks);
    }

    // The data box's frame moves the particles (and, with an influence, the objects).
    DataBoxFrame* box = dataBox ? dataBox->frame : nullptr;
    const int stickCount = static_cast<int>(sticks.size());
    if (particles) {
        if (!box) {
            WritePovParticleObjects(body, 0, stickCount);
        } else {
            // One union around all copies and sticks lets a single move of the data box apply to
            // them together.
            body += "union {\n";
            WritePovParticleObjects(body, 1, stickCount);
            box->WritePovMove(body, nt);
            body += "}\n";
        }
    }
    // Found out beforehand so that no empty union is written when no valid filter has objects.
    bool hasObjects = false;
    if (objects) {
        for (const auto& filter : objects->filters) {
            const bool writes = KindJobs(filter->Kind()).writePovObjects != nullptr;
            hasObjects = hasObjects || (writes && filter->GetData()->FilterValid.value);
        }
    }
    if (hasObjects) {
        if (!box) {
            WritePovFilterObjects(body, nt, 0);
        } else {
            body += "union {\n";
            WritePovFilterObjects(body, nt, 1);
            if (dataBox->influence != 0) box->WritePovMove(body, nt);
            body += "}\n";
        }
    }

    file += body;
    if (!WriteFile(scenePath, file.Views())) return false;
    // Reached only when the scene file was written; a failed scene does not update the progress.
    ctrl.UpdateExportProgress();
    return true;
}

void PovSceneWriter::WritePovParticleObjects(std::string& body, int indent, int stickCount) {
    PovRayCtrl_cls& ctrl = *s_.ctrl;
    // WriteObjectRef reads the indentation and the copy translation from the controller, so both
    // must be set before each reference is written.
    ctrl.PovObjectIndent = indent;
    FilterCtrl* world = s_.filterLists[2];
    CopyBlock* copy = world ? world->FindValidCopyBlock() : nullptr;
    const auto sticks = [&](int code) {
        for (int n = 0; n < stickCount; ++n) {
            body += ctrl.WriteObjectRef("STICKS" + numfmt::Int(code) + StickSuffix(static_cast<std::size_t>(n)));
        }
    };
    if (!copy) {
        // A translation left from an earlier call would shift the only copy.
        ctrl.PovCopyTranslate.clear();
        body += ctrl.WriteObjectRef("PARTICLES");
        sticks(0);
        return;
    }
    double t0, t1, fraction;
    SnapshotTimes(t0, t1, fraction);
    const double t = t0 + (t1 - t0) * fraction;
    const long long n = copy->BlockCount();
    for (long long i = 0; i < n; ++i) {
        const int index = static_cast<int>(i);
        if (!copy->IsCopyVisible(index, t, false, true)) continue;
        ctrl.PovCopyTranslate = copy->GetPovTranslate(index, t);
        body += ctrl.WriteObjectRef("PARTICLES");
        if (stickCount <= 0) continue;
        sticks(0);
        const int mask = copy->GetEdgeMask(index);
        for (int j = 1; j <= 7; ++j) {
            // An edge code is drawn only when all its bits are in the mask: mask 5 draws codes 1,
            // 4 and 5, mask 3 draws 1, 2 and 3. Code 0 is drawn for every visible copy.
            if ((mask & j) == j) sticks(j);
        }
    }
    ctrl.PovCopyTranslate.clear();
}

void PovSceneWriter::WritePovFilterObjects(std::string& body, double nt, int indent) {
    FilterCtrl* objects = s_.filterLists[1];
    FilterCtrl* world = s_.filterLists[2];
    if (!objects) return;
    const int d = DataFrame();
    double t0, t1, fraction;
    SnapshotTimes(t0, t1, fraction);
    const double delta = (t1 - t0) * fraction;
    const bool tubes = std::any_of(objects->filters.begin(), objects->filters.end(), [](const auto& filter) {
        return KindJobs(filter->Kind()).callsPovTubeMacros && filter->GetData()->FilterValid.value;
    });
    // The macros come before the declarations and objects, since POV-Ray must know a macro before
    // it is called, and are left out when no valid filter uses them.
    if (tubes) body += PovTubeMacros(s_.ctrl->advanced->PovLineType.value);
    for (const auto& filter : objects->filters) {
        if (const auto declare = KindJobs(filter->Kind()).writePovDeclarations) {
            declare(*filter, body, d, static_cast<float>(delta));
        }
    }
    const Pose& pose = viewPose_;
    CopyBlock* copy = world ? world->FindValidCopyBlock() : nullptr;
    if (!copy) {
        // The object list has its own translation, separate from the controller's, and it too must
        // be empty when there are no copies.
        objects->PovCopyTranslate.clear();
        objects->WritePovObjects(body, nt, false, indent, pose, SceneContext(*s_.ctrl));
        return;
    }
    const long long n = copy->BlockCount();
    for (long long i = 0; i < n; ++i) {
        const int index = static_cast<int>(i);
        if (!copy->IsCopyVisible(index, t0 + delta, false, true)) continue;
        const bool shifted = copy->IsShiftedCopy(index, false);
        objects->PovCopyTranslate = copy->GetPovTranslate(index, t0);
        objects->WritePovObjects(body, nt, shifted, indent, pose, SceneContext(*s_.ctrl));
    }
    // Cleared so the last copy's shift does not reach object text written later.
    objects->PovCopyTranslate.clear();
}
