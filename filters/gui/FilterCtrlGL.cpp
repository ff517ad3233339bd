// The filter lists in the views: the handles of their filters.
#include "filters/FilterCtrl.h"

void FilterCtrl::DrawHandles(const LightDataBox*) {
    // Still missing: the filter kinds, whose handles are drawn here under
    // FilterHandlePickName(index, position), with the filter issue.
}
