/*
 * Gives the animation its camera and anchor and turns both into text sections and back. The
 * constructors key start values into the parameter groups, and evaluation samples the camera
 * property group into plain floats for later use. InstallCameraPathRoot then gathers the groups of
 * both objects under one root that the camera owns. The root holds bare pointers to them, so the
 * anchor has to exist for as long as that root is in use.
 */
#include "scene/CameraPath.h"

#include <istream>

#include "core/TextUtil.h"
#include "params/ParamGroup.h"

namespace {

const char* const kCameraMarker = "---CameraPath";
const char* const kAnchorMarker = "---AnchorPath";

}  // namespace

CameraPath_cls::CameraPath_cls() : SceneObj_cls("Camera", true) {
    // Has to come before the Add calls, since it would drop these three items along with the
    // base's.
    config.Clear();
    config.Add(CameraGeometry, "CameraGeometry=", "0");
    config.Add(FishEyeOffset, "FishEyeOffset=", "0");
    config.Add(CareraLookAnchor, "CareraLookAnchor=", "0");
    id = 0;
    translateGroup->SetKeyFrame({-3, 0, 3});
    rotationGroup->SetKeyFrame({0, 45, 0});
    scaleGroup->SetKeyFrame({1, 1, 1});
    cameraProperty = std::make_unique<ParamGroup_cls>("Camera Property", 3,
                                                      std::vector<std::string>{"VAngle", "Clip Min", "Clip Max"},
                                                      CAMERA_PROPERTY_TRACK_REFRESH_FLAGS, false);
    cameraProperty->SetKeyFrame({35, 0.03, 5000});
}

CameraPath_cls::~CameraPath_cls() = default;

bool CameraPath_cls::EvaluateWorldTransform(double t, int index, std::vector<SceneObj_cls*> visited) {
    SceneObj_cls::EvaluateWorldTransform(t, index, visited);
    // The values follow the order of the track names given in the constructor; a change there must
    // be made here too.
    const std::vector<double> values = cameraProperty->GetValues(t, -1, index);
    viewAngle = static_cast<float>(values[0]);
    clipMin = static_cast<float>(values[1]);
    clipMax = static_cast<float>(values[2]);
    return true;
}

std::string CameraPath_cls::ToText() const {
    std::string text = std::string(kCameraMarker) + "\n";
    text += config.ItemsText();
    text += translateGroup->ToText();
    text += rotationGroup->ToText();
    text += cameraProperty->ToText();
    return text;
}

bool CameraPath_cls::FromText(std::istream& in, std::string& line) {
    if (line != kCameraMarker) return false;
    // The marker matched, so a section without group blocks still counts as read.
    if (!ReadItemsUpToGroups(in, line)) return true;
    while (OfferToGroups(in, line, {translateGroup.get(), rotationGroup.get(), cameraProperty.get()})) {
        if (!ReadTextLine(in, line)) {
            // At the stream's end the last line is already used up; emptying it keeps the caller
            // from handling it again.
            line.clear();
            break;
        }
    }
    return true;
}

AnchorPath_cls::AnchorPath_cls() : SceneObj_cls("Anchor", true) {
    translateGroup->SetKeyFrame({0, 0, 0});
    rotationGroup->SetKeyFrame({0, 0, 0});
    scaleGroup->SetKeyFrame({1, 1, 1});
    id = 1;
}

std::string AnchorPath_cls::ToText() const { return std::string(kAnchorMarker) + "\n" + translateGroup->ToText(); }

bool AnchorPath_cls::FromText(std::istream& in, const std::string& line) {
    if (line != kAnchorMarker) return false;
    std::string header;
    while (ReadTextLine(in, header)) {
        // The first group header ends the search. Without one the start key stays, and the section
        // still counts as read.
        if (LineHoldsKey(header, "ParamGroup=")) {
            translateGroup->FromText(in, header);
            break;
        }
    }
    return true;
}

void InstallCameraPathRoot(CameraPath_cls& camera, AnchorPath_cls& anchor) {
    auto root = std::make_unique<ParamGroup_cls>("Camera Path", 0, std::vector<std::string>{}, 0, false);
    root->saveChildren = 1;
    root->childGroups = {camera.translateGroup.get(), camera.rotationGroup.get(), camera.scaleGroup.get(),
                         camera.cameraProperty.get(), anchor.translateGroup.get()};
    anchor.translateGroup->owner = &anchor;
    camera.SetRootGroup(std::move(root));
}
