#pragma once
// The edit history. Every user edit is a pair of steps: a do step that performs it and
// an undo step that reverts it. Editors build both (new state, old state), hand them to
// PushCommand and then call RedoCommand, which performs the edit through the do step.
// Pairs enclosed in OpenComBlock/CloseComBlock (same name) undo and redo as one unit;
// blocks nest. A ScopedComBlock opens one for the life of a scope.
//
// The history also gathers refresh requests: every executed step adds its RefreshFlags,
// and the pending word becomes refresh commands posted to the main frame when the
// outermost block closes, when a single step ends outside any block, or when editing
// code calls FlushRefreshFlags (a slider drag does so after each movement).
//
// GUI thread only; nothing here is locked. Refresh commands are posted, never run
// inside a step.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// A set of refresh requests; each bit names one refresh command of the main frame.
using RefreshFlags = std::uint64_t;

// The bits, listed in the order FlushRefreshFlags posts them. Bits above
// REFRESH_REBUILD_VIEWS mean nothing and are dropped at the flush.
constexpr RefreshFlags REFRESH_TIME_CONTROLS = 0x4;              // ID_REFRESH_TIME_CONTROLS, also at once
constexpr RefreshFlags REFRESH_ATTRIB_PAGES = 0x1;               // ID_REFRESH_ATTRIB_PAGES
constexpr RefreshFlags REFRESH_IMAGE_SEQUENCE = 0x8;             // ID_REFRESH_IMAGE_SEQUENCE
constexpr RefreshFlags REFRESH_CAMERA_DIALOG = 0x10;             // ID_REFRESH_CAMERA_DIALOG
constexpr RefreshFlags REFRESH_COLOR_CURVE_EDITOR = 0x20;        // ID_REFRESH_COLOR_CURVE_EDITOR
constexpr RefreshFlags REFRESH_EXPORTER_DIALOG = 0x40;           // ID_REFRESH_EXPORTER_DIALOG
constexpr RefreshFlags REFRESH_OPTION_PAGES = 0x80;              // ID_REFRESH_OPTION_PAGES
constexpr RefreshFlags REFRESH_LIGHT_EDITOR = 0x100;             // ID_REFRESH_LIGHT_EDITOR
constexpr RefreshFlags REFRESH_EXPOSURE_PAGE = 0x200;            // ID_REFRESH_EXPOSURE_PAGE
constexpr RefreshFlags REFRESH_RELAYOUT_FILTER_PAGES = 0x400;    // ID_RELAYOUT_FILTER_PAGES
constexpr RefreshFlags REFRESH_UPDATE_FILTERS = 0x800;           // ID_UPDATE_FILTERS
constexpr RefreshFlags REFRESH_FRAME_REBUILD = 0x1000;           // sets FrameRebuildPending
constexpr RefreshFlags REFRESH_TEXTURE_EDITOR = 0x2000;          // ID_REFRESH_TEXTURE_EDITOR
constexpr RefreshFlags REFRESH_UPDATE_STATUS = 0x4000;           // ID_UPDATE_STATUS, also at once
constexpr RefreshFlags REFRESH_DEPTH_SORT = 0x8000;              // sets DepthSortPending
constexpr RefreshFlags REFRESH_TIME_CHANGED = 0x10000;           // ID_TIME_CHANGED
constexpr RefreshFlags REFRESH_REDRAW_VIEWS = 0x2;               // ID_REDRAW_VIEWS
constexpr RefreshFlags REFRESH_REBUILD_VIEWS = 0x20000;          // ID_REBUILD_VIEWS

// Set by the flush, cleared by their readers: the particle-frame builder rebuilds its
// frame while FrameRebuildPending is set; the depth sort treats its cached order as
// stale while DepthSortPending is set. Read on the next-frame thread too, hence atomic.
extern std::atomic<bool> FrameRebuildPending;
extern std::atomic<bool> DepthSortPending;

// Runs before every step the history executes, so that background work reading what steps
// edit (the next frame built ahead) has finished first. Returns the previous one.
using BeforeEditStep = std::function<void()>;
BeforeEditStep SetBeforeEditStep(BeforeEditStep wait);

// The step kinds. Descriptive only: the history itself never reads them.
enum CommandKind : std::int32_t {
    COMMAND_STEP = 0,
    COMMAND_BLOCK_OPEN = 1,
    COMMAND_BLOCK_CLOSE = 2,
};

