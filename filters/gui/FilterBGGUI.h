#pragma once
// The BG filter's panel: the background type, then the rows of that type (star field,
// images with their sequence, or the colour curve), the size and brightness, and the
// transform rows. The star-file entry turns pink while its file is missing.
#include "filters/gui/FilterGUI.h"

class ColorCurveBtn_cls;

class FilterBGGUI_cls : public FilterGUI_cls {
public:
    using FilterGUI_cls::FilterGUI_cls;
    void Build() override;
    // The rows of the type, the star type, the mapping and the sequence switch; the
    // star-file entry's colour.
    void UpdateRows() override;
    // A choice or the sequence switch changed.
    void OnHook6(std::int32_t id, void* data) override;
    // A ".." button: the star list (mode 2), image A (0) or image B (1).
    void OnHook0(std::int32_t id, void* data) override;
    // A value changed; a star list typed into its entry is checked (CheckStarList).
    void OnHook5(std::int32_t id, void* data) override;
    // The shared file dialog; the chosen path becomes the setting as one undo step, and a
    // chosen star list is checked (CheckStarList).
    void SelectFile(int mode);
    // The user chose the star list: a file that cannot be drawn whole is named in a box,
    // with what is dropped.
    void CheckStarList();
    // Pink while the star list file is missing, white otherwise.
    void UpdateStarFieldColour();

    int typeItem = -1, starTypeItem = -1, starFileRow = -1, starFileItem = -1, starFileButton = -1;
    int numSizeRow = -1, alphaScaleRow = -1, mapRow = -1, mappingItem = -1, colorMapItem = -1, colorRow = -1;
    int imageARow = -1, imageAButton = -1, imageBRow = -1, imageBButton = -1;
    int sequenceRow = -1, useSequenceItem = -1, offsetLengthRow = -1, frameBaseItem = -1;
    ColorCurveBtn_cls* colorButton = nullptr;
};
