#pragma once
// The Text filter: text labels placed in the scene. A label is one or more lines of text,
// an offset from the filter's position and a scale of its own. The labels come from the
// filter's label-list text ("TextText=") or, with "TextImportList=" on, from a text list
// file ("TextImportLath="), in the label-list form ParseLabelList reads. The views render
// every label once into a texture with the filter's font and draw it as a quad, turned to
// the camera when asked, with an optional background panel and rim
// (filters/gui/FilterTextGL.cpp); the same labels are written as POV-Ray text objects.
//
// The Grid filter makes one of these directly, without a filter list's panel, for its
// axis labels, and hands it label-list text.
//
// What can go wrong with the input: a list file may be missing, unreadable, of any
// encoding, hold CR line ends or NUL bytes (dropped), or thousands of lines; a label
// line may be very long. Labels are never saved: they are built again from the settings.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "filters/FilterBase.h"
#include "render/SceneObjTexture.h"

class ColorCurve_cls;
struct FilterPovObjectsRequest;
class Pose;

// The size rule of the labels with their distance from the camera.
enum TextAdjustType : std::uint32_t { TEXT_ADJUST_PERSPECTIVE = 0, TEXT_ADJUST_SQRT = 1, TEXT_ADJUST_CONSTANT = 2 };

// The default "TextFontDesc=": the toolkit's default GUI face at 24 points, as the
// toolkit describes fonts. Set once at start-up by the windows (before the first filter
// is made); without windows "Sans 24".
void SetDefaultTextFontDesc(const std::string& description);
std::string DefaultTextFontDesc();

// What the POV-Ray text needs of a font description ("DejaVu Sans Bold Italic 24"): the
// face, whether it is bold and italic. Size, style words and the encoding word of older
// projects ("Meiryo 24 windows-932") are not part of the face.
struct TextFontFace {
    std::string face;
    bool bold = false;
    bool italic = false;
};
TextFontFace ParseTextFontDesc(const std::string& description);

class FilterTextData_cls : public FilterData_cls {
public:
    FilterTextData_cls();
    ~FilterTextData_cls() override;

    // Colour of layer 0 (text), 1 (background) or 2 (rim): its curve at 0 when the curve
    // is on, else its constant colour.
    void LayerColor(int layer, float rgba[4]) const;
    SceneObjTexture* EditorTexture() override { return &texture; }

    ConfItemUINT_cls TextAdjustType;   // "TextAdjustType=": 0 Perspective, 1 Sqrt, 2 Constant
    ConfItemSTR_cls TextText;          // "TextText=": the label-list text
    ConfItemSTR_cls TextFontDesc;      // "TextFontDesc=": the toolkit's font description
    ConfItemBOOL_cls TextFaceCamera;   // "TextFaceCamera="
    ConfItemBOOL_cls TextCastShadow;   // "TextCastShadow=": the POV-Ray labels cast shadows
    ConfItemBOOL_cls TextImportList;   // "TextImportList=": labels from the list file
    ConfItemPATH_cls TextImportLath;   // "TextImportLath=" (as spelled in files): the list file
    ConfItemBOOL_cls PaintBG;          // "PaintBG=": a panel behind each label
    ConfItemBOOL_cls PaintRim;         // "PaintRim=": a rim around each label
    ConfItemFLOAT_cls PaintScaleX;     // "PaintScaleX=": panel and rim size, relative
    ConfItemFLOAT_cls PaintScaleY;     // "PaintScaleY="
    ConfItemFLOAT_cls PaintOffsetY;    // "PaintOffsetY=": in half label heights
    SceneObjTexture texture;           // no key prefix; "TexFormat0=" and "FogRecieve=" are read
};

// One label. Width, height and descent ratio are set when its texture is rendered.
struct TextLabel {
    explicit TextLabel(std::string labelText) : text(std::move(labelText)) {}

