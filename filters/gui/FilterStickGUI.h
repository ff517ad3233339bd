#pragma once
// The Stick filter's panel: line or cylinder and file or search; the radius or the line
// width; the search's criterion, bounds and type condition, or the bond file with its ".."
// button; the three material colours. Rows follow the choices while unfolded.
#include <string>

#include "filters/gui/FilterGUI.h"

class FilterStickGUI_cls : public FilterGUI_cls {
public:
    using FilterGUI_cls::FilterGUI_cls;
    void Build() override;
    // The rows the choices ask for, while unfolded.
    void UpdateRows() override;
    // "..": SelectBondFile.
    void OnHook0(std::int32_t id, void* data) override;
    // A choice changed.
    void OnHook6(std::int32_t id, void* data) override;
    // The shared file dialog; the chosen path becomes "StickPath=" as one undo step
    // (UseBondFile).
    void SelectBondFile();
    // `path` as "StickPath=" in one undo step; a file that cannot be used whole with the
    // displayed frame is named in a box, with what is dropped.
    void UseBondFile(const std::string& path);

    int radiusRow = -1;
    int widthRow = -1;
    int critTypeItem = -1;
    int critRow = -1;
    int critBItem = -1;
    int connectionItem = -1;
    int specRow = -1;
    int fileRow = -1;
    int selectButton = -1;
};
