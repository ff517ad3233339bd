/*
 * Builds the option pages of the POV-Ray dialog. A builder binds its rows by pointer to the values
 * of one option object and stores a showRows function that picks the visible rows from those
 * values. Panel and object know each other: the object's hooks receive the choices made on the
 * page, and its page pointer leads back to the panel. Rows are added before Build, and showRows is
 * set before the first UpdateRows. The modal settings dialog works on local copies instead.
 */
#include "pov/gui/PovPages.h"

#include <wx/intl.h>

#include "pov/PovAdvanced.h"
#include "pov/PovFocalBlur.h"
#include "pov/PovFormat.h"
#include "pov/PovPhotons.h"
#include "pov/PovRadiosity.h"
#include "pov/PovRender.h"
#include "widgets/MultiInputDialog.h"

namespace {

int relayoutCount = 0;

// A check box inside a row, bound to a flag.
int AddRowCheck(MultiInputBase_cls& form, bool* value, const wxString& text) {
    return form.AddItem(KindCheck, value, text);
}

// The first row of the Radiosity, Photons and Focal Blur pages: a choice with an automatic
// label width and a 180-pixel control; the later rows get 120-pixel labels.
int AddLeadingChoice(PovOptionsPanel_cls& form, std::uint32_t* index, const wxArrayString& texts, const char* label) {
    // The widths are state of the form, used by the rows added after they are set. The caller
    // therefore gets the form back with 120-pixel labels and needs no width lines of its own.
    form.labelWidth = -1;
    form.controlWidth = 180;
    const int item = AddTranslatedChoice(form, index, texts, label);
    form.labelWidth = 120;
    form.controlWidth = -1;
    return item;
}

// The page shows its rows once and reports choices to its object.
PovOptionsPanel_cls* FinishPage(PovOptionsPanel_cls* form, HookItem_cls* target) {
    // The caller must have set showRows by now, because UpdateRows runs it here to give the page
    // its first set of visible rows. The hook gets choices from the page as a whole, not from a
    // single row.
    form->Build();
    form->AddHook(target, &HookItem_cls::OnHook0, HookChoiceEvent, -1);
    form->UpdateRows();
    return form;
}

}  // namespace

PovOptionsPanel_cls::PovOptionsPanel_cls(wxWindow* notebook, PovOptions_cls& options)
    : MultiInputPanel_cls(notebook), options_(options) {
    // The options are settings, not scene edits: no undo steps.
    undoMode = UndoDirect;
    // An object has one page pointer, so a page built later for the same object takes over from
    // this one.
    options_.page = this;
}

PovOptionsPanel_cls::~PovOptionsPanel_cls() {
    // The test keeps the pointer of a newer page: when page B has replaced page A, destroying A
    // must not cut B off from the object.
    if (options_.page == this) options_.page = nullptr;
}

// Freezing holds back the repaint until all rows are switched and laid out, so several rows that
// change together do not flicker one by one. A page without showRows is only laid out again.
void PovOptionsPanel_cls::UpdateRows() {
    Freeze();
    if (showRows) showRows(*this);
    Layout();
    Thaw();
}

void PovOptionsPanel_cls::RelayoutDialog() { RelayoutPovDialog(this); }

// Returns a reference to the one stored function, so the dialog can assign its own here and later
// empty it. Being local to the function, the object is made on first use and does not depend on
// the order in which static objects start.
std::function<void(wxWindow* page)>& PovDialogRelayout() {
    static std::function<void(wxWindow*)> relayout;
    return relayout;
}

int PovDialogRelayoutCount() { return relayoutCount; }

void RelayoutPovDialog(wxWindow* page) {
    // Counted before the test, so a request made while no function is installed still shows in the
    // count.
    ++relayoutCount;
    if (PovDialogRelayout()) PovDialogRelayout()(page);
}

