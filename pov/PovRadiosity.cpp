/*
 * Turns the radiosity settings into two texts: a block for the scene's global settings and lines
 * for the renderer's .ini. InitConfig ties each setting to its key and default, and the writers
 * read the values afresh on each call. The data file's path is resolved by RadiosityFile against
 * the controller's work folder, judged by CheckRadiosityFile, then shortened and written by
 * WriteIni. A type of 0 empties both texts. The controller may be null, which leaves the work
 * folder empty.
 */
#include "pov/PovRadiosity.h"

#include <filesystem>
#include <system_error>
#include <unistd.h>

#include "core/CommandPost.h"
#include "core/FileUtil.h"
#include "core/NumberFormat.h"
#include "core/TextUtil.h"
#include "pov/PovRayCtrl.h"

namespace {

// True when `path` lies inside `folder` (both made absolute and normal, without
// resolving links).
bool IsInsideFolder(const std::filesystem::path& path, const std::filesystem::path& folder) {
    std::error_code error;
    const std::filesystem::path p = std::filesystem::absolute(path, error).lexically_normal();
    std::filesystem::path f = std::filesystem::absolute(folder, error).lexically_normal();
    if (error || f.empty()) return false;
    if (!f.has_filename()) f = f.parent_path();  // "/w/POV/" names the folder "/w/POV"
    // With the folder /w/POV, /w/POV/rad/a.dat becomes rad/a.dat and passes, /w/other/a.dat
    // becomes ../other/a.dat and fails, and the folder itself becomes "." and fails too.
    const std::filesystem::path inside = p.lexically_relative(f);
    return !inside.empty() && *inside.begin() != ".." && inside != ".";
}

}  // namespace

PovRadiosity_cls::PovRadiosity_cls(PovRayCtrl_cls* owner) : controller(owner) { InitConfig(); }

void PovRadiosity_cls::InitConfig() {
    // Emptying the group first lets a repeated call register each item once.
    group.Clear();
    group.Add(PovRadiosityType, "PovRadiosityType=", "0");
    group.Add(PovRadiosityReuse, "PovRadiosityReuse=", "0");
    group.Add(PovRadiosityPathDir, "PovRadiosityPathDir=", "");
    group.Add(PovRadiosityCount, "PovRadiosityCount=", "35");
    group.Add(PovRadiosityError, "PovRadiosityError=", "1.8");
    group.Add(PovRadiosityMinimumReuse, "PovRadiosityMinimumReuse=", "0.015");
    group.Add(PovRadiosityRecursionLimit, "PovRadiosityRecursionLimit=", "3");
    group.Add(PovRadiosityNearestCount, "PovRadiosityNearestCount=", "5");
    group.Add(PovRadiosityTraceStrat, "PovRadiosityTraceStrat=", "0.08");
    group.Add(PovRadiosityTraceEnd, "PovRadiosityTraceEnd=", "0.04");
    group.Add(PovRadiosityZeroAmbient, "PovRadiosityZeroAmbient=", "1");
    group.Add(PovRadiosityMedia, "PovRadiosityMedia=", "0");
    group.Add(PovRadiosityNormal, "PovRadiosityNormal=", "1");
    group.Add(PovRadHighReproduce, "PovRadHighReproduce=", "0");
}

bool PovRadiosity_cls::TweakRowsShown() const {
    return MainRowsShown() && controller && controller->PovTweaks.value == 1;
}

std::string PovRadiosity_cls::WriteGlobalRadiosity() const {
    if (PovRadiosityType.value == 0) return std::string();
    std::string text = "\tradiosity {\n";
    // Types 1 and 2 differ in this line alone: with always_sample off the final trace relies on
    // the samples of the pretrace, with on it may take more.
    if (PovRadiosityType.value == 1) text += "\t\talways_sample off\n";
    if (PovRadiosityType.value == 2) text += "\t\talways_sample on\n";
    text += "\t\tpretrace_start " + numfmt::Float(PovRadiosityTraceStrat.value) + "\n";
    text += "\t\tpretrace_end " + numfmt::Float(PovRadiosityTraceEnd.value) + "\n";
    text += "\t\tcount " + numfmt::Int(PovRadiosityCount.value) + "\n";
    text += "\t\tnearest_count " + numfmt::Int(PovRadiosityNearestCount.value) + "\n";
    text += "\t\terror_bound " + numfmt::Float(PovRadiosityError.value) + "\n";
    text += "\t\tminimum_reuse " + numfmt::Float(PovRadiosityMinimumReuse.value) + "\n";
    text += "\t\trecursion_limit " + numfmt::Int(PovRadiosityRecursionLimit.value) + "\n";
    // An unset media or normal choice writes no line, so the renderer's own default holds.
    if (PovRadiosityMedia.value) text += "\t\tmedia on\n";
    if (PovRadiosityNormal.value) text += "\t\tnormal on\n";
    text += "\t}\n";
    // ambient_light is a global setting, not a radiosity one, so it follows the closing brace.
    if (PovRadiosityZeroAmbient.value) text += "\tambient_light 0\n";
    return text;
}

