#pragma once
// A parameter group: the unit of animation every animatable object exposes. It holds one
// track per component ("x", "y", "z" of a translation, "R", "G", "B", "A" of a colour curve),
// evaluates them together, optionally passes the values through a Lua expression, edits
// keys across all its tracks in named undo blocks, and is written as a "-ParamGroup=" text
// block. A group with no components only gathers child groups (a scene object's root).
//
// Threads: everything here belongs to one thread at a time (the GUI thread or the frame
// preparation thread). EvaluateRGBA and GetVelocities only read the tracks, so worker
// threads may call them while nobody edits the group.
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "core/ConfItem.h"
#include "core/ConfItemGroup.h"
#include "core/HookItem.h"
#include "core/LuaBase.h"
#include "params/ParamTrackLinks.h"
#include "params/Parameter.h"

class ParamGroupObject;
class ParamGroupView;
class ParamRowList;
class ParamTrackRow;
struct luaL_Reg;

// The C functions an expression text may call (the particle read functions it names), as a
// list ending in a {nullptr, nullptr} entry that stays valid until the next call on the
// same thread. Installed by the scripting module; without it expressions get an empty "C".
using ExpressionFunctionProvider = std::function<const luaL_Reg*(const std::string& text)>;
ExpressionFunctionProvider SetExpressionFunctionProvider(ExpressionFunctionProvider provider);
// The installed provider's list for the text, or nullptr without a provider. Every
// expression of the program (groups, view depth ranges) takes its "C" from here.
const luaL_Reg* ExpressionFunctionsFor(const std::string& text);

// Called when a group goes, so that an editor showing it lets go first (the graph editor
// installs it). Returns the previous handler.
using ParamGroupReleaseHandler = std::function<void(const class ParamGroup_cls*)>;
ParamGroupReleaseHandler SetParamGroupReleaseHandler(ParamGroupReleaseHandler handler);

// Track refresh flags of colour groups and of the scratch group of a paste: attribute pages,
// views, colour curve editor, filters, particle frame.
constexpr std::uint64_t PARAM_GROUP_PASTE_REFRESH_FLAGS = 6179;

class ParamGroup_cls : public HookItem_cls, public LuaBase_cls, public ParamTrackOwner {
public:
    // GUI-only: EditExpression opens the script editor (params/gui/ParamGroupExpression.cpp).

    // One track per component named "<name> <component>". The component names also name
    // the expression's arguments; a name that is not a Lua identifier is passed under its
    // identifier form (LuaName). A negative dimension counts as 0; the group never holds
    // more tracks than names.
    ParamGroup_cls(const std::string& groupName, int dimension, const std::vector<std::string>& components,
                   std::uint64_t trackRefreshFlags, bool timeDependDefault);
    ~ParamGroup_cls() override;
    // Tracks point back at their group and undo steps find them by name: never copied.
    ParamGroup_cls(const ParamGroup_cls&) = delete;
    ParamGroup_cls& operator=(const ParamGroup_cls&) = delete;

    // The number of tracks (fixed at construction). The "dimension=" item says what the
    // last text read claimed; everything that indexes the tracks uses this.
    int TrackCount() const { return static_cast<int>(tracks.size()); }

    // --- evaluation (time -1: CurrentNormalizedTime; width -1: KeySnapWidth) ---
    // The tracks at the time, then the expression when "expression=" is on.
    std::vector<double> GetValues(double time = -1, double width = -1, int index = 0);
    // Every track evaluated (stored in its currentValue); time -1 gives the current values.
    std::vector<double> EvaluateTracks(double time, double width, bool wrapToFraction);
    std::vector<double> GetVelocities(double x) const;
    // The four tracks of a colour group at x (its fraction with wrap); channels the group
    // has no track for are 0. Returns the fourth. Only reads.
    double EvaluateRGBA(float out[4], double x, bool wrapToFraction) const;

