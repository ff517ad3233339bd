/*
 * Registers the photon settings with their configuration keys and default texts, and passes the
 * on/off choice (off only at 0) with an object's values on to AppendPovObjectPhotons.
 */
#include "pov/PovPhotons.h"

#include "core/PovText.h"

PovPhotons_cls::PovPhotons_cls() {
    group.Add(PovPhotonsType, "PovPhotonsType=", "0");
    group.Add(PovPhotonsCount, "PovPhotonsCount=", "20");
    group.Add(PovPhotonsMaxTrace, "PovPhotonsMaxTrace=", "5");
}

void PovPhotons_cls::WriteObjectPhotons(std::string& text, float alpha, float reflectMin, float reflectMax,
                                        bool target, bool collect) const {
    AppendPovObjectPhotons(text, PovPhotonsType.value != 0, alpha, reflectMin, reflectMax, target, collect);
}