PovOptionsPanel_cls* BuildPage(PovFormat_cls& format, wxWindow* notebook) {
    auto* form = new PovOptionsPanel_cls(notebook, format);
    form->labelWidth = -1;
    form->controlWidth = 108;
    form->rowChoiceWidth = 108;
    form->AddRow(2, wxGetTranslation("Output Format"));
    wxArrayString templates;
    // The limit is inclusive: the list holds kTemplateCount + 1 labels, for the indices 0 to
    // kTemplateCount.
    for (int i = 0; i <= ImgSizeTemplate_cls::kTemplateCount; ++i) {
        templates.Add(wxString::FromUTF8(format.TemplateLabel(i, [](const char* text) {
            return std::string(wxGetTranslation(text).utf8_str());
        })));
    }
    // Called with the stored width and height before the choice is bound to format.selected, so
    // the choice is built after the match has run.
    format.MatchTemplate(format.PovCameraWidth.value, format.PovCameraHeight.value);
    // The item numbers of this choice and of the size row are kept in the format object rather
    // than in locals; the showRows function below reads sizeRowItem from there.
    format.choiceItem = form->AddChoice(AsChoiceIndex(format.selected), static_cast<std::uint32_t>(templates.size()),
                                        templates, wxString());
    wxArrayString formats;
    for (const char* text : PovFormat_cls::kFormatTexts) formats.Add(text);
    form->AddChoice(&format.PovOutputFomat.value, PovFormat_cls::kFormatCount, formats, wxString());
    format.sizeRowItem = form->AddRow(2, wxGetTranslation("Width,Height"));
    form->AddItem(KindIntSpin, &format.PovCameraWidth.value, wxString());
    // A range call names no row and follows the item it belongs to, so the two have to be moved
    // together. The width runs from 40 to 8192 and the height from 30 to 8192.
    form->SetItemRange(-1, 40, 8192, 1);
    form->AddItem(KindIntSpin, &format.PovCameraHeight.value, wxString());
    form->SetItemRange(-1, 30, 8192, 1);
    form->controlWidth = -1;
    // Keeps the flag, the text and the tool tip of a check box together, since the tip can be
    // attached only in a second pass after Build.
    struct Check {
        bool* value;
        wxString text;
        const char* tip;
    };
    // The order of the entries sets their place on the page, because the loop below opens its rows
    // at fixed indices. An entry put in or taken out moves the ones after it into other rows, so
    // the indices and row sizes must be changed with it.
    const Check checks[] = {
        {&format.PovAntialias.value, "Antialias(+A)", "Antialias to decrease jaggies"},
        {&format.PovJitter.value, "Jitter(+J)", "Add noise to decrease jaggies"},
        {&format.PovDisplay.value, "Display(+D)", "Show rendering image on the display"},
        {&format.PovPauseWhenDone.value, "Pause(+P)", "Pause when the rendering is finished"},
        {&format.PovOutputAlpha.value, "Alpha(+UA)", "Sets alpha output on"},
        {&format.PovFileAbsolute.value, wxGetTranslation("Absolute path"), "Use absolute file path"},
        {&format.PovFastColoring.value, wxGetTranslation("Fast Coloring"),
         "Use simple and fast coloring method. If disabled, GL coloring will be emulated (slower)"},
        {&format.PovLineUnicolor.value, wxGetTranslation("Unicolor Line"),
         "Use no diffuse or specular effect for lines. (locus and grids)"},
    };
    std::vector<int> checkItems;
    for (std::size_t i = 0; i < std::size(checks); ++i) {
        // The row has to be opened before the check boxes that go into it. With eight entries the
        // rows hold 0 to 2, 3 to 5, and 6 and 7, which matches the sizes 3, 3 and 2.
        if (i == 0) form->AddRow(3, wxString());
        if (i == 3) form->AddRow(3, wxString());
        if (i == 6) form->AddRow(2, wxString());
        checkItems.push_back(AddRowCheck(*form, checks[i].value, checks[i].text));
    }
    form->Build();
    for (std::size_t i = 0; i < checkItems.size(); ++i) {
        // checkItems runs parallel to checks, so index i gives both the control and its tip. An
        // item without a control is passed over.
        if (wxWindow* control = form->Item(checkItems[i]).GetControl()) {
            control->SetToolTip(wxGetTranslation(checks[i].tip));
        }
    }
    form->AddHook(&format, &HookItem_cls::OnHook0, HookChoiceEvent, -1);
    // The format object is captured by reference and the function runs on every later UpdateRows,
    // so the object must outlive its page.
    form->showRows = [&format](PovOptionsPanel_cls& page) { page.ShowItem(format.sizeRowItem, format.SizeRowShown()); };
    form->UpdateRows();
    return form;
}

