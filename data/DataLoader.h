#pragma once
// The loader settings: how snapshot files are read (format, column grammar, interpolation,
// particle-number modes, the modifier applied after reading, the file-sequence numbering,
// the post-process script, bit reduction) and the connection lists of the PDC and HDF5
// formats. One object for the whole program, made at start-up.
//
// The readers never read the edited items for the layout of a file: a load works from the
// working copy taken when it starts (CopyToWorkingSettings), so editing the dialog while
// files are read changes nothing of that load. The copy is only replaced once the readers
// of the previous data have finished.
//
// The windows (loader dialog, script editor) and the application's load step are reached
// through hooks the GUI installs at start-up; without them those steps do nothing.
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <mutex>
#include <string>
#include <vector>

#include "core/ConfItem.h"
#include "core/ConfItemArray.h"
#include "core/ConfItemGroup.h"
#include "core/LuaBase.h"
#include "data/BitReduction.h"
#include "data/GrammerBase.h"
#include "data/ThreadAdjust.h"

class DataLoader_cls;
class HDF5Reader_cls;
class PDCReader_cls;
class SnapData_cls;
struct luaL_Reg;

// The settings a load works from, copied from the loader when the load starts. Never
// registered in a group, never written.
struct LoaderWorkingSettings {
    std::int32_t DataType = 0;
    std::uint32_t InterpolateType = 1;
    std::uint32_t ExternalFile = 0;
    std::uint32_t VariableNumber = 0;
    std::uint32_t PNumLimit = 0;
    std::uint32_t SearchLimit = 0;
    std::uint32_t ReadAsSequence = 1;
    ConfItemINTARRAY_cls BodyCodes;
    ConfItemINTARRAY_cls HeadCodes;
    ConfItemINTARRAY_cls HDF5BodyCodes;
    ConfItemINTARRAY_cls PDCBodyCodes;
    ConfItemUINT_cls HeadPrecision;
    ConfItemUINT_cls BodyPrecision;
    ConfItemUINT_cls Direction;
};

// The file layout of the working copy's grammar, for the simple binary and ASCII readers.
GrammarLayout GrammarLayoutOf(const LoaderWorkingSettings& working);

// Serialises post-process runs: there is one loader Lua state.
extern std::mutex PostProcessMutex;
// Raised by the data-script functions when a script writes an array the target lacks;
// each raised flag gives one log line per run.
struct ScriptMissingArrays {
    std::uint8_t id = 0;
    std::uint8_t radius = 0;
    std::uint8_t value1 = 0;
    std::uint8_t color = 0;
};
// One run of the post-process script: the snapshot it reads and writes and the arrays it
// tried to write that the snapshot lacks. The data-script functions reach it through
// their Lua state, so it lives on the reader thread that runs the script.
struct DataScriptRun {
    SnapData_cls* target = nullptr;
    ScriptMissingArrays missing;
};
// The run the data script in the state belongs to; null outside one.
DataScriptRun* DataScriptRunOf(lua_State* L);

// What the script editor is opened with.
struct ScriptEditRequest {
    std::string title;       // untranslated; the editor translates it
    std::string text;
    std::string helpText;
    int mode = 1;            // 1: Lua
    unsigned snippetMask = 0;
};

// The loader's dialog as the model and the application see it; the dialog (dataio/gui)
// implements it and sets itself as the loader's `Dialog` while it exists.
class DataLoaderDialog {
public:
    virtual ~DataLoaderDialog() = default;

    // After settings or a project were read: every form, panel, button and both lists.
    virtual void RefreshFromSettings() = 0;
};

// How the loader reaches the windows and the rest of the application.
struct DataLoaderHooks {
    // Returns once no reader or interpolator of the current data runs.
    std::function<void()> waitForReaders;
    // Closes the current data and opens the sequence whose first file is the path.
    std::function<void(const std::string& path)> loadParticleData;
    // The normalised time of a frame (sub-frame 0, sample 0).
    std::function<double(int frame)> normalizedTimeOfFrame;
    // Appends the data-script functions the script text names.
    std::function<void(std::vector<luaL_Reg>& functions, const std::string& text)> addDataFunctions;
    // Creates the loader dialog (with the main frame as parent).
    std::function<DataLoaderDialog*(DataLoader_cls& loader)> createDialog;
    // The item codes of the dialog's head and body lists in row order.
    std::function<void(DataLoaderDialog* dialog, std::vector<int>& head, std::vector<int>& body)> dialogCodes;
    // Opens the modal script editor; true on OK with the edited text in `edited`.
    std::function<bool(DataLoaderDialog* parent, const ScriptEditRequest& request, std::string& edited)> editScript;
};

class DataLoader_cls : public GrammerBase_cls, public LuaBase_cls {
public:
    DataLoader_cls();
    ~DataLoader_cls();

