/*
 * Holds the loader's settings, reads and writes them as text blocks, and runs the user's
 * post-process script on a snapshot. Settings live twice: the items that are edited, and the
 * Working copy that a load reads, refreshed by CopyToWorkingSettings once earlier readers are
 * done. The post-process text is not in that copy; scriptTextMutex_ guards it instead. A script
 * run takes the text under that lock, then holds PostProcessMutex while it compiles, calls and
 * closes the Lua state. Dialogs, the script editor and the start of a load are reached through
 * hooks, which may be empty.
 */
#include "data/DataLoader.h"

#include <sstream>
#include <utility>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "core/CommandItem.h"
#include "core/CommandPost.h"
#include "core/CommandSetValue.h"
#include "core/FileUtil.h"
#include "core/TextUtil.h"
#include "data/HDF5Reader.h"
#include "data/PDCReader.h"
#include "data/SnapData.h"
#include "data/SnapSlot.h"

// Lets one post-process script run at a time, in the whole program: the Lua state and the script
// context belong to the loader, not to the thread that calls.
std::mutex PostProcessMutex;

// The result points at a local of CompilePostProcessScript, so it must not be kept beyond the
// script call.
DataScriptRun* DataScriptRunOf(lua_State* L) { return static_cast<DataScriptRun*>(ScriptContextOf(L)); }

namespace {

// The precision and direction items: key, text and typed value.
void CopyUintItem(ConfItemUINT_cls& to, const ConfItemUINT_cls& from) {
    to.CopyFrom(from);
    to.value = from.value;
    to.valueText = from.ValueText();  // owners set the typed value alone
}

}  // namespace

// Each Add ties an item to its key in saved text and to its default. The keys are the file format:
// renaming one loses that setting from existing files.
DataLoader_cls::DataLoader_cls()
    : GrammerBase_cls("DataLoad"), PDCGroup("GrammerPDC", true),
      HDF5Group("GrammerHDF5", true) {
    Group.name = "DataLoader";
    Group.applyDefaults = true;
    Group.Add(LastOpenedFile, "LastOpenedFile=", "NONE");
    Group.Add(InterpolateType, "InterpolateType=", "1");
    Group.Add(ExternalFile, "ExternalFile=", "0");
    Group.Add(VariableNumber, "VariableNumber=", "0");
    Group.Add(ReadAsSequence, "ReadAsSequence=", "1");
    Group.Add(SearchLimit, "SearchLimit=", "0");
    Group.Add(PNumLimit, "PNumLimit=", "0");
    Group.Add(LoaderTranslate, "LoaderTranslate=", "0 0 0");
    Group.Add(LoaderScale, "LoaderScale=", "1 1 1 1");
    Group.Add(LoaderScaleValue1, "LoaderScaleValue1=", "1");
    Group.Add(LoaderJitter, "LoaderJitter=", "0");
    Group.Add(LoaderLogarithm, "LoaderLogarithm=", "0");
    Group.Add(LoaderSequenceInit, "LoaderSequenceInit=", "0");
    // -1 means no set maximum: the number of files found decides.
    Group.Add(LoaderSequenceMax, "LoaderSequenceMax=", "-1");
    Group.Add(LoaderSequenceInterval, "LoaderSequenceInterval=", "1");
    Group.Add(LoaderSequenceType, "LoaderSequenceType=", "0");
    // Used for sequence type 1 only, so with the default type 0 this text has no effect.
    Group.Add(LoaderSequenceScript, "LoaderSequenceScript=", "return index");
    Group.Add(LoaderPostProcessMode, "LoaderPostProcessMode=", "0");
    Group.Add(LoaderPostProcessString, "LoaderPostProcessString=", "return");
    // The switch for the four widths below; while it is 0 their defaults of 8 do nothing.
    Group.Add(LoaderBitReduction, "LoaderBitReduction=", "0");
    Group.Add(LoaderBitReductionXYZ, "LoaderBitReductionXYZ=", "8");
    Group.Add(LoaderBitReductionR, "LoaderBitReductionR=", "8");
    Group.Add(LoaderBitReductionValue1, "LoaderBitReductionValue1=", "8");
    Group.Add(LoaderBitReductionVXVYVZ, "LoaderBitReductionVXVYVZ=", "0");

    PDCGroup.Add(PDCGrammerBody, "PDCGrammerBody=", "");
    HDF5Group.Add(HDF5GrammerHead, "HDF5GrammerHead=", "");
    HDF5Group.Add(HDF5GrammerBody, "HDF5GrammerBody=", "");

    // A load before any settings were read works from the defaults.
    CopyToWorkingSettings();
}

