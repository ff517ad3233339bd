/*
 * Shows a PDC file's header values and attributes in two lists and turns menu commands on an
 * attribute into connections of the reader. InspectFile reads the header first, since both lists
 * and the plan are made from what the reader then holds. Attribute rows follow the order of
 * Reader.Attributes, so a row number is also the attribute's index in a command.
 */
#include "data/gui/PDCGUI.h"

#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/translation.h>

#include <algorithm>

#include "data/FormatReaderBase.h"
#include "data/PDCReader.h"
#include "widgets/wxListCtrlEX.h"

PDCGUI_cls::PDCGUI_cls(wxWindow* parent, PDCReader_cls& reader) : DataLoaderListCtrlBase_cls(parent), Reader(reader) {
    CreateControls(wxGetTranslation("Header"), wxGetTranslation("Attribute"));
    InsertHeaderColumns(FirstList);
    InsertAttributeColumns(SecondList);
}

// Uses nothing of a panel, so it can set up a list without one.
void PDCGUI_cls::InsertHeaderColumns(wxListCtrl* list) {
    InsertListColumns(list, {{"", wxLIST_FORMAT_CENTRE, 30}, {"Data", wxLIST_FORMAT_LEFT, 140},
                             {"Value", wxLIST_FORMAT_LEFT, 120}});
}

void PDCGUI_cls::InsertAttributeColumns(wxListCtrl* list) {
    InsertListColumns(list, {{"", wxLIST_FORMAT_CENTRE, 30}, {"Data", wxLIST_FORMAT_LEFT, 140},
                             {"Type", wxLIST_FORMAT_LEFT, 120}});
}

bool PDCGUI_cls::InspectFile(const std::string& path, GrammerPDC_cls& plan) {
    if (!Reader.ReadFileHeader(path)) {
        Reader.ReportMessages();
        return false;
    }
    FillHeaderList();
    SecondList->DeleteAllItems();
    for (const PDCAttributeRecord& record : Reader.Attributes) {
        // Column 0 stays free for the unnamed column, so name and type fall into columns 1 and 2.
        // The third text is empty because this list has no further column.
        AppendListRow(SecondList, wxString::FromUTF8(Reader.ParticleTagText(record.Name)),
                      wxString::FromUTF8(record.TypeText), wxString());
    }
    Reader.BuildConnectionList(plan);
    return true;
}

void PDCGUI_cls::FillHeaderList() {
    FirstList->DeleteAllItems();
    // The labels are kept untranslated in the table and translated as each row is appended.
    const struct {
        const char* label;
        std::int32_t value;
    } rows[] = {{"Format Version", Reader.FormatVersion},
                {"Particle Number", Reader.ParticleCount},
                {"Attribute Number", Reader.AttributeCount}};
    for (const auto& row : rows) {
        AppendListRow(FirstList, wxGetTranslation(row.label), wxString::Format("%d", row.value), wxString());
    }
}

void PDCGUI_cls::UpdateAttributeTags(const std::vector<PDCAttributeRecord>& records) {
    // The records may have changed since the inspection (a header pass reads through the
    // same reader): only rows the list has are rewritten.
    const std::size_t rows = std::min(records.size(), static_cast<std::size_t>(SecondList->GetItemCount()));
    for (std::size_t i = 0; i < rows; ++i) {
        // The tagged name is in column 1 here, as this list has no owner or group column before
        // it.
        SecondList->SetItem(static_cast<long>(i), 1, wxString::FromUTF8(Reader.ParticleTagText(records[i].Name)));
    }
}

// The header values cannot be connected, so their menu is left without entries.
void PDCGUI_cls::BuildFirstListMenu() { ClearMenuItems(FirstMenu); }

void PDCGUI_cls::BuildSecondListMenu() {
    ClearMenuItems(SecondMenu);
    AppendConnectItems(SecondMenu, {ID_CONNECT_DETACH, ID_CONNECT_XYZ, ID_CONNECT_VXVYVZ, ID_CONNECT_AXAYAZ,
                                    ID_CONNECT_JXJYJZ, ID_CONNECT_ID, ID_CONNECT_RADIUS, ID_CONNECT_TYPE,
                                    ID_CONNECT_VALUE1});
}

void PDCGUI_cls::ApplyListCommand(int commandId) {
    // The attribute list is the only one with commands.
    const std::int32_t row = GetSelectedListNumber(SecondList);
    if (row == -1) return;
    Reader.ApplyConnectCommand(commandId, row);
    UpdateAttributeTags(Reader.Attributes);
}
