// The classified path of the particle drawer: each listed particle drawn with the render
// attributes of its class. Still missing: the classified drawing (with the stencil shadows
// and draw options); until it is built nothing is drawn on this path.
#include "render/ParticleDrawer.h"

void ParticleDrawer_cls::DrawClassified(const ParticleAttributeSet& attributes, std::int32_t sample) {
    (void)attributes;
    (void)sample;
}
