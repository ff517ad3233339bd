/*
 * Builds, as strings, the POV-Ray text for the global settings, the background and the camera.
 * WriteCamera first declares the angle and fisheye offset, then either hands over to
 * PovCameraPathText, which fills a template for a camera moved by the clock, or writes a fixed
 * camera from the view's pose. POV-Ray reads a scene from top to bottom, so each declaration has
 * to come before the text that uses it.
 */
#include "pov/PovCamera.h"

#include <cmath>
#include <filesystem>

#include "core/FileUtil.h"
#include "core/NumberFormat.h"
#include "core/PovText.h"
#include "core/TextUtil.h"
#include "pov/PovAdvanced.h"
#include "pov/PovFocalBlur.h"
#include "pov/PovPhotons.h"
#include "pov/PovRadiosity.h"
#include "pov/PovRayCtrl.h"
#include "pov/PovRender.h"

// The order decides when several flags are set: fisheye wins over orthographic, and that over
// equirectangular.
std::string PovCameraTypeText(const CameraView& view) {
    if (view.fisheye || view.sphericalFisheye) return "\tfisheye";
    if (view.orthographic) return "\torthographic";
    if (view.equirectangular) return "\tspherical";
    return "\tperspective";
}

std::string PovRayCtrl_cls::WriteGlobalSettings(const float background[3]) const {
    std::string text = "#include \"functions.inc\"\n";
    text += "global_settings {\n";
    text += "\tmax_trace_level " + numfmt::Int(advanced->PovMaxTraceLevel.value) + "\n";
    text += radiosity->WriteGlobalRadiosity();
    if (photons->PovPhotonsType.value != 0) {
        text += "\tphotons {\n";
        // The setting counts thousands, so 20 writes 20000. It is widened before the
        // multiplication so that a large setting cannot overflow an int.
        text += "\t\tcount " + numfmt::Int(static_cast<long long>(photons->PovPhotonsCount.value) * 1000) +
                "\t\tautostop 0\t\tjitter " + numfmt::General(0.4) + "\t\tmax_trace_level " +
                numfmt::Int(photons->PovPhotonsMaxTrace.value) + "\n";
        text += "\t}\n";
    }
    text += "\tcharset utf8\n";
    text += "}\n";
    text += "background {" + PovVector3f("rgb", background[0], background[1], background[2], 3) + "}\n";
    return text;
}

std::string PovCameraPathText(const PovRayCtrl_cls& ctrl, const PovCameraPathInput& input, int eye) {
    std::string text = "#declare t0 = clock;\n";
    text += input.cameraDeclarations;
    if (input.lookAnchor) text += input.anchorDeclarations;
    if (input.stereo) {
        text += input.stereoDeclarations;
        text += "#declare StereoToeIn=" + numfmt::General(input.toeInAngle) + ";\n";
        // Eye 1 gets -1 and eye 2 gets 1, opposite signs for the two sides; any other value gets
        // 0, the middle.
        text += eye == 1 ? "#declare StereoFactor=-1;\n" : eye == 2 ? "#declare StereoFactor=1;\n" : "#declare StereoFactor=0;\n";
    } else {
        // Without stereo the names are still declared, as zeros, so text that uses them parses
        // either way.
        text += "#declare Stereogram_DistanceOfEye=0;\n#declare StereoToeIn=0;\n#declare StereoFactor=0;\n";
    }
    const PovFocalBlur_cls& blur = *ctrl.focalBlur;
    std::string focalBlur;
    if (blur.PovFocalBlur.value != 0) {
        focalBlur = "\taperture " + numfmt::Float(blur.PovFocalBlurFactor.value * blur.PovFocalBlurScale.value) + "\n";
        blur.WriteBlurSamples(focalBlur);
        // The focus is the origin for 0, the anchor for 1, and for 3 a point at the focus distance
        // from the camera along tgt3. Other values write no focal_point line.
        switch (blur.PovFocusLocationType.value) {
            case 0: focalBlur += "\tfocal_point <0, 0, 0>\n"; break;
            case 1: focalBlur += "\tfocal_point <Anchor_Translate_x,Anchor_Translate_y,Anchor_Translate_z>\n"; break;
            case 3:
                focalBlur += "\tfocal_point <Camera_Translate_x,Camera_Translate_y,Camera_Translate_z> + tgt3 * " +
                             numfmt::Float(blur.PovFocusDistance.value) + "\n";
                break;
            default: break;
        }
    }
    const std::string name = input.lookAnchor ? "cameratemplate.pov" : "cameratemplateNA.pov";
    std::string lines;
    if (ReadTextFileLines((std::filesystem::path(input.resourceFolder) / name).string(), lines)) {
        // ReadTextFileLines ends with one extra line end, the readers' end marker.
        if (!lines.empty()) lines.pop_back();
        std::size_t start = 0;
        while (start < lines.size()) {
            std::size_t end = lines.find('\n', start);
            // A last line without a line end runs to the end of the text; each line written gets
            // its own line end below.
            if (end == std::string::npos) end = lines.size();
            std::string line = lines.substr(start, end - start);
            // With focal blur off the replacement is empty, so the placeholder simply disappears.
            line = ReplaceAll(ReplaceAll(line, "CAMERATYPE", input.cameraType), "FOCALBLUR", focalBlur);
            text += line + "\n";
            start = end + 1;
        }
    }
    return text;
}

