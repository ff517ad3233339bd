#pragma once
// Image sequence output. Still missing: the file pattern, the run, the stopwatch and the
// dialog.
class AppCore;

class ImgSequence_cls {
public:
    explicit ImgSequence_cls(AppCore* owner) : core(owner) {}
    AppCore* core = nullptr;
    int imageWidth = 0;
    int imageHeight = 0;
    int savedImages = 0;
};
