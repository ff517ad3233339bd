#pragma once
// The per-view settings group "Panel<n>Canvas" (n = 0..4, 4 the extra view): the view's
// show switches, its projection (GLGeometry=) and direction (DisplayMode=), the pivot
// mode and the grid, written and read as a block with the view's "Panel<n>Camera" group
// (GLDepthSettings).
#include <string>

#include "core/ConfItem.h"
#include "core/ConfItemGroup.h"

// ViewDirection: the value of DisplayMode=.
enum ViewDirection : int {
    VIEW_FREE = 0,
    VIEW_FROM_MINUS_X = 1,  // 1..6 the axis views
    VIEW_FROM_PLUS_X = 2,
    VIEW_FROM_MINUS_Y = 3,
    VIEW_FROM_PLUS_Y = 4,
    VIEW_FROM_MINUS_Z = 5,
    VIEW_FROM_PLUS_Z = 6,
    VIEW_MEMO = 7,
    VIEW_CAM = 8,            // follows the linked camera object
    VIEW_COPY_OF_VIEW_0 = 9  // the extra view following view 0
};

// ProjectionType: the value of GLGeometry=.
enum ProjectionType : int {
    PROJECTION_PERSPECTIVE = 0,
    PROJECTION_ORTHOGRAPHIC = 1,
    PROJECTION_FISHEYE = 2,
    PROJECTION_PANORAMIC = 3,
    PROJECTION_FISHEYE_B = 4,
    PROJECTION_EQUIRECTANGULAR = 5,
    PROJECTION_DUAL_FISHEYE = 6,
    PROJECTION_SPHERICAL_FISHEYE = 7
};

class ViewCanvasSettings {
public:
    // The group of view `viewNumber`, with its defaults; the extra view (4) shows no
    // message by default.
    explicit ViewCanvasSettings(int viewNumber);
    ViewCanvasSettings(const ViewCanvasSettings&) = delete;
    ViewCanvasSettings& operator=(const ViewCanvasSettings&) = delete;

    // "Panel", the view number and the group's kind run together ("Panel2Canvas").
    static std::string GroupName(int viewNumber, const char* kind);

    // The direction chosen, and the planar projection that goes with it: orthographic for
    // the six axis views, perspective for the others; the non-planar projections stay.
    void SetDirection(int direction);

    ConfItemGroup group;
    ConfItemBOOL_cls ShowMessage;     // "ShowMessage="
    ConfItemBOOL_cls ShowItems;       // "ShowItems="
    ConfItemBOOL_cls ShowGrid;        // "ShowGrid="
    ConfItemBOOL_cls ShowData;        // "ShowData="
    ConfItemBOOL_cls ShowNavigator;   // "ShowNavigator="
    ConfItemBOOL_cls ShowOtherCam;    // "ShowOtherCam="
    ConfItemBOOL_cls DrawItemByXOR;   // "DrawItemByXOR="
    ConfItemINT_cls GLGeometry;       // "GLGeometry=": ProjectionType
    ConfItemINT_cls DisplayMode;      // "DisplayMode=": ViewDirection
    ConfItemBOOL_cls PivotMode;       // "PivotMode="
    ConfItemINT_cls GLPathIndex;      // "GLPathIndex="
    ConfItemUINT_cls GridType;        // "GridType="
    ConfItemBOOL_cls GridAntialias;   // "GridAntialias="
    ConfItemBOOL_cls GridShowTag;     // "GridShowTag="
    ConfItemBOOL_cls Distortion;      // "Distortion" (no "=")
    ConfItemBOOL_cls FisheyeGrid;     // "FisheyeGrid" (no "=")
};
