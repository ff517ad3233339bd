#pragma once
// The Text filter's panel: face-camera, import and size-rule switches, the label text with
// its "Editor", or the list file with "..", its "Editor" (enabled while the file exists),
// the font with "Font", and behind the detail fold the transform rows, the three colour
// swatches, the panel and rim switches and their scaling.
#include "filters/gui/FilterGUI.h"

class BitmapPanel_cls;
class ColorCurveBtn_cls;

class FilterTextGUI_cls : public FilterGUI_cls {
public:
    static constexpr int kDetailFoldId = 6572;

    using FilterGUI_cls::FilterGUI_cls;
    void Build() override;
    // The rows the settings ask for; nothing while the panel is folded.
    void UpdateRows() override;
    // A button: the text editor, "..", the list editor or "Font".
    void OnHook0(std::int32_t id, void* data) override;
    // A check box or the detail fold changed.
    void OnHook6(std::int32_t id, void* data) override;
    // The shared file dialog for the list file; the chosen path as one undo step.
    void SelectListFile();
    // The label text's editor, the list file's editor (written over the file on "OK") and
    // the font chooser; each change one undo step.
    void EditText();
    void EditListFile();
    void ChooseFont();

    int textRow = -1, textEditorButton = -1;
    int listRow = -1, listSelectButton = -1, listEditorButton = -1;
    int fontButton = -1;
    int detailFoldItem = -1;
    std::vector<int> transformRows;  // T, R, S
    int colorRow = -1, paintRow = -1, scalingRow = -1;
    std::vector<int> checkItems;
    BitmapPanel_cls* detailFold = nullptr;
};
