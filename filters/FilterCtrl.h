#pragma once
// One ordered filter list: 0 "Filtering", 1 "Object", 2 "World". Still missing: the filter
// kinds themselves, creation, removal and evaluation. Until they exist the list holds no
// filters; a section read from a file is kept as text and written back unchanged, so
// opening and saving a project never drops its filters.
#include <iosfwd>
#include <string>

class FilterPanelPain_cls;

class FilterCtrl {
public:
    explicit FilterCtrl(int listIndex) : index(listIndex) {}

    // "---FilterCtrl<index>Begin" ... "---FilterCtrl<index>End".
    void WriteText(std::string& text) const;
    // When the line opens this list's section, reads it up to its end line (or the end of
    // the stream) and returns true.
    bool ReadText(std::istream& in, const std::string& line, bool pasting);

    // Every filter deleted, the kept section too: a project opened next without filters
    // must not inherit them.
    void DeleteAll();
    // The selected filters deleted, or moved one place (-1 up, +1 down). No filter can be
    // selected yet, so both change nothing.
    void DeleteSelected() {}
    void MoveSelected(int) {}

    std::string BeginLine() const;
    std::string EndLine() const;

    int index = 0;
    int filterCount = 0;
    // The notebook page that shows the list's filters (filters/gui), set by the page.
    FilterPanelPain_cls* ownerPage = nullptr;
    std::string keptSectionBody;  // the lines between the markers, as read
};