// Choices go to OnHook1 here and the button to OnHook0, while on the other pages OnHook0 takes the
// choices. That is why this builder installs its hooks itself instead of calling FinishPage.
PovOptionsPanel_cls* BuildPage(PovRender_cls& render, wxWindow* notebook) {
    auto* form = new PovOptionsPanel_cls(notebook, render);
    form->labelWidth = 140;
    form->controlWidth = -1;
    AddTranslatedChoice(*form, &render.PovAnimationType.value, TranslatedTexts({"Sequential", "Flythrough"}),
                        "Animation Type");
    AddTranslatedChoice(*form, &render.PovRenderRegion.value,
                        TranslatedTexts({"Render Working Area", "Render All Scene", "Custum"}), "Region to render");
    // The row holds three items: the minimum, a dash as a label 30 pixels wide, and the maximum.
    // The width goes back to -1 after the dash so that the maximum field is not squeezed as well.
    const int customRow = form->AddRow(3, wxGetTranslation("Custom Region"));
    form->AddItem(KindIntText, &render.PovRegionCustomMin.value, wxString());
    form->controlWidth = 30;
    form->AddItem(KindLabel, nullptr, " - ");
    form->controlWidth = -1;
    form->AddItem(KindIntText, &render.PovRegionCustomMax.value, wxString());
    form->AddRow(2, wxGetTranslation("Initial sequence"));
    form->AddItem(KindIntSpin, &render.PovRenderAnimNinit.value, wxString());
    // The returned item number ties the button hook below to this one button, whereas the choice
    // hook passes -1.
    const int calcButton = form->AddButton(PovRender_cls::kCalcAutoId, wxGetTranslation("Calc. Auto"));
    // The row number is copied into the function, since the local variable is gone when a later
    // choice runs it. The render object is held by reference.
    form->showRows = [&render, customRow](PovOptionsPanel_cls& page) {
        page.ShowItem(customRow, render.CustomRowShown());
    };
    form->Build();
    form->UpdateRows();
    form->AddHook(&render, &HookItem_cls::OnHook1, HookChoiceEvent, -1);
    form->AddHook(&render, &HookItem_cls::OnHook0, HookButton, calcButton);
    return form;
}

