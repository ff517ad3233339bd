#pragma once
// What the Scene Config dialog needs: the main frame, the time line and the dialog's
// remembered position (the toolkit's default position, -1/-1, until it is moved).
class wxWindow;
class TimeLine_cls;

struct SceneConfigRecord {
    wxWindow* frame = nullptr;
    TimeLine_cls* timeLine = nullptr;
    int x = -1;
    int y = -1;
};
