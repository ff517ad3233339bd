#pragma once
// The photon-mapping settings of the exported scenes, shown on the "Photons" page
// (pov/gui/PovPages): the global photon block's count and trace depth, and the photons
// line each object gets from its material.
#include <cstdint>
#include <string>

#include "core/ConfItem.h"
#include "core/HookItem.h"
#include "pov/PovOptions.h"

class PovPhotons_cls : public PovOptions_cls, public HookItem_cls {
public:
    PovPhotons_cls();

    // "photon (x1000)" and "max_trace_level" show only with photons on.
    bool DependentRowsShown() const { return PovPhotonsType.value != 0; }
    // The photons line of an object (nothing with photons off); see AppendPovObjectPhotons.
    void WriteObjectPhotons(std::string& text, float alpha, float reflectMin, float reflectMax, bool target,
                            bool collect) const;

    // A choice on the page: the rows and the dialog's layout.
    void OnHook0(std::int32_t id, void* data) override { UpdateRowsAndRelayout(); }

    ConfItemUINT_cls PovPhotonsType;  // 0 "No Photons", 1 "Use Photons"
    ConfItemINT_cls PovPhotonsCount;  // in thousands
    ConfItemINT_cls PovPhotonsMaxTrace;
};
