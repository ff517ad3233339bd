#pragma once
// The undo step of opening and closing particle data: a non-empty path opens that file or
// file sequence, an empty path closes the data. The do and undo steps behave alike; which
// one runs decides nothing.
#include <string>

#include "core/CommandItem.h"

class AppCore;

class CommandLoadData_cls : public CommandItem_cls {
public:
    CommandLoadData_cls(AppCore* core, const std::string& path);
    void Execute(bool undo) override;

    AppCore* core = nullptr;  // not owned
    std::string path;
};
