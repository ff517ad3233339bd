#include "core/CommandItem.h"

#include <deque>
#include <optional>
#include <memory>
#include <utility>

#include "core/CommandPost.h"
#include "core/LongTaskAbort.h"
#include "core/MainMenuId.h"

std::atomic<bool> FrameRebuildPending{false};
std::atomic<bool> DepthSortPending{false};

namespace {

// One row of the flush table: a bit and either a command to post or a boolean to set.
struct RefreshRow {
    RefreshFlags bit;
    int commandId;                 // 0: sets `pending` instead
    std::atomic<bool>* pending;
};

const RefreshRow kRefreshTable[] = {
    {REFRESH_TIME_CONTROLS, ID_REFRESH_TIME_CONTROLS, nullptr},
    {REFRESH_ATTRIB_PAGES, ID_REFRESH_ATTRIB_PAGES, nullptr},
    {REFRESH_IMAGE_SEQUENCE, ID_REFRESH_IMAGE_SEQUENCE, nullptr},
    {REFRESH_CAMERA_DIALOG, ID_REFRESH_CAMERA_DIALOG, nullptr},
    {REFRESH_COLOR_CURVE_EDITOR, ID_REFRESH_COLOR_CURVE_EDITOR, nullptr},
    {REFRESH_EXPORTER_DIALOG, ID_REFRESH_EXPORTER_DIALOG, nullptr},
    {REFRESH_OPTION_PAGES, ID_REFRESH_OPTION_PAGES, nullptr},
    {REFRESH_LIGHT_EDITOR, ID_REFRESH_LIGHT_EDITOR, nullptr},
    {REFRESH_EXPOSURE_PAGE, ID_REFRESH_EXPOSURE_PAGE, nullptr},
    {REFRESH_RELAYOUT_FILTER_PAGES, ID_RELAYOUT_FILTER_PAGES, nullptr},
    {REFRESH_UPDATE_FILTERS, ID_UPDATE_FILTERS, nullptr},
    {REFRESH_FRAME_REBUILD, 0, &FrameRebuildPending},
    {REFRESH_TEXTURE_EDITOR, ID_REFRESH_TEXTURE_EDITOR, nullptr},
    {REFRESH_UPDATE_STATUS, ID_UPDATE_STATUS, nullptr},
    {REFRESH_DEPTH_SORT, 0, &DepthSortPending},
    {REFRESH_TIME_CHANGED, ID_TIME_CHANGED, nullptr},
    {REFRESH_REDRAW_VIEWS, ID_REDRAW_VIEWS, nullptr},
    {REFRESH_REBUILD_VIEWS, ID_REBUILD_VIEWS, nullptr},
};

struct StepPair {
    std::unique_ptr<CommandItem_cls> doStep;
    std::unique_ptr<CommandItem_cls> undoStep;
};

// The one history of the process. One list of pairs keeps the do and undo sides at
// equal length; a deque because the oldest pairs are dropped from the front.
struct EditHistory {
    std::deque<StepPair> steps;
    std::size_t position = 0;       // do steps applied
    int blockDepth = 0;
    RefreshFlags pendingFlags = 0;
    bool mainFrameExists = false;
    // The position at which the scene was last saved or read; none once it cannot be
    // reached again.
    std::optional<std::size_t> savedPosition = 0;
};

EditHistory& History() {
    static EditHistory history;
    return history;
}

bool IsBlockOpen(const StepPair& pair) {
    return dynamic_cast<const ComBlockOpen*>(pair.doStep.get()) != nullptr;
}

bool IsBlockClose(const StepPair& pair) {
    return dynamic_cast<const ComBlockClose*>(pair.doStep.get()) != nullptr;
}

// Index of the close marker that matches the open marker at `open`, or `end` when the
// block is still open within [open, end).
std::size_t MatchingClose(const std::deque<StepPair>& steps, std::size_t open,
                          std::size_t end) {
    int depth = 0;
    for (std::size_t i = open; i < end; ++i) {
        if (IsBlockOpen(steps[i])) {
            ++depth;
        } else if (IsBlockClose(steps[i])) {
            if (--depth == 0) return i;
        }
    }
    return end;
}

// Drops the oldest unit among the applied pairs: a single step, or a whole block so
// that no marker is left without its partner. A block that is still open is kept and
// the oldest unit inside it goes instead. Returns false when nothing can be dropped.
bool DropOldestUnit(EditHistory& history) {
    std::deque<StepPair>& steps = history.steps;
    const std::size_t applied = history.position;
    std::size_t start = 0;
    while (start < applied) {
        std::size_t last = start;
        if (IsBlockOpen(steps[start])) {
            last = MatchingClose(steps, start, applied);
            if (last == applied) {
                ++start;  // still open: look inside it
                continue;
            }
        }
        const std::size_t count = last - start + 1;
        // Undone down to here, the dropped steps would stay applied.
        if (history.savedPosition && *history.savedPosition <= last) {
            history.savedPosition.reset();
        } else if (history.savedPosition) {
            *history.savedPosition -= count;
        }
        steps.erase(steps.begin() + static_cast<std::ptrdiff_t>(start),
                    steps.begin() + static_cast<std::ptrdiff_t>(last + 1));
        history.position -= count;
        return true;
    }
    return false;
}

BeforeEditStep& InstalledBeforeEditStep() {
    static BeforeEditStep wait;
    return wait;
}

void RunStep(CommandItem_cls* step, bool undo) {
    if (!step) return;
    // The user's own command: what an abort stopped may run again.
    NewWorkOccasion();
    if (const BeforeEditStep& wait = InstalledBeforeEditStep()) wait();
    step->Execute(undo);
}

}  // namespace

