#pragma once
// The modal Scene Config dialog: scene length, work area with its sub-frame ends, and
// whether a new length moves the keys; applied to the time line as one undo block.
struct SceneConfigRecord;

// Still missing: the dialog itself; until it exists the command shows nothing.
void ShowSceneConfigDialog(SceneConfigRecord& record);
