#pragma once
// The parameter object of a filter: the part that is saved, copied, pasted and restored by
// undo. A key-framed scene object named "Filter" (its groups' identifier names "Filter",
// "Filter Translate" ... stay as built; their display names carry the filter's name) with
// the items every filter has, the kind's items, its further groups and its colour curves.
//
// Kinds whose own classes are not filled in yet keep the lines of their block that no
// member takes (their items, their groups, their curves) and write them back unchanged in
// the same places, so a project passes through without losing them.
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "core/ConfItem.h"
#include "core/PovText.h"
#include "filters/FilterKind.h"
#include "scene/SceneObj.h"

class ColorCurve_cls;
class SceneObjTexture;

// A text through the message catalogue (unchanged without one).
std::string FilterTranslate(const char* text);

class FilterData_cls : public SceneObj_cls {
public:
    // The scene object "Filter" with the kind's listed flag; the three common items with
    // their defaults; the name made of the translated default-name word and "%02d".
    explicit FilterData_cls(::FilterKind filterKind);
    ~FilterData_cls() override;

    // Items, colour curves, the root group, then translate, rotation and scale from the
    // given groups or the source's. `extra` is for kinds with a group of their own.
    virtual void CopyFrom(const FilterData_cls& source, const ParamGroup_cls* t = nullptr,
                          const ParamGroup_cls* r = nullptr, const ParamGroup_cls* s = nullptr,
                          const ParamGroup_cls* extra = nullptr);
    // "Filter" replaced by the name in the display names of the groups and their tracks.
    void RenameGroups(const std::string& name);
    // Every colour curve labelled "<name> : Color".
    virtual void RenameColorCurves(const std::string& name);
    // The first three curves' colours (at 0 when on, else constant) as ambient, diffuse
    // and specular; alpha from the texture's "Alpha=" when its transmit type is not 0,
    // else 1. A kind with fewer curves leaves the missing colours black.
    void GetMaterialColors(MaterialColors& colors, const SceneObjTexture& texture) const;
    // Mode 0: translated kind words in "FilterName=" become English; mode 1 the reverse.
    void TranslateKindWords(int mode);
    // The name with its kind words in English; the name itself stays as shown.
    std::string EnglishName() const;
    // The material of a kind that draws with one (its six colour curves are saved, read
    // and copied behind the colour parameters); null for the others.
    virtual SceneObjTexture* Material() { return nullptr; }
    // The settings of a kind that draws lines (Grid, Locus): the texture's items in the
    // group without prefix, casting no shadow, lines `width` wide, and one "Color" curve of
    // the constant colour `colour` ("r g b a").
    void InitLineSettings(SceneObjTexture& texture, int width, const char* colour);
    const SceneObjTexture* Material() const { return const_cast<FilterData_cls*>(this)->Material(); }
    // The texture settings the texture editor shows while the filter is selected: the
    // material, or the texture record of a kind that keeps its curves its own way; null
    // for kinds without one.
    virtual SceneObjTexture* EditorTexture() { return Material(); }

    // The block after "FilterType=": item lines up to "-ConstParamEnd", then the groups and
    // curves up to "-FilterEnd" (or the end of the input).
    void FromText(std::istream& in);
    // The block's lines after "FilterType=" up to the curves (the list adds the markers).
    std::string ItemLinesText() const;
    std::string GroupsAndCurvesText() const;

    ::FilterKind filterKind;  // (SceneObj_cls::FilterKind() reads the same number)
    ConfItemBOOL_cls FilterValid;      // "FilterValid=": the filter acts only while set
    ConfItemSTR_cls FilterName;        // "FilterName="
    ConfItemBOOL_cls FilterGUIOpen;    // "FilterGUIOpen=": the panel is unfolded
    std::vector<std::unique_ptr<ColorCurve_cls>> colorParams;

    // What a kind without its own classes keeps of its block.
    std::string keptItemLines;
    std::string keptGroupLines;

private:
    // A line that starts with an item's key is that item's alone; otherwise every item
    // whose key it holds takes it. True when taken.
    bool ReadItemLine(const std::string& line);
};
