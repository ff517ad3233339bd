/*
 * Packs edits of a filter list into steps that are built first and run later. A constructor stores
 * what the edit needs, and Execute applies it to the list and then raises the step's refresh
 * flags. The list is held by pointer and must still exist when a step runs. Execute ignores its
 * bool argument, so a step does the same edit each time and undoing it takes another step.
 */
#include "filters/FilterCommands.h"

#include "filters/FilterCtrl.h"
#include "filters/FilterData.h"
#include "filters/FilterFactory.h"
#include "filters/FilterKind.h"
#include "params/EditRecording.h"
#include "params/ParamGroup.h"

namespace {

// Shared by the steps that change which filters the list holds or their order.
constexpr RefreshFlags kListRefresh = REFRESH_RELAYOUT_FILTER_PAGES | REFRESH_REDRAW_VIEWS;

// An empty x, y, z group that receives a copy of a filter's translation, rotation or scale.
std::unique_ptr<ParamGroup_cls> TransformCopy(const char* name) {
    return std::make_unique<ParamGroup_cls>(name, 3, std::vector<std::string>{"x", "y", "z"}, 0, false);
}

// Runs the body with the edit history not recording (steps replaying steps record nothing).
template <class Body>
void Unrecorded(Body body) {
    // The earlier state is put back rather than set to true, so a nested call does not switch
    // recording on inside the outer one.
    const bool recording = RecordEditHistory;
    RecordEditHistory = false;
    body();
    RecordEditHistory = recording;
}

}  // namespace

CommandFilterMake_cls::CommandFilterMake_cls(FilterCtrl* targetList, int kind, int at, const FilterData_cls* source)
    : list(targetList), filterKind(kind), position(at) {
    refreshFlags = kListRefresh;
    translate = TransformCopy("Translate");
    rotation = TransformCopy("Rotate");
    scale = TransformCopy("Scale");
    // A removal, or a creation without a source, keeps parameters null and the three transform
    // groups as they were made.
    if (!source || !IsFilterKind(kind)) return;
    // The copies are the step's own; filling them is no user edit.
    Unrecorded([&] {
        // The settings object must be made for the right kind before the source can be copied into
        // it.
        parameters = MakeFilterData(kind);
        parameters->CopyFrom(*source);
        translate->CopyFromP(*source->translateGroup);
        rotation->CopyFromP(*source->rotationGroup);
        scale->CopyFromP(*source->scaleGroup);
    });
}

// Defaulted here, where the full types of the owned copies are included, because deleting them
// needs complete types.
CommandFilterMake_cls::~CommandFilterMake_cls() = default;

void CommandFilterMake_cls::Execute(bool) {
    Unrecorded([this] {
        // Kind -1 stands for removing the filter at position. Otherwise the list gets plain
        // pointers and the step keeps its copies, so it can run again.
        if (filterKind == -1) {
            list->Remove(position);
        } else {
            list->Create(filterKind, position, parameters.get(), translate.get(), rotation.get(), scale.get());
        }
    });
    AddRefreshFlags(refreshFlags);
}

CommandFilterMove_cls::CommandFilterMove_cls(FilterCtrl* targetList, int at, int by)
    : list(targetList), position(at), delta(by) {
    refreshFlags = kListRefresh;
}

void CommandFilterMove_cls::Execute(bool) {
    list->MoveFilter(position, delta);
    AddRefreshFlags(refreshFlags);
}

// The typed constructors below all delegate here, then fill the one value member that matches
// their type tag. The tag and that member must stay in step, since Execute picks by the tag.
CommandFilterValue_cls::CommandFilterValue_cls(FilterCtrl* targetList, const std::string& valueKey, int type,
                                               const char* stepName, RefreshFlags flags)
    : list(targetList), key(valueKey), valueType(type) {
    name = stepName;
    refreshFlags = flags;
}

CommandFilterValue_cls::CommandFilterValue_cls(FilterCtrl* l, const std::string& k, float value, RefreshFlags flags)
    : CommandFilterValue_cls(l, k, FLOAT, "FilterFloat", flags) {
    floatValue = value;
}

CommandFilterValue_cls::CommandFilterValue_cls(FilterCtrl* l, const std::string& k, double value, RefreshFlags flags)
    : CommandFilterValue_cls(l, k, DOUBLE, "FilterDouble", flags) {
    doubleValue = value;
}

CommandFilterValue_cls::CommandFilterValue_cls(FilterCtrl* l, const std::string& k, std::int32_t value,
                                               RefreshFlags flags)
    : CommandFilterValue_cls(l, k, INT, "FilterINT", flags) {
    intValue = value;
}

CommandFilterValue_cls::CommandFilterValue_cls(FilterCtrl* l, const std::string& k, std::uint32_t value,
                                               RefreshFlags flags)
    : CommandFilterValue_cls(l, k, UINT, "FilterUINT", flags) {
    uintValue = value;
}

CommandFilterValue_cls::CommandFilterValue_cls(FilterCtrl* l, const std::string& k, bool value, RefreshFlags flags)
    : CommandFilterValue_cls(l, k, BOOL, "FilterBOOL", flags) {
    boolValue = value;
}

CommandFilterValue_cls::CommandFilterValue_cls(FilterCtrl* l, const std::string& k, const std::string& value,
                                               RefreshFlags flags)
    : CommandFilterValue_cls(l, k, TEXT, "FilterSTR", flags) {
    textValue = value;
}

// SetValueByKey takes a number, an integer and a text together, and the tag decides which members
// fill those places. A float, an unsigned value or a bool needs its own case because it sits in
// its own member; double, int and text share one call. An unknown tag sets nothing but still
// raises the flags.
void CommandFilterValue_cls::Execute(bool) {
    switch (valueType) {
    case FLOAT: list->SetValueByKey(key, floatValue, intValue, textValue); break;
    case DOUBLE:
    case INT:
    case TEXT: list->SetValueByKey(key, doubleValue, intValue, textValue); break;
    case UINT: list->SetValueByKey(key, doubleValue, uintValue, textValue); break;
    case BOOL: list->SetValueByKey(key, doubleValue, boolValue ? 1 : 0, textValue); break;
    default: break;
    }
    AddRefreshFlags(refreshFlags);
}

// The target is kept as names rather than pointers, so the step does not hold on to a particular
// filter object.
CommandFilterParamInit_cls::CommandFilterParamInit_cls(FilterCtrl* targetList, const std::string& filter,
                                                       const std::string& group, const std::vector<double>& keyValues)
    : list(targetList), filterName(filter), groupName(group), values(keyValues) {
    name = "ParamInit";
    refreshFlags = REFRESH_UPDATE_FILTERS;
}

void CommandFilterParamInit_cls::Execute(bool) {
    // Recording is off while the group is filled, so running the step adds no further steps to the
    // history.
    Unrecorded([this] { list->InitParamGroup(filterName, groupName, values); });
    AddRefreshFlags(refreshFlags);
}