    // The five loader blocks in file order: "DataLoader", "GrammerPDC", "GrammerHDF5", then
    // the readers' "ReadPDC" and "ReadHDF5" (when the readers are connected).
    void WriteLoaderGroups(std::string& text) const;
    // Offers a line to the five blocks; a block the line opens consumes its lines. True when
    // one of them took it. Items a block does not mention keep their values.
    bool ReadLoaderGroups(std::istream& in, const std::string& line);
    // Reads a grammar file: any of the five blocks, in any order. The whole file is checked
    // first (CheckGrammarText): False, with nothing changed and `error` naming the path and
    // the line, when it cannot be read, holds none of the five blocks, a block without its
    // end line or a grammar value out of range.
    bool ReadGrammarFile(const std::string& path, std::string* error = nullptr);
    // Writes the five blocks as the file's whole text; a failed write keeps the old file.
    bool WriteGrammarFile(const std::string& path, std::string* error = nullptr) const;

    // The application's two format readers, whose blocks travel with the loader's.
    void ConnectReaders(PDCReader_cls* pdc, HDF5Reader_cls* hdf5) {
        pdcReader = pdc;
        hdf5Reader = hdf5;
    }

    // True when translate is 0 0 0, every scale factor 1, the value1 factor 1 and the
    // logarithm off (jitter does not count). The dialog's open button says "Open Data and
    // Modify" otherwise.
    bool IsIdentityModifier() const;

    // Waits for the readers of the current data, then fills `Working` from the items.
    void CopyToWorkingSettings();
    // Starts loading the file or sequence whose first file is `path` ("EmptyFile" for a
    // script-only run): working copy, the application's load step, "LastOpenedFile=".
    void StartLoadFromPath(const std::string& path);
    // Creates the dialog on first use and takes the head and body codes from its lists.
    void EnsureLoaderDialog();

    // The values a reader adjusts with, taken from the current items: for snapshots, and
    // for the external position file (positions only: translate, x/y/z scale, jitter).
    LoaderAdjustSettings AdjustSettings() const;
    LoaderAdjustSettings ExternalAdjustSettings() const;
    BitReductionSettings BitReduction() const;

    // The script editors. The help texts list the predefined variables; `timeVariables` is
    // the application's shared "nt = ...", "time = ...", "frame = ..." text.
    static std::string PostProcessHelpText(const std::string& timeVariables);
    static std::string SnapModifierHelpText(const std::string& timeVariables);
    // Opens the editor on "LoaderPostProcessString=" and stores the result on OK.
    void EditPostProcessScript(const std::string& timeVariables);
    // Opens the editor on the snapshot modifier's expression item; on OK the change is one
    // undo step (recorded even when the text did not change).
    void EditSnapModifierScript(ConfItemSTR_cls& expression, const std::string& timeVariables);
    // The editors' OK steps: trailing white space removed.
    void ApplyPostProcessEdit(const std::string& edited);
    static void ApplySnapModifierEdit(ConfItemSTR_cls& expression, const std::string& edited);
    // The post-process text as a reader sees it.
    std::string PostProcessText() const;

    // Runs the post-process script on a snapshot just read (reader threads; one run at a
    // time). Nothing when "LoaderPostProcessMode=" is 0.
    void CompilePostProcessScript(SnapData_cls* snapshot);
    // The call step of a compiled script on the run's target, then the missing-array log
    // lines.
    void RunPostProcessScript(DataScriptRun& run);

    DataLoaderDialog* Dialog = nullptr;  // owned by the window tree
    PDCReader_cls* pdcReader = nullptr;
    HDF5Reader_cls* hdf5Reader = nullptr;
    DataLoaderHooks hooks;

    ConfItemPATH_cls LastOpenedFile;
    ConfItemUINT_cls InterpolateType;
    ConfItemUINT_cls ExternalFile;
    ConfItemUINT_cls VariableNumber;
    ConfItemUINT_cls ReadAsSequence;
    ConfItemUINT_cls SearchLimit;
    ConfItemUINT_cls PNumLimit;
    ConfItemFLOATARRAY_cls LoaderTranslate;
    ConfItemFLOATARRAY_cls LoaderScale;
    ConfItemFLOAT_cls LoaderScaleValue1;
    ConfItemFLOAT_cls LoaderJitter;
    ConfItemUINT_cls LoaderLogarithm;
    ConfItemINT_cls LoaderSequenceInit;
    ConfItemINT_cls LoaderSequenceMax;
    ConfItemINT_cls LoaderSequenceInterval;
    ConfItemINT_cls LoaderSequenceType;
    ConfItemSTR_cls LoaderSequenceScript;
    ConfItemUINT_cls LoaderPostProcessMode;
    ConfItemSTR_cls LoaderPostProcessString;
    ConfItemUINT_cls LoaderBitReduction;
    ConfItemINT_cls LoaderBitReductionXYZ;
    ConfItemINT_cls LoaderBitReductionR;
    ConfItemINT_cls LoaderBitReductionValue1;
    ConfItemINT_cls LoaderBitReductionVXVYVZ;

    // "GrammerPDC": the PDC connection codes.
    ConfItemGroup PDCGroup;
    ConfItemINTARRAY_cls PDCGrammerBody;
    // "GrammerHDF5": the HDF5 connection codes.
    ConfItemGroup HDF5Group;
    ConfItemINTARRAY_cls HDF5GrammerHead;
    ConfItemINTARRAY_cls HDF5GrammerBody;

    LoaderWorkingSettings Working;

private:
    // Guards the post-process text, which reader threads copy while the GUI thread may
    // store an edit or read a grammar file.
    mutable std::mutex scriptTextMutex_;
};
