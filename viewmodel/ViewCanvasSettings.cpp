/*
 * Ties each setting of one view to its key and default text in a single ConfItemGroup, and moves
 * the planar projection along with the chosen direction.
 */
#include "viewmodel/ViewCanvasSettings.h"

ViewCanvasSettings::ViewCanvasSettings(int viewNumber) : group(GroupName(viewNumber, "Canvas"), true) {
    group.Add(ShowMessage, "ShowMessage=", viewNumber == 4 ? "0" : "1");
    group.Add(ShowItems, "ShowItems=", "1");
    group.Add(ShowGrid, "ShowGrid=", "1");
    group.Add(ShowData, "ShowData=", "1");
    group.Add(ShowNavigator, "ShowNavigator=", "1");
    group.Add(ShowOtherCam, "ShowOtherCam=", "0");
    group.Add(DrawItemByXOR, "DrawItemByXOR=", "0");
    group.Add(GLGeometry, "GLGeometry=", "0");
    group.Add(DisplayMode, "DisplayMode=", "0");
    group.Add(PivotMode, "PivotMode=", "0");
    group.Add(GLPathIndex, "GLPathIndex=", "0");
    group.Add(GridType, "GridType=", "0");
    group.Add(GridAntialias, "GridAntialias=", "0");
    group.Add(GridShowTag, "GridShowTag=", "0");
    group.Add(Distortion, "Distortion", "0");
    group.Add(FisheyeGrid, "FisheyeGrid", "0");
}

std::string ViewCanvasSettings::GroupName(int viewNumber, const char* kind) {
    return "Panel" + std::to_string(viewNumber) + kind;
}

void ViewCanvasSettings::SetDirection(int direction) {
    DisplayMode.value = direction;
    if (GLGeometry.value == PROJECTION_PERSPECTIVE || GLGeometry.value == PROJECTION_ORTHOGRAPHIC) {
        // The range test relies on the six axis views being the consecutive values 1 to 6.
        // Direction 3 turns a perspective view orthographic; 0, 7, 8 and 9 give perspective, even
        // when the view was orthographic before.
        const bool axisView = direction >= VIEW_FROM_MINUS_X && direction <= VIEW_FROM_PLUS_Z;
        GLGeometry.value = axisView ? PROJECTION_ORTHOGRAPHIC : PROJECTION_PERSPECTIVE;
    }
}
