/*
 * Holds the stick filter's settings and turns them into what the stick engine reads. For a draw,
 * FrameInput wraps the frame, PrepareSticks refreshes and checks the pair list, and DrawInput
 * collects the look for the pass. The pair list lives in the filter's data and is kept between
 * passes, so a pass with `recompute` has to come before those that reuse it.
 */
#include "filters/FilterStick.h"
#include "filters/FilterKind.h"

#include "core/NumberFormat.h"
#include "core/PovText.h"
#include "data/PeriodicBoundary.h"
#include "data/SnapFrame.h"
#include "filters/FilterCtrl.h"
#include "render/ColorCurve.h"

FilterStickData_cls::FilterStickData_cls() : FilterData_cls(FILTER_STICK), sticks(std::make_unique<StickList_cls>()) {
    config.Add(StickType, "StickType=", "0");
    config.Add(StickRadius, "StickRadius=", "0.5");
    config.Add(StickWidth, "StickWidth=", "10");
    config.Add(CalcType, "CalcType=", "0");
    config.Add(StickPath, "StickPath=", "NONE");
    config.Add(CritType, "CritType=", "0");
    config.Add(CritA, "CritA=", "1");
    config.Add(CritB, "CritB=", "2");
    config.Add(SpecType, "SpecType=", "0");
    config.Add(SpecA, "SpecA=", "0");
    config.Add(SpecB, "SpecB=", "1");
    texture.InitConfig(config, TEXTURE_STICKS, "");
    // The order is fixed: DrawInput reads these by index as ambient, diffuse and specular.
    colorParams.push_back(std::make_unique<ColorCurve_cls>("Ambient", "Ambient", "0.2 0.16 0.04 1"));
    colorParams.push_back(std::make_unique<ColorCurve_cls>("Diffuse", "Diffuse", "0.7 0.7 0.7 1"));
    colorParams.push_back(std::make_unique<ColorCurve_cls>("Specular", "Specular", "0.7 0.7 0.7 1"));
}

FilterStickData_cls::~FilterStickData_cls() = default;

StickSearchKey FilterStickData_cls::SearchKey() const {
    StickSearchKey key;
    // The key's calcType is the distance rule from "CritType=", not the "CalcType=" setting that
    // chooses between file and search.
    key.calcType = CritType.value;
    key.distanceA = CritA.value;
    key.distanceB = CritB.value;
    key.connectionType = SpecType.value;
    key.typeA = SpecA.value;
    key.typeB = SpecB.value;
    return key;
}

FilterStick_cls::FilterStick_cls(FilterCtrl* ownerList)
    : FilterBase_cls(ownerList, FILTER_STICK, std::make_unique<FilterStickData_cls>()) {}

StickFrameInput FilterStick_cls::FrameInput(const SnapFrame_cls* frame, const SortKey* drawList,
                                            std::int32_t drawCount) {
    StickFrameInput input;
    // No frame gives a default input, which PrepareSticks recognises by its missing positions.
    if (!frame) return input;
    input.positions = frame->Positions;
    input.types = frame->Types;
    input.count = frame->Count;
    input.stamp = frame->TimeStamp;
    input.drawList = drawList;
    // A count without a list would invite reads through null, so it drops to 0.
    input.drawCount = drawList ? drawCount : 0;
    return input;
}

StickDrawInput FilterStick_cls::DrawInput(const StickViewPass& pass) const {
    const FilterStickData_cls& stick = *StickData();
    StickDrawInput draw;
    // Sorting is asked for only on the pass that also refreshes the pairs.
    draw.sort = pass.recompute;
    draw.stickType = stick.StickType.value;
    // Lines have an opacity of their own; any other stick type uses the material's Alpha.
    draw.alpha = stick.StickType.value != STICK_LINE ? stick.texture.Alpha.value : stick.texture.AlphaLine.value;
    draw.radius = stick.StickRadius.value;
    draw.lineWidth = stick.StickWidth.value;
    draw.edgeMask = pass.edgeMask;
    for (int a = 0; a < 3; ++a) draw.eye[a] = pass.eye[a], draw.direction[a] = pass.direction[a];
    float* colours[3] = {draw.ambient, draw.diffuse, draw.specular};
    for (std::size_t c = 0; c < 3 && c < stick.colorParams.size(); ++c) stick.colorParams[c]->GetColor(colours[c], 0.0f);
    // Points into the filter's data, so the result must not outlive the filter.
    draw.material = &stick.texture;
    draw.ensemble = pass.ensemble;
    draw.randomTable = pass.randomTable;
    draw.randomOffset = pass.shadowOffset;
    return draw;
}

bool FilterStick_cls::PrepareSticks(const StickViewPass& pass, const StickFrameInput& input) {
    FilterStickData_cls& stick = *StickData();
    StickList_cls& list = *stick.sticks;
    if (!stick.FilterValid.value) return false;
    // Later passes of the same draw skip this and use the list as it stands. Any "CalcType=" other
    // than Load File runs the search.
    if (pass.recompute) {
        if (stick.CalcType.value == STICK_LOAD_FILE) {
            list.ReadBondFile(stick.StickPath.valueText, pass.snapshot);
        } else {
            list.Compute(input, stick.SearchKey());
        }
    }
    // A count of -1 stands for no frame, as distinct from a frame with 0 particles.
    if (!list.CheckValidity(input.positions ? input.count : -1)) return false;
    float edges[3][3] = {};
    // Without a cell the edges stay zero, and the table is still set so that shifts from an
    // earlier cell don't linger.
    if (const PeriodicBoundary_cls* cell = owner ? owner->periodicBoundary : nullptr) {
        for (int k = 0; k < 3; ++k) {
            // Edge vector = size times base vector: size 20 along (0, 1, 0) gives (0, 20, 0).
            for (int a = 0; a < 3; ++a) edges[k][a] = cell->PeriodicSize.values[k] * cell->PeriodicBaseVector[k].values[a];
        }
    }
    list.SetShiftTable(edges);
    return list.Size() > 0;
}

FilterKindJobs StickKindJobs() {
    FilterKindJobs jobs;
    jobs.makeData = [] { return std::unique_ptr<FilterData_cls>(std::make_unique<FilterStickData_cls>()); };
    jobs.makeFilter = [](FilterCtrl* owner) { return std::unique_ptr<FilterBase_cls>(std::make_unique<FilterStick_cls>(owner)); };
    jobs.writePovSticks = WriteStickPovSticks;
    return jobs;
}
