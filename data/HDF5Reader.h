#pragma once
// The reader of HDF5 snapshot files, as far as start-up and the settings files need it:
// the group "ReadHDF5" naming the dataset connected to each particle array. In the program
// without the HDF5 reader the group has no name and no items, so its block is the two
// marker lines alone and a "ReadHDF5" block from the other program is not taken.
// Still missing: reading files, the node and attribute lists and the messages.
#include "core/ConfItem.h"
#include "core/ConfItemGroup.h"

class HDF5Reader_cls {
public:
    HDF5Reader_cls();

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
    ConfItemSTR_cls TagIndex;
    ConfItemSTR_cls TagTime;
    ConfItemSTR_cls TagNumber;
};