// Nine rows depend on the values, in two groups with a condition each: six main rows and three
// tweak rows. The leading choice belongs to neither group, so it stays visible and the user can
// always switch back.
PovOptionsPanel_cls* BuildPage(PovRadiosity_cls& radiosity, wxWindow* notebook) {
    auto* form = new PovOptionsPanel_cls(notebook, radiosity);
    AddLeadingChoice(*form, &radiosity.PovRadiosityType.value,
                     TranslatedTexts({"No Radiosity (fast)", "Pretrace Only", "Fully Trace"}), "radiosity");
    const int recursion =
        form->AddValueSlider(KindIntText, &radiosity.PovRadiosityRecursionLimit.value, "recursion_limit", -2, -2);
    form->SetItemRange(-5, 1, 20, 1);
    const int count = form->AddValueSlider(KindIntText, &radiosity.PovRadiosityCount.value,
                                           wxGetTranslation("ray count"), -2, -2);
    form->SetItemRange(-5, 35, 3200, 1);
    const int error = form->AddValueSlider(KindFloatText, &radiosity.PovRadiosityError.value,
                                           wxGetTranslation("error bound"), -2, -2);
    // The limits are passed as whole numbers. The fractional rows give 100 or 1000 as the last
    // argument and the integer rows give 1, so a row that changes its kind needs this argument
    // changed too.
    form->SetItemRange(-1, 1, 200, 100);
    const int minimumReuse =
        form->AddValueSlider(KindFloatText, &radiosity.PovRadiosityMinimumReuse.value, "minimum_reuse", -2, -2);
    form->SetItemRange(-1, 1, 30, 1000);
    const int nearest =
        form->AddValueSlider(KindIntText, &radiosity.PovRadiosityNearestCount.value, "nearest_count", -2, -2);
    form->SetItemRange(-5, 3, 20, 1);
    // A larger value read from a text shows as "on", as it is written.
    if (radiosity.PovRadHighReproduce.value > 1) radiosity.PovRadHighReproduce.value = 1;
    const int reproduce = form->AddChoice(&radiosity.PovRadHighReproduce.value, 2,
                                          PlainTexts({radiosity.onOffTexts[0].c_str(), radiosity.onOffTexts[1].c_str()}),
                                          "High Reproducibility");
    const int trace = form->AddRow(2, wxGetTranslation("Trace Start/End"));
    form->AddItem(KindFloatText, &radiosity.PovRadiosityTraceStrat.value, wxString());
    form->AddItem(KindFloatText, &radiosity.PovRadiosityTraceEnd.value, wxString());
    const int checks = form->AddRow(3, wxString());
    AddRowCheck(*form, &radiosity.PovRadiosityZeroAmbient.value, "ambient off");
    AddRowCheck(*form, &radiosity.PovRadiosityMedia.value, "media on");
    AddRowCheck(*form, &radiosity.PovRadiosityNormal.value, "normal on");
    const int reuse = AddTranslatedChoice(*form, &radiosity.PovRadiosityReuse.value,
                                          TranslatedTexts({"Not reuse pretrace", "Save Pretrace", "Load Pretrace"}),
                                          "reuse pretrace");
    // The row numbers are copies, as they come from locals of the builder. A new row that should
    // depend on the radiosity choice must be captured here and put into one of the two lists, or
    // it stays visible at all times.
    form->showRows = [&radiosity, recursion, count, error, trace, checks, reuse, minimumReuse, nearest,
                      reproduce](PovOptionsPanel_cls& page) {
        for (int row : {recursion, count, error, trace, checks, reuse}) page.ShowItem(row, radiosity.MainRowsShown());
        for (int row : {minimumReuse, nearest, reproduce}) page.ShowItem(row, radiosity.TweakRowsShown());
    };
    return FinishPage(form, &radiosity);
}

PovOptionsPanel_cls* BuildPage(PovPhotons_cls& photons, wxWindow* notebook) {
    auto* form = new PovOptionsPanel_cls(notebook, photons);
    AddLeadingChoice(*form, &photons.PovPhotonsType.value, TranslatedTexts({"No Photons", "Use Photons"}),
                     "Photon Mapping");
    // By its label the row counts in thousands, so the range 2 to 2500 stands for 2,000 to
    // 2,500,000 photons.
    const int count =
        form->AddValueSlider(KindIntText, &photons.PovPhotonsCount.value, wxGetTranslation("photon (x1000)"), -2, -2);
    form->SetItemRange(-5, 2, 2500, 1);
    const int trace =
        form->AddValueSlider(KindIntText, &photons.PovPhotonsMaxTrace.value, "max_trace_level", -2, -2);
    form->SetItemRange(-5, 2, 10, 1);
    form->showRows = [&photons, count, trace](PovOptionsPanel_cls& page) {
        for (int row : {count, trace}) page.ShowItem(row, photons.DependentRowsShown());
    };
    return FinishPage(form, &photons);
}

