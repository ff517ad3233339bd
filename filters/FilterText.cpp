#include "filters/FilterText.h"
#include "filters/FilterKind.h"

#include <algorithm>
#include <cctype>

#include "core/FileUtil.h"
#include "core/NumberFormat.h"
#include "core/TextUtil.h"
#include "filters/FilterCtrl.h"
#include "params/ParamGroup.h"
#include "render/ColorCurve.h"
#include "viewmodel/Pose.h"

namespace {

// The font every new Text filter starts with; the windows set the toolkit's own.
std::string& DefaultFontDesc() {
    static std::string description = "Sans 24";
    return description;
}

// A word of a font description that says style, weight, stretch or variant, not face.
bool IsFontStyleWord(const std::string& word) {
    static const char* const kWords[] = {
        "normal", "roman", "italic", "oblique", "bold", "light", "thin", "medium", "heavy", "book", "regular",
        "semi-bold", "semibold", "demibold", "demi-bold", "ultra-bold", "ultrabold", "extra-bold", "extrabold",
        "ultra-light", "ultralight", "extra-light", "extralight", "semi-light", "semilight", "ultra-heavy",
        "ultraheavy", "black", "small-caps", "condensed", "expanded", "semi-condensed", "semi-expanded",
        "ultra-condensed", "extra-condensed", "ultra-expanded", "extra-expanded", "not-rotated", "underlined",
        "strikethrough"};
    std::string lower = word;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return std::any_of(std::begin(kWords), std::end(kWords), [&lower](const char* w) { return lower == w; });
}

bool IsNumberWord(const std::string& word) {
    if (word.empty()) return false;
    std::size_t used = 0;
    double value = 0;
    std::string digits = word;
    if (digits.size() > 2 && digits.compare(digits.size() - 2, 2, "px") == 0) digits.resize(digits.size() - 2);
    return numfmt::ParseDouble(digits.c_str(), value, &used) && used == digits.size();
}

// Up to three numbers of a label field, each after the previous one and a run of blanks
// and commas, as the scan format "%g%*[ ,]%g%*[ ,]%g" reads them in the "C" convention;
// the ones not found keep their values.
void ReadThreeNumbers(const std::string& field, float& a, float& b, float& c) {
    float* targets[3] = {&a, &b, &c};
    const char* at = field.c_str();
    for (int k = 0; k < 3; ++k) {
        double value = 0;
        std::size_t used = 0;
        if (!numfmt::ParseDouble(at, value, &used)) return;
        *targets[k] = static_cast<float>(value);
        at += used;
        const char* separator = at;
        while (*at == ' ' || *at == ',') ++at;
        if (at == separator) return;
    }
}

// A line of the label list without its one trailing carriage return.
std::string NextLine(const std::string& text, std::size_t& from) {
    const std::size_t end = text.find('\n', from);
    std::string line = text.substr(from, end == std::string::npos ? std::string::npos : end - from);
    from = end == std::string::npos ? text.size() : end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

}  // namespace

void SetDefaultTextFontDesc(const std::string& description) {
    if (!description.empty()) DefaultFontDesc() = description;
}

std::string DefaultTextFontDesc() { return DefaultFontDesc(); }

TextFontFace ParseTextFontDesc(const std::string& description) {
    TextFontFace result;
    // "Face[, Fallback ...] [style words] [size]": the words after the face list.
    std::vector<std::string> words;
    std::size_t faceWords = 0;
    const std::size_t comma = description.find(',');
    std::size_t from = 0;
    while (from < description.size()) {
        const std::size_t begin = description.find_first_not_of(" \t,", from);
        if (begin == std::string::npos) break;
        const std::size_t end = description.find_first_of(" \t,", begin);
        words.push_back(description.substr(begin, end == std::string::npos ? std::string::npos : end - begin));
        if (comma != std::string::npos && begin < comma) faceWords = words.size();
        from = end == std::string::npos ? description.size() : end;
    }
    // Older projects end with an encoding word after the size.
    if (words.size() >= 3 && IsNumberWord(words[words.size() - 2]) && !IsNumberWord(words.back()) &&
        !IsFontStyleWord(words.back())) {
        words.pop_back();
    }
    if (comma == std::string::npos) {
        faceWords = words.size();
        while (faceWords > 1 && (IsNumberWord(words[faceWords - 1]) || IsFontStyleWord(words[faceWords - 1]))) {
            --faceWords;
        }
    }
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (i < faceWords) {
            result.face += (result.face.empty() ? "" : " ") + words[i];
            continue;
        }
        std::string lower = words[i];
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (lower == "bold") result.bold = true;
        if (lower == "italic" || lower == "oblique") result.italic = true;
    }
    return result;
}

