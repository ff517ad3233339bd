#include "dataio/DataExporter.h"

DataExporter_cls::DataExporter_cls(DataLoader_cls* loaderSettings)
    : GrammerBase_cls("DataExport"), loader(loaderSettings) {
    // No name: the items are written as bare lines, not as a block.
    Group.name.clear();
    Group.applyDefaults = true;
    Group.Add(DataExportLastSavedFile, "DataExportLastSavedFile=", "NONE");
    Group.Add(DataExportInitNum, "DataExportInitNum=", "0");
}
