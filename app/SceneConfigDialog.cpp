#include "app/SceneConfigDialog.h"

#include "app/SceneConfigRecord.h"

void ShowSceneConfigDialog(SceneConfigRecord&) {}
