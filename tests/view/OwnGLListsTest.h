#pragma once
// Fixture base of the GL tests that draw with the process-wide display lists and buffers
// (symbols, grids, arrow head, spheres, ring indices). A view opened earlier in the same
// test process builds them in the views' context, which the harness's context does not
// share: each test starts with none built, so the code under test builds its own in the
// harness's context, and the views' names are given back after the test.
#include <GL/gl.h>

#include "tests/support/GLTestHarness.h"
#include "view/GLDrawUtil.h"
#include "view/GLMesh.h"
#include "view/GLProcAddress.h"

namespace tv3test {

// `Base`: the harness the suite needs (the plain GL test, or the shader test).
template <class Base>
class OwnGLListsOn : public Base {
protected:
    void SetUp() override {
        Base::SetUp();
        saved_ = Current();
        Install(SharedNames{});
    }
    void TearDown() override {
        const SharedNames built = Current();
        for (GLuint list : {built.wireCube, built.axisCross, built.arrowHead, built.unitGrid, built.unitGridAxes}) {
            if (list != 0) glDeleteLists(list, 1);
        }
        for (GLuint list : built.spheres.lists) {
            if (list != 0) glDeleteLists(list, 1);
        }
        if (built.ringIndexBuffer != 0) glproc::SharedEntryPoints().DeleteBuffers(1, &built.ringIndexBuffer);
        Install(saved_);
        Base::TearDown();
    }

private:
    struct SharedNames {
        GLuint wireCube = 0, axisCross = 0, arrowHead = 0, unitGrid = 0, unitGridAxes = 0;
        bool symbolsBuilt = false;
        IcosphereCache spheres;
        GLuint ringIndexBuffer = 0;
        int ringBufferBound = -1;
    };
    static SharedNames Current() {
        return {WireCubeList, AxisCrossList, ArrowHeadList, UnitGridList, UnitGridAxesList, SymbolListsBuilt,
                TheIcosphereCache(), RingIndexBuffer, RingBufferBound};
    }
    static void Install(const SharedNames& names) {
        WireCubeList = names.wireCube;
        AxisCrossList = names.axisCross;
        ArrowHeadList = names.arrowHead;
        UnitGridList = names.unitGrid;
        UnitGridAxesList = names.unitGridAxes;
        SymbolListsBuilt = names.symbolsBuilt;
        TheIcosphereCache() = names.spheres;
        RingIndexBuffer = names.ringIndexBuffer;
        RingBufferBound = names.ringBufferBound;
    }

    SharedNames saved_;
};

class OwnGLListsTest : public OwnGLListsOn<GLTest> {};

}  // namespace tv3test
