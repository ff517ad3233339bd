#pragma once
// The graph editor's settings, block "GraphEditorPanel". Still missing: the editor panel
// they are applied to.
#include "core/ConfItem.h"
#include "core/ConfItemGroup.h"

class GraphEditorSettings {
public:
    GraphEditorSettings();

    ConfItemGroup Group;
    ConfItemBOOL_cls GraphEditorUseSnap;
    ConfItemBOOL_cls GraphEditorVelocity;
    ConfItemBOOL_cls GraphEditorZoomAuto;
    void* panel = nullptr;  // the editor panel once it exists
};