BeforeEditStep SetBeforeEditStep(BeforeEditStep wait) {
    return std::exchange(InstalledBeforeEditStep(), std::move(wait));
}

ComBlockOpen::ComBlockOpen(const std::string& blockName) {
    kind = COMMAND_BLOCK_OPEN;
    name = blockName;
}

void ComBlockOpen::Execute(bool) { ++History().blockDepth; }

ComBlockClose::ComBlockClose(const std::string& blockName) {
    kind = COMMAND_BLOCK_CLOSE;
    name = blockName;
}

void ComBlockClose::Execute(bool) { --History().blockDepth; }

void PushCommand(std::unique_ptr<CommandItem_cls> doStep, std::unique_ptr<CommandItem_cls> undoStep) {
    StepPair pair;
    pair.doStep = std::move(doStep);
    pair.undoStep = std::move(undoStep);

    EditHistory& history = History();
    history.steps.resize(history.position);  // deletes whatever could be redone
    if (history.savedPosition && *history.savedPosition > history.position) history.savedPosition.reset();
    // Keep the history bounded by dropping the oldest steps; the pair being pushed and
    // the block it belongs to stay whole as far as possible.
    while (history.steps.size() >= EDIT_HISTORY_MAX_STEPS) {
        if (!DropOldestUnit(history)) break;
    }
    history.steps.push_back(std::move(pair));
}

void RedoCommand() {
    EditHistory& history = History();
    // A loop, not recursion: a block may hold tens of thousands of steps.
    while (history.position < history.steps.size()) {
        CommandItem_cls* step = history.steps[history.position].doStep.get();
        RunStep(step, false);
        ++history.position;
        if (history.blockDepth <= 0) break;
    }
    if (history.blockDepth == 0) FlushRefreshFlags();
}

void UndoCommand() {
    EditHistory& history = History();
    if (history.position == 0) return;
    while (history.position > 0) {
        --history.position;
        CommandItem_cls* step = history.steps[history.position].undoStep.get();
        RunStep(step, true);
        if (history.blockDepth <= 0) break;
    }
    if (history.blockDepth == 0) FlushRefreshFlags();
}

void OpenComBlock(const std::string& name) {
    PushCommand(std::make_unique<ComBlockOpen>(name), std::make_unique<ComBlockClose>(name));
    RedoCommand();
}

void CloseComBlock(const std::string& name) {
    PushCommand(std::make_unique<ComBlockClose>(name), std::make_unique<ComBlockOpen>(name));
    RedoCommand();
}

ScopedComBlock::ScopedComBlock(std::string name, bool record) : name_(std::move(name)), open_(record) {
    if (open_) OpenComBlock(name_);
}

ScopedComBlock::~ScopedComBlock() {
    if (open_) CloseComBlock(name_);
}

void AddRefreshFlags(RefreshFlags flags) {
    EditHistory& history = History();
    history.pendingFlags |= flags;
    if (!history.mainFrameExists) return;
    if (flags & REFRESH_TIME_CONTROLS) PostFrameCommand(ID_REFRESH_TIME_CONTROLS);
    if (flags & REFRESH_UPDATE_STATUS) PostFrameCommand(ID_UPDATE_STATUS);
}

void FlushRefreshFlags() {
    EditHistory& history = History();
    if (!history.mainFrameExists) return;
    const RefreshFlags pending = history.pendingFlags;
    // Cleared first, so a poster that adds flags again starts a fresh word.
    history.pendingFlags = 0;
    for (const RefreshRow& row : kRefreshTable) {
        if (!(pending & row.bit)) continue;
        if (row.pending) {
            row.pending->store(true);
        } else {
            PostFrameCommand(row.commandId);
        }
    }
}

void PostFrameCommand(int id) { commandpost::Post(id); }

void ClearEditHistory() {
    EditHistory& history = History();
    history.steps.clear();
    history.position = 0;
    history.savedPosition = 0;
}

void MarkEditHistorySaved() {
    EditHistory& history = History();
    history.savedPosition = history.position;
}

bool EditHistoryChangedSinceSaved() {
    const EditHistory& history = History();
    return history.savedPosition != history.position;
}

void SetMainFrameExists(bool exists) { History().mainFrameExists = exists; }

bool MainFrameExists() { return History().mainFrameExists; }

std::size_t EditHistoryPosition() { return History().position; }

std::size_t EditHistoryCount() { return History().steps.size(); }

int EditHistoryBlockDepth() { return History().blockDepth; }

RefreshFlags PendingRefreshFlags() { return History().pendingFlags; }

bool CanUndoCommand() { return History().position > 0; }

bool CanRedoCommand() {
    const EditHistory& history = History();
    return history.position < history.steps.size();
}

void ResetEditHistory() {
    EditHistory& history = History();
    history.steps.clear();
    history.position = 0;
    history.blockDepth = 0;
    history.pendingFlags = 0;
    history.savedPosition = 0;
    FrameRebuildPending = false;
    DepthSortPending = false;
}