DataLoader_cls::~DataLoader_cls() { CloseState(); }

void DataLoader_cls::WriteLoaderGroups(std::string& text) const {
    Group.WriteBlock(text);
    PDCGroup.WriteBlock(text);
    HDF5Group.WriteBlock(text);
    // The readers' own blocks are written only while the readers are connected; ReadLoaderGroups
    // has the same condition.
    if (pdcReader) pdcReader->Group.WriteBlock(text);
    if (hdf5Reader) hdf5Reader->Group.WriteBlock(text);
}

// Offers one line to each group in turn. The group that claims it reads the rest of its block from
// the stream, so the search has to stop there. False leaves the line to the caller's other
// sections.
bool DataLoader_cls::ReadLoaderGroups(std::istream& in, const std::string& line) {
    {
        // Only this group holds the post-process text that a script run may be copying on another
        // thread, so only its read is locked.
        std::lock_guard<std::mutex> lock(scriptTextMutex_);
        if (Group.ReadBlock(in, line)) return true;
    }
    if (PDCGroup.ReadBlock(in, line)) return true;
    if (HDF5Group.ReadBlock(in, line)) return true;
    if (pdcReader && pdcReader->Group.ReadBlock(in, line)) return true;
    if (hdf5Reader && hdf5Reader->Group.ReadBlock(in, line)) return true;
    return false;
}

bool DataLoader_cls::ReadGrammarFile(const std::string& path, std::string* error) {
    std::string text;
    if (!ReadTextFileLines(path, text)) {
        if (error) *error = path;
        return false;
    }
    // The whole text is checked before any of it is applied, so a refused file leaves the settings
    // as they were.
    const GrammarTextCheck check = CheckGrammarText(text, Prefix);
    // Keep this list in step with the groups ReadLoaderGroups tries, or a file holding only a new
    // group's block would be refused.
    std::vector<const ConfItemGroup*> groups = {&Group, &PDCGroup, &HDF5Group};
    if (pdcReader) groups.push_back(&pdcReader->Group);
    if (hdf5Reader) groups.push_back(&hdf5Reader->Group);
    bool holdsBlock = false;
    for (const std::string& name : check.Blocks) {
        for (const ConfItemGroup* group : groups) holdsBlock = holdsBlock || (!name.empty() && group->name == name);
    }
    if (!check.Problem.empty() || !holdsBlock) {
        // One message serves both refusals: a problem found in the text, and a readable text with
        // no block of these groups.
        if (error) *error = GrammarTextProblemMessage(path, check, "no data loader block");
        return false;
    }
    // Lines that no group claims are passed over. The Working copy is not refreshed here; that
    // happens when a load starts.
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) ReadLoaderGroups(in, line);
    return true;
}

bool DataLoader_cls::WriteGrammarFile(const std::string& path, std::string* error) const {
    std::string text;
    WriteLoaderGroups(text);
    return WriteFileFromString(path, text, error);
}

// The comparisons are exact: a scale of 1.0001 already counts as a modifier.
bool DataLoader_cls::IsIdentityModifier() const {
    for (int k = 0; k < 3; ++k) {
        if (LoaderTranslate.values[k] != 0.0f) return false;
    }
    for (int k = 0; k < 4; ++k) {
        if (LoaderScale.values[k] != 1.0f) return false;
    }
    return LoaderScaleValue1.value == 1.0f && LoaderLogarithm.value == 0;
}

void DataLoader_cls::CopyToWorkingSettings() {
    // A reader of the previous data reads the copy without a lock.
    if (hooks.waitForReaders) hooks.waitForReaders();
    Working.DataType = DataType.value;
    Working.InterpolateType = InterpolateType.value;
    Working.ExternalFile = ExternalFile.value;
    Working.VariableNumber = VariableNumber.value;
    Working.PNumLimit = PNumLimit.value;
    Working.SearchLimit = SearchLimit.value;
    Working.ReadAsSequence = ReadAsSequence.value;
    // The code lists are copied too, so editing the grammar after this leaves a running load's
    // layout alone.
    Working.BodyCodes.CopyFrom(BodyCodes);
    Working.HeadCodes.CopyFrom(HeadCodes);
    Working.HDF5BodyCodes.CopyFrom(HDF5GrammerBody);
    Working.PDCBodyCodes.CopyFrom(PDCGrammerBody);
    CopyUintItem(Working.HeadPrecision, HeadPrecision);
    CopyUintItem(Working.BodyPrecision, BodyPrecision);
    CopyUintItem(Working.Direction, Direction);
}

