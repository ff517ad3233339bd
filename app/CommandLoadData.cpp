#include "app/CommandLoadData.h"

#include "app/AppCore.h"

CommandLoadData_cls::CommandLoadData_cls(AppCore* owner, const std::string& dataPath)
    : core(owner), path(dataPath) {}

void CommandLoadData_cls::Execute(bool) {
    if (!core) return;
    if (path.empty()) {
        core->CloseParticleData();
    } else {
        core->OpenDataFile(path);
    }
}
