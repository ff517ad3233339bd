// The view's mouse and keys: camera navigation by the preferences' mouse bindings, the
// wheel, inertia, the manipulator's drag, commit and numeric entry, and keys passed on to
// the main frame.
#include <wx/checkbox.h>
#include <wx/utils.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/CommandItem.h"
#include "core/LongTaskAbort.h"
#include "core/MainMenuId.h"
#include "core/Preference.h"
#include "params/ParamGroup.h"
#include "params/Parameter.h"
#include "render/CanvasSettings.h"
#include "scene/SceneObj.h"
#include "view/GLCanvasCtrl.h"
#include "view/GLDrawUtil.h"
#include "view/MainGLCanvas.h"
#include "widgets/CommandEvents.h"
#include "widgets/MouseEventSample.h"

namespace {

// A left press hit a manipulator mode button: motion does not drag until the next release.
bool CornerButtonHit = false;
// The inertia recording saw one motionless event (the next one stores the standstill).
bool InertiaZeroMotion = false;

bool IsAxisView(int mode) { return mode >= VIEW_FROM_MINUS_X && mode <= VIEW_FROM_PLUS_Z; }

// The binding tests the views make themselves (the record has those of the four
// gestures the editors share).
bool Matches(const Preference_cls* prefs, const MouseInput& input, MouseBinding binding) {
    if (!prefs) return false;
    MouseInputState state;
    state.left = input.buttons[0] != 0;
    state.middle = input.buttons[1] != 0;
    state.right = input.buttons[2] != 0;
    state.shift = input.modifiers[0] != 0;
    state.control = input.modifiers[1] != 0;
    state.alt = input.modifiers[2] != 0;
    return prefs->Matches(binding, state);
}

void CurrentValues(ParamGroup_cls* group, double values[3]) {
    for (int i = 0; i < 3; ++i) {
        values[i] = group && i < group->TrackCount() ? group->tracks[static_cast<std::size_t>(i)].Evaluate(-1, -1) : 0;
    }
}

// The edited values the next KeyEditedValues keys.
void SetEditedValues(ParamGroup_cls* group, const double values[3]) {
    for (int i = 0; group && i < 3 && i < group->TrackCount(); ++i) {
        group->tracks[static_cast<std::size_t>(i)].currentValue = values[i];
    }
}

void KeyEdited(ParamGroup_cls* group) {
    if (group) group->KeyEditedValues(-1);
}

}  // namespace

std::vector<MainGLCanvas_cls*> MainGLCanvas_cls::AllViews() {
    std::vector<MainGLCanvas_cls*> views(otherViews);
    views.push_back(this);
    views.erase(std::remove(views.begin(), views.end(), nullptr), views.end());
    std::stable_sort(views.begin(), views.end(),
                     [](const MainGLCanvas_cls* a, const MainGLCanvas_cls* b) { return a->viewNumber < b->viewNumber; });
    return views;
}

void MainGLCanvas_cls::FillDragMotion(const MouseInput& input) {
    const wxSize size = GetClientSize();
    int edge = 0;
    input.ToNormalized(dragPoints, &edge, size.x, size.y);
    dragPoints[0] = std::clamp(dragPoints[0], dragPoints[2] - 0.2f, dragPoints[2] + 0.2f);
    dragPoints[1] = std::clamp(dragPoints[1], dragPoints[3] - 0.2f, dragPoints[3] + 0.2f);
    const Preference_cls* prefs = services.preferences;
    for (DragMotion* drag : {&dragMotion, &manipulatorSet.dragMotion}) {
        drag->motionScale = 1.0;
        drag->aspect = size.y > 0 ? static_cast<double>(size.x) / size.y : 1.0;
        drag->points = dragPoints;
        drag->edgePress = edge;
        drag->currentX = dragPoints[2];
        drag->currentY = dragPoints[3];
        drag->viewDirection = canvasSettings.DisplayMode.value;
        drag->invertGyration = prefs && prefs->gyrationInvert.value;
    }
}