// Base of every step. The do and undo steps of a pair are usually two instances of the
// same class holding the new and the old state, so most steps ignore `undo`.
class CommandItem_cls {
public:
    CommandItem_cls() = default;
    virtual ~CommandItem_cls() = default;
    CommandItem_cls(const CommandItem_cls&) = delete;
    CommandItem_cls& operator=(const CommandItem_cls&) = delete;

    // Performs the step. The history passes false for a step of the do list and true
    // for a step of the undo list. Steps report no failure to the history.
    virtual void Execute(bool undo) = 0;

    std::int32_t kind = COMMAND_STEP;
    std::string name;         // the step's type name ("float", "ParamSetKey") or the block's name
    std::string targetName;   // how the step finds its target again; empty with a direct pointer
    RefreshFlags refreshFlags = 0;  // added (AddRefreshFlags) when the step runs
};

// Block markers. Execute of the open marker raises the block depth by one, the close
// marker's lowers it, whichever list they are run from.
class ComBlockOpen : public CommandItem_cls {
public:
    explicit ComBlockOpen(const std::string& blockName);
    void Execute(bool undo) override;
};

class ComBlockClose : public CommandItem_cls {
public:
    explicit ComBlockClose(const std::string& blockName);
    void Execute(bool undo) override;
};

// At most this many pairs are kept; past it the oldest are dropped (a whole block at a
// time, so blocks stay balanced), never the newest.
constexpr std::size_t EDIT_HISTORY_MAX_STEPS = 65535;

// Records a pair; the history owns both steps from now on (either may be null, which
// runs as nothing). Whatever could be redone before is deleted. Runs neither step.
void PushCommand(std::unique_ptr<CommandItem_cls> doStep, std::unique_ptr<CommandItem_cls> undoStep);

// Runs the next do step (a whole block when it opens one); flushes at block depth 0,
// also when there was nothing to redo.
void RedoCommand();

// Runs the previous undo step (a whole block when it closes one); flushes at block
// depth 0. Does nothing at all, not even a flush, when there is nothing to undo.
void UndoCommand();

// Record and run a block marker pair. Closing the outermost block flushes.
void OpenComBlock(const std::string& name);
void CloseComBlock(const std::string& name);

// One block for the life of a scope: opened here, closed (same name) when the scope ends,
// however it ends. With `record` false it does nothing (edits that bypass the history).
class ScopedComBlock {
public:
    explicit ScopedComBlock(std::string name, bool record = true);
    ~ScopedComBlock();
    ScopedComBlock(const ScopedComBlock&) = delete;
    ScopedComBlock& operator=(const ScopedComBlock&) = delete;

private:
    std::string name_;
    bool open_;
};

// Adds flags to the pending word. REFRESH_TIME_CONTROLS and REFRESH_UPDATE_STATUS also
// post their command at once (they stay pending and are posted again by the flush).
void AddRefreshFlags(RefreshFlags flags);

// Posts one command per pending bit in the order above, sets the pending booleans and
// clears the word. Before the main frame exists it does nothing and keeps the word.
void FlushRefreshFlags();

// Posts a menu command with this id to the main frame (through commandpost::Post).
void PostFrameCommand(int id);

// Deletes every step and sets the position to 0; block depth and pending flags stay.
// Called after settings or a project were read, so nothing before can be undone. The
// scene as read is the saved one (see MarkEditHistorySaved).
void ClearEditHistory();

// The scene as it is now was saved (or read): remembers the position. The scene counts as
// changed while the history stands anywhere else, and for good once the saved position can
// no longer be reached (the steps after it replaced by a new edit, or the steps before it
// dropped from a full history).
void MarkEditHistorySaved();
bool EditHistoryChangedSinceSaved();

// The main frame calls this with true once it can receive commands (and with false when
// it goes). Until then refresh flags only accumulate.
void SetMainFrameExists(bool exists);
bool MainFrameExists();

// State of the history, for the Edit menu and for tests.
std::size_t EditHistoryPosition();   // number of do steps applied
std::size_t EditHistoryCount();      // number of recorded pairs
int EditHistoryBlockDepth();
RefreshFlags PendingRefreshFlags();
bool CanUndoCommand();
bool CanRedoCommand();

// Back to the state at start: no steps, depth 0, nothing pending, both pending
// booleans false, the empty history marked saved. For tests; the program itself uses ClearEditHistory.
void ResetEditHistory();
