#pragma once
// The modal Scene Config dialog: scene length, work area with its sub-frame ends, and
// whether a new length moves the keys; applied to the time line as one undo block.
struct SceneConfigRecord;

// Runs the dialog on the record's time line; "OK" applies, anything else changes nothing.
void ShowSceneConfigDialog(SceneConfigRecord& record);
