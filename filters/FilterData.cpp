/*
 * Builds a filter's saved settings, copies them between filters, and turns them into project text
 * and back. Reading runs in two stages: item lines go through ReadItemLine to the config, then
 * later lines are offered in turn to the root group, its children, the colour curves and the
 * material. Lines that nobody takes gather in keptItemLines and keptGroupLines, which the two text
 * writers put out again. Kind words are translated once reading has filled the name, and
 * EnglishName gives the reverse without touching the stored name.
 */
#include "filters/FilterData.h"

#include <wx/translation.h>

#include <istream>

#include "core/TextUtil.h"
#include "filters/FilterKind.h"
#include "params/EditRecording.h"
#include "params/ParamGroup.h"
#include "render/ColorCurve.h"
#include "render/SceneObjTexture.h"

std::string FilterTranslate(const char* text) {
    return wxGetTranslation(wxString::FromUTF8(text)).utf8_string();
}

FilterData_cls::FilterData_cls(::FilterKind kindNumber)
    : SceneObj_cls("Filter", FilterKindInfoOf(kindNumber) && FilterKindInfoOf(kindNumber)->listed),
      filterKind(kindNumber) {
    config.Add(FilterValid, "FilterValid=", "1");
    config.Add(FilterName, "FilterName=", "");
    config.Add(FilterGUIOpen, "FilterGUIOpen=", "1");
    kind = kindNumber;
    // A new filter's region is the unit one (a scale of 0 would leave it empty); a project
    // block without scale lines keeps it.
    for (Parameter_cls& track : scaleGroup->tracks) {
        // Needs at least one key in each scale track, since front() on an empty list is undefined.
        track.keys.front().value = 1.0;
        track.currentValue = 1.0;
    }
    // Scene-object ids name the camera (0), the anchor (1) and the lights in picks and row
    // look-ups; a filter's object must not answer to any of them.
    id = -1;
    if (const FilterKindInfo* info = FilterKindInfoOf(kindNumber)) {
        // The name stays a template here; a word "Grid" would give "Grid%02d", and
        // MakeUniqueFilterName puts in the number.
        FilterName.valueText = FilterTranslate(info->defaultNameWord) + "%02d";
    }
}

// Defined here because the header only forward-declares ColorCurve_cls, and deleting the curves in
// colorParams needs the full type.
FilterData_cls::~FilterData_cls() = default;

namespace {

void CopyCurves(const std::vector<std::unique_ptr<ColorCurve_cls>>& from,
                std::vector<std::unique_ptr<ColorCurve_cls>>& to) {
    // Curves pair up by position and the shorter list sets the end: from three curves into six,
    // the last three keep their own values.
    for (std::size_t i = 0; i < from.size() && i < to.size(); ++i) {
        if (!from[i] || !to[i]) continue;
        to[i]->tracks->CopyFromP(*from[i]->tracks);
        to[i]->Group.CopyValues(from[i]->Group);
    }
}

}  // namespace

void FilterData_cls::CopyFrom(const FilterData_cls& source, const ParamGroup_cls* t, const ParamGroup_cls* r,
                              const ParamGroup_cls* s, const ParamGroup_cls*) {
    if (&source == this) return;
    config.CopyValues(source.config);
    CopyCurves(source.colorParams, colorParams);
    SceneObjTexture* material = Material();
    if (const SceneObjTexture* sourceMaterial = source.Material(); material && sourceMaterial) {
        CopyCurves(sourceMaterial->mediaCurves, material->mediaCurves);
        CopyCurves(sourceMaterial->customCurves, material->customCurves);
    }
    rootGroup->CopyFromP(*source.rootGroup);
    translateGroup->CopyFromP(t ? *t : *source.translateGroup);
    rotationGroup->CopyFromP(r ? *r : *source.rotationGroup);
    scaleGroup->CopyFromP(s ? *s : *source.scaleGroup);
    // Kept lines are raw text of one kind's block, so a filter of another kind must not take them
    // over and write them into its own.
    if (filterKind == source.filterKind) {
        keptItemLines = source.keptItemLines;
        keptGroupLines = source.keptGroupLines;
    }
}

void FilterData_cls::RenameGroups(const std::string& name) { rootGroup->ReplaceName("Filter", name); }

void FilterData_cls::RenameColorCurves(const std::string& name) {
    for (auto& curve : colorParams) {
        if (curve) curve->SetLabel(name + " : Color");
    }
}

