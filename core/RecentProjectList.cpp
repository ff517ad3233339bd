#include "core/RecentProjectList.h"

#include <algorithm>

#include "core/FileUtil.h"
#include "core/TextUtil.h"

void RecentProjectList::Add(const std::string& path) {
    auto found = std::find(places.begin(), places.end(), path);
    // Not listed: the last place is the one that drops out.
    if (found == places.end()) found = places.end() - 1;
    std::move_backward(places.begin(), found, found + 1);
    places[0] = path;
}

bool RecentProjectList::Read(const std::string& path) {
    std::string text;
    if (!ReadTextFileLines(path, text)) return false;
    // ReadTextFileLines ends the text with one extra "\n" as an end marker.
    if (!text.empty()) text.pop_back();
    LineSplitter lines(text);
    for (int i = 0; i < kPlaceCount && !lines.Empty(); ++i) {
        // Trailing white space only: a path may begin with a blank.
        places[static_cast<std::size_t>(i)] = PathToOpen(TrimRight(lines.PopLine()));
    }
    return true;
}

std::string RecentProjectList::Text() const {
    std::string text;
    for (const std::string& place : places) {
        if (place.empty()) continue;
        text += place;
        text += '\n';
    }
    return text;
}

bool RecentProjectList::Write(const std::string& path, std::string* error) const {
    return WriteFileFromString(path, Text(), error);
}

const std::string& RecentProjectList::Place(int index) const {
    static const std::string kNone;
    if (index < 0 || index >= kPlaceCount) return kNone;
    return places[static_cast<std::size_t>(index)];
}
