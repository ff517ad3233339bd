/*
 * Keeps one ordered list of filters and carries out everything that creates, removes, moves,
 * evaluates, draws or stores them. Deleting or moving the selected filter and pasting go through
 * undo steps that address filters by list and position, while Create, Remove and MoveFilter make
 * the change itself and keep the panels and parameter rows in line. What differs between kinds is
 * reached through the jobs looked up by a filter's kind, where a null job means that the kind
 * takes no part. List order matters: it decides which valid filter answers for a role and which
 * object index a filter has.
 */
#include "filters/FilterCtrl.h"

#include <algorithm>
#include <istream>
#include <mutex>

#include "core/CommandItem.h"
#include "core/CommandPost.h"
#include "core/ConfItem.h"
#include "core/NumberPattern.h"
#include "core/StatusBarText.h"
#include "core/TextUtil.h"
#include "data/DrawTypes.h"
#include "data/FilterMutex.h"
#include "filters/CopyBlock.h"
#include "filters/FilterBase.h"
#include "filters/FilterCommands.h"
#include "filters/FilterKind.h"
#include "filters/FilterFactory.h"
#include "render/GLAttribute.h"
#include "params/EditRecording.h"
#include "params/KeyTiming.h"
#include "params/ParamGroup.h"
#include "params/ParamGroupLinks.h"

namespace {

// These stay null until SetFilterLists is called; the functions that use them check for that.
std::array<FilterCtrl*, 3> g_lists{};
// Both hooks are optional: while one is null, selection requests or handle drawing do nothing.
FilterSelector g_selector = nullptr;
FilterHandlesDrawer g_handlesDrawer = nullptr;

// Creating or removing these changes which particles the visibility pass keeps.
bool ChangesVisibility(int kind) { return KindJobs(kind).applyVisibility != nullptr; }

bool IsValid(const FilterBase_cls& filter) { return filter.GetData()->FilterValid.value; }

}  // namespace

// Takes ownership and holds FilterMutex through the whole destruction, so code that holds the
// mutex cannot meet a half-destroyed filter. The caller must not hold it already, because
// std::mutex is not recursive.
void DestroyFilter(std::unique_ptr<FilterBase_cls> filter) {
    if (!filter) return;
    const std::lock_guard<std::mutex> lock(FilterMutex);
    // The drawing goes while the kind's members it refers to still stand.
    filter->drawing.reset();
    filter.reset();
}

// The kind is checked first because its list number is used directly as an index into the three
// entries.
FilterCtrl* FilterCtrlForKind(int kind) {
    if (!IsFilterKind(kind)) return nullptr;
    return g_lists[static_cast<std::size_t>(FilterListOfKind(kind))];
}

void SetFilterLists(const std::array<FilterCtrl*, 3>& lists) { g_lists = lists; }

void RestartPovIncludes() {
    for (FilterCtrl* list : g_lists) {
        if (!list) continue;
        for (const auto& filter : list->filters) {
            if (const auto restart = KindJobs(filter->Kind()).restartPovIncludes) restart(*filter);
        }
    }
}

void SetFilterHandlesDrawer(FilterHandlesDrawer drawer) { g_handlesDrawer = drawer; }

void FilterCtrl::DrawHandles(const LightDataBox* dataBox) {
    if (g_handlesDrawer) g_handlesDrawer(*this, dataBox);
}

void SetFilterSelector(FilterSelector selector) { g_selector = selector; }

void RequestFilterSelection(FilterBase_cls* filter) {
    if (g_selector) g_selector(filter);
}

FilterCtrl::FilterCtrl(int listIndex) : index(listIndex) {}

// Each filter leaves the vector before it is destroyed, so the list holds no entry for a filter
// being torn down. Unlike DeleteAll this bypasses Remove, and neither the host nor the panels are
// told.
FilterCtrl::~FilterCtrl() {
    while (!filters.empty()) {
        std::unique_ptr<FilterBase_cls> last = std::move(filters.back());
        filters.pop_back();
        DestroyFilter(std::move(last));
    }
}

