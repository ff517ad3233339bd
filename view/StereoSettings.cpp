#include "view/StereoSettings.h"

#include <GL/gl.h>

#include "view/FrameBufferObject.h"
#include "view/GLDrawUtil.h"
#include "viewmodel/Pose.h"

StereoSettings::StereoSettings() : Group("", true) {
    Group.Add(StereogramType, "StereogramType=", "0");
    Group.Add(StereogramEye, "StereogramEye=", "0");
    Group.Add(StereoGramToeInAngle, "StereoGramToeInAngle=", "0.5");
    Group.Add(SterogramDualOutput, "SterogramDualOutput=", "1");
    Group.Add(StereoGramFlip, "StereoGramFlip=", "0");
}

int StereoSettings::EyePassCount() const {
    const unsigned type = StereogramEye.value;
    return StereogramType.value != STEREO_MONOGRAM && type >= STEREO_LINE_BY_LINE && type <= STEREO_QUAD_BUFFERING ? 2
                                                                                                                 : 1;
}

void StereoSettings::OffsetEye(Pose& pose, int eyeCode) const {
    if (StereogramType.value == STEREO_MONOGRAM || eyeCode == 0) return;
    const double side = eyeCode == 1 ? -0.5 : 0.5;
    for (int i = 0; i < 3; ++i) pose.position[i] += side * eyeDistance * pose.orientation.third[i];
    const double turn = StereogramType.value == STEREO_TOE_IN ? StereoGramToeInAngle.value : 0.0;
    pose.orientation.YawPitchRoll(eyeCode == 1 ? -turn : turn, 0, 0);
}

void StereoSettings::SetEyeColorMask(int eye) const {
    glColor4f(1, 1, 1, 1);
    if (StereogramType.value == STEREO_MONOGRAM) return;
    if (StereoGramFlip.value) eye = 1 - eye;
    if (StereogramEye.value == STEREO_RED_CYAN) {
        if (eye == 0) glColorMask(GL_TRUE, GL_FALSE, GL_FALSE, GL_TRUE);
        if (eye == 1) glColorMask(GL_FALSE, GL_TRUE, GL_TRUE, GL_TRUE);
    } else if (StereogramEye.value == STEREO_YELLOW_BLUE) {
        if (eye == 0) glColorMask(GL_TRUE, GL_TRUE, GL_FALSE, GL_TRUE);
        if (eye == 1) glColorMask(GL_FALSE, GL_FALSE, GL_TRUE, GL_TRUE);
    }
}

void StereoSettings::ClearEyeTargets() {
    for (FrameBufferObject* image : eyeImages) {
        if (!image) continue;
        image->Bind(true, false);
        FrameBufferObject::Unbind();
    }
}

void StereoSettings::ReleaseGLObjects() {
    for (FrameBufferObject*& image : eyeImages) {
        FrameBufferObject::Delete(image);
        image = nullptr;
    }
    FrameBufferObject::Delete(stillImage);
    stillImage = nullptr;
}

void StereoComposite(StereoSettings& stereo, bool stretch, int windowWidth, int windowHeight, bool showStill,
                     std::string& statusMessage) {
    GLboolean stereoBuffers = GL_FALSE;
    glGetBooleanv(GL_STEREO, &stereoBuffers);
    stereo.quadBufferAvailable = stereoBuffers == GL_TRUE;
    int fit = stereo.roundImage == 1 ? 1 : 0;
    if (showStill && stereo.stillImage) {
        DrawTextureNameFitted(stereo.stillImage->ColorTexture(), windowWidth, windowHeight, fit, false);
        return;
    }
    if (stretch) fit = 2;
    // Still missing: the two-eye output types (line by line, anaglyphs, side by side, quad
    // buffering) with the stereo issue; they show eye image 0 here.
    if (stereo.eyeImages[0]) {
        DrawTextureNameFitted(stereo.eyeImages[0]->ColorTexture(), windowWidth, windowHeight, fit, false);
    }
}

void MergeEyesForSaving(StereoSettings&) {}
