#pragma once
// The depth of field of the POV-Ray camera: whether focal blur is used, the aperture
// (scale x factor), the sampling quality and where the focal point lies. It writes the
// camera's blur lines and gives the views' focal-blur preview the shifted camera of each
// of its samples, so the preview blurs what POV-Ray will blur. Shown on the "Focal Blur"
// page (pov/gui/PovPages).
#include <array>
#include <cstdint>
#include <string>

#include "core/ConfItem.h"
#include "core/ConfItemArray.h"
#include "core/HookItem.h"
#include "pov/PovOptions.h"
#include "viewmodel/Pose.h"

class PovFocalBlur_cls : public PovOptions_cls, public HookItem_cls {
public:
    static constexpr int kSampleCount = 256;

    PovFocalBlur_cls();

    void InitConfig();

    // The dependent rows: "scale/factor", "Quality", "Focus location" with focal blur on;
    // "Distance" also needs type 3, "location" type 4.
    bool BlurRowsShown() const { return PovFocalBlur.value != 0; }
    bool DistanceRowShown() const { return BlurRowsShown() && PovFocusLocationType.value == 3; }
    bool LocationRowShown() const { return BlurRowsShown() && PovFocusLocationType.value == 4; }

    // The focal point for a camera at `position` looking along the unit `direction`, the
    // anchor at `anchor` and the stereo focus distance.
    void FocalPoint(const double position[3], const double direction[3], const double anchor[3],
                    double stereoFocusDistance, double point[3]) const;
    // "\tblur_samples", "\tconfidence" and "\tvariance" lines of the quality (the counts in
    // 64 bits: a quality read from a file may be large).
    void WriteBlurSamples(std::string& text) const;
    // Empty with focal blur off; else the aperture, the sample lines and the focal point.
    std::string WriteCameraBlur(const Pose& camera, const double anchor[3], double stereoFocusDistance) const;
    // The camera of preview sample `sample` (0..255): turned about the focal point by the
    // sample's offset in the disc, times scale x 0.02 (each component limited to 0.2).
    // Focal blur off, or a sample outside 0..255, gives the camera unchanged. The pivot
    // block's first three values are the anchor position.
    Pose OffsetCamera(const Orientation& orientation, const Pose& pose, const double pivotBlock[9], int sample,
                      double stereoFocusDistance) const;

    // A choice on the page: the rows and the dialog's layout.
    void OnHook0(std::int32_t id, void* data) override { UpdateRowsAndRelayout(); }

    // The disc samples: offsets within radius 0.5 around 0, the same for every instance.
    std::array<float, kSampleCount> sampleX{}, sampleY{};

    ConfItemUINT_cls PovFocalBlur;          // 0 "No Focal Blur", 1 "Use Focal Blur"
    ConfItemFLOAT_cls PovFocalBlurScale;
    ConfItemFLOAT_cls PovFocalBlurFactor;
    ConfItemINT_cls PovFocalBlurQuality;
    ConfItemUINT_cls PovFocusLocationType;  // "Origin", "Anchor Pos", "Stereo Focus", "Distance", "Numeric"
    ConfItemFLOAT_cls PovFocusDistance;
    ConfItemFLOATARRAY_cls PovFocusLocation;
};
