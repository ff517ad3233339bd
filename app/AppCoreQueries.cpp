// The core's questions about the whole scene: tracks by name, the scene objects with their
// names and poses, parent links, and the selected filter.
#include "app/AppCore.h"

#include "app/BtmHalfPanel.h"
#include "app/FrameMain.h"
#include "core/MainMenuId.h"
#include "filters/FilterBase.h"
#include "filters/FilterCtrl.h"
#include "filters/FilterKind.h"
#include "view/ManipulatorState.h"
#include "widgets/CommandEvents.h"
#include "params/ParamGroup.h"
#include "params/gui/ParamGUICtrl.h"
#include "scene/CameraPath.h"
#include "scene/LightSRCCtrl.h"
#include "scene/SceneObj.h"
#include "scene/gui/TexPropertyCtrl.h"

void SetTextureEditorTarget(SceneObjTexture* texture, const std::string& caption) {
    if (TheAppCore && TheAppCore->texPropertyCtrl) {
        TheAppCore->texPropertyCtrl->SetTexture(texture, wxString::FromUTF8(caption));
    }
}

Parameter_cls* AppCore::FindParameter(const std::string& fullName) {
    // The camera path's tree comes first: it also holds the anchor path's translate group.
    std::vector<ParamGroup_cls*> trees;
    if (cameraPath) trees.push_back(cameraPath->rootGroup.get());
    if (anchorPath) trees.push_back(anchorPath->rootGroup.get());
    if (lightSources) {
        // Every slot, in use or not.
        for (LightSRC_cls* light : lightSources->lights) {
            if (light) trees.push_back(light->rootGroup.get());
        }
    }
    for (const auto& list : filterLists) {
        if (!list) continue;
        for (const auto& filter : list->filters) trees.push_back(filter->GetData()->rootGroup.get());
    }
    for (ParamGroup_cls* tree : trees) {
        if (!tree) continue;
        if (Parameter_cls* track = tree->FindParameter(fullName)) return track;
    }
    return nullptr;
}

std::vector<SceneObj_cls*> AppCore::SceneObjects() const {
    std::vector<SceneObj_cls*> objects;
    if (cameraPath) objects.push_back(cameraPath.get());
    if (anchorPath) objects.push_back(anchorPath.get());
    if (lightSources) {
        const int used = std::clamp(lightSources->LightNumber.value, 0, LightSRCCtrl_cls::kSlotCount);
        for (int i = 0; i < used; ++i) {
            if (lightSources->lights[i]) objects.push_back(lightSources->lights[i]);
        }
    }
    if (filterLists[1]) {
        for (const auto& filter : filterLists[1]->filters) {
            if (KindPlays(filter->Kind(), FILTER_ROLE_SCENE_OBJECT)) objects.push_back(filter->GetData());
        }
    }
    return objects;
}

std::vector<std::string> AppCore::SceneObjectNames() const {
    std::vector<std::string> names;
    for (const SceneObj_cls* object : SceneObjects()) names.push_back(object->Name());
    return names;
}

std::vector<Pose*> AppCore::CollectWorldPoses() const {
    std::vector<Pose*> poses;
    for (SceneObj_cls* object : SceneObjects()) poses.push_back(&object->worldPose);
    return poses;
}

std::vector<Pose*> AppCore::CollectLocalPoses() const {
    std::vector<Pose*> poses;
    for (SceneObj_cls* object : SceneObjects()) poses.push_back(&object->localPose);
    return poses;
}

void AppCore::UpdateParentLinks() {
    for (SceneObj_cls* object : SceneObjects()) SceneObj_cls::CheckParentLoop(object, false, nullptr);
    if (!frame || !frame->bottomHalf) return;
    for (ParamGroup_cls* group : frame->bottomHalf->paramList->groups) {
        if (group->guiRow) group->guiRow->UpdateParentLabel();
    }
}

void AppCore::SelectFilter(FilterBase_cls* filter, bool clearObjectSelection) {
    if (frame) frame->activeItemName = "Filter";
    if (clearObjectSelection && frame && frame->bottomHalf) frame->bottomHalf->paramList->SelectObject(nullptr);
    if (clearObjectSelection) SetManipulatorTarget(nullptr);
    MarkSelectedFilter(filter);
    if (filter) SetManipulatorTarget(filter->GetData());
}

void AppCore::MarkSelectedFilter(FilterBase_cls* filter) {
    bool changed = false;
    for (const auto& list : filterLists) {
        if (!list) continue;
        for (const auto& each : list->filters) {
            if (each->SetSelected(each.get() == filter ? 1 : 0)) changed = true;
        }
    }
    if (changed && frame) SendMenuEvent(frame, ID_REDRAW_VIEWS);
}
