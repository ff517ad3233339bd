/*
 * Turns the loader's settings and a chosen path into plain answers a dialog can act on, and
 * carries its edits back into the loader. The deciding functions keep no state between calls: they
 * take values and return small structs or strings, where an empty string means no objection. Path
 * checks ask the file system anew at each call. Edits take two routes: resets assign the loader's
 * fields directly, while bit reduction and the sequence script go through the undo stack by way of
 * PushValueStep.
 */
#include "dataio/DataLoaderDialogModel.h"

#include <algorithm>
#include <memory>
#include <system_error>

#include <sys/stat.h>
#include <unistd.h>

#include "core/CommandItem.h"
#include "core/CommandSetValue.h"
#include "core/FileUtil.h"
#include "core/NumberPattern.h"
#include "core/TextUtil.h"
#include "data/DataLoader.h"
#include "data/GrammerBase.h"

namespace {

// A value step pair on one variable, pushed and done.
template <typename T>
void PushValueStep(T* target, T value) {
    // The undo step must be built before RedoCommand runs, while the target still holds the old
    // value. Both arguments deduce T, so the new value must have exactly the field's type.
    auto undoStep = std::make_unique<CommandSetValue_cls>(target, *target, 0);
    auto doStep = std::make_unique<CommandSetValue_cls>(target, value, 0);
    PushCommand(std::move(doStep), std::move(undoStep));
    RedoCommand();
}

// Follows symbolic links, so a link to a file counts; a folder or a failed stat gives false.
bool IsRegularFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

OpenButtonState OpenButtonStateOf(std::uint32_t postProcessMode, bool identityModifier) {
    OpenButtonState state;
    state.postProcessEditor = postProcessMode != LOADER_NO_POST_PROCESS;
    state.scriptOnlyButton = postProcessMode == LOADER_SCRIPT_ONLY;
    switch (postProcessMode) {
        case LOADER_NO_POST_PROCESS:
            state.caption = identityModifier ? "Open File Sequence" : "Open Data and Modify";
            break;
        case LOADER_SCRIPT_AFTER_LOADING:
            state.caption = identityModifier ? "Open Data with Post Process" : "Open Data with Post Process and Modify";
            break;
        case LOADER_SCRIPT_ONLY:
            state.caption = "Data open disabled: Script Only";
            state.enabled = false;
            break;
        // Returns with known still false, though postProcessEditor is already set: mode 7 gives
        // postProcessEditor true and an empty caption. Callers must look at known first.
        default:
            return state;
    }
    state.known = true;
    return state;
}

FormatPanelState FormatPanelStateOf(std::int32_t dataType, std::uint32_t externalFile, bool hasHDF5Panel) {
    FormatPanelState state;
    // Set before the switch, these two hold for an unknown data type as well. Only the value 1
    // turns the external position button on.
    state.externalPositionButton = externalFile == 1;
    state.dataLengthEnabled = dataType == DATA_FORMAT_SIMPLE_BINARY;
    switch (dataType) {
        case DATA_FORMAT_SIMPLE_BINARY:
        case DATA_FORMAT_SIMPLE_ASCII:
            state.grammar = true;
            break;
        case DATA_FORMAT_HDF5_SIMPLE:
        case DATA_FORMAT_HDF5_VESK:
            // Without the panel the type still counts as known, so every format group comes back
            // off instead of being left as it was.
            state.hdf5 = hasHDF5Panel;
            break;
        case DATA_FORMAT_MAYA_PDC:
            state.pdc = true;
            break;
        default:
            return state;
    }
    state.known = true;
    return state;
}

std::int32_t DataTypeForProgram(std::int32_t dataType, bool hasHDF5Reader) {
    const bool hdf5 = dataType == DATA_FORMAT_HDF5_SIMPLE || dataType == DATA_FORMAT_HDF5_VESK;
    return hdf5 && !hasHDF5Reader ? DATA_FORMAT_SIMPLE_BINARY : dataType;
}

bool HasPositionItems(const std::vector<int>& bodyCodes) {
    return std::any_of(bodyCodes.begin(), bodyCodes.end(), [](int code) {
        // The range test relies on the codes for x, y and z being consecutive.
        return code == GRAMMAR_ITEM_POSITION || (code >= GRAMMAR_ITEM_X && code <= GRAMMAR_ITEM_Z);
    });
}

std::string OpenGrammarError(std::int32_t dataType, std::uint32_t externalFile, const std::vector<int>& bodyCodes) {
    const bool positions = HasPositionItems(bodyCodes);
    const bool simple = dataType == DATA_FORMAT_SIMPLE_BINARY || dataType == DATA_FORMAT_SIMPLE_ASCII;
    // This check concerns the simple formats only, while the next one applies to every data type.
    // Simple ASCII without position codes is refused when externalFile is 0 and passes when it is
    // 1.
    if (simple && !positions && externalFile == 0) return "No data for position.";
    if (externalFile == 1 && positions) return "External position file is in use. But data for position defined.";
    return std::string();
}

std::string OpenWildcard(std::int32_t dataType) {
    if (dataType == DATA_FORMAT_HDF5_SIMPLE || dataType == DATA_FORMAT_HDF5_VESK) {
        return "HDF5(.h5, .hdf5)|*.h5;*.H5;*.hdf5;*.HDF5";
    }
    if (dataType == DATA_FORMAT_MAYA_PDC) return "Maya pdc(.pdc)|*.pdc;*.PDC";
    return "*";
}

FileDialogStart OpenDialogStart(const std::string& lastOpenedFile) {
    FileDialogStart start;
    // The word "NONE" stands for no file, just like an empty string.
    if (lastOpenedFile != "NONE" && !lastOpenedFile.empty()) {
        start.usePath = true;
        start.path = lastOpenedFile;
    }
    return start;
}

GrammarDialogStart GrammarDialogStartOf(const std::string& lastGrammarFile, const std::string& lastProjectFile) {
    GrammarDialogStart start;
    const std::string& path = lastGrammarFile.empty() ? lastProjectFile : lastGrammarFile;
    if (path.empty()) return start;
    start.use = true;
    start.folder = FolderOfPath(path);
    // Without a slash rfind gives npos, and adding 1 wraps to 0, so the whole path is the name.
    const std::string name = path.substr(path.rfind('/') + 1);
    start.name = FileExtension(path) == "grm" ? name : std::string(".grm");
    return start;
}

bool ResolveFirstFilePath(std::string& path, long long firstNumber) {
    // The literal name is tried first, so an existing file whose name really contains '%' is not
    // expanded.
    if (IsRegularFile(path)) return true;
    // The caller's path is changed even if the result is false. For example "snap_%03d.dat" with
    // number 7 becomes "snap_007.dat", which a later message can then name.
    if (path.find('%') != std::string::npos) path = numpattern::Expand(path, firstNumber);
    return IsRegularFile(path);
}

std::string UnreadableFileMessage(const std::string& path) {
    struct stat info {};
    // Existence is tested first because the later tests need a valid info, and access would fail
    // for a missing file too.
    if (::stat(path.c_str(), &info) != 0) return path + "\nThis file does not exist.";
    if (S_ISDIR(info.st_mode)) return path + "\nThis is a folder, not a file.";
    if (::access(path.c_str(), R_OK) != 0) return path + "\nThis file cannot be read.";
    return std::string();
}

void ResetLoaderDialogDefaults(DataLoader_cls& loader) {
    loader.SearchLimit.value = 0;
    loader.PNumLimit.value = 0;
    loader.LoaderSequenceInit.value = 0;
    loader.LoaderSequenceType.value = 0;
    loader.LoaderPostProcessMode.value = LOADER_NO_POST_PROCESS;
    loader.ReadAsSequence.value = 1;
    loader.LoaderSequenceInterval.value = 1;
    loader.LoaderSequenceMax.value = -1;
    // Shares the identity values with "Clear", so both buttons leave the same modifier.
    ClearLoaderModifier(loader);
}

void ClearLoaderModifier(DataLoader_cls& loader) {
    for (int k = 0; k < 3; ++k) loader.LoaderTranslate.values[k] = 0.0f;
    // Scale has four values against three for translation; factors are neutral at 1, offsets at 0.
    for (int k = 0; k < 4; ++k) loader.LoaderScale.values[k] = 1.0f;
    loader.LoaderJitter.value = 0.0f;
    loader.LoaderLogarithm.value = 0;
    loader.LoaderScaleValue1.value = 1.0f;
}

BitReductionDetails BitReductionDetailsOf(const DataLoader_cls& loader) {
    BitReductionDetails details;
    details.xyz = loader.LoaderBitReductionXYZ.value;
    details.vxvyvz = loader.LoaderBitReductionVXVYVZ.value;
    details.radius = loader.LoaderBitReductionR.value;
    details.value1 = loader.LoaderBitReductionValue1.value;
    return details;
}

void ApplyBitReductionDetails(DataLoader_cls& loader, const BitReductionDetails& entered) {
    // The block joins the four steps into a single undo, so it must be closed after the last one.
    OpenComBlock("");
    PushValueStep(&loader.LoaderBitReductionXYZ.value, entered.xyz);
    PushValueStep(&loader.LoaderBitReductionVXVYVZ.value, entered.vxvyvz);
    PushValueStep(&loader.LoaderBitReductionR.value, entered.radius);
    PushValueStep(&loader.LoaderBitReductionValue1.value, entered.value1);
    CloseComBlock("");
}

std::string SequenceScriptHelpText(const std::string& variablesHeading, const std::string& returnHeading) {
    return "-----" + variablesHeading + "\nindex = index\n-----" + returnHeading + "\nindex\n";
}

void ApplySequenceScriptEdit(DataLoader_cls& loader, const std::string& edited) {
    PushValueStep(&loader.LoaderSequenceScript.valueText, TrimRight(edited));
}
