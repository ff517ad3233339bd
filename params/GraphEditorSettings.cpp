/*
 * Registers three switches in the settings block, with "1" for snapping and "0" for the others.
 */
#include "params/GraphEditorSettings.h"

GraphEditorSettings::GraphEditorSettings() : Group("GraphEditorPanel", true) {
    Group.Add(GraphEditorUseSnap, "GraphEditorUseSnap=", "1");
    Group.Add(GraphEditorVelocity, "GraphEditorVelocity=", "0");
    Group.Add(GraphEditorZoomAuto, "GraphEditorZoomAuto=", "0");
}
