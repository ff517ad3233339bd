#pragma once
// The modal editor of one shortcut entry, opened from the preferences' Shortcut page. It
// refuses nothing: a key another entry holds is taken from it after a Yes.
class ShortcutMap_cls;
class wxWindow;

// Edits the entry at that position; true when its binding changed (the map's
// lastClearedEntry then names the entry that lost the key, or is -1).
bool EditShortcutDialog(ShortcutMap_cls& map, int position, wxWindow* parent);
