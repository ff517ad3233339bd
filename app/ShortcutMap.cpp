/*
 * Connects the shortcut table's entries to the menus, the preference list and the pressed keys.
 * Menu items take their label and accelerator from the table, and the list shows one row per
 * entry. Dispatch finds the entry of a pressed key, sends the command's menu events to the owner
 * frame and then runs RunCommandAction, which steers the main view, the shared manipulator state
 * or the time line. The frame, its core, the time line and the main view may each be absent, and
 * the actions that need them are then skipped.
 */
#include "app/ShortcutMap.h"

#include <algorithm>

#include <wx/accel.h>
#include <wx/artprov.h>
#include <wx/font.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/translation.h>

#include "app/AppCore.h"
#include "app/BtmHalfPanel.h"
#include "app/FrameMain.h"
#include "params/TimeLine.h"
#include "params/gui/ParamGUICtrl.h"
#include "view/ViewState.h"
#include "widgets/UiFonts.h"

namespace {

// Handed to the ShortcutTable base as its label translator; a label the catalog does not know
// comes back unchanged.
std::string TranslateLabel(const std::string& english) {
    return wxGetTranslation(wxString::FromUTF8(english)).utf8_string();
}

// Commands without a menu id that act on the active view, the shared view state or the
// time line.
enum ShortcutCommand : int {
    kFree = 47,
    kPlusXToMinusX = 48,
    kPlusYToMinusY = 49,
    kMinusZToPlusZ = 51,
    kMinusXToPlusX = 52,
    kMinusYToPlusY = 53,
    kPlusZToMinusZ = 54,
    kModeRotation = 55,
    kModeScale = 56,
    kModeTranslation = 57,
    // The three drag commands must stay consecutive in the order X, Y, Z: RunCommandAction gets
    // the axis 0, 1 or 2 by subtracting kDragX.
    kDragX = 58,
    kDragY = 59,
    kDragZ = 60,
    kNextKey = 61,
    kPrevKey = 62,
    kWorkAreaMin = 63,
    kWorkAreaMax = 64,
    kZoomIn = 65,
    kZoomOut = 66,
    kPlay = 67,
    kPrevFrame = 68,
    kNextFrame = 69,
    kShyMode = 70,
    kTimeDependOnly = 71,
};

// The view direction each direction command chooses (0 "Free", 1 "From -X to +X" ...).
int ViewDirectionOf(int command) {
    switch (command) {
        case kFree: return 0;
        case kPlusXToMinusX: return 1;
        case kMinusXToPlusX: return 2;
        case kPlusYToMinusY: return 3;
        case kMinusYToPlusY: return 4;
        case kPlusZToMinusZ: return 5;
        case kMinusZToPlusZ: return 6;
        // -1 marks a command that chooses no direction; 0 cannot, because it is the free view.
        default: return -1;
    }
}

}  // namespace

ShortcutMap_cls::ShortcutMap_cls(FrameMain_cls* owner) : ShortcutTable(&TranslateLabel), ownerFrame(owner) {}

// Preset 1 reads the executable's folder from the owner's core, which must have it by then;
// without a frame or core the path starts at the working folder.
void ShortcutMap_cls::BuildShortcutTable(int preset) {
    if (preset == 0) {
        BuildDefaultEntries();
    } else if (preset == 1) {
        // Resources live next to the executable, whatever the working folder.
        const std::string folder = ownerFrame && ownerFrame->core ? ownerFrame->core->executableFolder : ".";
        ApplyTemplateFile(folder + "/" + kTemplateFile);
    }
}

void ShortcutMap_cls::ApplyTemplateFile(const std::string& path) {
    if (ReadTemplateFile(path)) return;
    wxMessageDialog box(nullptr, "Read Configure Fails\n" + wxString::FromUTF8(path), "Warning",
                        wxOK | wxCENTRE);
    box.ShowModal();
}

