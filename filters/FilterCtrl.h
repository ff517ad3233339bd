#pragma once
// One ordered filter list: 0 "Filtering", 1 "Object", 2 "World". It owns its filters,
// creates them through the kind table, destroys them under FilterMutex,
// moves them, finds them, sets their values for undo by "FilterName::Key", evaluates their
// transforms, and writes and reads its section of the project ("---FilterCtrl<i>Begin").
// GUI thread only; the frame builders read filters under FilterMutex (data/FilterMutex.h).
#include <array>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/PovText.h"
#include "filters/FilterDrawing.h"
#include "filters/FilterKind.h"

class CopyBlock;
class FilterBase_cls;
class FilterData_cls;
class FilterListHost;
class GLAttribute_cls;
class ParamGroup_cls;
class SnapFrame_cls;
class SnapData_cls;
class PeriodicBoundary_cls;
class TimeLine_cls;
class Pose;
struct LightDataBox;

// GL selection names of the views' picking: names below kFilterPickNameBase are scene-object
// ids; a filter handle's name holds its list and its position. Each list has a stride far
// above any list's length, so no position of one list can read as a filter of another.
constexpr std::uint32_t kFilterPickNameBase = 20;
constexpr std::uint32_t kFilterPickListStride = 1u << 24;
constexpr std::uint32_t FilterHandlePickName(int list, int position) {
    return kFilterPickNameBase + static_cast<std::uint32_t>(list) * kFilterPickListStride +
           static_cast<std::uint32_t>(position);
}
// The list and position of a handle name; false for a scene-object id.
inline bool DecodeFilterPickName(std::uint32_t name, int& list, int& position) {
    if (name < kFilterPickNameBase) return false;
    list = static_cast<int>((name - kFilterPickNameBase) / kFilterPickListStride);
    position = static_cast<int>((name - kFilterPickNameBase) % kFilterPickListStride);
    return true;
}

// Frees a filter of any kind while holding FilterMutex.
void DestroyFilter(std::unique_ptr<FilterBase_cls> filter);

class FilterCtrl {
public:
    explicit FilterCtrl(int listIndex);
    // Every filter destroyed through DestroyFilter.
    ~FilterCtrl();
    FilterCtrl(const FilterCtrl&) = delete;
    FilterCtrl& operator=(const FilterCtrl&) = delete;

    // --- creation, removal and order ---
    // A filter of the kind before the one at `position` (-1: at the end), filled from
    // `source` and the groups when given, named uniquely, its panel on the page and its
    // rows in the parameter panel. Returns its position; -1 for a kind outside the kind table.
    int Create(int kind, int position, const FilterData_cls* source = nullptr, const ParamGroup_cls* t = nullptr,
               const ParamGroup_cls* r = nullptr, const ParamGroup_cls* s = nullptr);
    // The filter at the position: panel, rows and manipulator target let go, destroyed.
    void Remove(int position);
    // Every filter removed, last first (a project about to be read).
    void DeleteAll();
    // The first selected filter deleted, or moved by delta (-1 up, +1 down), as an undo step.
    void DeleteSelected();
    void MoveSelected(int delta);
    // Exchanges the filters at position and position + delta, their forms too.
    void MoveFilter(int position, int delta);

    // --- look-ups ---
    int Count() const { return static_cast<int>(filters.size()); }
    FilterBase_cls* At(int position) const;
    int PositionOf(const FilterBase_cls* filter) const;
    FilterBase_cls* FindByData(const FilterData_cls* data) const;
    FilterBase_cls* FindByName(const std::string& name) const;
    // Filters by the role their kind plays (the kind table's roles): the first valid one,
    // every valid one in list order, and the one at the position when it plays the role.
    FilterBase_cls* FindValid(FilterRole role) const;
    std::vector<FilterBase_cls*> CollectValid(FilterRole role) const;
    FilterBase_cls* AtInRole(int position, FilterRole role) const;
    // The first valid filter that repeats the scene in a block of copies, or none.
    CopyBlock* FindValidCopyBlock() const;
    // The first valid DataBox as the lights, handles and drawers see it, or none.
    const LightDataBox* FindValidDataBox() const;
    // The view's work before it draws the displayed snapshot `source`, `offset` time units
    // past it: each filter's prepareFrame job, in list order.
    void PrepareFrame(const SnapData_cls& source, double normalizedTime, float offset);
    // The values last published, safe to read from any thread.
    std::vector<float> GetAnalyticsValues() const;
    // Makes AnalyticsValues what GetAnalyticsValues gives (GUI thread, after a render's
    // analytics); scripts on workers read while the GUI thread writes.
    void PublishAnalyticsValues();
    // The render's rule: the first valid filter that computes analytics does so on the
    // displayed frame (none, or no frame: nothing is computed) and its results become
    // AnalyticsValues, published.
    void RunAnalytics(const SnapFrame_cls* displayedFrame);
    // The labels the list's filters put next to the frame's visible records, in list order,
    // until the sink wants no more.
    void QueueParticleLabels(const SnapFrame_cls& frame, const SortKey* records, std::int32_t recordCount,
                             const InfoLabelSink& addTag);

