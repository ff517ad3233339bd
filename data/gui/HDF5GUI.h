#pragma once
// The HDF5 page of the data loader dialog: the attributes and the group and dataset tree of
// an inspected HDF5 file, with popup menus that connect attributes (time, number) and
// datasets (particle arrays, index) to the items of the application's HDF5 reader.
//
// Only tessevar3-hdf5 has it: the class is defined in HDF5GUI.variant.cpp, compiled with
// the HDF5 reader alone, and made through CreateHDF5Panel, which gives null in tessevar3.
// Its operations are virtual so that the dialog, which both programs share, calls them
// without naming a definition tessevar3 lacks.
#include <memory>
#include <string>
#include <vector>

#include "data/gui/DataLoaderListCtrlBase.h"

class GrammerHDF5_cls;
class HDF5Reader_cls;
struct HDF5AttributeRecord;
struct HDF5NodeRecord;

class HDF5GUI_cls : public DataLoaderListCtrlBase_cls {
public:
    // The labels and lists are made on `parent` (the loader dialog), which lays them out.
    HDF5GUI_cls(wxWindow* parent, HDF5Reader_cls& reader);

    // Lists the file's tree with the reader (a busy cursor meanwhile: a damaged file may
    // take up to a minute), fills both lists and analyses the groups into the grammar. A
    // failed analysis is reported ("HDF5 Warning::..."); its result is returned.
    virtual bool InspectFile(const std::string& path, GrammerHDF5_cls& grammar);
    virtual void FillAttributeList(const std::vector<std::unique_ptr<HDF5AttributeRecord>>& records);
    virtual void FillStructureList(const std::vector<std::unique_ptr<HDF5NodeRecord>>& records);
    // Rewrite the tag column of the rows the list has.
    virtual void UpdateAttributeTags(const std::vector<std::unique_ptr<HDF5AttributeRecord>>& records);
    virtual void UpdateDatasetTags(const std::vector<std::unique_ptr<HDF5NodeRecord>>& records);

    void BuildFirstListMenu() override;
    void BuildSecondListMenu() override;
    // Commands act on the selected row of the list last clicked.
    void ApplyListCommand(int commandId) override;

    HDF5Reader_cls& Reader;

private:
    // The index tag and the particle tags in front of the name; the data column's text
    // (empty for a group).
    std::string NodeTagText(const HDF5NodeRecord& record) const;
    std::string DatasetTagText(const HDF5NodeRecord& record) const;
};

// The HDF5 panel on the parent; null in the program without the HDF5 reader.
HDF5GUI_cls* CreateHDF5Panel(wxWindow* parent, HDF5Reader_cls& reader);