    // --- the expression ---
    void CompileExpression();
    // The values through the compiled script, or unchanged without one (and after an error,
    // until the text is edited).
    std::vector<double> ApplyExpression(const std::vector<double>& values, int index);
    // The editor's help text: predefined variables and return values. `translate` passes
    // the headings through the message catalogue (none: as they are).
    std::string ExpressionHelpText(std::string (*translate)(const char* text) = nullptr) const;
    // Opens the script editor on "strExpression=" over the group's row; OK stores the text
    // through SetEditedExpression. Defined with the GUI (params/gui/ParamGroupExpression.cpp).
    void EditExpression();
    // The editor's OK: the text without trailing white space becomes "strExpression=" as one
    // undo step (nothing for a group without tracks: the step is carried by a track).
    void SetEditedExpression(const std::string& text);
    // The component name as a Lua identifier: other characters become "_", a leading digit
    // gets a "_" in front.
    static std::string LuaName(const std::string& component);

    // --- look-ups over the group tree ---
    Parameter_cls* FindParameter(const std::string& fullName);
    void ReplaceName(const std::string& oldText, const std::string& newText);
    void AddResortFlag();
    bool HighlightOwner(ParamGroupObject* object);
    bool HighlightOwnerById(std::int32_t id);
    ParamGroupObject* FindOwnerById(std::int32_t id) const;
    void SetVisibleRecursive(bool on);
    // The row's icons and every track row's time-dependence box.
    void RefreshRows();

    // --- rows in the parameter list ---
    // The group row at the level (0 a top entry, 1 a child), then one row per track, made
    // by the list in that order; then RefreshRows.
    void CreateGUI(ParamRowList& list, int level);
    // The two halves of CreateGUI: a list that shows a group folded makes the track rows
    // when the group first unfolds. Each ends with RefreshRows.
    void CreateGroupRow(ParamRowList& list, int level);
    void CreateTrackRows(ParamRowList& list);
    // The row's toggles, the track rows and the child groups' rows hidden, the children
    // folded, the row's fold toggle set to folded; the list's scroll range updated.
    void Fold();
    // The row's toggles, the track rows and the child groups' rows shown; children whose
    // own toggle is unfolded unfolded too. The group's own toggle stays as it is.
    void Unfold();
    // Children first; then, while the group is visible and its row unfolded, every track
    // row brought up to date.
    void RefreshTrackPanels();
    std::string ExportPovRay() const;

    // --- key editing across the tracks (in named undo blocks) ---
    void SetKeyFrame(const std::vector<double>& values, double time = -1, double width = -1);
    void KeyEditedValues(double time = -1);
    // Component -1: all; value -9999: the curve's own value at the time.
    void InsertKey(int component, double time, double value, double width);
    void DeleteSelectedKey();
    void SelectAllKeys(int on) override;
    bool SelectKeysInRect(double time1, double time2, double value1, double value2, int row, bool slopeMode);
    bool SelectKeyAt(double time, double timeTolerance, double value, double valueTolerance, bool slopeMode);
    bool MoveSelectedKeyByXY(double timeOffset, double valueOffset, double width, double timeMin,
                             double timeMax, double valueMin, double valueMax);
    bool MoveSelectedKeyByVY(double slopeOffset, double width);
    void CopyFromP(const ParamGroup_cls& source);
    void SetTimeDependent(bool on);
    // The track whose key strip holds the mouse pointer; the last one when the pointer is
    // below the last strip; else -1.
    int TrackRowUnderMouse() const;
    // A drag over the group's strips: with a key picked or "link=" on every strip follows
    // the mouse; otherwise the strips between the row under the mouse and each strip's
    // band start do, and the others let go of the band.
    void RefreshKeyStrips(const StripMouse& mouse, int pickedKey);

