/*
 * Builds the one shared settings object, carries its text out and in, and handles the distortion
 * mesh's life apart from the rest. Saving and loading go through the same five parts, two item
 * groups and three colour curves. InitCanvasSettings has to come first, because the other free
 * functions do nothing while the pointer is null.
 */
#include "render/CanvasSettings.h"

#include <algorithm>
#include <istream>

#include "params/ParamGroup.h"
#include "render/ColorCurve.h"

CanvasSettings* TheCanvasSettings = nullptr;

namespace {

// Set by the call that makes the settings, so that EnsureSharedViewObjects can reload the mesh
// when it is given an empty path.
std::string DistortionPathOfLastInit;

std::unique_ptr<ColorCurve_cls> MakeCurve(const char* prefix, const char* constantColor) {
    return std::make_unique<ColorCurve_cls>(prefix, "", constantColor);
}

void ReadCurve(ColorCurve_cls& curve, std::istream& in, const std::string& line) {
    curve.Group.ReadLine(line);
    curve.tracks->FromText(in, line);
}

}  // namespace

CanvasSettings::CanvasSettings(const std::string& tagFontDesc) {
    BGColor = MakeCurve("BGColor", "0 0 0 0");
    OutColor = MakeCurve("OutColor", "0 0 0 0");
    InitTagSettings(tagFontDesc);
    renderGroup.Add(FBOBufferSize, "FBOBufferSize=", "3");
    renderGroup.Add(FBOBufferFishEye, "FBOBufferFishEye=", "1");
    renderGroup.Add(LineWidth, "LineWidth=", "5");
    renderGroup.Add(GLRenderType, "GLRenderType=", "0");
    legendBox.y = 80;
    // The array index equals the kind, so manipulators[2] is the rotation one.
    for (int kind = 0; kind < 3; ++kind) manipulators[kind].kind = kind;
    distortionMesh = std::make_unique<DistortionMesh>();
}

// Defined here because deleting the curves needs the full ColorCurve_cls, which the header only
// forward declares.
CanvasSettings::~CanvasSettings() = default;

void CanvasSettings::InitTagSettings(const std::string& tagFontDesc) {
    TagColor = MakeCurve("TagColor", "1 1 1 1");
    tagGroup.Add(TagFontIndex, "TagFontIndex=", "4");
    tagGroup.Add(TagFontDesc, "TagFontDesc=", tagFontDesc);
    tagGroup.Add(TagScale, "TagScale=", "0.02");
}

// The table has seven entries, so `last` is 6: the default 3 gives 2048 and a stored 9 gives
// 16384.
int CanvasSettings::EyeBufferEdge() const {
    const unsigned last = static_cast<unsigned>(std::size(kBufferEdges)) - 1;
    return kBufferEdges[std::min(FBOBufferSize.value, last)];
}

int CanvasSettings::FishEyeBufferEdge() const {
    const unsigned last = static_cast<unsigned>(std::size(kFishEyeBufferEdges)) - 1;
    return kFishEyeBufferEdges[std::min(FBOBufferFishEye.value, last)];
}

void CanvasSettings::WriteText(std::string& text) const {
    renderGroup.WriteBlock(text);
    text += BGColor->ToText();
    text += OutColor->ToText();
    tagGroup.WriteBlock(text);
    text += TagColor->ToText();
}

// There is no early exit, so a line one part has taken is still offered to the others.
void CanvasSettings::ReadLine(std::istream& in, const std::string& line) {
    renderGroup.ReadLine(line);
    ReadCurve(*BGColor, in, line);
    ReadCurve(*OutColor, in, line);
    tagGroup.ReadLine(line);
    ReadCurve(*TagColor, in, line);
}

// The first call wins: later calls ignore both arguments and do not read the mesh again.
CanvasSettings* InitCanvasSettings(const std::string& distortionPath, const std::string& tagFontDesc) {
    if (TheCanvasSettings) return TheCanvasSettings;
    TheCanvasSettings = new CanvasSettings(tagFontDesc);
    DistortionPathOfLastInit = distortionPath;
    ReadObjFile(distortionPath, *TheCanvasSettings->distortionMesh);
    return TheCanvasSettings;
}

void ReadCanvasSettingsLine(std::istream& in, const std::string& line) {
    if (TheCanvasSettings) TheCanvasSettings->ReadLine(in, line);
}

void WriteCanvasSettings(std::string& text) {
    if (TheCanvasSettings) TheCanvasSettings->WriteText(text);
}

void DeleteCanvasSettings() {
    delete TheCanvasSettings;
    TheCanvasSettings = nullptr;
}

// Leaves the mesh pointer null, so EnsureSharedViewObjects must run before the mesh is used again.
void ReleaseSharedViewObjects() {
    if (!TheCanvasSettings) return;
    TheCanvasSettings->distortionMesh.reset();
}

// A mesh that is present stays as it is, even when the path differs.
void EnsureSharedViewObjects(const std::string& distortionPath) {
    if (!TheCanvasSettings) return;
    if (!TheCanvasSettings->distortionMesh) {
        TheCanvasSettings->distortionMesh = std::make_unique<DistortionMesh>();
        ReadObjFile(distortionPath.empty() ? DistortionPathOfLastInit : distortionPath,
                    *TheCanvasSettings->distortionMesh);
    }
}
