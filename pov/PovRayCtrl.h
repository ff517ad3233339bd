#pragma once
// The POV-Ray controller's settings: the renderer's path and work folder (both settings
// files), the scene-name patterns and options (project files), and the six option
// objects (format, render range, radiosity, photons, focal blur, advanced). Still
// missing: scene export, the renderer launch and the dialog.
//
// While it lives, the first controller is ThePovRayCtrl and serves the scene writers'
// options (texture gamma, fast colouring) to core/PovText.
#include <functional>
#include <memory>
#include <string>

#include "core/ConfItem.h"
#include "core/ConfItemGroup.h"
#include "core/PovText.h"

class PovAdvanced_cls;
class PovFocalBlur_cls;
class PovFormat_cls;
class PovPhotons_cls;
class PovRadiosity_cls;
class PovRender_cls;
class TimeLine_cls;

class PovRayCtrl_cls : public PovTextOptions {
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

    // PovTextOptions: "PovTextureGamma=", "PovFastColoring=", "PovLineWidthBase=" and
    // "PovLineUnicolor=".
    float TextureGamma() const override;
    bool FastColoring() const override;
    float LineWidthBase() const override;
    bool LineUnicolor() const override;

    ConfItemGroup Group1;
    ConfItemSTR_cls PathPovRay;
    ConfItemSTR_cls PathPovWork;
    ConfItemSTR_cls FilePovSnap;
    ConfItemSTR_cls FilePovAnim;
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
    // Set by the POV-Ray dialog: its buttons follow the animation type.
    std::function<void()> updateDialogButtons;
};

// The application's controller (the first one made), null without one.
extern PovRayCtrl_cls* ThePovRayCtrl;
