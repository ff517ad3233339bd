// The DataBox filter as POV-Ray text.
#include <vector>

#include "filters/FilterDataBox.h"
#include "params/ParamGroup.h"

void FilterDataBoxData_cls::WritePovMove(std::string& out, double t) {
    // Without an anchor group an empty pivot goes on to WritePovTransform, and RotateOrder's
    // number is cast to the axis order unchecked here.
    const std::vector<double> pivot = anchorGroup ? anchorGroup->GetValues(t, -1, 0) : std::vector<double>();
    WritePovTransform(out, t, pivot, static_cast<RotationAxisOrder>(RotateOrder.value));
}