    // The Create Key dialog's values, bound to its form while it is open.
    struct CreateKeyForm {
        int frame = 0;
        std::vector<double> values;   // per component: the curve at the key time
        std::vector<double> slopes;   // per component
        std::vector<double> eases;    // per component; the first one applies to all
        std::uint32_t type = 0;       // chosen interpolation type
        int initialType = 0;
        int firstEaseRow = -1;        // form item indices, kept by the dialog
        std::vector<int> slopeItems;
    };
    // Fills `createKey` for a key at the time.
    void PrepareCreateKey(int frame, double time);
    // The dialog's OK: keys every component at the time with the edited values, type,
    // slopes and ease, as block "Create Key Dialog", when anything differs. True when keyed.
    bool ApplyCreateKey(double time);
    // Hook slot 6: the type choice changed; the open dialog shows the rows for it.
    void OnHook6(std::int32_t id, void* data) override;
    CreateKeyForm createKey;
    std::function<void()> updateFormRows;

    // --- text and clipboard forms ---
    // "-ParamGroup=<name>", the item lines, "Start", the track blocks, the child blocks
    // when the group saves its children.
    std::string ToText() const;
    // Reads a block when the header is "-ParamGroup=<name>" or "-ParamGroup=ANY"; else
    // reads nothing and returns false. Reads at most as many track blocks as both the
    // block's "dimension=" and the group allow. `error` (when given) gets what went wrong.
    bool FromText(std::istream& in, const std::string& header, std::string* error = nullptr);
    // A whole group block of the same dimension replaces this group's items and tracks
    // (one undo block); other text changes nothing. True when it was taken.
    bool PasteGroupText(const std::string& text);
    void PasteFromClipboard();
    // The selected keys of every track, positions relative to the earliest of them; empty
    // without selected keys.
    std::string SelectedKeysText() const;
    void CopySelectedKeys();
    // Key text pasted with the earliest key at CurrentNormalizedTime, in one block.
    void PasteKeysText(const std::string& text);
    void PasteKeys();

    // --- ParamTrackOwner ---
    bool KeysLinked() const override { return link.value; }
    std::vector<Parameter_cls>& Tracks() override { return tracks; }
    void SetExpressionText(const std::string& text) override { strExpression.valueText = text; }

    std::uint8_t expressionError = 0;   // 1 while the expression is in error
    std::vector<Parameter_cls> tracks;  // one per component; never resized
    std::vector<ParamGroup_cls*> childGroups;  // not owned
    std::vector<std::string> componentNames;
    std::string name;                   // key of the text block, context of Lua errors
    std::string displayName;
    std::string indexDescription;       // meaning of the expression's index argument
    ParamGroupView* guiRow = nullptr;
    std::vector<ParamTrackRow*> trackRows;  // one per track while listed; not owned
    ParamGroupObject* owner = nullptr;
    std::int32_t selectedComponent = -1;  // the track key edits act on; -1 all
    std::uint8_t saveChildren = 0;
    std::uint8_t listed = 1;
    std::uint8_t visible = 1;
    std::uint8_t eye = 1;

    ConfItemGroup items;
    ConfItemINT_cls dimension;          // "dimension="
    ConfItemBOOL_cls link;              // "link="
    ConfItemBOOL_cls expression;        // "expression="
    ConfItemBOOL_cls shy;               // "shy="
    ConfItemSTR_cls strExpression;      // "strExpression="
    std::string compiledExpression;

private:
    // The tracks key edits act on: all, or only selectedComponent.
    bool ActsOn(int track) const;
    // "t,nt,<components>, index".
    std::string ScriptArguments() const;
    // Offers an item line: a line starting with a key goes to that item alone.
    void ReadItemLine(const std::string& line);
    // Selects the owners that are the target and deselects the others, in this group and
    // (when children are saved with it) below; true when any selection changed.
    bool HighlightOwnerWhere(const std::function<bool(ParamGroupObject&)>& isTarget);

    bool compileFailed_ = false;  // the last compile left its message on the state's stack
};