std::string PovRadiosity_cls::RadiosityFile() const {
    const std::string work = controller ? controller->PathPovWork.ToOpen() : std::string();
    // Tests a candidate from the folder the renderer will start in; with no work folder known, a
    // relative name counts from the process's current folder.
    const auto inWorkFolderIsThere = [&work](const std::string& candidate) {
        std::filesystem::path file = candidate;
        if (file.is_relative() && !work.empty()) file = std::filesystem::path(work) / file;
        return PathIsThere(file.string());
    };
    // Saved pretrace data is a file the renderer writes: it goes where its folder is.
    if (PovRadiosityReuse.value == 1) return PathToWrite(PovRadiosityPathDir.valueText, inWorkFolderIsThere);
    return PathToOpen(PovRadiosityPathDir.valueText, inWorkFolderIsThere);
}

bool PovRadiosity_cls::CheckRadiosityFile() const {
    if (PovRadiosityType.value == 0 || PovRadiosityReuse.value == 0) return true;
    const std::string path = RadiosityFile();
    if (path == "NONE") return false;
    if (path.find_first_of("\"\r\n") != std::string::npos) {
        commandpost::PostLog("Radiosity: the data file path holds a quote or a line break and is not named: " + path);
        return false;
    }
    const std::filesystem::path workFolder = controller ? controller->PathPovWork.ToOpen() : std::string();
    // A relative path is read by the renderer from the work folder.
    std::filesystem::path file = path;
    if (file.is_relative() && !workFolder.empty()) file = workFolder / file;
    if (PovRadiosityReuse.value == 1) {
        if (!file.has_parent_path() || path.empty()) return false;
        if (workFolder.empty() || !IsInsideFolder(file, workFolder)) {
            commandpost::PostLog("Radiosity: the data file is not named, it lies outside the work folder: " + path);
            return false;
        }
        std::error_code error;
        const std::filesystem::path folder = file.parent_path();
        // The file to be saved may not exist yet, so its folder is tested: it must exist and be
        // writable.
        return std::filesystem::is_directory(folder, error) && access(folder.c_str(), W_OK) == 0;
    }
    if (PovRadiosityReuse.value == 2) {
        std::error_code error;
        // Loading needs the file itself, regular and readable, and it may lie outside the work
        // folder.
        return std::filesystem::is_regular_file(file, error) && access(file.c_str(), R_OK) == 0;
    }
    return true;
}

std::string PovRadiosity_cls::WriteIni() const {
    if (PovRadiosityType.value == 0) return std::string();
    std::string path = RadiosityFile();
    std::string work = controller ? controller->PathPovWork.ToOpen() : std::string();
    if (controller && !controller->KeepRadiosityPath && !work.empty()) {
        // The slash keeps the match to the whole folder name: with the work folder /w/POV,
        // /w/POV/rad.dat is written as ./rad.dat, while /w/POV2/rad.dat stays as it is.
        if (work.back() != '/') work += '/';
        path = ReplaceAll(path, work, "./");
    }
    std::string text;
    if (PovRadiosityReuse.value != 0 && CheckRadiosityFile()) text += "Radiosity_File_Name=\"" + path + "\"\n";
    if (PovRadiosityReuse.value == 1) text += "Radiosity_To_File=on\n";
    if (PovRadiosityReuse.value == 2) text += "Radiosity_From_File=on\n";
    text += "Radiosity_Vain_Pretrace=off\n";
    // Any value from 1 up picks "on", which keeps the index inside the two texts.
    text += "High_Reproducibility=" + onOffTexts[PovRadHighReproduce.value >= 1 ? 1 : 0] + "\n";
    return text;
}