std::string FilterCtrl::BeginLine() const { return "---FilterCtrl" + std::to_string(index) + "Begin"; }
std::string FilterCtrl::EndLine() const { return "---FilterCtrl" + std::to_string(index) + "End"; }

// A template with a number conversion is tried with 0, 1, 2 and so on. A plain "Copy" stays as it
// is if free, otherwise becomes "Copy_2", then "Copy_3". Names are compared within this list only.
std::string MakeUniqueFilterName(const FilterCtrl& list, const std::string& nameTemplate) {
    auto taken = [&list](const std::string& name) { return list.FindByName(name) != nullptr; };
    if (numpattern::HasConversion(nameTemplate)) {
        // At most count + 1 numbers can be needed before one is free.
        for (long long i = 0;; ++i) {
            const std::string name = numpattern::Expand(nameTemplate, i);
            if (!taken(name)) return name;
        }
    }
    if (!taken(nameTemplate)) return nameTemplate;
    for (long long i = 2;; ++i) {
        const std::string name = nameTemplate + "_" + std::to_string(i);
        if (!taken(name)) return name;
    }
}

// Returns the position really used, or -1 when the kind cannot be made. A position outside 0 to
// Count() appends, which is what loading relies on when it passes -1.
int FilterCtrl::Create(int kind, int position, const FilterData_cls* source, const ParamGroup_cls* t,
                       const ParamGroup_cls* r, const ParamGroup_cls* s) {
    std::unique_ptr<FilterBase_cls> filter = MakeFilter(kind, this);
    if (!filter) return -1;
    if (position < 0 || position > Count()) position = Count();
    // Paired with ThawPage at the end; a return added in between would leave the page frozen.
    if (host) host->FreezePage();
    if (host) filter->panel = host->MakePanel(*filter);
    if (ChangesVisibility(kind)) DepthSortPending = true;

    FilterData_cls& data = *filter->GetData();
    data.kind = kind;
    if (source) data.CopyFrom(*source, t, r, s);
    filter->RefreshGUI();
    if (filter->panel) filter->panel->ApplyFoldState(data.FilterGUIOpen.value);

    // This must follow CopyFrom, which may bring in the source's name, and precede the insertion:
    // once in the list, the filter would find its own name taken and be renamed. The groups and
    // colour curves are renamed with it.
    const std::string name = MakeUniqueFilterName(*this, data.FilterName.valueText);
    data.FilterName.valueText = name;
    data.RenameGroups(name);
    data.RenameColorCurves(name);
    if (filter->panel) filter->panel->ShowName(name);

    // The insertion empties `filter`, so the object is reached through this pointer afterwards.
    // `data` stays valid, as the object itself does not move.
    FilterBase_cls* added = filter.get();
    filters.insert(filters.begin() + position, std::move(filter));
    // Placed at once: with the particles prepared before a paint evaluates the lists, the
    // frame built for the new filter (the Box Culling marks) would read a pose never
    // evaluated, whose axes are not the filter's.
    data.EvaluateWorldTransform(CurrentNormalizedTime, 0, {});
    if (added->panel) added->panel->InsertIntoPage(position);
    if (host && data.rootGroup && data.rootGroup->listed) host->AddParamRows(data.rootGroup.get());
    if (host) host->ThawPage();
    return position;
}

// The panel, the parameter rows and the manipulator are released first, while the filter's data
// they refer to still exists.
void FilterCtrl::Remove(int position) {
    if (position < 0 || position >= Count()) return;
    FilterBase_cls& filter = *filters[static_cast<std::size_t>(position)];
    if (filter.panel) filter.panel->DetachFromPage();
    FilterData_cls& data = *filter.GetData();
    if (host) {
        if (data.rootGroup && data.rootGroup->listed) host->RemoveParamRows(data.rootGroup.get());
        host->ReleaseManipulatorTarget(&data);
    }
    // Read before the destruction, after which `filter` and `data` refer to nothing.
    const int kind = filter.Kind();
    // The filter is taken out of the vector before it is destroyed, so a lookup made during its
    // destruction does not find it.
    std::unique_ptr<FilterBase_cls> removed = std::move(filters[static_cast<std::size_t>(position)]);
    filters.erase(filters.begin() + position);
    DestroyFilter(std::move(removed));
    if (ChangesVisibility(kind)) DepthSortPending = true;
}