void DataLoader_cls::StartLoadFromPath(const std::string& path) {
    // Comes before the load, which takes its grammar and limits from the Working copy.
    CopyToWorkingSettings();
    if (hooks.loadParticleData) hooks.loadParticleData(path);
    // The hook returns no result, so the path is remembered whether or not the load succeeded.
    LastOpenedFile.valueText = path;
}

// The dialog is made on the first call and kept, while its codes are fetched on every call.
// Without a dialog or the dialogCodes hook the present codes stay.
void DataLoader_cls::EnsureLoaderDialog() {
    if (!Dialog && hooks.createDialog) Dialog = hooks.createDialog(*this);
    if (!Dialog || !hooks.dialogCodes) return;
    std::vector<int> head;
    std::vector<int> body;
    hooks.dialogCodes(Dialog, head, body);
    SetHeadCodes(std::move(head));
    SetBodyCodes(std::move(body));
}

LoaderAdjustSettings DataLoader_cls::AdjustSettings() const {
    LoaderAdjustSettings s;
    for (int k = 0; k < 3; ++k) {
        s.translate[k] = LoaderTranslate.values[k];
        // The flags let a reader skip a step that would change nothing: the defaults 0 0 0 and 1 1
        // 1 1 set neither of them.
        if (s.translate[k] != 0.0f) s.translateOn = true;
    }
    for (int k = 0; k < 4; ++k) {
        s.scale[k] = LoaderScale.values[k];
        if (s.scale[k] != 1.0f) s.scaleOn = true;
    }
    s.value1Factor = LoaderScaleValue1.value;
    // A factor of 0 means off, not "multiply by zero"; the default 1 counts as on.
    s.value1FactorOn = s.value1Factor != 0.0f;
    s.logarithmOn = LoaderLogarithm.value != 0;
    s.jitter = LoaderJitter.value;
    return s;
}

LoaderAdjustSettings DataLoader_cls::ExternalAdjustSettings() const {
    LoaderAdjustSettings s = AdjustSettings();
    // Only the first three scale factors count for external positions: 1 1 1 2 switches scaling on
    // in AdjustSettings but off here.
    s.scaleOn = s.scale[0] != 1.0f || s.scale[1] != 1.0f || s.scale[2] != 1.0f;
    s.value1FactorOn = false;
    s.logarithmOn = false;
    return s;
}

BitReductionSettings DataLoader_cls::BitReduction() const {
    BitReductionSettings s;
    s.enabled = LoaderBitReduction.value != 0;
    s.positions = LoaderBitReductionXYZ.value;
    s.velocities = LoaderBitReductionVXVYVZ.value;
    s.radius = LoaderBitReductionR.value;
    s.value1 = LoaderBitReductionValue1.value;
    return s;
}

std::string DataLoader_cls::PostProcessHelpText(const std::string& timeVariables) {
    return "-----Predefined Variables\nPNum = ParticleNumber\n" + timeVariables;
}

std::string DataLoader_cls::SnapModifierHelpText(const std::string& timeVariables) {
    return "-----Predefined Variables\nPNum = ParticleNumber\ni = index\n" + timeVariables;
}

void DataLoader_cls::EditPostProcessScript(const std::string& timeVariables) {
    if (!hooks.editScript) return;
    ScriptEditRequest request;
    request.title = "Expression Editor";
    // A copy of the text, so the lock is not held while the editor is open. A false return from
    // the editor drops the edit.
    request.text = PostProcessText();
    request.helpText = PostProcessHelpText(timeVariables);
    request.mode = 1;
    request.snippetMask = 0x1D;
    std::string edited;
    if (hooks.editScript(Dialog, request, edited)) ApplyPostProcessEdit(edited);
}

void DataLoader_cls::EditSnapModifierScript(ConfItemSTR_cls& expression, const std::string& timeVariables) {
    if (!hooks.editScript) return;
    ScriptEditRequest request;
    request.title = "Expression Editor";
    request.text = expression.valueText;
    request.helpText = SnapModifierHelpText(timeVariables);
    request.mode = 1;
    request.snippetMask = 0x2D;
    std::string edited;
    if (hooks.editScript(Dialog, request, edited)) ApplySnapModifierEdit(expression, edited);
}

// Changes the text directly, without an undo step. The lock keeps a script run from copying it
// halfway through.
void DataLoader_cls::ApplyPostProcessEdit(const std::string& edited) {
    std::lock_guard<std::mutex> lock(scriptTextMutex_);
    LoaderPostProcessString.valueText = TrimRight(edited);
}

