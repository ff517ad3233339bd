/*
 * Writes the image and render options as lines of a POV-Ray .ini file. The constructor loads the
 * defaults first, because matching a size template needs a width and height. A choice on the page
 * runs through OnHook0, which changes the values before the controls are refreshed from them.
 * WriteIni reads the values alone, so it works without a page, and derives the scene and output
 * names from the path of the .ini file.
 */
#include "pov/PovFormat.h"

#include <filesystem>

#include "core/NumberFormat.h"
#include "pov/PovRayCtrl.h"
#include "pov/PovRender.h"

// The position in this list is the value stored in PovOutputFomat, and PovOutputFileLetters uses
// the same order, so a new format has to go into both at the same place.
const std::array<const char*, PovFormat_cls::kFormatCount> PovFormat_cls::kFormatTexts = {
    "PNG(3x8bit)", "PNG(3x12bit)", "PNG(3x16bit)", "SYS(BMP/PICT)", "PPM", "JPEG", "EXR", "HDR"};

namespace {

const char* OnOff(bool on) { return on ? "on" : "off"; }

// The path with its file name's own extension `from` replaced by `to` (nothing else of
// the path changes, so folders named "x.ini" keep their names).
std::string ReplaceOwnExtension(const std::string& path, const std::string& from, const std::string& to) {
    // The name has to be longer than the extension, so a file called just ".ini" stays as it is.
    // The comparison is case-sensitive: "x.ini/a.ini" becomes "x.ini/a.pov", while "a.INI" is left
    // alone.
    const std::size_t nameStart = path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/') + 1;
    if (path.size() - nameStart > from.size() && path.compare(path.size() - from.size(), from.size(), from) == 0) {
        return path.substr(0, path.size() - from.size()) + to;
    }
    return path;
}

}  // namespace

PovFormat_cls::PovFormat_cls(PovRayCtrl_cls* owner) : controller(owner) {
    InitConfig();
    MatchTemplate(PovCameraWidth.value, PovCameraHeight.value);
    // Linux has no system format: "SYS(BMP/PICT)" writes BMP.
    PovOutputFileLetters = {"N", "N", "N", "B", "P", "J", "E", "H"};
}

void PovFormat_cls::InitConfig() {
    group.Clear();
    group.Add(PovOutputFomat, "PovOutputFomat=", "0");
    group.Add(PovCameraWidth, "PovCameraWidth=", "640");
    group.Add(PovCameraHeight, "PovCameraHeight=", "480");
    group.Add(PovAntialias, "PovAntialias=", "0");
    group.Add(PovDisplay, "PovDisplay=", "1");
    group.Add(PovPauseWhenDone, "PovPauseWhenDone=", "0");
    group.Add(PovJitter, "PovJitter=", "0");
    group.Add(PovOutputAlpha, "PovOutputAlpha=", "0");
    group.Add(PovAntiAliasThreshold, "PovAntiAliasThreshold=", "0.15");
    group.Add(PovAntiAliasDepth, "PovAntiAliasDepth=", "3");
    group.Add(PovJitterAmount, "PovJitterAmount=", "1");
    group.Add(PovFastColoring, "PovFastColoring=", "1");
    group.Add(PovLineUnicolor, "PovLineUnicolor=", "1");
    group.Add(PovFileAbsolute, "PovFileAbsolute=", "0");
    group.Add(PovBoundingMethod, "PovBoundingMethod=", "1");
}

void PovFormat_cls::ApplyTemplate() {
    // Selection 0 is "Custom" and keeps the typed size; template 1 is stored at index 0, hence the
    // minus one.
    if (selected < 1 || selected > kTemplateCount) return;
    PovCameraWidth.value = widths[static_cast<std::size_t>(selected - 1)];
    PovCameraHeight.value = heights[static_cast<std::size_t>(selected - 1)];
}

void PovFormat_cls::OnHook0(std::int32_t, void*) {
    ApplyTemplate();
    if (page) page->RefreshAll();
    UpdateRowsAndRelayout();
}

std::string PovFormat_cls::WriteIni(const std::string& iniPath, int eye) const {
    std::string text;
    const auto line = [&text](const std::string& s) { text += s + "\n"; };
    line("width=" + numfmt::Int(PovCameraWidth.value));
    line("height=" + numfmt::Int(PovCameraHeight.value));
    line(std::string("DISPLAY=") + OnOff(PovDisplay.value));
    line(std::string("Pause_When_Done=") + OnOff(PovPauseWhenDone.value));
    line("Version=3.7");
    line("Display_Gamma=1");
    line("File_Gamma=1");
    line("Render_Block_Size=48");
    line("Render_Pattern=3");
    if (PovBoundingMethod.value == 1) line("Bounding_Method=2");
    line("Antialias=" + numfmt::Int(PovAntialias.value));
    // Threshold and depth are written only with anti-aliasing on, and the jitter amount below only
    // with jitter on.
    if (PovAntialias.value) {
        line("Antialias_Threshold=" + numfmt::Float(PovAntiAliasThreshold.value));
        line("Antialias_Depth=" + numfmt::Int(PovAntiAliasDepth.value));
    }
    line("Jitter=" + numfmt::Int(PovJitter.value));
    if (PovJitter.value) line("Jitter_Amount=" + numfmt::Float(PovJitterAmount.value));
    // A stored format past the end of the table falls back to 0, PNG, which keeps the letter
    // lookup in range. Formats 0 to 2 share the letter N and differ only by the bits per colour; 0
    // writes no such line.
    const std::uint32_t format = PovOutputFomat.value < kFormatCount ? PovOutputFomat.value : 0;
    if (format == 1) line("Bits_Per_Color=12");
    if (format == 2) line("Bits_Per_Color=16");
    line("Output_File_Type=" + PovOutputFileLetters[format]);
    if (format == 5) line("Compression=95");
    line("Output_Alpha=" + numfmt::Int(PovOutputAlpha.value));

    // Without absolute names only the file name is written, so POV-Ray has to find the scene from
    // its own working folder or library paths.
    std::string scene = PovFileAbsolute.value ? iniPath : std::filesystem::path(iniPath).filename().string();
    scene = ReplaceOwnExtension(scene, ".ini", ".pov");
    line("Input_File_Name=\"" + scene + "\"");
    std::string output = scene;
    // A flythrough replaces the scene's name but keeps its folder and extension, so the ".pov" is
    // still there to be cut off below. For "/tmp/a.ini" with absolute names and eye 2, the input
    // is "/tmp/a.pov" and the output "/tmp/FlythroughR".
    if (controller && controller->render && controller->render->PovAnimationType.value == 1) {
        std::filesystem::path path(output);
        std::string name = "Flythrough";
        if (eye == 1) name += "L";
        if (eye == 2) name += "R";
        path.replace_filename(name + path.extension().string());
        output = path.string();
    }
    // POV-Ray appends its own extension (and an animation's frame numbers).
    output = ReplaceOwnExtension(output, ".pov", "");
    line("Output_File_Name=\"" + output + "\"");
    return text;
}
