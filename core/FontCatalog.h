#pragma once
// The font catalogue: which TrueType file holds a font's display name in each style, for
// the text objects of POV-Ray scenes. It is kept in "Resource/FontList.txt" next to the
// executable, one font per line: display name, then the regular, bold, italic and
// bold-italic files, separated by commas. When that file is missing it is made from the
// TrueType fonts fontconfig knows, so users can edit it afterwards. Set once at start-up,
// read-only afterwards.
#include <string>
#include <vector>

struct FontEntry {
    std::string name;
    std::string regular;
    std::string bold;
    std::string italic;
    std::string boldItalic;
};

class FontCatalog {
public:
    // Start-up (SetupFontsAtStartUp, after the screen fonts): loads the catalogue from the
    // resource folder next to the executable.
    static void Load();

    // Replaces the catalogue with "FontList.txt" of the folder; when the file is missing,
    // with the fonts fontconfig lists, which are then written there (a failed write is
    // reported on standard error and the list is used all the same). False when neither
    // gave a catalogue (it is then empty).
    static bool LoadList(const std::string& resourceFolder);
    // "Resource" next to the executable.
    static std::string DefaultResourceFolder();

    // Replaces the catalogue with the lines of a file; false (catalogue empty) when it
    // cannot be read.
    static bool ReadFile(const std::string& path);
    // Replaces the catalogue with the lines of a text; every line is an entry, empty ones
    // included, and a last line without "\n" counts.
    static void SetText(const std::string& text);
    static void SetEntries(std::vector<FontEntry> entries);
    static void Clear();
    static const std::vector<FontEntry>& Entries();

    // One line: each of the first four fields is the trimmed text before the next comma;
    // when the commas run out the later fields repeat the last text. The fifth field is
    // the trimmed rest.
    static FontEntry ParseLine(const std::string& line);
    static std::string FormatLine(const FontEntry& entry);

    // The file for a display name (case-sensitive) and style, falling back from
    // bold-italic to bold to regular, from italic to regular; the first entry's regular
    // file when no entry gives one; "" for an empty catalogue.
    static std::string Lookup(const std::string& name, bool bold, bool italic);

    // TrueType (.ttf) fonts fontconfig knows, one entry per family, sorted by name; the
    // style fields are empty where the family has no such face. Empty when fontconfig
    // cannot load its configuration.
    static std::vector<FontEntry> ScanTrueTypeFonts();
};