// Does the steps of FinishPage by hand, because the location fields are tinted between Build and
// the first UpdateRows.
PovOptionsPanel_cls* BuildPage(PovFocalBlur_cls& blur, wxWindow* notebook) {
    auto* form = new PovOptionsPanel_cls(notebook, blur);
    AddLeadingChoice(*form, &blur.PovFocalBlur.value, TranslatedTexts({"No Focal Blur", "Use Focal Blur"}),
                     "Focal Blur");
    const int scale = form->AddRow(2, wxGetTranslation("scale/factor"));
    form->AddItem(KindFloatText, &blur.PovFocalBlurScale.value, wxString());
    form->AddItem(KindFloatText, &blur.PovFocalBlurFactor.value, wxString());
    const int quality =
        form->AddValueSlider(KindIntSpin, &blur.PovFocalBlurQuality.value, wxGetTranslation("Quality"), -2, -2);
    form->SetItemRange(-5, 0, 5, 1);
    const int type = AddTranslatedChoice(
        *form, &blur.PovFocusLocationType.value,
        TranslatedTexts({"Origin", "Anchor Pos", "Stereo Focus", "Distance", "Numeric"}), "Focus location");
    const int distance =
        form->AddValueSlider(KindFloatText, &blur.PovFocusDistance.value, wxGetTranslation("Distance"), -2, -2);
    form->SetItemRange(-1, 0, 1000, 100);
    const int location = form->AddRow(3, "location");
    // The three fields follow their row directly, which the tint call below relies on.
    for (int k = 0; k < 3; ++k) form->AddItem(KindFloatText, &blur.PovFocusLocation.values[k], wxString());
    // Three conditions work side by side: one for the general rows, one for the distance slider
    // and one for the numeric location. A change of the focus location type can therefore swap
    // single rows while the rest of the page stays.
    form->showRows = [&blur, scale, quality, type, distance, location](PovOptionsPanel_cls& page) {
        for (int row : {scale, quality, type}) page.ShowItem(row, blur.BlurRowsShown());
        page.ShowItem(distance, blur.DistanceRowShown());
        page.ShowItem(location, blur.LocationRowShown());
    };
    form->Build();
    // The row itself has the number location and its fields the numbers after it, so location + 1
    // is the first of the three. With location 9 the fields would be 10, 11 and 12.
    form->TintXYZ(location + 1);
    form->AddHook(&blur, &HookItem_cls::OnHook0, HookChoiceEvent, -1);
    form->UpdateRows();
    return form;
}

int ShowSettingsDialog(PovAdvanced_cls& advanced, wxWindow* parent) {
    MultiInputDialog_cls dialog(parent, wxID_ANY, wxGetTranslation("Pov-Ray Advanced Settings"));
    // The rows below point into this local struct and not into the advanced object, so the edits
    // stay here while the dialog is open.
    AdvancedValues copies = advanced.Values();
    MultiInputPanel_cls& form = *dialog.panel;
    form.undoMode = UndoDirect;
    form.labelWidth = 100;
    form.controlWidth = -1;
    form.AddItem(KindIntSpin, &copies.maxTraceLevel, "max_trace_level");
    form.AddValueSlider(KindFloatText, &copies.textureGamma, wxGetTranslation("Texture Gamma"), -2, -2);
    form.SetItemRange(-1, 10, 300, 100);
    form.AddValueSlider(KindFloatText, &copies.antiAliasThreshold, wxGetTranslation("AA Threshold"), -2, -2);
    form.SetItemRange(-1, 0, 59, 100);
    form.AddItem(KindIntSpin, &copies.antiAliasDepth, wxGetTranslation("AA Depth"));
    form.SetItemRange(-1, 2, 5, 1);
    form.AddItem(KindFloatText, &copies.lineWidthBase, wxGetTranslation("Line Width Base"));
    form.AddChoice(&copies.lineType, 2, PlainTexts({"Jointed", "Open"}), wxGetTranslation("Line Type"));
    form.AddChoice(&copies.boundingMethod, 2, PlainTexts({"default", "Binary Partitioning"}),
                   wxGetTranslation("Bounding Method"));
    form.Build();
    // Layout and Fit come after Build, when the panel holds its rows and the dialog can take its
    // size from them.
    dialog.Layout();
    dialog.Fit();
    form.RefreshAll();
    const int result = dialog.ShowModal();
    // Any result other than wxID_OK, such as closing the window, drops the copies.
    if (result == wxID_OK) advanced.StoreValues(copies);
    return result;
}
