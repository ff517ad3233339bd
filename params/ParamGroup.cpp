/*
 * Holds a parameter group: one track per component, an optional Lua expression over their values,
 * child groups, and the rows that show them. GetValues evaluates the tracks and, when the
 * expression is switched on, passes the results through a script compiled from the current text.
 * If the script fails, the plain curve values are returned and the group's row shows the error
 * state. Searching, renaming, highlighting and folding walk the tree of child groups and skip null
 * entries. Rows are optional too, so each use of one is guarded.
 */
#include "params/ParamGroup.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

extern "C" {
#include <lua.h>
}

#include "core/CommandItem.h"
#include "core/CommandPost.h"
#include "core/LuaSandbox.h"
#include "core/TextUtil.h"
#include "params/ComParam.h"
#include "params/CurrentTime.h"
#include "params/KeyTiming.h"
#include "params/ParamGroupLinks.h"

namespace {

// The function-local static is built on first use, so a provider can be registered during static
// initialisation of another source file.
ExpressionFunctionProvider& Provider() {
    static ExpressionFunctionProvider provider;
    return provider;
}

ParamGroupReleaseHandler& ReleaseHandler() {
    static ParamGroupReleaseHandler handler;
    return handler;
}

std::string Join(const std::vector<std::string>& parts, const std::string& separator) {
    std::string text;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) text += separator;
        text += parts[i];
    }
    return text;
}

// Runs inside the protected call, so that even looking up "script" (which may allocate)
// cannot raise an error outside one.
int CallScript(lua_State* L) {
    // The arguments are already on the stack, so the function is inserted beneath them as lua_call
    // requires. All its results are then returned, and the outer lua_pcall trims or pads them to
    // the number it wants.
    const int arguments = lua_gettop(L);
    lua_getglobal(L, "script");
    lua_insert(L, 1);
    lua_call(L, arguments, LUA_MULTRET);
    return lua_gettop(L);
}

}  // namespace

// Hands back the replaced provider, so a caller can restore it later or call on to it.
ExpressionFunctionProvider SetExpressionFunctionProvider(ExpressionFunctionProvider provider) {
    ExpressionFunctionProvider previous = std::move(Provider());
    Provider() = std::move(provider);
    return previous;
}

const luaL_Reg* ExpressionFunctionsFor(const std::string& text) {
    return Provider() ? Provider()(text) : nullptr;
}

ParamGroupReleaseHandler SetParamGroupReleaseHandler(ParamGroupReleaseHandler handler) {
    ParamGroupReleaseHandler previous = std::move(ReleaseHandler());
    ReleaseHandler() = std::move(handler);
    return previous;
}

ParamGroup_cls::ParamGroup_cls(const std::string& groupName, int dimensionCount,
                               const std::vector<std::string>& components, std::uint64_t trackRefreshFlags,
                               bool timeDependDefault)
    : name(groupName), displayName(groupName) {
    // A negative dimension counts as 0, and there are never more tracks than names: a dimension of
    // 3 with two component names makes two tracks.
    const std::size_t count =
        std::min(static_cast<std::size_t>(std::max(dimensionCount, 0)), components.size());
    items.applyDefaults = true;
    items.Add(dimension, "dimension=", std::to_string(count));
    items.Add(link, "link=", "1");
    items.Add(expression, "expression=", "0");
    items.Add(shy, "shy=", "0");

    // Reserved once: the tracks' owner pointers and the rows' track pointers stay valid.
    tracks.reserve(count);
    std::vector<std::string> luaNames;
    for (std::size_t i = 0; i < count; ++i) {
        tracks.emplace_back(name + " " + components[i], components[i], trackRefreshFlags, timeDependDefault);
        tracks.back().owner = this;
        tracks.back().componentIndex = static_cast<int>(i);
        componentNames.push_back(components[i]);
        luaNames.push_back(LuaName(components[i]));
    }
    // No blank after a bare "return": the reader trims it, and a saved project reads back
    // as it was written.
    items.Add(strExpression, "strExpression=", luaNames.empty() ? "return" : "return " + Join(luaNames, ","));
    // A group without components acts as a container. The owner searches and highlighting below
    // descend into children only where this flag is set.
    saveChildren = count == 0 ? 1 : 0;
}

// The handler runs before any member is destroyed, so it can still read the group, but it must not
// keep the pointer afterwards.
ParamGroup_cls::~ParamGroup_cls() {
    if (ReleaseHandler()) ReleaseHandler()(this);
}

