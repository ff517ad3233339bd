#pragma once
// The POV-Ray files of one displayed frame: for every stereo eye a scene file (header:
// global settings, camera, lights; atmosphere: fog and backgrounds; body: mesh includes,
// particle macros, the PARTICLES union, the sticks, the object statements, the tube macros
// and the filter objects) and its .ini file; with the particles of a one-snapshot data set
// written once per run into "CommonScene.pov" and the mesh declarations into
// "CommonDefine.pov", which every scene of the run includes.
//
// Display-free: what the first view gives (its camera, its background, its scripts made
// ready for the time) and what asks the user come as hooks. Every file is written whole
// (core/FileUtil); a file that cannot be written is named in a problem line, shown once
// for a snapshot and logged for an animation frame.
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "pov/PovCamera.h"
#include "pov/PovParticles.h"

class FilterBase_cls;
class FilterCtrl;
class LightSRCCtrl_cls;
class PovRayCtrl_cls;
class TextPieces;
class TimeLine_cls;

// The first view as a scene sees it for one eye.
struct PovViewShot {
    explicit PovViewShot(const CameraView& view) : camera(view) {}
    PovCameraInput camera;   // its pose also faces the text labels
    float background[3] = {0, 0, 0};
};

// What the scene writer reads of the program; missing parts write nothing.
struct PovSceneSource {
    PovRayCtrl_cls* ctrl = nullptr;
    std::array<FilterCtrl*, 3> filterLists{};  // 0 "Filtering", 1 "Object", 2 "World"
    LightSRCCtrl_cls* lights = nullptr;
    TimeLine_cls* timeLine = nullptr;
    // The data set: its files, its snapshots and the time of snapshot i (0 .. count - 1).
    int fileCount = 0;
    int snapshotCount = 0;
    std::function<double(int)> snapshotTime;
    // The displayed frame with its attributes and draw list (no frame: no particles).
    std::function<PovParticleScene()> particles;
    // The first view made ready for the current time (its script objects, its camera).
    std::function<void()> prepareView;
    // The first view's camera of the eye (0 mono, 1 left, 2 right); without it a camera at
    // the origin.
    std::function<PovViewShot(int eye)> view;
    // Asked when no light is on: false (the user's No) writes nothing. Without it: go on.
    std::function<bool()> confirmNoLight;
    // Shows the problems of a snapshot export in one text (each has its Log line anyway).
    std::function<void(const std::string&)> report;
};

// The tube macros the Grid and Locus writers call: TUBEFIN, then for line type 0 the five
// jointed macros and for any other type the five open ones.
std::string PovTubeMacros(unsigned lineType);

class PovSceneWriter {
public:
    explicit PovSceneWriter(PovSceneSource source);

    // True when a light is on, else the user's answer (No: false).
    bool ConfirmNoLight();
    // The .ini and scene files of the current frame for every eye of the stereo settings,
    // named by the snapshot pattern; include paths absolute when rendering. True when every
    // file was written; the problems are reported together.
    bool ExportPovSnapshot(bool render);
    // The same for the current frame of an animation export, named by the animation number,
    // which goes up once per frame; the common files and star macros once per run. Problems
    // go to the log.
    bool ExportPovAnimationFrame();

    // One scene file (and in common mode the common files when not written yet this run).
    bool WritePovScene(const std::string& scenePath, const std::string& includePath, const std::string& commonPath,
                       int eye);
    // The particles union and the sticks of data frame d into the common scene file;
    // `particles` tells whether the union was written.
    bool WriteCommonScene(bool& particles, const std::string& path, int dataFrame,
                          const std::vector<FilterBase_cls*>& sticks);
    // The statements placing PARTICLES and the sticks, once per visible copy.
    void WritePovParticleObjects(std::string& body, int indent, int stickCount);
    // The tube macros, the trails and the object list's objects, once per visible copy.
    void WritePovFilterObjects(std::string& body, double normalizedTime, int indent);

    // "UseCommonSceneFile=" on and the data one file of one snapshot.
    bool CommonMode() const;
    // Why the last export failed (a line per file).
    const std::vector<std::string>& Problems() const { return problems_; }

private:
    // The particle and stick text of data frame d: the union when the frame holds particles
    // (returns whether it did), then every Stick filter's macro and sticks.
    bool WriteParticlesAndSticks(TextPieces& text, const PovParticleScene& scene,
                                 const std::vector<FilterBase_cls*>& sticks);
    bool WriteFile(const std::string& path, const std::vector<std::string_view>& pieces);
    // The work folder, made when it is the default one; false (a problem) when missing.
    bool CheckWorkFolder();
    bool ExportFrame(int kind, bool render, bool clearWritten);
    int DataFrame() const;
    // The times of snapshots d and d + 1 (clamped) and the fraction of the way between.
    void SnapshotTimes(double& t0, double& t1, double& fraction) const;
    PovParticleScene Particles() const;

    PovSceneSource s_;
    std::vector<std::string> problems_;
    Pose viewPose_;  // the first view's, for the labels facing it
};