// ---------------------------------------------------------------------------------------
// Settings

FilterTextData_cls::FilterTextData_cls() : FilterData_cls(FILTER_TEXT) {
    config.Add(TextAdjustType, "TextAdjustType=", "0");
    config.Add(TextText, "TextText=", "Text");
    config.Add(TextFontDesc, "TextFontDesc=", DefaultTextFontDesc());
    config.Add(TextFaceCamera, "TextFaceCamera=", "1");
    config.Add(TextCastShadow, "TextCastShadow=", "0");
    config.Add(TextImportList, "TextImportList=", "0");
    config.Add(TextImportLath, "TextImportLath=", "NONE");
    config.Add(PaintBG, "PaintBG=", "0");
    config.Add(PaintRim, "PaintRim=", "0");
    config.Add(PaintScaleX, "PaintScaleX=", "1");
    config.Add(PaintScaleY, "PaintScaleY=", "1");
    config.Add(PaintOffsetY, "PaintOffsetY=", "0");
    texture.InitConfig(config, TEXTURE_SURFACES, "");
    colorParams.push_back(std::make_unique<ColorCurve_cls>("Color", "Color", "0.8 0.8 0.8 1"));
    colorParams.push_back(std::make_unique<ColorCurve_cls>("ColorBG", "ColorBG", "0.2 0.2 0.8 1"));
    colorParams.push_back(std::make_unique<ColorCurve_cls>("ColorRim", "ColorRim", "1.0 1.0 1.0 1"));
}

FilterTextData_cls::~FilterTextData_cls() = default;

void FilterTextData_cls::LayerColor(int layer, float rgba[4]) const {
    const std::size_t index = static_cast<std::size_t>(std::clamp(layer, 0, 2));
    if (index >= colorParams.size() || !colorParams[index]) {
        rgba[0] = rgba[1] = rgba[2] = rgba[3] = 1.0f;
        return;
    }
    colorParams[index]->GetColor(rgba, 0.0f);
}

int TextLabel::LineCount() const { return static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1; }

// ---------------------------------------------------------------------------------------
// The filter

FilterText_cls::FilterText_cls(FilterCtrl* ownerList)
    : FilterBase_cls(ownerList, FILTER_TEXT, std::make_unique<FilterTextData_cls>()) {}

FilterText_cls::~FilterText_cls() = default;

// The lines of a label list:
//  - "//" starts a comment to the end of the line; a line that was only a comment is skipped;
//  - "text | x,y,z | sx,sy,sz": a label at the offset with the scale (numbers separated by
//    blanks or commas; a missing offset number is 0, a missing scale number 1); the text
//    before the first "|" loses its trailing blanks;
//  - a line without a position field ("text" or "text |") is held and joined by "\n" to
//    the next lines up to one with a position: one label of several lines;
//  - held lines left at the end are one label at the origin.
// A final line end adds nothing; one trailing carriage return per line is dropped.
std::vector<TextLabel> FilterText_cls::ParseLabelList(const std::string& text) {
    std::vector<TextLabel> result;
    std::string pending;
    std::size_t from = 0;
    while (from < text.size()) {
        std::string line = NextLine(text, from);
        const std::size_t comment = line.find("//");
        if (comment != std::string::npos) {
            line.resize(comment);
            if (line.empty()) continue;
        }
        std::string label = line;
        std::string position;
        std::string scale;
        const std::size_t bar = line.find('|');
        if (bar != std::string::npos) {
            label = TrimRight(line.substr(0, bar));
            const std::size_t second = line.find('|', bar + 1);
            position = line.substr(bar + 1, second == std::string::npos ? std::string::npos : second - bar - 1);
            if (second != std::string::npos) scale = line.substr(second + 1);
        }
        if (!pending.empty()) {
            label = pending + "\n" + label;
            pending.clear();
        }
        if (position.empty()) {
            pending = label;
            continue;
        }
        TextLabel& added = result.emplace_back(label);
        ReadThreeNumbers(position, added.x, added.y, added.z);
        if (!scale.empty()) ReadThreeNumbers(scale, added.sx, added.sy, added.sz);
    }
    if (!pending.empty()) result.emplace_back(pending);
    return result;
}