bool MainGLCanvas_cls::GyrateByMouse(bool inertiaStep) {
    if (!mouseInput) return false;
    MouseInput& input = *mouseInput;
    const Preference_cls* prefs = services.preferences;
    const bool axisView = IsAxisView(canvasSettings.DisplayMode.value);
    Pose& pose = GetNavigatedPose();
    bool moved = false;

    UpdatePivotTarget();
    if (inertiaStep) {
        FillDragMotion(savedInput);
        moved = axisView ? dragMotion.Pan(axisCamera, AxisPivotBlock) : dragMotion.Rotate(pose);
    }
    FillDragMotion(input);

    if (input.MatchesInertia(prefs)) {
        inertiaRotation = true;
        if (dragPoints[2] != dragPoints[0] || dragPoints[3] != dragPoints[1]) {
            savedInput = input;
            InertiaZeroMotion = false;
        } else {
            // One motionless event keeps the last motion; a second one stores the standstill.
            if (InertiaZeroMotion) savedInput = input;
            InertiaZeroMotion = true;
        }
    }
    const bool gyration = input.MatchesGyration(prefs);
    if (gyration) inertiaRotation = false;
    if (gyration || input.MatchesInertia(prefs)) {
        moved |= axisView ? dragMotion.Pan(axisCamera, AxisPivotBlock) : dragMotion.Rotate(pose);
    }

    if (input.MatchesZoom(prefs)) {
        if (prefs && prefs->zoomInvert.value) {
            for (int i = 0; i < 4; ++i) dragPoints[i] = -dragPoints[i];
        }
        const float dx = dragPoints[2] - dragPoints[0];
        const float dy = dragPoints[3] - dragPoints[1];
        if (axisView) {
            depthSettings.GLOrthoScale.value *= static_cast<float>((dy + 1.0) - dx * 0.2);
        } else {
            pose.motionScale = 1.0;
            pose.Dolly(dx, dy);
        }
        moved = true;
    }

    if (input.MatchesCenter(prefs)) {
        if (canvasSettings.PivotMode.value) {
            canvasSettings.PivotMode.value = false;
            if (owner && owner->pivotCheck) owner->pivotCheck->SetValue(false);
        }
        moved |= dragMotion.Pan(pose, axisView ? AxisPivotBlock : PivotBlock);
    }

    if (Matches(services.preferences, input, MouseBinding::Item)) {
        const Manipulator* rotation = manipulatorSet.manipulators[2];
        moved |= manipulatorSet.Drag(pose, rotation && rotation->facing);
    }

    input.previousX = input.x;
    input.previousY = input.y;
    return moved;
}

