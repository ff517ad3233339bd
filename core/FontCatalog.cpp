/*
 * Keeps one process-wide list of font entries and answers which file to use for a name and style.
 * LoadList fills it either by parsing the list file through ReadFile, SetText and ParseLine, or by
 * scanning fontconfig, writing the result with FormatLine and storing it with SetEntries. Lookup
 * and Entries read the same vector, which has no lock, so filling must be finished before other
 * threads read. Until something has filled it, Lookup returns an empty string.
 */
#include "core/FontCatalog.h"

#include "core/FileUtil.h"
#include "core/TextUtil.h"

#include <wx/filename.h>
#include <wx/stdpaths.h>

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <map>

namespace {

// Built on first use, so it does not depend on the order in which static objects are initialised.
std::vector<FontEntry>& Catalog() {
    static std::vector<FontEntry> entries;
    return entries;
}

// Text before the first comma, trimmed; the text and the comma leave the line. Without a
// comma the line stays as it is, so the fields that follow repeat it.
std::string TakeField(std::string& line) {
    const std::size_t comma = line.find(',');
    if (comma == std::string::npos) return Trim(line);
    std::string field = Trim(line.substr(0, comma));
    line.erase(0, comma + 1);
    return field;
}

bool EndsWithTtf(const std::string& path) {
    // Without this check size() - 4 would wrap around for a shorter path and substr would throw.
    if (path.size() < 4) return false;
    std::string ext = path.substr(path.size() - 4);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return ext == ".ttf";
}

// A field the line format cannot carry.
bool Unwritable(const std::string& text) {
    // A comma would split the field, a line break would split the entry, and outer blanks would be
    // lost to Trim on reading.
    return text.find_first_of(",\r\n") != std::string::npos || Trim(text) != text;
}

// fontconfig's objects, each freed by its own function.
template <typename T, void (*Destroy)(T*)>
struct FcDeleter {
    void operator()(T* object) const { Destroy(object); }
};
using FcConfigPtr = std::unique_ptr<FcConfig, FcDeleter<FcConfig, FcConfigDestroy>>;
using FcPatternPtr = std::unique_ptr<FcPattern, FcDeleter<FcPattern, FcPatternDestroy>>;
using FcObjectSetPtr = std::unique_ptr<FcObjectSet, FcDeleter<FcObjectSet, FcObjectSetDestroy>>;
using FcFontSetPtr = std::unique_ptr<FcFontSet, FcDeleter<FcFontSet, FcFontSetDestroy>>;

struct Candidate {
    std::string file;
    // Lower is better; the start value lies far above real scores, so the first face seen for a
    // slot takes it.
    int score = 1 << 30;
};

}  // namespace

// For "Foo, a.ttf" the first call takes "Foo" and leaves " a.ttf"; no comma is left, so all four
// style fields become "a.ttf".
FontEntry FontCatalog::ParseLine(const std::string& lineIn) {
    std::string line = lineIn;
    FontEntry entry;
    entry.name = TakeField(line);
    entry.regular = TakeField(line);
    entry.bold = TakeField(line);
    entry.italic = TakeField(line);
    entry.boldItalic = Trim(line);
    return entry;
}

std::string FontCatalog::FormatLine(const FontEntry& e) {
    // All four commas are written even for empty fields: "Foo, a.ttf, , , " reads back with three
    // empty styles, whereas dropping the commas would make them repeat "a.ttf".
    return e.name + ", " + e.regular + ", " + e.bold + ", " + e.italic + ", " + e.boldItalic;
}

void FontCatalog::SetText(const std::string& text) {
    std::vector<FontEntry> entries;
    LineSplitter lines(text);
    while (!lines.Empty()) entries.push_back(ParseLine(lines.PopLine()));
    Catalog() = std::move(entries);
}

void FontCatalog::SetEntries(std::vector<FontEntry> entries) { Catalog() = std::move(entries); }

void FontCatalog::Clear() { Catalog().clear(); }

// The reference is to the live vector: a later load, SetEntries or Clear changes it and
// invalidates references to its elements.
const std::vector<FontEntry>& FontCatalog::Entries() { return Catalog(); }

bool FontCatalog::ReadFile(const std::string& path) {
    std::string text;
    if (!ReadTextFileLines(path, text)) {
        Clear();
        return false;
    }
    // The reader ends the text with one extra "\n" of its own.
    if (!text.empty() && text.back() == '\n') text.pop_back();
    SetText(text);
    return true;
}

std::string FontCatalog::Lookup(const std::string& name, bool bold, bool italic) {
    const std::vector<FontEntry>& entries = Catalog();
    for (const FontEntry& e : entries) {
        if (e.name != name) continue;
        const std::string* pick = &e.regular;
        if (bold && italic) {
            // The italic file is not tried here: a family with only regular and italic files gives
            // the regular one for bold italic.
            pick = !e.boldItalic.empty() ? &e.boldItalic : !e.bold.empty() ? &e.bold : &e.regular;
        } else if (bold) {
            pick = !e.bold.empty() ? &e.bold : &e.regular;
        } else if (italic) {
            pick = !e.italic.empty() ? &e.italic : &e.regular;
        }
        // An entry without a usable file does not end the search, so a later entry of the same
        // name can still supply one.
        if (!pick->empty()) return *pick;
    }
    return entries.empty() ? std::string() : entries.front().regular;
}