// The item is returned without being appended, which is left to the caller. An id with no command
// (0) gets a label but no accelerator; a command with several entries shows the key of its first
// one.
wxMenuItem* ShortcutMap_cls::NewMenuItem(wxMenu* menu, int menuId, const wxString& help) {
    const wxString plain = wxString::FromUTF8(MenuLabelPlain(menuId));
    auto* item = new wxMenuItem(menu, menuId, plain, help.empty() ? plain : help);
    const int command = CommandOfMenuId(menuId);
    if (command != 0) SetItemAccelerator(item, FirstEntryOfCommand(command));
    return item;
}

void ShortcutMap_cls::SetItemAccelerator(wxMenuItem* item, int position) const {
    if (!item || position < 0 || position >= static_cast<int>(entries.size())) return;
    const ShortcutEntry& entry = entries[position];
    if (entry.keyCode == 0) return;
    // Not through the key text of the label: the toolkit parses that and knows no "NUM5".
    int flags = wxACCEL_NORMAL;
    // The modifiers add up: an entry with Ctrl, Shift and key code 83 becomes wxACCEL_SHIFT |
    // wxACCEL_CTRL with 83.
    if (entry.alt) flags |= wxACCEL_ALT;
    if (entry.shift) flags |= wxACCEL_SHIFT;
    if (entry.ctrl) flags |= wxACCEL_CTRL;
    wxAcceleratorEntry accelerator(flags, entry.keyCode, item->GetId());
    item->SetAccel(&accelerator);
}

void ShortcutMap_cls::AppendMenuItem(wxMenu* menu, int menuId, const wxString& artId, const wxString& help) {
    wxMenuItem* item = NewMenuItem(menu, menuId, help);
    if (!artId.empty()) item->SetBitmap(wxArtProvider::GetBitmap(artId, wxART_OTHER));
    menu->Append(item);
}

// Meant for a list that is still empty, since a second call would insert the columns and rows
// again. The last column takes what the others leave of 380 pixels: if they need 180 together, it
// gets 200.
void ShortcutMap_cls::FillList(wxListCtrl* list) const {
    if (!list) return;
    if (UiFonts[0].IsOk()) list->SetFont(UiFonts[0]);
    const int shiftWidth = TextPixelWidth("shift") + 12;
    const int ctrlWidth = TextPixelWidth("ctrl") + 12;
    const int altWidth = TextPixelWidth("alt") + 12;
    const int keyWidth = TextPixelWidth("RIGHT") + 12;
    list->InsertColumn(0, wxEmptyString, wxLIST_FORMAT_CENTRE, shiftWidth);
    list->InsertColumn(1, wxEmptyString, wxLIST_FORMAT_CENTRE, ctrlWidth);
    list->InsertColumn(2, wxEmptyString, wxLIST_FORMAT_CENTRE, altWidth);
    list->InsertColumn(3, wxEmptyString, wxLIST_FORMAT_LEFT, keyWidth);
    list->InsertColumn(4, "function", wxLIST_FORMAT_LEFT, 380 - shiftWidth - ctrlWidth - altWidth - keyWidth);
    for (int row = 0; row < static_cast<int>(entries.size()); ++row) {
        // The row has to exist first, as RefreshListRows writes no further than the list's item
        // count.
        list->InsertItem(row, wxEmptyString);
        RefreshListRows(list, row);
    }
}

void ShortcutMap_cls::RefreshListRows(wxListCtrl* list, int position) const {
    if (!list) return;
    // The smaller count keeps the loop inside both the table and the list. An empty list or a
    // position outside the range makes no pass; with 10 rows, -1 covers 0 to 9.
    const int count = std::min(static_cast<int>(entries.size()), list->GetItemCount());
    const int first = position == -1 ? 0 : position;
    const int last = position == -1 ? count - 1 : position;
    for (int row = std::max(first, 0); row <= last && row < count; ++row) {
        const std::vector<std::string> texts = RowTexts(row);
        for (int column = 0; column < 5; ++column) list->SetItem(row, column, wxString::FromUTF8(texts[column]));
    }
}

