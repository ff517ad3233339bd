#pragma once
// The snapshot modifier: a Lua expression run once per particle of every frame built,
// after its positions, classes and colours are complete. It works on the frame, never on
// the stored snapshot, so its effect is recomputed for every frame. Block "SnapModifier".
//
// The expression is the body of "function script(i)"; it sees the globals PNum, time, nt,
// frame and i, and a fixed table "C": SetDataType, SetDataRadius, SetDataValue1,
// SetDataColorRGBA and SetDataPosition write particle i (the global), GetDataPosition,
// GetDataType, GetDataRadius, GetDataValue1 and GetDataColorRGBA read any particle j, and
// GetObjectInfo gives nothing.
//
// Sixteen workers take the contiguous ranges floor(n j / 16) .. floor(n (j + 1) / 16) - 1,
// each in a state of its own made for the run, worker 0 on the calling thread and the
// others on threads started by the first run and kept for the later ones. A setter writes
// only inside its worker's range (a script that moves "i" elsewhere writes nothing), and a
// getter reads the live value inside it and, elsewhere, the value the particle had when
// the run began (taken only when the text names a getter; without that copy a read
// outside the range gives nothing). So workers never touch what another one writes. The
// first error of a run (an abort included) is logged once with "SnapModifier::"; the
// erring worker stops and leaves the rest of its range as it was. Runs are serialised by
// one process-wide mutex: the current frame's build and the next frame's never run the
// modifier at once.
#include <array>

#include "core/ConfItem.h"
#include "core/ConfItemGroup.h"
#include "core/LuaBase.h"

class SnapFrame_cls;

class SnapModifier_cls {
public:
    static constexpr int kWorkerCount = 16;

    SnapModifier_cls();

    // Runs the expression over the frame's particles and returns when all are done; the
    // default "return" runs nothing. SnapModifierUse is the caller's to test.
    void Apply(SnapFrame_cls& frame);

    ConfItemGroup Group;
    ConfItemBOOL_cls SnapModifierUse;
    ConfItemSTR_cls SnapModifierExpression;

private:
    std::array<LuaBase_cls, kWorkerCount> workers;
};