void FilterData_cls::GetMaterialColors(MaterialColors& colors, const SceneObjTexture& texture) const {
    colors = MaterialColors();
    for (std::size_t i = 0; i < 3 && i < colorParams.size(); ++i) {
        const ColorCurve_cls* curve = colorParams[i].get();
        if (!curve) continue;
        if (curve->UseColorCurve.value) {
            curve->tracks->EvaluateRGBA(colors.rgba[i], 0.0, curve->WrapType.value == 1);
        } else {
            for (int c = 0; c < 4; ++c) colors.rgba[i][c] = curve->ConstantColor.values[c];
        }
    }
    // Replaces whatever alpha the curves gave: a constant colour 1 0 0 0.3 with TransmitType 0
    // ends as 1 0 0 1.
    const float alpha = texture.TransmitType.value != 0 ? texture.Alpha.value : 1.0f;
    for (int i = 0; i < 3; ++i) colors.rgba[i][3] = alpha;
}

namespace {

// Mode 0: the translated kind words of a name in English; mode 1 the reverse.
std::string ReplaceKindWords(std::string name, int mode) {
    // Replacements run one after another on the same string, in kind order, so each kind works on
    // the result of those before it. A word without a translation is skipped.
    for (int kind = 0; kind < kFilterKindCount; ++kind) {
        const char* english = FilterKindInfoOf(kind)->kindWord;
        if (!english) continue;
        const std::string translated = FilterTranslate(english);
        if (translated == english) continue;
        name = mode == 0 ? ReplaceAll(name, translated, english) : ReplaceAll(name, english, translated);
    }
    return name;
}

}  // namespace

void FilterData_cls::TranslateKindWords(int mode) {
    if (mode != 0 && mode != 1) return;
    FilterName.valueText = ReplaceKindWords(FilterName.valueText, mode);
}

void FilterData_cls::InitLineSettings(SceneObjTexture& texture, int width, const char* colour) {
    // InitConfig comes first so that the shadow and width set below stand over any defaults it
    // gives.
    texture.InitConfig(config, TEXTURE_LINES, "");
    texture.CastShadow.value = 0;
    texture.WidthLine.value = width;
    colorParams.push_back(std::make_unique<ColorCurve_cls>("Color", "Color", colour));
}

std::string FilterData_cls::EnglishName() const { return ReplaceKindWords(FilterName.valueText, 0); }

bool FilterData_cls::ReadItemLine(const std::string& line) {
    // The first item whose key begins the line decides alone, even when its ReadLine returns
    // false. Thus "FilterName=a FilterValid=0" sets only the name, although the text also holds
    // the key of another item.
    for (ConfItem_cls* item : config.items) {
        if (line.compare(0, item->key.size(), item->key) == 0) return item->ReadLine(line);
    }
    return config.ReadLine(line);
}

void FilterData_cls::FromText(std::istream& in) {
    keptItemLines.clear();
    keptGroupLines.clear();
    std::string line;
    bool more = false;
    while (std::getline(in, line)) {
        StripTrailingCR(line);
        // The line that stops this loop is not consumed: a "ParamGroup=" line is still in `line`
        // when the second stage starts. `more` stays false only when the input ran out first.
        if (LineHoldsKey(line, "ParamGroup=") || line == "-FilterEnd" || line == "-ConstParamEnd") {
            more = true;
            break;
        }
        if (!ReadItemLine(line)) keptItemLines += line + "\n";
    }
    // Must follow the item loop, which fills FilterName; it also runs when the input ended early.
    TranslateKindWords(1);
    if (!more) return;
    if (line == "-ConstParamEnd") {
        if (!std::getline(in, line)) return;
        StripTrailingCR(line);
    }
    while (line != "-FilterEnd") {
        // The first taker wins and the rest are not asked. A taker gets the stream as well, so it
        // can read the lines that belong to it before the loop fetches the next one.
        bool taken = rootGroup->FromText(in, line);
        for (ParamGroup_cls* child : rootGroup->childGroups) {
            if (taken || !child) break;
            if (child->FromText(in, line)) {
                child->EvaluateTracks(0.0, 0.0, false);
                taken = true;
            }
        }
        for (auto& curve : colorParams) {
            if (taken || !curve) break;
            taken = curve->Group.ReadLine(line) || curve->tracks->FromText(in, line);
        }
        if (!taken && Material()) taken = Material()->ReadColorCurves(in, line);
        if (!taken) keptGroupLines += line + "\n";
        if (!std::getline(in, line)) break;
        StripTrailingCR(line);
    }
}

std::string FilterData_cls::ItemLinesText() const { return config.ItemsText() + keptItemLines; }

std::string FilterData_cls::GroupsAndCurvesText() const {
    // Kept group lines go between the groups and the curves, still ahead of the end marker, so the
    // second stage of FromText meets them again and keeps them anew.
    std::string text = rootGroup->ToText() + keptGroupLines;
    for (const auto& curve : colorParams) {
        if (curve) text += curve->ToText();
    }
    if (const SceneObjTexture* material = Material()) material->WriteColorCurves(text);
    return text;
}