bool ShortcutMap_cls::Dispatch(int keyCode, bool shift, bool ctrl, bool alt) {
    const int position = FindBinding(keyCode, shift, ctrl, alt);
    if (position < 0) return false;
    // Copied out before the menu handlers run, so a handler that changes the table cannot change
    // which action follows.
    const int command = entries[position].command;
    if (ownerFrame) {
        for (int menuId : MenuIdsOfCommand(command)) {
            // Carries no checked state: a check item's handler tells a key from a click by
            // the event's object, which is the frame here and the menu for a click.
            wxCommandEvent event(wxEVT_MENU, menuId);
            event.SetInt(0);
            event.SetString(wxEmptyString);
            event.SetEventObject(ownerFrame);
            ownerFrame->GetEventHandler()->ProcessEvent(event);
        }
    }
    // The handlers above have finished by now, because ProcessEvent does not queue. A false here
    // means no redraw is asked for, so callers cannot tell it from an unbound key.
    return RunCommandAction(command);
}

// Tries the view directions first, then the manipulator modes and drag axes, then the time line.
// Only the modes and axes return true.
bool ShortcutMap_cls::RunCommandAction(int command) {
    const int direction = ViewDirectionOf(command);
    if (direction >= 0) {
        if (MainView) {
            int projection = MainView->ProjectionType();
            // Projections 0 and 1 follow the direction: the free view takes 0 and an axis view 1.
            // Another value, such as 2, is kept.
            if (projection == 0 || projection == 1) projection = direction == 0 ? 0 : 1;
            MainView->SetViewDirection(direction, projection);
        }
        return false;
    }
    switch (command) {
        case kModeRotation:
        case kModeScale:
        case kModeTranslation:
            ManipulatorMode = command == kModeRotation ? 2 : command == kModeScale ? 1 : 0;
            // Only a view ends its entry: without one the digits would be taken for good.
            if (MainView) {
                NumericEntryActive = true;
                MainView->ResetNumericEntry();
            }
            return true;
        case kDragX:
        case kDragY:
        case kDragZ: {
            const int axis = command - kDragX;
            // Pressing the same axis again releases the lock: with lock 1, kDragY gives 59 - 58 =
            // 1 and sets -1, while kDragX sets 0.
            DragAxisLock = DragAxisLock == axis ? -1 : axis;
            return true;
        }
        default:
            break;
    }

    TimeLine_cls* line = ownerFrame && ownerFrame->core ? ownerFrame->core->timeLine.get() : nullptr;
    if (!line) return false;
    switch (command) {
        case kNextKey: line->JumpToKeyFrame(1); break;
        case kPrevKey: line->JumpToKeyFrame(-1); break;
        case kWorkAreaMin: line->SetWorkAreaStart(line->currentFrame); break;
        case kWorkAreaMax: line->SetWorkAreaEnd(line->currentFrame); break;
        case kZoomIn: line->Zoom(true); break;
        case kZoomOut: line->Zoom(false); break;
        case kPlay: line->StartStopAnimation(1); break;
        case kPrevFrame:
        case kNextFrame: {
            const int frame = line->GetSteppedFrame(command == kNextFrame ? 1 : -1, true);
            // A step that ends on the current frame sets nothing.
            if (frame != line->currentFrame) line->SetValue(TIMECTRL_FRAME, frame, line->currentFrame);
            break;
        }
        case kShyMode:
        case kTimeDependOnly:
            // The time panels' refresh sets the buttons panel's two toggles from the modes.
            if (command == kShyMode) {
                line->shyMode = !line->shyMode;
            } else {
                line->timeDependentOnly = !line->timeDependentOnly;
            }
            // Both refreshes come after the mode has flipped, so that they work from its new
            // value.
            if (ownerFrame->bottomHalf) ownerFrame->bottomHalf->paramList->RefreshRows();
            line->RefreshPanels();
            break;
        default:
            break;
    }
    return false;
}