bool FilterText_cls::ListFileText(std::string& text) const {
    const std::string path = TextData()->TextImportLath.ToOpen();
    if (path.empty() || path == "NONE") return false;
    std::string read;
    if (!ReadTextFileLines(path, read)) return false;
    // The reader's end marker is not a line of the file.
    if (!read.empty()) read.pop_back();
    read.erase(std::remove(read.begin(), read.end(), '\0'), read.end());
    text = std::move(read);
    return true;
}

std::vector<TextLabel> FilterText_cls::ReadListFile() const {
    std::string text;
    if (!ListFileText(text)) return {};
    return ParseLabelList(text);
}

bool FilterText_cls::NeedsRebuild() const {
    const FilterTextData_cls& text = *TextData();
    if (builtFont != text.TextFontDesc.valueText) return true;
    if (builtMode != (text.TextImportList.value ? 1 : 0)) return true;
    if (builtMode == 0) return builtText != text.TextText.valueText;
    return builtListPath != text.TextImportLath.valueText;
}

void FilterText_cls::BuildLabels() {
    const FilterTextData_cls& text = *TextData();
    builtMode = text.TextImportList.value ? 1 : 0;
    labels.clear();
    if (builtMode == 1) {
        labels = ReadListFile();
    } else if (!text.TextText.valueText.empty()) {
        labels = ParseLabelList(text.TextText.valueText);
    }
}

void FilterText_cls::MarkBuilt() {
    const FilterTextData_cls& text = *TextData();
    builtFont = text.TextFontDesc.valueText;
    if (builtMode == 0) {
        builtText = text.TextText.valueText;
    } else {
        builtListPath = text.TextImportLath.valueText;
    }
}

bool FilterText_cls::WriteListFile(const std::string& text, std::string* error) {
    const std::string path = TextData()->TextImportLath.ToOpen();
    if (path.empty() || path == "NONE" || FileSize(path) < 0) {
        if (error) *error = "No text list file: " + path;
        return false;
    }
    std::string content = TrimRight(text);
    content.erase(std::remove(content.begin(), content.end(), '\r'), content.end());
    content += "\n";
    if (!WriteFileFromString(path, content, error)) return false;
    ForgetListBuild();
    return true;
}

// ---------------------------------------------------------------------------------------
// Label placement shared by the views and the POV-Ray text

void FilterText_cls::PlaceLabelPose(const TextLabel& label, const Pose& camera) {
    Pose& pose = data->worldPose;
    pose.position[0] += label.x;
    pose.position[1] += label.y;
    pose.position[2] += label.z;
    if (!TextData()->TextFaceCamera.value) return;
    const Orientation& eye = camera.orientation;
    Orientation& o = pose.orientation;
    // The camera's right axis: direction x up (its stored third axis may hold another).
    const double* d = eye.direction;
    const double* u = eye.up;
    const double right[3] = {d[1] * u[2] - d[2] * u[1], d[2] * u[0] - d[0] * u[2], d[0] * u[1] - d[1] * u[0]};
    for (int a = 0; a < 3; ++a) {
        o.direction[a] = right[a];
        o.up[a] = -d[a];
        o.third[a] = u[a];
    }
}

void FilterText_cls::UnplaceLabelPose(const TextLabel& label) {
    Pose& pose = data->worldPose;
    pose.position[0] -= label.x;
    pose.position[1] -= label.y;
    pose.position[2] -= label.z;
}

FilterKindJobs TextKindJobs() {
    FilterKindJobs jobs;
    jobs.makeData = [] { return std::unique_ptr<FilterData_cls>(std::make_unique<FilterTextData_cls>()); };
    jobs.makeFilter = [](FilterCtrl* owner) { return std::unique_ptr<FilterBase_cls>(std::make_unique<FilterText_cls>(owner)); };
    jobs.writePovObjects = WriteTextPovObjects;
    return jobs;
}