void DataLoader_cls::ApplySnapModifierEdit(ConfItemSTR_cls& expression, const std::string& edited) {
    // The commands get the address of this text, so the item must live as long as the undo history
    // can reach them.
    std::string* target = &expression.valueText;
    const std::int32_t flags = static_cast<std::int32_t>(REFRESH_FRAME_REBUILD | REFRESH_REDRAW_VIEWS);
    auto undoStep = std::make_unique<CommandSetValue_cls>(target, *target, flags);
    auto doStep = std::make_unique<CommandSetValue_cls>(target, TrimRight(edited), flags);
    // The new text is set by running the command, not here, so the first run and a later redo also
    // ask for the same rebuild and redraw.
    PushCommand(std::move(doStep), std::move(undoStep));
    RedoCommand();
}

std::string DataLoader_cls::PostProcessText() const {
    std::lock_guard<std::mutex> lock(scriptTextMutex_);
    return LoaderPostProcessString.valueText;
}

void DataLoader_cls::CompilePostProcessScript(SnapData_cls* snapshot) {
    std::string body;
    {
        // Mode and text are taken together, and the lock is dropped before PostProcessMutex is
        // taken. An edit therefore never waits for a running script, and the two locks are never
        // nested here.
        std::lock_guard<std::mutex> lock(scriptTextMutex_);
        if (LoaderPostProcessMode.value == 0) return;
        body = LoaderPostProcessString.valueText;
    }
    std::lock_guard<std::mutex> lock(PostProcessMutex);
    DataScriptRun run;
    run.target = snapshot;
    // Set before compiling, so that the data functions can find their snapshot through
    // DataScriptRunOf.
    SetScriptContext(&run);

    std::vector<luaL_Reg> functions;
    if (hooks.addDataFunctions) hooks.addDataFunctions(functions, body);
    // Lua function lists end with a null pair; without it registration would run past the vector.
    functions.push_back({nullptr, nullptr});

    // These names are the script's parameters, in the order RunPostProcessScript pushes its
    // arguments; change both together.
    const int32_t status = CompileScript(body, "PNum, time, nt, frame", functions.data());
    if (status == 0) {
        RunPostProcessScript(run);
    } else if (status == 1 && State()) {
        LogLuaError(State(), "Data Script");
    } else {
        commandpost::PostLog("Data Script: no Lua state could be made");
    }
    // The state ends with this run, and the context is cleared while the mutex is still held,
    // because it points at a local that is about to go.
    CloseState();
    SetScriptContext(nullptr);
}

void DataLoader_cls::RunPostProcessScript(DataScriptRun& run) {
    run.missing = ScriptMissingArrays{};
    lua_State* L = State();
    if (!L) return;

    const SnapData_cls* target = run.target;
    // Without a slot the script sees frame 0 and time 0, and without a snapshot PNum is 0.
    const SnapSlot_cls* slot = target ? target->Slot : nullptr;
    const double particles = target && target->Count > 0 ? static_cast<double>(target->Count) : 0.0;
    const int frame = slot ? slot->Index : 0;
    const double time = slot ? slot->Time : 0.0;
    const double nt = hooks.normalizedTimeOfFrame ? hooks.normalizedTimeOfFrame(frame) : 0.0;

    // Room for the function and its four arguments.
    if (!lua_checkstack(L, 5)) return;
    lua_getglobal(L, "script");
    lua_pushnumber(L, particles);
    lua_pushnumber(L, time);
    lua_pushnumber(L, nt);
    lua_pushnumber(L, frame);
    // A protected call: a script error comes back as one message on the stack, which is logged and
    // popped, and loading goes on.
    if (lua_pcall(L, 4, 0, 0) != LUA_OK) {
        LogLuaError(L, "Data Script");
        lua_pop(L, 1);
    }

    // These are flags, not counts, so a script that sets a missing array for a million particles
    // gives one line. They are reported after a failed script too.
    if (run.missing.id) commandpost::PostLog("ID is not allocated, but lua script tried to set ID.");
    if (run.missing.radius) commandpost::PostLog("Radius is not allocated, but lua script tried to set Radius.");
    if (run.missing.value1) commandpost::PostLog("Value1 is not allocated, but lua script tried to set Value1.");
    if (run.missing.color) commandpost::PostLog("Color is not allocated, but lua script tried to set Color.");
}

// Built from the working copy rather than the edited items, so the layout matches the settings the
// load started with.
GrammarLayout GrammarLayoutOf(const LoaderWorkingSettings& working) {
    return GrammarLayoutOf(working.HeadCodes, working.BodyCodes, working.HeadPrecision.value,
                           working.BodyPrecision.value, working.Direction.value, working.PNumLimit);
}
