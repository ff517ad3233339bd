/*
 * Fills and refreshes the two lists of the HDF5 page from the reader's records and hands menu
 * commands back to that reader. An inspection reads the tree, fills both lists and then analyses
 * the groups; a command changes the reader's connections, after which the tag column of the
 * clicked list is rewritten. Row i stands for record i, so a selected row number serves as a
 * record number and rows must not be sorted, skipped or merged. Without HDF5 the file provides
 * just a factory that returns null.
 */
#include "data/gui/HDF5GUI.h"

#if TV3_WITH_HDF5
#include <wx/listctrl.h>
#include <wx/translation.h>
#include <wx/utils.h>

#include <algorithm>

#include "data/FormatReaderBase.h"
#include "data/HDF5Reader.h"
#include "widgets/wxListCtrlEX.h"

HDF5GUI_cls::HDF5GUI_cls(wxWindow* parent, HDF5Reader_cls& reader)
    : DataLoaderListCtrlBase_cls(parent), Reader(reader) {
    CreateControls(wxGetTranslation("Attribute"), wxGetTranslation("Data Structure"));
    // AppendListRow passes three texts, which go to columns 1 to 3 behind the narrow unnamed
    // column 0. The name is therefore column 2, the column UpdateAttributeTags rewrites; moving a
    // column here means changing that number too.
    InsertListColumns(FirstList, {{"", wxLIST_FORMAT_CENTRE, 30}, {"Owner", wxLIST_FORMAT_LEFT, 60},
                                  {"Name", wxLIST_FORMAT_LEFT, 110}, {"Value", wxLIST_FORMAT_LEFT, 110}});
    InsertListColumns(SecondList, {{"", wxLIST_FORMAT_CENTRE, 30}, {"Group", wxLIST_FORMAT_LEFT, 60},
                                   {"Data", wxLIST_FORMAT_LEFT, 100}, {"Information", wxLIST_FORMAT_LEFT, 120}});
}

bool HDF5GUI_cls::InspectFile(const std::string& path, GrammerHDF5_cls& grammar) {
    {
        // The inner scope ends the busy cursor before the lists are filled and before
        // ReportMessages can show its warning.
        wxBusyCursor busy;
        Reader.ReadTree(path);  // a failure shows in the analysis
    }
    FillAttributeList(Reader.AttributeList);
    FillStructureList(Reader.NodeList);
    const bool analysed = Reader.AnalyseGroups(grammar);
    if (!analysed) Reader.ReportMessages();
    return analysed;
}

void HDF5GUI_cls::FillAttributeList(const std::vector<std::unique_ptr<HDF5AttributeRecord>>& records) {
    FirstList->DeleteAllItems();
    // Points at the owner text of the record before, which the vector keeps alive during the loop.
    // Owners A, A, B, A show as "A", "", "B", "A": a later run of the same owner is labelled
    // again.
    const std::string* previousOwner = nullptr;
    for (const auto& record : records) {
        // Each owner once, at the start of its run.
        const bool sameOwner = previousOwner && *previousOwner == record->owner;
        AppendListRow(FirstList, sameOwner ? wxString() : wxString::FromUTF8(record->owner),
                      wxString::FromUTF8(Reader.HeaderTagText(record->name)), wxString::FromUTF8(record->valueText));
        previousOwner = &record->owner;
    }
}

std::string HDF5GUI_cls::NodeTagText(const HDF5NodeRecord& record) const {
    // A dataset that is both the index and connected to a particle array shows both tags, the
    // index tag first.
    const std::string index = record.name == Reader.TagIndex.valueText ? "[index]" : "";
    return index + Reader.ParticleTagText(record.name);
}

std::string HDF5GUI_cls::DatasetTagText(const HDF5NodeRecord& record) const {
    return record.kind == HDF5_NODE_GROUP ? std::string() : NodeTagText(record);
}

void HDF5GUI_cls::FillStructureList(const std::vector<std::unique_ptr<HDF5NodeRecord>>& records) {
    SecondList->DeleteAllItems();
    for (const auto& record : records) {
        // A group row shows its tagged name in the group column, a dataset row in the data
        // column; a named type is shown as "TYPE".
        std::string group = record->kindText;
        const std::string tags = DatasetTagText(*record);
        // A dataset leaves the group column empty and has its tagged name in the data column; a
        // group does the reverse, as DatasetTagText is empty for it. Other kinds keep kindText in
        // the group column and their tagged name in the data column.
        if (record->kind == HDF5_NODE_DATASET) group.clear();
        if (record->kind == HDF5_NODE_GROUP) group = NodeTagText(*record);
        AppendListRow(SecondList, wxString::FromUTF8(group), wxString::FromUTF8(tags),
                      wxString::FromUTF8(record->information));
    }
}

void HDF5GUI_cls::UpdateAttributeTags(const std::vector<std::unique_ptr<HDF5AttributeRecord>>& records) {
    // The reader's records can change after the inspection (a load reads other files'
    // trees through it): only rows the list has are rewritten.
    const std::size_t rows = std::min(records.size(), static_cast<std::size_t>(FirstList->GetItemCount()));
    for (std::size_t i = 0; i < rows; ++i) {
        FirstList->SetItem(static_cast<long>(i), 2, wxString::FromUTF8(Reader.HeaderTagText(records[i]->name)));
    }
}

void HDF5GUI_cls::UpdateDatasetTags(const std::vector<std::unique_ptr<HDF5NodeRecord>>& records) {
    const std::size_t rows = std::min(records.size(), static_cast<std::size_t>(SecondList->GetItemCount()));
    for (std::size_t i = 0; i < rows; ++i) {
        // Group rows get the same empty text as when they were filled, so the loop needs no test
        // for the kind.
        SecondList->SetItem(static_cast<long>(i), 2, wxString::FromUTF8(DatasetTagText(*records[i])));
    }
}

void HDF5GUI_cls::BuildFirstListMenu() {
    ClearMenuItems(FirstMenu);
    AppendConnectItems(FirstMenu, {ID_CONNECT_DETACH, ID_CONNECT_TIME, ID_CONNECT_NUMBER});
}

void HDF5GUI_cls::BuildSecondListMenu() {
    ClearMenuItems(SecondMenu);
    AppendConnectItems(SecondMenu, {ID_CONNECT_DETACH, ID_CONNECT_XYZ, ID_CONNECT_VXVYVZ, ID_CONNECT_AXAYAZ,
                                    ID_CONNECT_JXJYJZ, ID_CONNECT_ID, ID_CONNECT_RADIUS, ID_CONNECT_TYPE,
                                    ID_CONNECT_VALUE1, ID_CONNECT_INDEX});
}

void HDF5GUI_cls::ApplyListCommand(int commandId) {
    // List 0 is the attribute list; another value is taken as the structure list.
    const int list = ClickedList;
    const std::int32_t record = GetSelectedListNumber(ClickedListCtrl());
    if (record == -1) return;
    Reader.ApplyConnectCommand(commandId, record, list);
    if (list == 0) {
        UpdateAttributeTags(Reader.AttributeList);
    } else {
        UpdateDatasetTags(Reader.NodeList);
    }
}

HDF5GUI_cls* CreateHDF5Panel(wxWindow* parent, HDF5Reader_cls& reader) { return new HDF5GUI_cls(parent, reader); }

#else

// Same signature as the real factory, so the shared dialog links in both programs; the caller has
// to test for null.
HDF5GUI_cls* CreateHDF5Panel(wxWindow*, HDF5Reader_cls&) { return nullptr; }

#endif
