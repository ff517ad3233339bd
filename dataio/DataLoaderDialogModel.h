#pragma once
// The decisions of the "Data Loader" dialog, without the dialog: the open button's
// caption, which panels a data type shows, the checks before a file is chosen, where the
// file dialog starts, how the first file of a pattern is found, and the edits of the
// "Default", "Clear", "Details" and sequence "Editor" buttons.
//
// What can go wrong with the input: the settings come from files users edit (any data
// type, mode or code), and a chosen path may be a pattern, a folder, missing or unreadable.
// Patterns are expanded by the program's own pattern formatter, never by printf.
#include <cstdint>
#include <string>
#include <vector>

class DataLoader_cls;

// The dialog's buttons and notebook.
enum DataLoaderDialogId : int {
    ID_LOADER_OPEN = 6500,
    ID_LOADER_CHECK_HDF5 = 6501,
    ID_LOADER_CHECK_PDC = 6502,
    ID_LOADER_POSITION_FILE = 6503,
    ID_LOADER_DEFAULT = 6508,
    ID_LOADER_GRAMMAR_LOAD = 6509,
    ID_LOADER_GRAMMAR_SAVE = 6510,
    ID_LOADER_BOUNDARY_SIZE = 6511,
    ID_LOADER_POST_PROCESS_EDITOR = 6512,
    ID_LOADER_SNAP_MODIFIER = 6513,
    ID_LOADER_SCRIPT_ONLY = 6514,
    ID_LOADER_CLEAR_MODIFIER = 6515,
    ID_LOADER_BIT_REDUCTION_DETAILS = 6516,
    ID_LOADER_SEQUENCE_EDITOR = 6517,
    ID_LOADER_NOTEBOOK = 9011,
};

enum LoaderPostProcessMode : std::uint32_t {
    LOADER_NO_POST_PROCESS = 0,
    LOADER_SCRIPT_AFTER_LOADING = 1,
    LOADER_SCRIPT_ONLY = 2,
};

// The open button for a post-process mode and whether the modifier is the identity.
struct OpenButtonState {
    bool known = false;        // a mode outside 0..2 leaves the button as it is
    std::string caption;       // untranslated
    bool enabled = true;
    bool postProcessEditor = false;  // the post-process "Editor" button
    bool scriptOnlyButton = false;   // the "Execute Script Only" button
};
OpenButtonState OpenButtonStateOf(std::uint32_t postProcessMode, bool identityModifier);

// Which of the dialog's format widgets a data type shows.
struct FormatPanelState {
    bool known = false;          // a data type outside 0..4 leaves the groups as they are
    bool grammar = false;        // the two grammar lists, their labels, "Grammer Load/Save"
    bool hdf5 = false;           // the HDF5 panel and "Check HDF5 File"
    bool pdc = false;            // the PDC panel and "Check PDC File"
    bool externalPositionButton = false;
    bool dataLengthEnabled = false;  // both "Data Length" choices
};
FormatPanelState FormatPanelStateOf(std::int32_t dataType, std::uint32_t externalFile, bool hasHDF5Panel);

// The program without the HDF5 reader keeps no HDF5 data type: 2 and 3 become 0.
std::int32_t DataTypeForProgram(std::int32_t dataType, bool hasHDF5Reader);

// Whether the body grammar names positions: "x y z" or one of "x", "y", "z".
bool HasPositionItems(const std::vector<int>& bodyCodes);

// The "Grammer Error" message that stops an open, untranslated; "" when the grammar may be
// opened. Simple binary and ASCII need positions unless an external position file gives
// them; an external position file and positions in the grammar exclude each other.
std::string OpenGrammarError(std::int32_t dataType, std::uint32_t externalFile, const std::vector<int>& bodyCodes);

// The file dialog's wildcard for a data type.
std::string OpenWildcard(std::int32_t dataType);

// Where the file dialog starts: the file opened last, or the folder "./" before any.
struct FileDialogStart {
    bool usePath = false;  // true: `path`; false: folder "./" and an empty name
    std::string path;
};
FileDialogStart OpenDialogStart(const std::string& lastOpenedFile);

// Where the grammar file dialogs start: from the grammar file used last, else the project
// file; nothing when both are empty. A path whose extension is not exactly "grm" gives its
// folder and the name ".grm".
struct GrammarDialogStart {
    bool use = false;
    std::string folder;
    std::string name;
};
GrammarDialogStart GrammarDialogStartOf(const std::string& lastGrammarFile, const std::string& lastProjectFile);

// When no file of the name exists and the name holds a '%', the name becomes the pattern
// expanded with `firstNumber` (only "%[0][width]d" and "%%" are understood; any other '%'
// stays as written). True when a file of the resulting name exists.
bool ResolveFirstFilePath(std::string& path, long long firstNumber);

// Why the file cannot be read (it is missing, a folder, or not readable), untranslated and
// naming it; "" for a readable file.
std::string UnreadableFileMessage(const std::string& path);

// "Default" after the grammar question: limits, sequence numbering, post-process mode and
// modifier back to their defaults (direct, no undo).
void ResetLoaderDialogDefaults(DataLoader_cls& loader);
// "Clear": the modifier back to identity (direct, no undo).
void ClearLoaderModifier(DataLoader_cls& loader);

// "Details": XYZ, VXVYVZ, Radius, Value1 in the dialog's order.
struct BitReductionDetails {
    std::int32_t xyz = 0;
    std::int32_t vxvyvz = 0;
    std::int32_t radius = 0;
    std::int32_t value1 = 0;
};
BitReductionDetails BitReductionDetailsOf(const DataLoader_cls& loader);
// One undo block of four value steps, recorded even when a value did not change.
void ApplyBitReductionDetails(DataLoader_cls& loader, const BitReductionDetails& entered);

// The sequence script editor's help text and its OK step (one undo step; trailing white
// space removed).
// The two headings come translated.
std::string SequenceScriptHelpText(const std::string& variablesHeading, const std::string& returnHeading);
void ApplySequenceScriptEdit(DataLoader_cls& loader, const std::string& edited);
