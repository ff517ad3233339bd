#pragma once
// The undo steps that act on filters. None holds a pointer to a filter: a step finds its
// filter by list and position, or a value by "FilterName::Key", so it still works after
// other steps destroyed and re-created the filter.
#include <memory>
#include <string>
#include <vector>

#include "core/CommandItem.h"

class FilterCtrl;
class FilterData_cls;
class ParamGroup_cls;

// Creates a filter of `kind` at `position` (from the kept copy of the source, with its
// transform), or with kind -1 removes the filter at `position`.
class CommandFilterMake_cls : public CommandItem_cls {
public:
    CommandFilterMake_cls(FilterCtrl* list, int kind, int position, const FilterData_cls* source);
    ~CommandFilterMake_cls() override;
    void Execute(bool undo) override;

    FilterCtrl* list = nullptr;
    int filterKind = -1;
    int position = 0;
    std::unique_ptr<FilterData_cls> parameters;
    std::unique_ptr<ParamGroup_cls> translate;
    std::unique_ptr<ParamGroup_cls> rotation;
    std::unique_ptr<ParamGroup_cls> scale;
};

// Exchanges the filter at `position` with the one at position + delta (delta +1 or -1).
class CommandFilterMove_cls : public CommandItem_cls {
public:
    CommandFilterMove_cls(FilterCtrl* list, int position, int delta);
    void Execute(bool undo) override;

    FilterCtrl* list = nullptr;
    int position = 0;
    int delta = 0;
};

// Sets one configuration value of a filter, addressed "FilterName::Key". The value types
// carry the numbers of the generic value steps.
class CommandFilterValue_cls : public CommandItem_cls {
public:
    enum ValueType : int { FLOAT = 0, DOUBLE = 1, INT = 2, UINT = 3, BOOL = 4, TEXT = 10 };
    CommandFilterValue_cls(FilterCtrl* list, const std::string& key, float value, RefreshFlags flags);
    CommandFilterValue_cls(FilterCtrl* list, const std::string& key, double value, RefreshFlags flags);
    CommandFilterValue_cls(FilterCtrl* list, const std::string& key, std::int32_t value, RefreshFlags flags);
    CommandFilterValue_cls(FilterCtrl* list, const std::string& key, std::uint32_t value, RefreshFlags flags);
    CommandFilterValue_cls(FilterCtrl* list, const std::string& key, bool value, RefreshFlags flags);
    CommandFilterValue_cls(FilterCtrl* list, const std::string& key, const std::string& value, RefreshFlags flags);
    void Execute(bool undo) override;

    FilterCtrl* list = nullptr;
    std::string key;
    int valueType = FLOAT;
    float floatValue = 0.0f;
    double doubleValue = 0.0;
    std::uint32_t uintValue = 0;
    std::int32_t intValue = 0;
    bool boolValue = false;
    std::string textValue;

private:
    CommandFilterValue_cls(FilterCtrl* list, const std::string& key, int type, const char* stepName,
                           RefreshFlags flags);
};

// Keys one group of the named filter with three values at the current time.
class CommandFilterParamInit_cls : public CommandItem_cls {
public:
    CommandFilterParamInit_cls(FilterCtrl* list, const std::string& filterName, const std::string& groupName,
                               const std::vector<double>& values);
    void Execute(bool undo) override;

    FilterCtrl* list = nullptr;
    std::string filterName;
    std::string groupName;
    std::vector<double> values;
};
