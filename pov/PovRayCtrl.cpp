#include "pov/PovRayCtrl.h"

#include <filesystem>
#include <system_error>

#include "pov/PovAdvanced.h"
#include "pov/PovFocalBlur.h"
#include "pov/PovFormat.h"
#include "pov/PovPhotons.h"
#include "pov/PovRadiosity.h"
#include "pov/PovRender.h"

PovRayCtrl_cls* ThePovRayCtrl = nullptr;

PovRayCtrl_cls::PovRayCtrl_cls() : Group1("", true), Group2("", true) {
    // The renderer is found on PATH unless the user's configuration names another one.
    Group1.Add(PathPovRay, "PathPovRay=", "povray");
    Group1.Add(PathPovWork, "PathPovWork=", DefaultPovWorkFolder());
    Group1.Add(FilePovSnap, "FilePovSnap=", "povsnap%04d");
    Group1.Add(FilePovAnim, "FilePovAnim=", "povanim%04d");
    Group2.Add(PovTweaks, "PovTweaks=", "0");
    Group2.Add(UseCommonSceneFile, "UseCommonSceneFile=", "1");
    format = std::make_unique<PovFormat_cls>(this);
    render = std::make_unique<PovRender_cls>(this);
    radiosity = std::make_unique<PovRadiosity_cls>(this);
    photons = std::make_unique<PovPhotons_cls>();
    focalBlur = std::make_unique<PovFocalBlur_cls>();
    advanced = std::make_unique<PovAdvanced_cls>(format.get());
    if (!ThePovRayCtrl) {
        ThePovRayCtrl = this;
        SetPovTextOptions(this);
    }
}

PovRayCtrl_cls::~PovRayCtrl_cls() {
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

std::string PovRayCtrl_cls::PathLines() const { return PathPovRay.WriteLine() + PathPovWork.WriteLine(); }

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

bool PovRayCtrl_cls::ReadConfig(const std::string& line) {
    bool taken = Group1.ReadLine(line);
    taken = Group2.ReadLine(line) || taken;
    taken = radiosity->group.ReadLine(line) || taken;
    taken = render->group.ReadLine(line) || taken;
    taken = photons->group.ReadLine(line) || taken;
    taken = focalBlur->group.ReadLine(line) || taken;
    if (format->group.ReadLine(line)) {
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
