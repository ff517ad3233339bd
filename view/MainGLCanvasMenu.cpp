// The view's context menu and the link of a view to the scene's camera object.
#include <wx/menu.h>
#include <wx/toplevel.h>

#include "core/MainMenuId.h"
#include "scene/CameraPath.h"
#include "view/GLCanvasCtrl.h"
#include "view/MainGLCanvas.h"
#include "widgets/CommandEvents.h"

namespace {

// Perspective and Orthographic become Perspective; the other projections stay.
void PlanarToPerspective(ConfItemINT_cls& geometry) {
    if (geometry.value == PROJECTION_PERSPECTIVE || geometry.value == PROJECTION_ORTHOGRAPHIC) {
        geometry.value = PROJECTION_PERSPECTIVE;
    }
}

}  // namespace

// The caller owns the returned menu; ShowViewMenu deletes it after use.
wxMenu* MainGLCanvas_cls::BuildViewMenu() {
    auto* menu = new wxMenu;
    menu->Append(ID_VIEW_MENU_FIRST, wxGetTranslation("Move to Cam Pos"));
    // The ids FIRST + 1 to FIRST + 3 index kFrameCommand in OnForwardToFrame, so these three items
    // and that table must keep the same order.
    menu->Append(ID_VIEW_MENU_FIRST + 1, wxString::Format("%s %s", wxGetTranslation("Sey Key Cam Pos"), "(Pos)"));
    menu->Append(ID_VIEW_MENU_FIRST + 2, wxString::Format("%s %s", wxGetTranslation("Sey Key Cam Pos"), "(Pos+Rot)"));
    menu->Append(ID_VIEW_MENU_FIRST + 3, wxGetTranslation("Sey Key Anc Pos"));
    menu->Append(ID_VIEW_MENU_FIRST + 4, wxGetTranslation("Link/Unlink to Cam"));
    menu->Append(ID_VIEW_MENU_FIRST + 5, wxGetTranslation("Unlink but view remains here"));
    menu->AppendSeparator();
    const auto& appendShortcut = services.appendShortcutMenuItem;
    // The callback may be unset; the menu then has just its fixed items and the separators.
    if (appendShortcut) {
        appendShortcut(menu, ID_CENTER_ORIGIN);
        appendShortcut(menu, ID_CENTER_ITEM);
    }
    menu->AppendSeparator();
    if (appendShortcut) appendShortcut(menu, ID_TOGGLE_PERSPECTIVE);
    return menu;
}

void MainGLCanvas_cls::ShowViewMenu(int x, int y) {
    wxMenu* menu = BuildViewMenu();
    // PopupMenu returns once the menu is closed, so the menu can be deleted right after it.
    PopupMenu(menu, x, y);
    delete menu;
    // OnMouse returns straight after this call and so skips its own release of the pointer.
    // ReleaseMouse may only be called while this window holds the capture, hence the test.
    if (HasCapture()) ReleaseMouse();
}

void MainGLCanvas_cls::LinkToCamera() {
    canvasSettings.DisplayMode.value = VIEW_CAM;
    PlanarToPerspective(canvasSettings.GLGeometry);
    linkedCamera = nullptr;
    Refresh(false);

    linkedCamera = services.cameraPath;
    linkedAnchor = services.anchorPath;
    // Either path may be null. The local pose is evaluated at nextNormalizedTime and the world
    // pose at normalizedTime; below they become nextLinkedCameraPose and linkedCameraPose.
    for (SceneObj_cls* object : {linkedCamera, linkedAnchor}) {
        if (!object) continue;
        object->EvaluateTransform(nextNormalizedTime, 0, {});
        object->EvaluateWorldTransform(normalizedTime, 0, {});
    }
    auto* camera = services.cameraPath;
    // Without a camera the view is already in VIEW_CAM here, and both linked poses keep their
    // former values.
    if (!camera) return;
    // The aim is written into the camera's own poses before they are copied, so the copies include
    // it. World is paired with world and local with local, which keeps each aim within one
    // evaluation.
    if (camera->CareraLookAnchor.value && linkedAnchor) {
        camera->worldPose.LookAt(linkedAnchor->worldPose.position);
        camera->localPose.LookAt(linkedAnchor->localPose.position);
    }
    linkedCameraPose = camera->worldPose;
    linkedCameraPose.orientation.UpdateAngles(false);
    nextLinkedCameraPose = camera->localPose;
    nextLinkedCameraPose.orientation.UpdateAngles(false);
}