    std::string text;  // UTF-8; lines separated by "\n"
    float x = 0, y = 0, z = 0;
    float sx = 1, sy = 1, sz = 1;
    int width = 0;   // of its texture, in pixels, before any reduction to the GL limits
    int height = 0;
    float descentRatio = 0;  // the font's descent over the line height

    // Lines of the text: its "\n" characters + 1.
    int LineCount() const;
};

class FilterText_cls : public FilterBase_cls {
public:
    // The labels are drawn by FilterTextGL (filters/gui/FilterTextGL.*); the panel's
    // dialogs edit the text, the list file and the font (filters/gui/FilterTextGUI.cpp).

    explicit FilterText_cls(FilterCtrl* ownerList);
    ~FilterText_cls() override;
    FilterTextData_cls* TextData() const { return static_cast<FilterTextData_cls*>(data.get()); }

    // The label-list text as labels: see the .cpp for the rules of the lines.
    static std::vector<TextLabel> ParseLabelList(const std::string& text);
    // The labels of the list file; none when it is "NONE", missing or unreadable.
    std::vector<TextLabel> ReadListFile() const;

    // The settings differ from those of the last successful build: the font, the mode, or
    // the text (mode 0) or list path (mode 1).
    bool NeedsRebuild() const;
    // The first half of a rebuild: the built mode taken from the settings, the labels made
    // anew from the text or the list file (their textures not yet rendered).
    void BuildLabels();
    // The last half of a successful rebuild: the font and the text or path are now built.
    void MarkBuilt();
    // The next check rebuilds in list mode (the list file was written or chosen).
    void ForgetListBuild() { builtMode = 0; }

    // Writes the edited list-file text (trailing white space removed, "\n" line ends, one
    // at the end) over the list file. False with `error` set, the file and the labels as
    // they were, when the file is missing or cannot be written; on success the next check
    // rebuilds.
    bool WriteListFile(const std::string& text, std::string* error);
    // The list file's text for the editor: every line followed by "\n"; false when the
    // file is missing or unreadable.
    bool ListFileText(std::string& text) const;

    // Labels that annotate the view rather than belong to the scene (a Grid's axis names):
    // an exposure that gives no pass still draws them once.
    bool drawnWithoutExposure = false;

    // --- POV-Ray text ---
    // Every label as a union of text objects at time t; nothing in a shifted copy, for a
    // disabled filter, or when a component of the evaluated scale is 0.
    void WritePov(std::string& out, double t, bool shiftedCopy, const Pose& camera);
    // The background image's texture declaration with the background colour.
    void WritePovBackgroundDeclaration(std::string& out, const float rgba[4]) const;
    // "<name>_PIGMENT" of the "TexFormat0=" image and "<name>_TEXTURE" glowing in the colour.
    void WritePovTextureDeclaration(std::string& out, const std::string& name, const float rgba[4],
                                    const std::string& reflection, const std::string& transform) const;
    // The texture block of layer 0 (text), 1 (background) or 2 (rim).
    void WritePovLayerTexture(std::string& out, int layer) const;
    // The filter's name with its kind words in English, as an identifier.
    std::string PovName() const;
    // The TrueType file of the font: the catalogue's, or POV-Ray's own "timrom.ttf".
    std::string PovFontFile() const;

    // The data's pose with label i's offset added and, with "TextFaceCamera=" on, its
    // orientation turned to face the camera: x along the camera's right, y along its up.
    void PlaceLabelPose(const TextLabel& label, const Pose& camera);
    // The label's offset taken off the pose's position again.
    void UnplaceLabelPose(const TextLabel& label);

    std::vector<TextLabel> labels;
    // The inputs of the last build.
    std::uint8_t builtMode = 0;
    std::string builtText;
    std::string builtFont;
    std::string builtListPath;
};

// The kind's writePovObjects row: the labels written in the scene.
void WriteTextPovObjects(FilterBase_cls& filter, std::string& out, const FilterPovObjectsRequest& request);
