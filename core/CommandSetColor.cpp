/*
 * Writes the stored colour when there is a target; the refresh flags are added either way.
 */
#include "core/CommandSetColor.h"

#include "core/ConfItemArray.h"

void CommandSetColor_cls::Execute(bool) {
    if (target) {
        target->values[0] = red;
        target->values[1] = green;
        target->values[2] = blue;
        target->values[3] = alpha;
    }
    AddRefreshFlags(refreshFlags);
}
