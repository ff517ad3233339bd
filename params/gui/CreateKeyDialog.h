#pragma once
// The Create Key dialog of a parameter group: keys every component at one time with the
// values, interpolation type, slopes and ease the user enters. The values live in the
// group (ParamGroup_cls::createKey) while the dialog is open.
#include <wx/gdicmn.h>

class MultiInputDialog_cls;
class ParamGroup_cls;
class wxWindow;

// Runs the dialog modally at the screen position plus the offsets; OK keys the group at
// the time (ParamGroup_cls::ApplyCreateKey), anything else changes nothing. The frame
// number is only shown: the key goes to the time.
void ShowCreateKeyDialog(ParamGroup_cls& group, wxWindow* parent, const wxPoint& screenPosition, int offsetX,
                         int offsetY, int frame, double time);

// Shows the rows the chosen type uses: the first component's "Ease Factor" for
// HERMITE (SEMIAUTO), every slope for HERMITE, neither otherwise; then lays the dialog out.
void UpdateCreateKeyFormRows(ParamGroup_cls& group, MultiInputDialog_cls& dialog);
