#include "pov/PovRayCtrl.h"

#include <filesystem>
#include <system_error>

PovRayCtrl_cls::PovRayCtrl_cls() : Group1("", true), Group2("", true) {
    // The renderer is found on PATH unless the user's configuration names another one.
    Group1.Add(PathPovRay, "PathPovRay=", "povray");
    Group1.Add(PathPovWork, "PathPovWork=", DefaultPovWorkFolder());
    Group1.Add(FilePovSnap, "FilePovSnap=", "povsnap%04d");
    Group1.Add(FilePovAnim, "FilePovAnim=", "povanim%04d");
    Group2.Add(PovTweaks, "PovTweaks=", "0");
    Group2.Add(UseCommonSceneFile, "UseCommonSceneFile=", "1");
}

std::string PovRayCtrl_cls::DefaultPovWorkFolder() {
    std::error_code error;
    std::filesystem::path folder = std::filesystem::current_path(error);
    if (error) folder = ".";
    return (folder / "POV").string();
}

std::string PovRayCtrl_cls::PathLines() const { return PathPovRay.WriteLine() + PathPovWork.WriteLine(); }

void PovRayCtrl_cls::WriteConfig(std::string& text) const {
    text += Group1.ItemsText();
    text += Group2.ItemsText();
}

bool PovRayCtrl_cls::ReadConfig(const std::string& line) {
    bool taken = Group1.ReadLine(line);
    taken = Group2.ReadLine(line) || taken;
    return taken;
}
