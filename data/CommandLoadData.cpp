/*
 * Carries out an undoable open or close by handing its stored path to the owning entry when
 * executed.
 */
#include "data/CommandLoadData.h"

#include "data/DataLoadEntry.h"

CommandLoadData_cls::CommandLoadData_cls(DataLoadEntry* owner, const std::string& dataPath)
    : entry(owner), path(dataPath) {}

void CommandLoadData_cls::Execute(bool) {
    if (!entry) return;
    if (path.empty()) {
        entry->CloseParticleData();
    } else {
        entry->OpenDataFile(path);
    }
}
