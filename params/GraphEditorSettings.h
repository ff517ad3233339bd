#pragma once
// The graph editor's settings, block "GraphEditorPanel", and its curve page.
#include "core/ConfItem.h"
#include "core/ConfItemGroup.h"

class ParamGroup_cls;

class GraphEditorSettings {
public:
    GraphEditorSettings();

    ConfItemGroup Group;
    ConfItemBOOL_cls GraphEditorUseSnap;
    ConfItemBOOL_cls GraphEditorVelocity;
    ConfItemBOOL_cls GraphEditorZoomAuto;
    // The curve page (a GraphEditorPanel_cls, which lives with the windows) once built.
    void* panel = nullptr;
    // The group a row press chose before the page was built: the page shows it when built.
    ParamGroup_cls* groupToShow = nullptr;
};
