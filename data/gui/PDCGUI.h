#pragma once
// The PDC page of the data loader dialog: the header of an inspected PDC file and its
// attributes, with a popup menu on the attribute list that connects an attribute to a
// particle array or detaches it. The connections are the items of the application's
// PDC reader; this panel shows them and sends the commands.
#include <string>
#include <vector>

#include "data/gui/DataLoaderListCtrlBase.h"

class GrammerPDC_cls;
class PDCReader_cls;
struct PDCAttributeRecord;

class PDCGUI_cls : public DataLoaderListCtrlBase_cls {
public:
    // The labels and lists are made on `parent` (the loader dialog), which lays them out.
    PDCGUI_cls(wxWindow* parent, PDCReader_cls& reader);

    static void InsertHeaderColumns(wxListCtrl* list);
    static void InsertAttributeColumns(wxListCtrl* list);

    // Reads the file's header with the reader and fills both lists and the plan. A file
    // that cannot be read is reported ("PDC Warning::...") and leaves lists and plan as
    // they were. True when the header was read.
    bool InspectFile(const std::string& path, GrammerPDC_cls& plan);
    void FillHeaderList();
    // The "Data" cell of each attribute row: the record's tags and name.
    void UpdateAttributeTags(const std::vector<PDCAttributeRecord>& records);

    void BuildFirstListMenu() override;
    void BuildSecondListMenu() override;
    // Commands act on the selected attribute row.
    void ApplyListCommand(int commandId) override;

    PDCReader_cls& Reader;
};
