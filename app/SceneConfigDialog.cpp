/*
 * Edits the scene's length, work area and remap choice on copies, and writes them to the time line
 * only after OK. ShowSceneConfigDialog loads the copies, binds the form to their addresses and
 * runs the dialog; ApplySceneConfig then puts the work area in order and sends the values to the
 * time line inside one command block. The new length is set before the keys are remapped, and the
 * old length is read first because the factor needs both.
 */
#include "app/SceneConfigDialog.h"

#include <wx/artprov.h>
#include <wx/translation.h>

#include <algorithm>
#include <cstdint>
#include <utility>

#include "app/SceneConfigRecord.h"
#include "core/CommandItem.h"
#include "params/TimeLine.h"
#include "widgets/ArtIds.h"
#include "widgets/MultiInputDialog.h"
#include "widgets/MultiInputPanel.h"

namespace {

constexpr int kFrameLimit = 65535;

// The form's items hold pointers into this struct, so it has to stay in place while the dialog
// runs; a cancelled run just drops it.
struct SceneConfigCopies {
    std::int32_t sceneLength = 0;
    std::int32_t workStart = 0;
    std::int32_t workEnd = 0;
    std::int32_t subStart = 0;
    std::int32_t subEnd = 0;
    std::uint32_t remapChoice = 0;  // 0 "do remap", 1 "do not remap"
};

void ApplySceneConfig(TimeLine_cls& line, SceneConfigCopies values) {
    const int oldLength = line.SceneLength();
    // Clamping first and swapping after keeps the pair ordered within the new length: with length
    // 100, a start of 150 and an end of 40 become 100 and 40, then 40 and 100.
    values.workStart = std::min(values.workStart, values.sceneLength);
    values.workEnd = std::min(values.workEnd, values.sceneLength);
    if (values.workEnd < values.workStart) std::swap(values.workStart, values.workEnd);

    OpenComBlock("");
    line.SetWorkAreaStart(values.workStart, line.TimeWorkAreaMin.value);
    line.SetWorkAreaEnd(values.workEnd, line.TimeWorkAreaMax.value);
    line.SetValue(TIMECTRL_WORK_AREA_SUB_MIN, values.subStart, line.TimeWorkAreaSubMin.value);
    line.SetValue(TIMECTRL_WORK_AREA_SUB_MAX, values.subEnd, line.TimeWorkAreaSubMax.value);
    line.SetValue(TIMECTRL_SCENE_LENGTH, values.sceneLength, oldLength);
    line.TimeSceneLengthType.value = values.remapChoice;
    // A key keeps its frame number when its normalised position scales by old / new. From
    // a length of 0 there is no frame to keep: the factor 0 would pile every key on time 0.
    if (values.remapChoice == 0 && values.sceneLength != oldLength && values.sceneLength != 0 && oldLength != 0) {
        // Going from 100 to 200 frames gives 0.5: a key at 0.5, frame 50, moves to 0.25, which is
        // frame 50 again.
        line.RemapKeys(static_cast<double>(oldLength) / static_cast<double>(values.sceneLength));
    }
    CloseComBlock("");
}

}  // namespace

void ShowSceneConfigDialog(SceneConfigRecord& record) {
    TimeLine_cls* line = record.timeLine;
    if (!line) return;
    wxPoint position(record.x, record.y);
    MultiInputDialog_cls dialog(record.frame, wxID_ANY, wxGetTranslation("Scene Config"), position, wxDefaultSize,
                                wxNullFont, wxArtProvider::GetBitmap(wxART_SCENE, wxART_FRAME_ICON));
    dialog.SetRememberedPosition(&position);

    SceneConfigCopies copies;
    copies.sceneLength = line->TimeMaxFrame.value;
    copies.workStart = line->TimeWorkAreaMin.value;
    copies.workEnd = line->TimeWorkAreaMax.value;
    copies.subStart = line->TimeWorkAreaSubMin.value;
    copies.subEnd = line->TimeWorkAreaSubMax.value;
    copies.remapChoice = line->TimeSceneLengthType.value;

    MultiInputPanel_cls& form = *dialog.panel;
    form.labelWidth = 100;
    form.controlWidth = -1;
    auto spin = [&form](std::int32_t* value, const wxString& label) {
        form.AddItem(KindIntSpin, value, label);
        form.SetItemRange(-1, 0, kFrameLimit, 0);
    };
    spin(&copies.sceneLength, wxGetTranslation("Scene Length"));
    form.AddRow(2, wxGetTranslation("Work Area"));
    spin(&copies.workStart, wxEmptyString);
    spin(&copies.workEnd, wxEmptyString);
    const int substepRow = form.AddRow(2, wxGetTranslation("Substep"));
    spin(&copies.subStart, wxEmptyString);
    spin(&copies.subEnd, wxEmptyString);
    wxArrayString remapTexts;
    remapTexts.Add(wxGetTranslation("do remap"));
    remapTexts.Add(wxGetTranslation("do not remap"));
    form.AddChoice(&copies.remapChoice, 2, remapTexts, wxGetTranslation("key remap"));
    form.Build();
    dialog.Layout();
    dialog.Fit();
    dialog.Refresh();
    // The disabled row's copies still hold the values loaded above, so OK passes them on to
    // SetValue like the others.
    if (line->TimeAnimInterp.value == 1) form.EnableItem(substepRow, false);
    form.RefreshAll();

    const int result = dialog.ShowModal();
    // Taken back before the result is looked at, so a cancelled dialog also keeps its new place.
    record.x = position.x;
    record.y = position.y;
    if (result == wxID_OK) ApplySceneConfig(*line, copies);
}