// Makes a component name usable as a Lua parameter: "Scale X" becomes "Scale_X", "2nd" becomes
// "_2nd" and an empty name becomes "_". The test goes byte by byte, so a multi-byte character
// turns into several underscores.
std::string ParamGroup_cls::LuaName(const std::string& component) {
    std::string id;
    for (const char c : component) {
        const bool word = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        id += word ? c : '_';
    }
    if (id.empty() || (id[0] >= '0' && id[0] <= '9')) id.insert(0, "_");
    return id;
}

// ---------------------------------------------------------------------------------------
// Evaluation

std::vector<double> ParamGroup_cls::EvaluateTracks(double time, double width, bool wrapToFraction) {
    // A time of exactly -1 reads each track's currentValue, which may hold an edit not yet keyed,
    // instead of evaluating the curve.
    std::vector<double> values;
    values.reserve(tracks.size());
    for (Parameter_cls& track : tracks)
        values.push_back(time == -1 ? track.currentValue : track.Evaluate(time, width, wrapToFraction));
    return values;
}

std::vector<double> ParamGroup_cls::GetValues(double time, double width, int index) {
    if (!expression.value) return EvaluateTracks(time, width, false);
    // Compiling is put off until a value is needed and repeated only when the text differs from
    // the one last compiled.
    if (strExpression.valueText != compiledExpression) CompileExpression();
    return ApplyExpression(EvaluateTracks(time, width, false), index);
}

std::vector<double> ParamGroup_cls::GetVelocities(double x) const {
    std::vector<double> slopes;
    slopes.reserve(tracks.size());
    for (const Parameter_cls& track : tracks) slopes.push_back(track.SlopeAt(x));
    return slopes;
}

double ParamGroup_cls::EvaluateRGBA(float out[4], double x, bool wrapToFraction) const {
    // Keeps the fractional part, also for negative times: 1.25 becomes 0.25 and -0.25 becomes
    // 0.75, while exactly 1 wraps to 0.
    if (wrapToFraction) x -= std::floor(x);
    // Reads the curves directly, without the expression. Missing components become 0, so a
    // three-track group returns an alpha of 0.
    for (std::size_t i = 0; i < 4; ++i)
        out[i] = i < tracks.size() ? static_cast<float>(tracks[i].ValueAt(x)) : 0.0f;
    return out[3];
}

// ---------------------------------------------------------------------------------------
// Expression

std::string ParamGroup_cls::ScriptArguments() const {
    std::vector<std::string> luaNames;
    for (const std::string& component : componentNames) luaNames.push_back(LuaName(component));
    std::string arguments = "t,nt,";
    if (!luaNames.empty()) arguments += Join(luaNames, ",") + ",";
    return arguments + " index";
}

void ParamGroup_cls::CompileExpression() {
    CloseState();
    // The text is recorded whether or not it compiles; compileFailed_ carries the outcome to
    // ApplyExpression.
    compiledExpression = strExpression.valueText;
    const luaL_Reg* functions = ExpressionFunctionsFor(compiledExpression);
    // A failure is reported at the first call, where the message is still on the stack.
    compileFailed_ = CompileScript(compiledExpression, ScriptArguments(), functions) != 0;
}

std::vector<double> ParamGroup_cls::ApplyExpression(const std::vector<double>& values, int index) {
    lua_State* L = State();
    // Without a Lua state there is nothing to run, so the curve values pass through unchanged.
    if (!L) return values;
    const std::string context = " (" + name + ")";
    // Shared exit for every failure: the message must be logged before CloseState destroys the
    // stack holding it. The row's icons are updated only when the error flag changes, not on each
    // failing evaluation.
    const auto fail = [&]() {
        LogLuaError(L, context);
        CloseState();
        if (!expressionError) {
            expressionError = 1;
            if (guiRow) guiRow->UpdateIcons();
        }
        return values;
    };
    // This check must come before lua_settop clears the stack, because the compile message is
    // still lying there.
    if (compileFailed_) {
        compileFailed_ = false;
        return fail();
    }

    const int count = static_cast<int>(values.size());
    lua_settop(L, 0);
    // Room for the function, t, nt, the values and index: three components need 7 slots, of which
    // 6 are arguments.
    if (!lua_checkstack(L, count + 4)) {
        lua_pushstring(L, "too many values for the expression");
        return fail();
    }
    lua_pushcfunction(L, CallScript);
    lua_pushnumber(L, CurrentTime);
    lua_pushnumber(L, CurrentNormalizedTime);
    for (const double value : values) lua_pushnumber(L, value);
    lua_pushnumber(L, index);
    luasandbox::BeginScript(L);
    // Asking for exactly count results makes Lua drop extra ones and fill missing ones with nil.
    if (lua_pcall(L, count + 3, count, 0) != LUA_OK) return fail();

    if (expressionError) {
        expressionError = 0;
        if (guiRow) guiRow->UpdateIcons();
    }
    std::vector<double> results(static_cast<std::size_t>(count), 0.0);
    for (int i = 0; i < count; ++i) {
        int isNumber = 0;
        const double value = lua_tonumberx(L, i + 1, &isNumber);
        // Nil and other non-numeric results become 0, so "return X" in a three-component group
        // yields X, 0, 0. A string that reads as a number is converted by Lua.
        results[static_cast<std::size_t>(i)] = isNumber ? value : 0.0;
    }
    lua_settop(L, 0);
    return results;
}