std::vector<FontEntry> FontCatalog::ScanTrueTypeFonts() {
    std::vector<FontEntry> result;
    // A configuration of our own, so the toolkit's current one is never touched.
    const FcConfigPtr config(FcInitLoadConfigAndFonts());
    if (!config) return result;
    const FcPatternPtr pattern(FcPatternCreate());
    // FcFontList returns only the properties named here, so each one read in the loop must be
    // listed. The list is variadic and needs a null of pointer type at its end.
    const FcObjectSetPtr objects(FcObjectSetBuild(FC_FAMILY, FC_FILE, FC_WEIGHT, FC_SLANT, FC_WIDTH, FC_FONTFORMAT,
                                                  static_cast<char*>(nullptr)));
    const FcFontSetPtr fonts(pattern && objects ? FcFontList(config.get(), pattern.get(), objects.get()) : nullptr);

    // Per family the best face of each style: weights nearest to regular (80) and bold
    // (200), normal width first.
    std::map<std::string, std::array<Candidate, 4>> families;
    for (int i = 0; fonts && i < fonts->nfont; ++i) {
        FcPattern* font = fonts->fonts[i];
        FcChar8* family = nullptr;
        FcChar8* file = nullptr;
        FcChar8* format = nullptr;
        if (FcPatternGetString(font, FC_FAMILY, 0, &family) != FcResultMatch ||
            FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch) {
            continue;
        }
        if (FcPatternGetString(font, FC_FONTFORMAT, 0, &format) != FcResultMatch ||
            std::string(reinterpret_cast<char*>(format)) != "TrueType") {
            continue;
        }
        // The strings from fontconfig belong to the font set and are freed with it, hence the
        // copies.
        const std::string name = reinterpret_cast<char*>(family);
        const std::string path = reinterpret_cast<char*>(file);
        if (!EndsWithTtf(path) || name.empty() || Unwritable(name) || Unwritable(path)) continue;
        // These defaults stand when a property is missing or is not a plain number, since the
        // getters then leave the variable alone.
        int weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN, width = FC_WIDTH_NORMAL;
        FcPatternGetInteger(font, FC_WEIGHT, 0, &weight);
        FcPatternGetInteger(font, FC_SLANT, 0, &slant);
        FcPatternGetInteger(font, FC_WIDTH, 0, &width);
        const bool isBold = weight >= FC_WEIGHT_DEMIBOLD;
        const bool isItalic = slant != FC_SLANT_ROMAN;
        // Slots are 0 regular, 1 bold, 2 italic, 3 bold italic; the copy into FontEntry below
        // relies on this order.
        const int slot = (isBold ? 1 : 0) + (isItalic ? 2 : 0);
        // Width counts four times as much as weight: weight 100 at normal width scores 20, while
        // weight 80 at width 75 scores 0 + 25 * 4 = 100 and loses.
        const int score = std::abs(weight - (isBold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR)) +
                          std::abs(width - FC_WIDTH_NORMAL) * 4;
        // This creates the family's record, so it must come after the filters: every family then
        // holds at least one file.
        Candidate& best = families[name][slot];
        // Equal scores go to the smaller path, so the choice does not depend on the order
        // fontconfig lists the files in.
        if (score < best.score || (score == best.score && path < best.file)) best = {path, score};
    }

    for (auto& [name, faces] : families) {
        FontEntry e;
        e.name = name;
        e.regular = faces[0].file;
        e.bold = faces[1].file;
        e.italic = faces[2].file;
        e.boldItalic = faces[3].file;
        // A family without an upright face still needs a file for plain requests.
        if (e.regular.empty()) e.regular = !e.bold.empty() ? e.bold : !e.italic.empty() ? e.italic : e.boldItalic;
        result.push_back(std::move(e));
    }
    return result;
}

void FontCatalog::Load() { LoadList(DefaultResourceFolder()); }

std::string FontCatalog::DefaultResourceFolder() {
    wxFileName exe(wxStandardPaths::Get().GetExecutablePath());
    return (exe.GetPath() + wxFILE_SEP_PATH + "Resource").utf8_string();
}

bool FontCatalog::LoadList(const std::string& resourceFolder) {
    const std::string path = resourceFolder + "/FontList.txt";
    // A file that exists, even an empty one, is never replaced by a scan; if reading it fails, the
    // catalogue ends up empty but the user's file stays untouched.
    if (FileSize(path) >= 0) {
        if (ReadFile(path)) return true;
        std::fprintf(stderr, "Font list cannot be read: %s\n", path.c_str());
        return false;
    }
    std::vector<FontEntry> fonts = ScanTrueTypeFonts();
    // Nothing is written in this case, so the next load scans again.
    if (fonts.empty()) {
        Clear();
        return false;
    }
    std::string text;
    for (const FontEntry& e : fonts) text += FormatLine(e) + "\n";
    std::string error;
    if (!WriteFileFromString(path, text, &error)) {
        std::fprintf(stderr, "Font list cannot be written: %s %s\n", path.c_str(), error.c_str());
    }
    // The move comes last because the text above is built from these entries.
    SetEntries(std::move(fonts));
    return true;
}
