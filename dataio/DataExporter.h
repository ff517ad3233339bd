#pragma once
// The data exporter's settings: its column grammar (prefix "DataExport") and the last file
// and first number of a run, written as bare lines into both settings files. Still
// missing: the file-name pattern, writing files and the dialog.
#include "core/ConfItem.h"
#include "data/GrammerBase.h"

class DataLoader_cls;

class DataExporter_cls : public GrammerBase_cls {
public:
    explicit DataExporter_cls(DataLoader_cls* loader);

    DataLoader_cls* loader = nullptr;  // not owned
    ConfItemSTR_cls DataExportLastSavedFile;
    ConfItemINT_cls DataExportInitNum;
};