std::string ParamGroup_cls::ExpressionHelpText(std::string (*translate)(const char* text)) const {
    // Without a translator the English headings are used as they are.
    const auto tr = [translate](const char* text) { return translate ? translate(text) : std::string(text); };
    std::vector<std::string> luaNames;
    for (const std::string& component : componentNames) luaNames.push_back(LuaName(component));
    const std::string names = Join(luaNames, ",");
    std::string help = "-----" + tr("Predefined Variables") + "\n";
    help += "t = time, nt = normalized time\n";
    help += names + " = original values\n";
    if (!indexDescription.empty()) help += "index = " + indexDescription + "\n";
    help += "-----" + tr("Return Value") + "\n" + names;
    return help;
}

void ParamGroup_cls::SetEditedExpression(const std::string& text) {
    const std::string edited = TrimRight(text);
    const std::string old = strExpression.valueText;
    if (tracks.empty()) return;  // the step is carried by the first track
    // The first command carries the new text and the second the old one for undo. Nothing has
    // changed yet at this point; RedoCommand applies the edit.
    PushCommand(std::make_unique<ComParamSetExpression_cls>(tracks.front(), edited),
                std::make_unique<ComParamSetExpression_cls>(tracks.front(), old));
    RedoCommand();
}

// ---------------------------------------------------------------------------------------
// Look-ups

Parameter_cls* ParamGroup_cls::FindParameter(const std::string& fullName) {
    for (Parameter_cls& track : tracks) {
        if (track.name == fullName) return &track;
    }
    for (ParamGroup_cls* child : childGroups) {
        if (!child) continue;
        if (Parameter_cls* found = child->FindParameter(fullName)) return found;
    }
    return nullptr;
}

// Changes the display name and the full track names that FindParameter compares. The group's own
// `name` stays, so Lua error messages still show it.
void ParamGroup_cls::ReplaceName(const std::string& oldText, const std::string& newText) {
    displayName = ReplaceAll(displayName, oldText, newText);
    for (Parameter_cls& track : tracks) track.name = ReplaceAll(track.name, oldText, newText);
    for (ParamGroup_cls* child : childGroups) {
        if (child) child->ReplaceName(oldText, newText);
    }
}

void ParamGroup_cls::AddResortFlag() {
    for (Parameter_cls& track : tracks) track.refreshFlags |= REFRESH_DEPTH_SORT;
    for (ParamGroup_cls* child : childGroups) {
        if (child) child->AddResortFlag();
    }
}

namespace {

void RecolourRoot(ParamGroupObject* object) {
    ParamGroup_cls* root = object->RootGroup();
    if (root && root->guiRow) root->guiRow->UpdateColour();
}

}  // namespace

bool ParamGroup_cls::HighlightOwner(ParamGroupObject* object) {
    return HighlightOwnerWhere([object](ParamGroupObject& owner) { return &owner == object; });
}

bool ParamGroup_cls::HighlightOwnerById(std::int32_t id) {
    return HighlightOwnerWhere([id](ParamGroupObject& owner) { return owner.ObjectId() == id; });
}

