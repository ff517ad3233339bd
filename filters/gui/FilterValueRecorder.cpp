/*
 * Turns an edit in a filter form into an undoable pair of commands and, once installed, serves as
 * the forms' recorder.
 */
#include "filters/gui/FilterValueRecorder.h"

#include <memory>
#include <string>
#include <variant>

#include "filters/FilterCommands.h"
#include "filters/FilterCtrl.h"
#include "widgets/MultiInputItem.h"

namespace {

bool RecordFilterValue(FilterCtrl* owner, void* variable, const FormValue& value, RefreshFlags flags) {
    if (!owner || !variable) return false;
    const std::string key = owner->CollectParamNames(variable);
    // False means that nothing was recorded and the variable is unchanged.
    if (key.empty()) return false;
    std::visit(
        [&](const auto& newValue) {
            using T = std::decay_t<decltype(newValue)>;
            // The variable must really be of the type held in value, as the cast cannot check it.
            // The old value has to be read before RedoCommand applies the new one.
            const T oldValue = *static_cast<const T*>(variable);
            PushCommand(std::make_unique<CommandFilterValue_cls>(owner, key, newValue, flags),
                        std::make_unique<CommandFilterValue_cls>(owner, key, oldValue, flags));
        },
        value);
    RedoCommand();
    return true;
}

}  // namespace

void InstallFilterValueRecorder() { SetFilterValueRecorder(&RecordFilterValue); }