// Removes directly, without undo steps. Taking the last filter each time leaves the positions of
// the others unchanged.
void FilterCtrl::DeleteAll() {
    while (!filters.empty()) Remove(Count() - 1);
}

// Deletes the first selected filter only, and does nothing when none is selected.
void FilterCtrl::DeleteSelected() {
    for (int i = 0; i < Count(); ++i) {
        FilterBase_cls& filter = *filters[static_cast<std::size_t>(i)];
        if (!filter.GetData()->selected) continue;
        // Built while the filter still exists, because the step keeps a copy of its data for
        // bringing it back.
        auto recreate = std::make_unique<CommandFilterMake_cls>(this, filter.Kind(), i, filter.GetData());
        auto remove = std::make_unique<CommandFilterMake_cls>(this, -1, i, nullptr);
        // The first step is the one to do, the second the one that reverts it. RedoCommand then
        // carries out the deletion, so the first run and a later redo take the same path.
        PushCommand(std::move(remove), std::move(recreate));
        RedoCommand();
        return;
    }
}

void FilterCtrl::MoveSelected(int delta) {
    for (int i = 0; i < Count(); ++i) {
        if (!filters[static_cast<std::size_t>(i)]->GetData()->selected) continue;
        // A selected filter already at the end of the list is passed over, and the next selected
        // one is tried.
        if (i + delta < 0 || i + delta >= Count()) continue;
        // The reverse step starts where the filter ends up: moving position 2 by -1 is undone by
        // moving position 1 by +1.
        PushCommand(std::make_unique<CommandFilterMove_cls>(this, i, delta),
                    std::make_unique<CommandFilterMove_cls>(this, i + delta, -delta));
        RedoCommand();
        return;
    }
}

// Exchanges two entries rather than shifting those between. Moving one panel matches this for
// neighbours, so `delta` is expected to be +1 or -1; a target outside the list changes nothing.
void FilterCtrl::MoveFilter(int position, int delta) {
    const int other = position + delta;
    if (position < 0 || position >= Count() || other < 0 || other >= Count()) return;
    FilterBase_cls& moving = *filters[static_cast<std::size_t>(position)];
    if (moving.panel) moving.panel->MoveInPage(other);
    std::swap(filters[static_cast<std::size_t>(position)], filters[static_cast<std::size_t>(other)]);
}

FilterBase_cls* FilterCtrl::At(int position) const {
    if (position < 0 || position >= Count()) return nullptr;
    return filters[static_cast<std::size_t>(position)].get();
}

int FilterCtrl::PositionOf(const FilterBase_cls* filter) const {
    for (int i = 0; i < Count(); ++i) {
        if (filters[static_cast<std::size_t>(i)].get() == filter) return i;
    }
    return -1;
}

FilterBase_cls* FilterCtrl::FindByData(const FilterData_cls* data) const {
    for (const auto& filter : filters) {
        if (filter->GetData() == data) return filter.get();
    }
    return nullptr;
}

// Names identify filters in undo steps and value addresses, so they have to be unique in the list;
// with duplicates the first one would be found.
FilterBase_cls* FilterCtrl::FindByName(const std::string& name) const {
    for (const auto& filter : filters) {
        if (filter->GetData()->FilterName.valueText == name) return filter.get();
    }
    return nullptr;
}

// The first valid filter in list order wins, so moving or disabling filters changes which one
// plays the role.
FilterBase_cls* FilterCtrl::FindValid(FilterRole role) const {
    for (const auto& filter : filters) {
        if (KindPlays(filter->Kind(), role) && IsValid(*filter)) return filter.get();
    }
    return nullptr;
}

std::vector<FilterBase_cls*> FilterCtrl::CollectValid(FilterRole role) const {
    std::vector<FilterBase_cls*> found;
    for (const auto& filter : filters) {
        if (KindPlays(filter->Kind(), role) && IsValid(*filter)) found.push_back(filter.get());
    }
    return found;
}

