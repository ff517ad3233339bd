#pragma once
// The POV-Ray controller's settings: the renderer's path and work folder (both settings
// files) and the scene-name patterns and options (project files). Still missing: the
// option pages, scene export, the renderer launch and the dialog.
#include <string>

#include "core/ConfItem.h"
#include "core/ConfItemGroup.h"

class PovRayCtrl_cls {
public:
    PovRayCtrl_cls();

    // The lines of `PathPovRay=` and `PathPovWork=`.
    std::string PathLines() const;
    // Appends every POV-Ray setting as bare lines (project files).
    void WriteConfig(std::string& text) const;
    // Offers a line to every POV-Ray setting; true when one took it.
    bool ReadConfig(const std::string& line);

    // The current folder + "/POV".
    static std::string DefaultPovWorkFolder();

    ConfItemGroup Group1;
    ConfItemSTR_cls PathPovRay;
    ConfItemSTR_cls PathPovWork;
    ConfItemSTR_cls FilePovSnap;
    ConfItemSTR_cls FilePovAnim;
    ConfItemGroup Group2;
    ConfItemUINT_cls PovTweaks;
    ConfItemBOOL_cls UseCommonSceneFile;
};