void MainGLCanvas_cls::OnMouse(wxMouseEvent& event) {
    event.Skip();
    if (!mouseInput) return;
    // The click on Abort that ended a paint, come here because this view held the pointer:
    // the press, the pointer's moves while the button is held and its release are the
    // button's, no input of the view. The release goes to the button instead once the view
    // has let go of the pointer: then a new press, or a move with no button down, ends it.
    const std::uint32_t inputTime = static_cast<std::uint32_t>(event.GetTimestamp());
    if (event.ButtonDown() && IsHandAbortPress(inputTime)) {
        abortClickHere = true;
        return;
    }
    if (abortClickHere) {
        if (event.ButtonUp()) abortClickHere = false;
        if (event.ButtonUp() || event.Dragging() || event.Entering() || event.Leaving()) return;
        abortClickHere = false;
    }
    NumericEntryActive = false;
    MouseInput& input = *mouseInput;
    const MouseEventSample sample = SampleOf(event);
    input.Update(sample, services.preferences);
    // Picking and the corner buttons count the device pixels the frame is drawn in.
    mouseX = static_cast<float>(DevicePosition(input.x));
    mouseY = static_cast<float>(DevicePosition(input.y));
    const wxSize size = GetClientSize();
    const wxSize drawn = DevicePixelSize();
    const int mode = canvasSettings.DisplayMode.value;

    if (input.pressed && Matches(services.preferences, input, MouseBinding::Menu)) {
        ShowViewMenu(input.x, input.y);
        return;
    }

    if (canvasSettings.ShowNavigator.value && input.buttons[0]) {
        const int scale = PixelScale();
        for (int i = 0; i < 3; ++i) {
            if (!ManipulatorIcons[static_cast<std::size_t>(i)].Hits(static_cast<int>(mouseX), static_cast<int>(mouseY),
                                                                     drawn.x, drawn.y, scale)) {
                continue;
            }
            ManipulatorMode = i;
            Redraw(false);
            CornerButtonHit = true;
            return;
        }
    }

    if (input.released) {
        CornerButtonHit = false;
        if (HasCapture()) ReleaseMouse();
    }

    bool happened = false;
    bool handedOver = false;  // a wheel over another view made that one current
    if (input.pressed) {
        SetFocus();
        if (!HasCapture()) {
            wxWindow* holder = wxWindow::GetCapture();
            for (MainGLCanvas_cls* view : AllViews()) {
                if (view != this && view == holder) view->ReleaseMouse();
            }
            CaptureMouse();
            MakeCurrentView();
            happened = true;
            if (Matches(services.preferences, input, MouseBinding::Item)) pickManipulatorRequest = true;
            if (Matches(services.preferences, input, MouseBinding::HitTest)) pickItemRequest = true;
            input.previousX = input.x;
            input.previousY = input.y;
            float points[6];
            input.ToNormalized(points, nullptr, size.x, size.y);
            input.edgePress = std::fabs(points[2]) > 0.85f || std::fabs(points[3]) > 0.85f ? 1 : 0;
        }
    }

    if (input.dragged && !CornerButtonHit) {
        const wxMouseState state = wxGetMouseState();
        if (state.LeftIsDown() || state.MiddleIsDown() || state.RightIsDown()) happened |= GyrateByMouse(false);
    }

    bool forced = false;
    if (event.LeftUp() || event.MiddleUp() || input.wheel) {
        if (manipulatorSet.dragging && TheManipulatorState.target) {
            CommitManipulator();
            SendMenuEvent(TheFrameMain, ID_UPDATE_FILTERS);
        }
        happened = true;
        forced = true;
    }

    if (input.wheel) {
        if (IsMouseInWindow()) {
            UpdatePivotTarget();
            dragMotion.viewDirection = mode;
            // Smooth scrolling reports parts of a notch: they add up to whole ones.
            wheelRotationRest += sample.wheelRotation;
            const int steps = sample.wheelDelta > 0 ? wheelRotationRest / sample.wheelDelta : 0;
            wheelRotationRest -= steps * sample.wheelDelta;
            const Preference_cls* prefs = services.preferences;
            double d = 0.1 * steps;
            if (prefs && prefs->zoomInvert.value) d = -d;
            if (steps != 0) {
                if (IsAxisView(mode)) {
                    depthSettings.GLOrthoScale.value *= static_cast<float>(1 + d);
                } else {
                    Pose& pose = GetNavigatedPose();
                    pose.motionScale = 1.0;
                    pose.Dolly(0, static_cast<float>(d));
                }
            }
            input.previousX = input.x;
            input.previousY = input.y;
            MakeCurrentView();
            happened = true;
        } else {
            const wxPoint pointer = wxGetMousePosition();
            for (MainGLCanvas_cls* view : AllViews()) {
                if (view == this || !view->IsShownOnScreen() || !view->GetScreenRect().Contains(pointer)) continue;
                view->MakeCurrentView();
                view->SetFocus();
                view->Refresh(false);
                happened = handedOver = true;
                break;
            }
            if (!happened) return;
        }
    }

    if (!happened) return;
    if (MainView != this && !handedOver) {
        MainView = this;
        SetFocus();
    }
    // Input queued while a paint ran, before the press on Abort that ended it: taken, but
    // drawn only by the next paint the user asks for (the drag's inertia ends too).
    if (InputPrecedesHandAbort(inputTime)) {
        inertiaRotation = false;
        return;
    }
    Redraw(forced);
    if (IsAxisView(mode)) {
        // The axis views share AxisPivotBlock.
        for (MainGLCanvas_cls* view : otherViews) {
            if (view && IsAxisView(view->canvasSettings.DisplayMode.value)) view->Refresh(false);
        }
    }
}

void MainGLCanvas_cls::OnCaptureLost(wxMouseCaptureLostEvent&) {
    // The toolkit took the capture (a popup, another application): the press is over.
    CornerButtonHit = false;
}

void MainGLCanvas_cls::OnMotionHover(wxMouseEvent& event) {
    event.Skip();
    if (MainView != this) return;
    const wxSize size = DevicePixelSize();
    const int x = static_cast<int>(DevicePosition(event.GetX())), y = static_cast<int>(DevicePosition(event.GetY()));
    const int scale = PixelScale();
    bool changed[3];
    for (std::size_t i = 0; i < 3; ++i) {
        ManipulatorIcon& icon = ManipulatorIcons[i];
        const bool hovered = icon.Hits(x, y, size.x, size.y, scale);
        changed[i] = hovered != icon.hovered;
        icon.hovered = hovered;
    }
    if (changed[0] || changed[1] || changed[2]) Redraw(false);
}