// Unlike FindValid this does not ask whether the filter is valid, only whether its kind fits.
FilterBase_cls* FilterCtrl::AtInRole(int position, FilterRole role) const {
    FilterBase_cls* filter = At(position);
    return filter && KindPlays(filter->Kind(), role) ? filter : nullptr;
}

// CopyBlock is a separate base beside FilterBase_cls, so a cross-cast is needed; it yields null
// when no filter was found.
CopyBlock* FilterCtrl::FindValidCopyBlock() const { return dynamic_cast<CopyBlock*>(FindValid(FILTER_ROLE_COPIES)); }

const LightDataBox* FilterCtrl::FindValidDataBox() const {
    FilterBase_cls* box = FindValid(FILTER_ROLE_DATA_BOX);
    const auto record = box ? KindJobs(box->Kind()).dataBoxRecord : nullptr;
    return record ? record(*box) : nullptr;
}

// Filters that are not valid are prepared as well; the job receives the filter and can look at
// that itself.
void FilterCtrl::PrepareFrame(const SnapData_cls& source, double normalizedTime, float offset) {
    for (int position = 0; position < Count(); ++position) {
        FilterBase_cls* filter = At(position);
        if (!filter) continue;
        if (const auto prepare = KindJobs(filter->Kind()).prepareFrame) prepare(*filter, source, normalizedTime, offset);
    }
}

// Returns a copy made under the lock, so the caller can read it while new values are published.
std::vector<float> FilterCtrl::GetAnalyticsValues() const {
    const std::lock_guard<std::mutex> lock(analyticsMutex);
    return std::vector<float>(publishedAnalytics.begin(), publishedAnalytics.end());
}

// Only the first valid filter with an analysis job runs. Without a displayed frame, or without
// such a filter, the values published last remain in place.
void FilterCtrl::RunAnalytics(const SnapFrame_cls* displayedFrame) {
    for (const auto& filter : filters) {
        const auto job = KindJobs(filter->Kind()).analyze;
        if (!job || !IsValid(*filter)) continue;
        if (!displayedFrame) return;
        AnalyticsValues = job(*filter, *displayedFrame);
        PublishAnalyticsValues();
        return;
    }
}

void FilterCtrl::QueueParticleLabels(const SnapFrame_cls& frame, const SortKey* records, std::int32_t recordCount,
                                     const InfoLabelSink& addTag) {
    for (const auto& filter : filters) {
        const auto job = KindJobs(filter->Kind()).queueLabels;
        // A job that returns false ends the queueing, so filters further down the list add no
        // labels.
        if (job && !job(*filter, frame, records, recordCount, addTag)) return;
    }
}

void FilterCtrl::PublishAnalyticsValues() {
    // The analysis fills AnalyticsValues without the lock, and the lock covers just this copy, so
    // readers do not wait for the calculation.
    const std::lock_guard<std::mutex> lock(analyticsMutex);
    publishedAnalytics = AnalyticsValues;
}

// Finds the filter whose configuration holds the value at `address` and forms the
// "FilterName::Key" address that SetValueByKey takes apart. The result is empty when no filter
// holds it; a later match would replace an earlier one.
std::string FilterCtrl::CollectParamNames(const void* address) const {
    std::string result;
    for (const auto& filter : filters) {
        const FilterData_cls& data = *filter->GetData();
        const std::string key = data.config.KeyOfValue(address);
        if (!key.empty()) result = data.FilterName.valueText + "::" + key;
    }
    return result;
}

// An address without "::" or with an unknown filter name changes nothing. All three forms of the
// value are handed on together, and the configuration entry found by the key determines which
// applies.
void FilterCtrl::SetValueByKey(const std::string& address, double x, long long n, const std::string& text) {
    const std::size_t separator = address.find("::");
    if (separator == std::string::npos) return;
    FilterBase_cls* filter = FindByName(address.substr(0, separator));
    if (!filter) return;
    filter->GetData()->config.SetValueByKey(address.substr(separator + 2), x, n, text);
    if (filter->panel) filter->panel->RefreshEntries();
    // An undone or redone choice shows the rows of the value it restores.
    filter->RefreshGUI();
}

