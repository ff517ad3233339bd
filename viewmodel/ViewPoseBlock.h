#pragma once
// The place a view looks from, kept with a project beside the view's two groups: the free
// camera's position, direction and up ("Panel<n>Pose"), and for the first view the pivot
// points the free and the axis cameras aim at. Numbers are written with every digit, so a
// reopened view draws from exactly where it was saved. A project without the block (made
// before it existed) leaves the view where it is.
//
// What can go wrong with the input: a value that is not a finite number, or fewer than three
// numbers; such a line leaves that part of the pose as it was.
#include <iosfwd>
#include <string>

#include "core/ConfItem.h"
#include "core/ConfItemGroup.h"

class Pose;

class ViewPoseBlock {
public:
    // `freeCamera` is the view's own; `pivots` (null for all but one view) are the free and
    // the axis cameras' pivot blocks, nine values each (position first).
    ViewPoseBlock(int viewNumber, Pose& freeCamera, double* freePivot = nullptr, double* axisPivot = nullptr);
    ViewPoseBlock(const ViewPoseBlock&) = delete;
    ViewPoseBlock& operator=(const ViewPoseBlock&) = delete;

    // The block with the current values.
    void WriteBlock(std::string& text);
    // When `line` is the block's header: reads it and moves the camera (and pivots) there.
    bool ReadBlock(std::istream& in, const std::string& line);

private:
    void Store();
    void Load();

    ConfItemGroup group_;
    ConfItemSTR_cls position_;
    ConfItemSTR_cls direction_;
    ConfItemSTR_cls up_;
    ConfItemSTR_cls freePivotText_;
    ConfItemSTR_cls axisPivotText_;
    Pose& freeCamera_;
    double* freePivot_;
    double* axisPivot_;
};
