/*
 * Turns on thinned stick shadows for an ensemble sample only when its time line settings ask for
 * them.
 */
#include "filters/StickViewPass.h"

#include "params/TimeLine.h"

void StickViewPass::SetShadowEnsemble(const TimeLine_cls* line, const float* table, int sample) {
    ensemble = line && line->TimeUseEnsemble.value && line->TimeUseTransparentShadowEnsemble.value &&
               line->EnsembleDownsize.value != 0;
    randomTable = table;
    shadowOffset = sample;
}