std::string PovRayCtrl_cls::WriteCamera(const PovCameraInput& input) const {
    const CameraView& view = input.view;
    const bool fullTurn = view.equirectangular || view.sphericalFisheye;
    const float angle = fullTurn ? 360.0f : view.viewAngle;
    std::string text = "#declare CameraAngle=";
    // A fisheye angle and a full turn are written as they are: the tangent of 360 degrees is 0, so
    // the formula below would turn them into 0.
    if (view.fisheye || angle == 360.0f) {
        text += numfmt::Float(angle);
    } else {
        // The renderer itself applies the image's aspect ratio, so the picture size need not be
        // known here. An angle of 45 in an image twice as wide as high gives atan(1 * 2), about
        // 63.4 degrees.
        text += "180 * atan2( tan (pi*" + numfmt::Float(angle) + "/180) * image_width / image_height, 1) / pi";
    }
    text += ";\n";
    // The arctangent lies between -90 and 90, so an angle above 90 comes out negative. In a square
    // image 120 gives -60, and adding 180 restores 120.
    text += "#if (CameraAngle < 0)\n#declare CameraAngle = CameraAngle+180;\n#end\n\n";
    text += "#declare FisheyeOffset=" + (view.fisheye ? numfmt::Float(input.fisheyeOffset) : std::string("0")) + ";\n";

    // The declarations made so far stay in front of the path text, which does not write them
    // itself.
    if (render->PovAnimationType.value == 1) return text + PovCameraPathText(*this, input.path, input.eye);

    const Pose& pose = view.pose;
    const double* p = pose.position;
    const double* d = pose.orientation.direction;
    const double* u = pose.orientation.up;
    const double distance = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
    float location[3], lookAt[3], sky[3];
    for (int i = 0; i < 3; ++i) {
        location[i] = static_cast<float>(p[i]);
        // The target lies twice the camera's distance from the origin ahead: from (0, 0, 10)
        // looking along (0, 0, -1) it is (0, 0, -10).
        lookAt[i] = static_cast<float>(p[i] + 2.0 * distance * d[i]);
        sky[i] = static_cast<float>(view.equirectangular ? -u[i] : u[i]);
    }
    // A camera at the origin would look at itself, which the renderer refuses: it looks one
    // unit along its direction instead.
    if (lookAt[0] == location[0] && lookAt[1] == location[1] && lookAt[2] == location[2]) {
        for (int i = 0; i < 3; ++i) lookAt[i] = static_cast<float>(p[i] + d[i]);
    }
    const std::string type = PovCameraTypeText(view);
    std::string angleText;
    std::string rightText;
    if (type != "\torthographic") {
        angleText = "\tangle CameraAngle";
        // The negative x mirrors POV-Ray's left-handed axes into a right-handed system.
        rightText = "\tright -x*image_width/image_height";
    } else {
        // An orthographic camera takes its size from the right and up vectors, not from an angle.
        // At distance 10 from the origin the view is 5 units high and 5 times the aspect ratio
        // wide, so moving away widens it.
        const float half = static_cast<float>(distance / 2.0);
        rightText = "\tright -x*image_width/image_height * " + numfmt::Float(half) + "\n\tup y * " + numfmt::Float(half);
    }
    const std::string blur = focalBlur->WriteCameraBlur(pose, view.pivotBlock, input.stereoFocusDistance);

    text += "#declare Camera = camera {\n";
    text += type + "\n";
    text += PovVector3f("\tlocation", location[0], location[1], location[2], 5) + "\n";
    text += PovVector3f("\tlook_at", lookAt[0], lookAt[1], lookAt[2], 5) + "\n";
    text += PovVector3f("\tsky", sky[0], sky[1], sky[2], 8) + "\n";
    if (!angleText.empty()) text += angleText + "\n";
    text += rightText + "\n";
    text += blur;
    text += "}\n";
    return text;
}