void FilterCtrl::InitParamGroup(const std::string& filterName, const std::string& groupName,
                                const std::vector<double>& values) {
    FilterBase_cls* filter = FindByName(filterName);
    if (!filter) return;
    FilterData_cls& data = *filter->GetData();
    for (ParamGroup_cls* group : {data.translateGroup.get(), data.rotationGroup.get(), data.scaleGroup.get(),
                                  data.rootGroup.get()}) {
        if (!group || group->name != groupName) continue;
        // The number of values must equal the group's tracks, so three values for a group with
        // another track count set no key. The search ends at the first group of that name either
        // way.
        if (group->TrackCount() == static_cast<int>(values.size())) group->SetKeyFrame(values, -1.0);
        return;
    }
}

// The context is taken by value, so the list position set for each filter does not reach the
// caller.
bool FilterCtrl::DrawPass(FilterDrawPass pass, FilterDrawContext context) {
    bool drew = false;
    for (int position = 0; position < Count(); ++position) {
        FilterDrawing* drawing = At(position)->Drawing();
        if (!drawing) continue;
        // A long draw (a trail, a large mesh) reports its progress within its filter's share.
        const DrawProgressPart share(position, Count());
        context.listPosition = position;
        // Draw stands on the left of the || on purpose: with `drew` first, the filters after the
        // first one that drew would be skipped.
        drew = drawing->Draw(pass, context) || drew;
    }
    return drew;
}

void FilterCtrl::EvaluateAll(double normalizedTime) {
    for (const auto& filter : filters) filter->GetData()->EvaluateWorldTransform(normalizedTime, 0, {});
}

// Has to run before a pass that evaluates scripts, with CloseScripts after it; between the two the
// filters keep their scripts open.
void FilterCtrl::CompileScripts() {
    for (const auto& filter : filters) {
        if (const auto compile = KindJobs(filter->Kind()).compileScripts) compile(*filter);
    }
}

void FilterCtrl::CloseScripts() {
    for (const auto& filter : filters) {
        if (const auto close = KindJobs(filter->Kind()).closeScripts) close(*filter);
    }
}

void FilterCtrl::WriteObjectMeshIncludes(std::string& out, const std::array<const GLAttribute_cls*, 4>& attributes,
                                         const PovSceneContext& context) {
    for (std::size_t i = 0; i < filters.size(); ++i) {
        FilterBase_cls& filter = *filters[i];
        const auto write = KindJobs(filter.Kind()).writePovMeshInclude;
        if (!write) continue;
        // Attributes refer to a mesh by list position: a mesh draw type with ObjectIndex 2 needs
        // the include of the filter at position 2, even when that filter is not valid. Null
        // attributes are ignored.
        const bool used = std::any_of(attributes.begin(), attributes.end(), [i](const GLAttribute_cls* a) {
            return a && DrawTypeRow(a->DrawType.value).meshGrid && a->ObjectIndex.value == static_cast<std::int32_t>(i);
        });
        if (used || IsValid(filter)) write(filter, out, context);
    }
}

void FilterCtrl::WritePovObjects(std::string& out, double time, bool shifted, int indent, const Pose& pose,
                                 const PovSceneContext& context) {
    // One request serves all filters. It points to the caller's pose and context, so a job must
    // not keep it beyond the call.
    FilterPovObjectsRequest request;
    request.time = time;
    request.shifted = shifted;
    request.indent = indent;
    request.camera = &pose;
    request.copyTranslate = PovCopyTranslate;
    request.context = &context;
    for (const auto& filter : filters) {
        if (const auto write = KindJobs(filter->Kind()).writePovObjects) write(*filter, out, request);
    }
}

// --- sections ---

void FilterCtrl::WriteText(std::string& text) {
    text += BeginLine() + "\n";
    // ToText has to end with a line break, since the reader recognises "-FilterEnd" only as a line
    // of its own.
    for (const auto& filter : filters) text += "-FilterBegin\n" + filter->ToText() + "-FilterEnd\n";
    text += EndLine() + "\n";
}