    // --- values addressed by text ---
    // "FilterName::Key" of the item whose value lives at the address (the last filter in
    // list order that holds it); empty when none.
    std::string CollectParamNames(const void* address) const;
    // Sets the value "FilterName::Key" names and refreshes that filter's form.
    void SetValueByKey(const std::string& address, double x, long long n, const std::string& text);
    // Keys the named group (translate, rotation, scale or root identifier name) of the
    // named filter with the values at the current time, when it has that many tracks.
    void InitParamGroup(const std::string& filterName, const std::string& groupName,
                        const std::vector<double>& values);

    // --- per frame ---
    // Every filter's world transform at the normalised time.
    void EvaluateAll(double normalizedTime);
    // What the visibility pass's result depends on at the time: the item lines of every
    // Filtering filter, and of every Boolean filter followed by its region matrix ("%f"
    // each), in list order (filters/FilterVisibility.cpp).
    std::string VisibilitySignature(double time) const;
    // The Lua scripts of the Object and Copy filters opened for one paint or scene and
    // closed after it (a Copy filter's only while "UseExpression=" is set).
    void CompileScripts();
    void CloseScripts();
    // The handles of the list's filters, each under FilterHandlePickName, through the
    // drawer the GUI library installs (SetFilterHandlesDrawer); nothing without one.
    void DrawHandles(const LightDataBox* dataBox);
    // Each filter's part of the pass through its drawing, in list order, with its position
    // in the context; true when any filter had a part.
    bool DrawPass(FilterDrawPass pass, FilterDrawContext context);

    // --- what the later kinds draw and write, in list order ---
    // The mesh declarations of the Object filters of the Import form that are on or that a
    // particle type of `attributes` draws (Object or Pseudo Object naming its position).
    void WriteObjectMeshIncludes(std::string& out, const std::array<const GLAttribute_cls*, 4>& attributes,
                                 const PovSceneContext& context = {});
    // The objects of the list in list order, placed by PovCopyTranslate, `indent` tabs deep
    // (a Grid's union at that indent).
    void WritePovObjects(std::string& out, double time, bool shifted, int indent, const Pose& pose,
                         const PovSceneContext& context = {});

    // --- sections ---
    // "---FilterCtrl<index>Begin", one block per filter, "---FilterCtrl<index>End".
    void WriteText(std::string& text);
    // One whole section per selected filter.
    std::string WriteSelectedText();
    // When the line opens this list's section, reads it up to its end line (or the end of
    // the stream) and returns true. Mode 0 loads, mode 1 pastes (one undo block "!!").
    bool ReadText(std::istream& in, const std::string& line, int mode);

    std::string BeginLine() const;
    std::string EndLine() const;

    int index = 0;
    std::vector<std::unique_ptr<FilterBase_cls>> filters;
    // The windows' side of creation and removal (the notebook page that shows the list's
    // filters, filters/gui), set by the page; null without windows.
    FilterListHost* host = nullptr;
    // The periodic cell (handles, centering, copies); set by the core.
    const PeriodicBoundary_cls* periodicBoundary = nullptr;
    // The time line (image sequences' frame rule); set by the core.
    const TimeLine_cls* timeLine = nullptr;
    // The POV-Ray translation of the copy being written (scene writer).
    std::string PovCopyTranslate;
    // The list's text at the last frame preparation (particle frame's change check).
    std::string LastListText;
    // The first valid Analytics filter's results.
    std::array<float, 6> AnalyticsValues{};

private:
    mutable std::mutex analyticsMutex;
    std::array<float, 6> publishedAnalytics{};
};

// What draws a list's handles in a view: per filter its colour and pick name, then its
// drawing's Handle pass (filters/gui). GUI thread only.
using FilterHandlesDrawer = void (*)(FilterCtrl& list, const LightDataBox* dataBox);
void SetFilterHandlesDrawer(FilterHandlesDrawer drawer);

// The list of the kind (its row's list) among the core's three; null for numbers outside
// the kind table or before the core exists.
FilterCtrl* FilterCtrlForKind(int kind);
// The three lists in order; the core sets them when it makes the lists and clears them
// when they go.
void SetFilterLists(const std::array<FilterCtrl*, 3>& lists);
// An export starts: every filter of the three lists writes its POV-Ray include files anew.
void RestartPovIncludes();

// The name the list gives a new filter: the template with the first free number (from 00,
// with no upper end); a template without a number stays itself when free, else gets "_2",
// "_3" ... appended. Names are never given twice in a list.
std::string MakeUniqueFilterName(const FilterCtrl& list, const std::string& nameTemplate);

// Reads one filter block after its "-FilterBegin" line; mode 0 appends the filter to the
// kind's list, mode 1 pastes it there as one undo block and selects it. A block whose kind
// is outside the kind table or that lacks its "FilterType=" line is skipped to its "-FilterEnd".
void ReadFilter(FilterCtrl& list, std::istream& in, int mode);

// What selecting a filter does beyond the lists (the core's SelectFilter); installed by
// the application. Without it a paste selects nothing.
using FilterSelector = void (*)(FilterBase_cls* filter);
void SetFilterSelector(FilterSelector selector);
// Selects the filter (null: none) through the installed selector.
void RequestFilterSelection(FilterBase_cls* filter);
