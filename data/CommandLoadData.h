#pragma once
// The undo step of opening and closing particle data: a non-empty path opens that file or
// file sequence, an empty path closes the data. The do and undo steps behave alike; which
// one runs decides nothing.
#include <string>

#include "core/CommandItem.h"

class DataLoadEntry;

class CommandLoadData_cls : public CommandItem_cls {
public:
    CommandLoadData_cls(DataLoadEntry* entry, const std::string& path);
    void Execute(bool undo) override;

    DataLoadEntry* entry = nullptr;  // not owned
    std::string path;
};