void MainGLCanvas_cls::OnKeyDown(wxKeyEvent& event) {
    if (NumericEntryActive && HandleEntryKey(event.GetKeyCode())) return;
    // Every other key is the main frame's (the extra view's too): queued there and
    // consumed here, so the frame's menu accelerator and its key handler never both run.
    if (TheFrameMain) {
        event.SetId(TheFrameMain->GetId());
        TheFrameMain->GetEventHandler()->QueueEvent(event.Clone());
    }
}

bool MainGLCanvas_cls::HandleEntryKey(int keyCode) {
    if (keyCode == WXK_NUMPAD_ENTER) keyCode = WXK_RETURN;
    const bool entryKey = (keyCode >= '0' && keyCode <= '9') || keyCode == '-' || keyCode == '.' ||
                          keyCode == WXK_BACK || keyCode == WXK_RETURN || keyCode == WXK_ESCAPE;
    if (keyCode == 'X' || keyCode == 'Y' || keyCode == 'Z') return false;  // the frame's axis commands
    if (entryKey && navigator.HandleKey(keyCode)) {
        ApplyEntryValue();
        Refresh(false);
        return true;
    }
    if (!entryKey) navigator.ClearEntry();
    // Only the corner image changed: the next paint re-composites.
    recompositeOnly = true;
    Refresh(false);
    return entryKey;
}

void MainGLCanvas_cls::ApplyEntryValue() {
    SceneObj_cls* target = TheManipulatorState.target;
    if (!target) return;
    double translate[3], rotation[3], scale[3];
    CurrentValues(target->translateGroup.get(), translate);
    CurrentValues(target->rotationGroup.get(), rotation);
    CurrentValues(target->scaleGroup.get(), scale);
    const int axis = DragAxisLock;
    if (axis >= 0 && axis < 3) {
        translate[axis] += navigator.moveOffset;
        rotation[axis] += navigator.rotateAngle;
        scale[axis] *= navigator.scaleFactor;
    } else {
        for (int i = 0; i < 3; ++i) {
            translate[i] += navigator.moveOffset;
            scale[i] *= navigator.scaleFactor;
        }
        rotation[2] += navigator.rotateAngle;
    }
    for (double& s : scale) s = std::fabs(s);
    if (scale[0] == 0 && scale[1] == 0 && scale[2] == 0) scale[0] = scale[1] = scale[2] = 1;

    SetEditedValues(target->translateGroup.get(), translate);
    SetEditedValues(target->rotationGroup.get(), rotation);
    SetEditedValues(target->scaleGroup.get(), scale);
    {
        const ScopedComBlock block("");
        KeyEdited(target->translateGroup.get());
        KeyEdited(target->rotationGroup.get());
        KeyEdited(target->scaleGroup.get());
    }
    DragAxisLock = -1;
    SetManipulatorTarget(target);
}

void MainGLCanvas_cls::CommitManipulator() {
    ManipulatorState& state = TheManipulatorState;
    manipulatorSet.dragging = false;
    state.dragging = false;
    SceneObj_cls* target = state.target;
    if (!target) return;
    double rotation[3], scale[3];
    for (int i = 0; i < 3; ++i) {
        rotation[i] = state.rotation[i] + state.rotationChange[i];
        scale[i] = state.startScale[i] * state.scaleFactors[i];
        state.rotationChange[i] = 0;
    }
    SetEditedValues(target->translateGroup.get(), state.translation);
    SetEditedValues(target->rotationGroup.get(), rotation);
    SetEditedValues(target->scaleGroup.get(), scale);

    OpenComBlock("");
    KeyEdited(target->translateGroup.get());
    KeyEdited(target->rotationGroup.get());
    KeyEdited(target->scaleGroup.get());
    if (target->targetMode.value == 1) {
        // An object that points at the origin keeps pointing there from its new place.
        target->EvaluateWorldTransform(normalizedTime, 0, {});
        static const double kOrigin[3] = {0, 0, 0};
        Pose& world = target->worldPose;
        world.LookAt(kOrigin);
        world.orientation.UpdateAngles(true);
        const double angles[3] = {world.orientation.roll, world.orientation.pitch, world.orientation.heading};
        SetEditedValues(target->rotationGroup.get(), angles);
        KeyEdited(target->rotationGroup.get());
    }
    CloseComBlock("");
    SetManipulatorTarget(target);
    redrawOnceMoreRequest = true;
}