// Returns true only when the current view changed. The former view is repainted here, but this one
// is not: the caller has to redraw it.
bool MainGLCanvas_cls::MakeCurrentView() {
    if (MainView == this) return false;
    if (MainView && MainView->Window()) MainView->Window()->Refresh(false);
    MainView = this;
    return true;
}

void MainGLCanvas_cls::OnForwardToFrame(wxCommandEvent& event) {
    // 6150..6152 are the frame's camera and anchor key commands.
    static const int kFrameCommand[3] = {ID_KEY_CAMERA_POS, ID_KEY_CAMERA_POS_ROT, ID_KEY_ANCHOR_POS};
    // FIRST + 2 gives index 1, which sends ID_KEY_CAMERA_POS_ROT; an id outside the three gives an
    // index the next test rejects.
    const int index = event.GetId() - (ID_VIEW_MENU_FIRST + 1);
    if (mainFrame && index >= 0 && index < 3) SendMenuEvent(mainFrame, kFrameCommand[index]);
}

void MainGLCanvas_cls::OnViewMenu(wxCommandEvent& event) {
    const int mode = canvasSettings.DisplayMode.value;
    // A copy of view 0 counts as linked too, so the link item frees such a view instead of linking
    // it to the camera.
    const bool linked = mode == VIEW_CAM || mode == VIEW_COPY_OF_VIEW_0;
    auto unlink = [this] {
        canvasSettings.DisplayMode.value = VIEW_FREE;
        PlanarToPerspective(canvasSettings.GLGeometry);
        linkedCamera = nullptr;
        Refresh(false);
    };
    switch (event.GetId()) {
        case ID_VIEW_MENU_FIRST:  // move to the camera
            // Links whatever the mode was, so choosing this in a view already linked evaluates the
            // camera again.
            LinkToCamera();
            if (owner) owner->UpdateViewChoice();
            Refresh(false);
            break;
        case ID_VIEW_MENU_FIRST + 4:  // link or unlink
            if (linked) {
                unlink();
            } else {
                LinkToCamera();
            }
            if (owner) owner->UpdateViewChoice();
            Refresh(false);
            break;
        case ID_VIEW_MENU_FIRST + 5:  // unlink, the view staying where the camera was
            if (linked) {
                // Only a linked view copies the pose; in any other view an old linkedCameraPose
                // would overwrite the user's own freeCamera. Unlinking through FIRST + 4 leaves
                // freeCamera as it was.
                freeCamera = linkedCameraPose;
                unlink();
            }
            if (owner) owner->UpdateViewChoice();
            Refresh(false);
            break;
        case ID_TOGGLE_PERSPECTIVE:
            // In VIEW_CAM the projection switched is the camera object's, otherwise this view's
            // own setting. Both switches turn anything that is not perspective into perspective,
            // so a third projection does not come back on the second use.
            if (mode == VIEW_CAM) {
                if (auto* camera = dynamic_cast<CameraPath_cls*>(GetCameraObject())) {
                    camera->CameraGeometry.value = camera->CameraGeometry.value == PROJECTION_PERSPECTIVE
                                                       ? PROJECTION_ORTHOGRAPHIC
                                                       : PROJECTION_PERSPECTIVE;
                }
                // The extra view's top-level window is the extra window: the frame owns the dialog.
                SendMenuEvent(viewNumber == 4 ? mainFrame : wxGetTopLevelParent(this), ID_REFRESH_CAMERA_DIALOG);
            } else {
                ConfItemINT_cls& geometry = canvasSettings.GLGeometry;
                geometry.value = geometry.value == PROJECTION_PERSPECTIVE ? PROJECTION_ORTHOGRAPHIC : PROJECTION_PERSPECTIVE;
            }
            if (owner) owner->UpdateProjectionChoice();
            Refresh(false);
            break;
        case ID_CENTER_ITEM:
            if (SceneObj_cls* target = TheManipulatorState.target) {
                // Both pivots are set because GyrateByMouse pans axis views about AxisPivotBlock
                // and the others about PivotBlock. With no target they stay unchanged.
                for (int i = 0; i < 3; ++i) PivotBlock[i] = AxisPivotBlock[i] = target->worldPose.position[i];
            }
            Redraw(false);
            break;
        case ID_CENTER_ORIGIN:
            for (int i = 0; i < 3; ++i) PivotBlock[i] = AxisPivotBlock[i] = 0;
            Redraw(false);
            break;
        // FIRST + 1 to FIRST + 3 have no case here, as OnForwardToFrame turns them into frame
        // commands.
        default:
            break;
    }
}
