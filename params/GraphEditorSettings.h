#pragma once
// The graph editor's settings, block "GraphEditorPanel", and its curve page.
#include "core/ConfItem.h"
#include "core/ConfItemGroup.h"

class GraphEditorSettings {
public:
    GraphEditorSettings();

    ConfItemGroup Group;
    ConfItemBOOL_cls GraphEditorUseSnap;
    ConfItemBOOL_cls GraphEditorVelocity;
    ConfItemBOOL_cls GraphEditorZoomAuto;
    // The curve page (a GraphEditorPanel_cls, which lives with the windows) once built.
    void* panel = nullptr;
};