// Brings the selection of every owner it reaches in line with the test: matches are selected, all
// others deselected. An id that matches none therefore clears the selection. The result tells
// whether any owner changed.
bool ParamGroup_cls::HighlightOwnerWhere(const std::function<bool(ParamGroupObject&)>& isTarget) {
    bool changed = false;
    if (saveChildren) {
        // The loop does not stop at a match, since the remaining children may hold owners that
        // still have to be deselected.
        for (ParamGroup_cls* child : childGroups) {
            if (child && child->HighlightOwnerWhere(isTarget)) changed = true;
        }
    }
    if (!owner) return changed;
    if (isTarget(*owner)) {
        // An owner already in the wanted state is left alone, which avoids needless recolouring
        // and keeps its pick mark.
        if (owner->IsSelected()) return changed;
        owner->SetSelected(true);
        RecolourRoot(owner);
        owner->ClearPickMark();
    } else {
        if (!owner->IsSelected()) return changed;
        owner->SetSelected(false);
        RecolourRoot(owner);
    }
    if (guiRow) guiRow->UpdateColour();
    return true;
}

ParamGroupObject* ParamGroup_cls::FindOwnerById(std::int32_t id) const {
    if (owner && owner->ObjectId() == id) return owner;
    if (!saveChildren) return nullptr;
    for (const ParamGroup_cls* child : childGroups) {
        if (!child) continue;
        if (ParamGroupObject* found = child->FindOwnerById(id)) return found;
    }
    return nullptr;
}

// Sets only the flags of the group and its descendants; no row is shown or hidden here.
// RefreshTrackPanels reads the flag later.
void ParamGroup_cls::SetVisibleRecursive(bool on) {
    visible = on ? 1 : 0;
    for (ParamGroup_cls* child : childGroups) {
        if (child) child->SetVisibleRecursive(on);
    }
}

void ParamGroup_cls::RefreshRows() {
    if (guiRow) guiRow->UpdateIcons();
    for (Parameter_cls& track : tracks) {
        if (track.keyStrip) track.keyStrip->ShowTimeDepend(track.timeDepend.value);
    }
}

void ParamGroup_cls::CreateGUI(ParamRowList& list, int level) {
    guiRow = list.MakeGroupRow(*this, level);
    CreateTrackRows(list);
}

// Makes a group row without track rows. Clearing the list keeps Fold, Unfold and
// RefreshTrackPanels from reaching rows of an earlier build.
void ParamGroup_cls::CreateGroupRow(ParamRowList& list, int level) {
    guiRow = list.MakeGroupRow(*this, level);
    trackRows.clear();
    RefreshRows();
}

void ParamGroup_cls::CreateTrackRows(ParamRowList& list) {
    trackRows.clear();
    for (Parameter_cls& track : tracks) trackRows.push_back(list.MakeTrackRow(*this, track));
    RefreshRows();
}

void ParamGroup_cls::Fold() {
    if (guiRow) guiRow->ShowControls(false);
    for (ParamTrackRow* row : trackRows) {
        if (row) row->ShowRow(false);
    }
    for (ParamGroup_cls* child : childGroups) {
        if (!child) continue;
        if (child->guiRow) child->guiRow->ShowRow(false);
        // The recursion also marks each descendant that has a row as folded, so a later Unfold of
        // this group opens one level and not the whole former tree.
        child->Fold();
    }
    if (guiRow) {
        guiRow->SetFolded(true);
        guiRow->UpdateListScrollRange();
    }
}

// Shows this group's controls, its track rows and the rows of its direct children, and goes deeper
// only where a child is not marked folded. The marks are read here, not changed. A child without a
// row is skipped together with everything below it.
void ParamGroup_cls::Unfold() {
    if (guiRow) guiRow->ShowControls(true);
    for (ParamTrackRow* row : trackRows) {
        if (row) row->ShowRow(true);
    }
    for (ParamGroup_cls* child : childGroups) {
        if (!child || !child->guiRow) continue;
        child->guiRow->ShowRow(true);
        if (!child->guiRow->IsFolded()) child->Unfold();
    }
    if (guiRow) guiRow->UpdateListScrollRange();
}

void ParamGroup_cls::RefreshTrackPanels() {
    // Children come before the check below, so a hidden or folded parent does not keep its
    // descendants from being refreshed.
    for (ParamGroup_cls* child : childGroups) {
        if (child) child->RefreshTrackPanels();
    }
    if (!visible || !guiRow || guiRow->IsFolded()) return;
    for (ParamTrackRow* row : trackRows) {
        if (row) row->UpdateState();
    }
}

std::string ParamGroup_cls::ExportPovRay() const {
    std::string text;
    for (const Parameter_cls& track : tracks) {
        std::string declared = track.name;
        // POV-Ray identifiers cannot contain blanks, so a track named "Position X" is declared as
        // "Position_X"; the track itself keeps its name.
        std::replace(declared.begin(), declared.end(), ' ', '_');
        text += track.ExportPovRay(declared);
    }
    return text;
}
