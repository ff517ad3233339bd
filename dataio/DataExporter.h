#pragma once
// The data exporter: while an export run plays the time line, every newly shown snapshot is
// written to the next file of a numbered series, as simple binary or simple text (plain, or
// gzip when the name's extension is exactly "gz"), laid out by the exporter's own column
// grammar (prefix "DataExport"). Its settings are bare lines of both settings files; the
// file-name pattern lives only in memory.
//
// What can go wrong: a file that cannot be written (missing or full folder, a folder in the
// way), a snapshot too large for memory or for the 32-bit "Number" of a binary header, a
// snapshot without data. Each gives one log line naming the file; the file number does not
// advance, and the write goes through a temporary file, so a file that was there before is
// never replaced by a part of one.
//
// GUI-only: the "Data Exporter" dialog (dataio/gui/DataExporterGUI) is reached through
// `Dialog`, as a DataExporterDialog; this class never calls it.
#include <cstdint>
#include <string>

#include "core/ConfItem.h"
#include "core/FileSequence.h"
#include "core/TextPieces.h"
#include "data/GrammerBase.h"

class DataLoader_cls;
class Preference_cls;
class SnapData_cls;

// What the application asks of the exporter's dialog; the dialog (dataio/gui) implements it
// and sets itself as the exporter's `Dialog` while it exists.
class DataExporterDialog {
public:
    virtual ~DataExporterDialog() = default;

    // After settings or a project were read: the forms and both lists.
    virtual void RefreshFromSettings() = 0;
    // The rows of the head and body lists into the exporter's grammar.
    virtual void CopyListsToGrammar() = 0;
    // The export button idle ("Export Data"), or running ("Abort Export") once a run has
    // really started.
    virtual void ResetExportButton() = 0;
    virtual void ShowExportRunning() = 0;
};

// Which particles of a snapshot a file holds: every step-th by index, or those whose
// identifier (the 64-bit one when the snapshot holds it, else the 32-bit one) is a
// multiple of the step. A step below 1 counts as 1.
struct ExportSelection {
    std::int64_t Step = 1;
    bool ById = false;

    // Selection by identifier only where the snapshot has identifiers.
    static ExportSelection Of(const SnapData_cls& snapshot, std::int64_t step, bool byId);
    bool Selected(const SnapData_cls& snapshot, std::int64_t index) const;
    // Particles selected among the snapshot's Count.
    std::int64_t Count(const SnapData_cls& snapshot) const;
};

// A binary file image: the bytes, or empty with the reason it could not be made.
struct ExportImage {
    std::string Bytes;
    std::string Error;  // "" when Bytes is the file
};

class DataExporter_cls : public GrammerBase_cls {
public:
    explicit DataExporter_cls(DataLoader_cls* loader);

    // Writes the file of one snapshot unless the slot is the one written last (a snapshot
    // is written once however many paints show it). The name is the pattern's file of
    // number "DataExportInitNum=" + FilesWritten; FilesWritten advances only when the
    // whole file was written.
    void ExportFrame(const SnapData_cls* snapshot, int step, int slotIndex);
    // Writes `path` from the snapshot by the grammar and preferences; false, with a log
    // line naming the path, when nothing (or not all of it) could be written.
    bool WriteExportFile(const std::string& path, const SnapData_cls* snapshot, int step) const;

    // Reads the grammar part of a grammar file (the loader's keys count as the
    // exporter's). False, with `error` naming the path and line and nothing changed, when
    // the file cannot be read, holds none of the exporter's keys or a value out of range.
    // A data type read as another value than 0 or 1 becomes 1 (see TextTypeAsAscii).
    bool ReadGrammarFile(const std::string& path, std::string* error = nullptr);
    // Every data type but 0 writes text: one read as another value than 1 becomes 1, the
    // "Simple Ascii" the dialog shows for text, and writes as before. The line saying so,
    // or "" when the type was 0 or 1.
    std::string TextTypeAsAscii();

    // The binary layout. Item codes 9 to 15 (colours, index, rates) take no bytes here.
    static int ExportItemBytes(std::int64_t code, GrammarPrecision precision);
    std::int64_t ExportHeadSize() const;
    std::int64_t ExportRecordSize() const;
    // Selection by identifier of binary and text output: "PREF_DOWNSIZE_TYPE=" 1, a step
    // other than 1 and identifiers of the kind each output selects by.
    bool BinaryById(const SnapData_cls& snapshot, int step) const;
    bool TextById(const SnapData_cls& snapshot, int step) const;
    // The whole binary file; empty with an error for a snapshot without data, one too
    // large for memory or with more records than a header's "Number" holds.
    ExportImage BuildBinaryImage(const SnapData_cls& snapshot, int step) const;
    // The whole text file (header and body); plain and gzip files carry these bytes.
    std::string BuildText(const SnapData_cls* snapshot, int step) const;
    // The same text in the pieces the workers made it in, not joined.
    TextPieces BuildTextPieces(const SnapData_cls* snapshot, int step) const;
    // The gzip level of compressed files: 1 when "PREF_GZ_QUALITY=" is 1, else 9.
    int GzipLevel() const;

    DataExporterDialog* Dialog = nullptr;  // owned by the window tree; cleared by it
    DataLoader_cls* loader = nullptr;        // not owned
    const Preference_cls* preferences = nullptr;  // not owned; null: the defaults
    FileSequence_cls Pattern;
    ConfItemPATH_cls DataExportLastSavedFile;
    ConfItemINT_cls DataExportInitNum;

    // Run state: the main frame's run command resets the first two, the dialog sets and
    // clears the third.
    int FilesWritten = 0;
    int LastExportedSlot = -1;
    bool Exporting = false;
};
