#pragma once
// The reader of PDC particle cache files, as far as start-up and the settings files need
// it: the group "ReadPDC" naming the file attribute connected to each particle array.
// Still missing: reading files, the connection plan and the messages.
#include <vector>

#include "core/ConfItem.h"
#include "core/ConfItemGroup.h"

class PDCReader_cls {
public:
    PDCReader_cls();

    ConfItemGroup Group;
    ConfItemSTR_cls TagXYZ;
    ConfItemSTR_cls TagVXVYVZ;
    ConfItemSTR_cls TagAXAYAZ;
    ConfItemSTR_cls TagJXJYJZ;
    ConfItemSTR_cls TagID;
    ConfItemSTR_cls TagType;
    ConfItemSTR_cls TagRadius;
    ConfItemSTR_cls TagDRadius;
    ConfItemSTR_cls TagValue1;
    ConfItemSTR_cls TagDValue1;
};
