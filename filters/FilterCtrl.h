#pragma once
// One ordered filter list: 0 "Filtering", 1 "Object", 2 "World". Still missing: the filter
// kinds themselves, creation, removal and evaluation. Until they exist the list holds no
// filters; a section read from a file is kept as text and written back unchanged, so
// opening and saving a project never drops its filters.
#include <cstdint>
#include <iosfwd>
#include <string>

class FilterPanelPain_cls;
struct LightDataBox;

// GL selection names of the views' picking: names below kFilterPickNameBase are scene-object
// ids; a filter handle's name holds its list and its position. Each list has a stride far
// above any list's length, so no position of one list can read as a filter of another.
constexpr std::uint32_t kFilterPickNameBase = 20;
constexpr std::uint32_t kFilterPickListStride = 1u << 24;
constexpr std::uint32_t FilterHandlePickName(int list, int position) {
    return kFilterPickNameBase + static_cast<std::uint32_t>(list) * kFilterPickListStride +
           static_cast<std::uint32_t>(position);
}
// The list and position of a handle name; false for a scene-object id.
inline bool DecodeFilterPickName(std::uint32_t name, int& list, int& position) {
    if (name < kFilterPickNameBase) return false;
    list = static_cast<int>((name - kFilterPickNameBase) / kFilterPickListStride);
    position = static_cast<int>((name - kFilterPickNameBase) % kFilterPickListStride);
    return true;
}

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

    // What the views ask of the lists each frame. With no filter kinds yet there is
    // nothing to evaluate, no DataBox filter to find and no handle to draw.
    void EvaluateAll(double normalizedTime) {}
    const LightDataBox* FindValidDataBox() const { return nullptr; }
    // The handles of the list's filters, each under FilterHandlePickName (filters/gui).
    void DrawHandles(const LightDataBox* dataBox);

    int index = 0;
    int filterCount = 0;
    // The notebook page that shows the list's filters (filters/gui), set by the page.
    FilterPanelPain_cls* ownerPage = nullptr;
    std::string keptSectionBody;  // the lines between the markers, as read
};