std::string FilterCtrl::WriteSelectedText() {
    std::string text;
    for (const auto& filter : filters) {
        if (!filter->GetData()->selected) continue;
        // Each selected filter gets its own begin and end lines, so each one forms a section that
        // ReadText accepts.
        text += BeginLine() + "\n-FilterBegin\n" + filter->ToText() + "-FilterEnd\n" + EndLine() + "\n";
    }
    return text;
}

// The caller has already read `line`. If it is not this list's begin line, the stream is left
// untouched and the caller can offer the line elsewhere. Other lines between filter blocks are
// ignored, and the end of the input closes the section too.
bool FilterCtrl::ReadText(std::istream& in, const std::string& line, int mode) {
    std::string first = line;
    StripTrailingCR(first);
    if (first != BeginLine()) return false;
    std::string next;
    while (std::getline(in, next)) {
        StripTrailingCR(next);
        if (next == EndLine()) break;
        if (next == "-FilterBegin") ReadFilter(*this, in, mode);
    }
    return true;
}

namespace {

// Skips a block whose filter cannot be made, up to its "-FilterEnd" (or the input's end).
void SkipFilterBlock(std::istream& in, const std::string& reason) {
    // Reading on to the block's end leaves the stream where ReadText can continue with the next
    // filter.
    commandpost::PostLog("ReadFilter:: " + reason + "; block skipped");
    std::string line;
    while (std::getline(in, line)) {
        StripTrailingCR(line);
        if (line == "-FilterEnd") return;
    }
}

}  // namespace

// Expects the stream just after "-FilterBegin". The type line must come first, because the kind
// decides which data object reads the remaining lines and which list receives the filter; that
// list may differ from `list`.
void ReadFilter(FilterCtrl& list, std::istream& in, int mode) {
    std::string line;
    if (!std::getline(in, line)) return;
    StripTrailingCR(line);
    if (line == "-FilterEnd") return;
    ConfItemINT_cls kindItem("FilterType=", "");
    if (!kindItem.ReadLine(line)) {
        SkipFilterBlock(in, "no \"FilterType=\" line");
        return;
    }
    const int kind = kindItem.value;
    FilterCtrl* target = FilterCtrlForKind(kind);
    // If no list is registered for the kind, the given one is used, provided that it has the
    // kind's list number.
    if (!target && IsFilterKind(kind) && FilterListOfKind(kind) == list.index) target = &list;
    std::unique_ptr<FilterData_cls> data = MakeFilterData(kind);
    if (!data || !target) {
        SkipFilterBlock(in, "unknown \"FilterType=" + std::to_string(kind) + "\"");
        return;
    }

    // Switched off so that reading the values does not record edits, then set back to its earlier
    // state rather than simply to true.
    const bool recording = RecordEditHistory;
    RecordEditHistory = false;
    // Taken before FromText can replace the name, so a pasted filter is named from its kind's
    // default and not after the filter it was copied from.
    const std::string pasteName = mode == 1 ? MakeUniqueFilterName(*target, data->FilterName.valueText) : "";
    data->FromText(in);
    RecordEditHistory = recording;

    // Loading creates the filter directly and leaves no undo step; pasting goes through the steps
    // below.
    if (mode == 0) {
        target->Create(kind, -1, data.get());
        return;
    }
    // The names are set before the creating step is built, because that step keeps its own copy of
    // the data.
    data->FilterName.valueText = pasteName;
    data->RenameGroups(pasteName);
    data->RenameColorCurves(pasteName);
    // Fixed before the push, so that the creating step and the removing step address the same
    // place at the end of the list.
    const int position = target->Count();
    {
        const ScopedComBlock block("!!");
        PushCommand(std::make_unique<CommandFilterMake_cls>(target, kind, position, data.get()),
                    std::make_unique<CommandFilterMake_cls>(target, -1, position, nullptr));
        RedoCommand();
    }
    // The filter was made by the step, not here, so it is looked up by position; the selector
    // receives null if nothing was created there.
    RequestFilterSelection(target->At(position));
}
