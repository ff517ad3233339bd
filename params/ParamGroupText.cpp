// The group's text block (projects, configuration, the clipboard) and the key clipboard.
#include <algorithm>
#include <istream>
#include <sstream>

#include "core/CommandItem.h"
#include "core/TextUtil.h"
#include "params/EditRecording.h"
#include "params/ParamGroup.h"
#include "params/TextClipboard.h"

namespace {

const std::string kHeader = "-ParamGroup=";

}  // namespace

std::string ParamGroup_cls::ToText() const {
    std::string text = kHeader + name + "\n";
    text += items.ItemsText();
    text += "Start\n";
    for (const Parameter_cls& track : tracks) text += track.ToText();
    if (saveChildren) {
        for (const ParamGroup_cls* child : childGroups) {
            if (child) text += child->ToText();
        }
    }
    return text;
}

void ParamGroup_cls::ReadItemLine(const std::string& line) {
    // Items look for their key anywhere in a line, so an expression mentioning "link=" or
    // "dimension=" would also set those items; a line that starts with a key is that item's.
    for (ConfItem_cls* item : items.items) {
        if (line.compare(0, item->key.size(), item->key) == 0) {
            item->ReadLine(line);
            return;
        }
    }
    items.ReadLine(line);
}

bool ParamGroup_cls::FromText(std::istream& in, const std::string& header, std::string* error) {
    const std::string head = TrimRight(header);
    if (head != kHeader + name && head != kHeader + "ANY") {
        RefreshRows();
        return false;
    }
    std::string line;
    bool started = false;
    while (std::getline(in, line)) {
        // Only the line end goes: a text item keeps its trailing blanks ("return ").
        StripTrailingCR(line);
        if (TrimRight(line) == "Start") {
            started = true;
            break;
        }
        ReadItemLine(line);
    }
    if (!started) {
        if (error) *error = "ParamGroup " + name + ": the block ends before \"Start\"";
        RefreshRows();
        return true;
    }
    // The track count is fixed; a block of another dimension fills at most the tracks both
    // have, so reading never runs past the block into the owner's next section.
    const int blockTracks = std::clamp(dimension.value, 0, TrackCount());
    for (int i = 0; i < blockTracks; ++i) {
        if (!std::getline(in, line)) {
            if (error && error->empty())
                *error = "ParamGroup " + name + ": the block ends before the track of " + componentNames[i];
            break;
        }
        StripTrailingCR(line);
        std::string trackError;
        if (!tracks[i].FromText(in, line, &trackError)) {
            trackError = "ParamGroup " + name + ": \"" + line + "\" is not the track of " + componentNames[i];
        }
        if (error && !trackError.empty() && error->empty()) *error = trackError;
    }
    RefreshRows();
    return true;
}

bool ParamGroup_cls::PasteGroupText(const std::string& text) {
    if (!LineStartsWithMarker(text, kHeader)) return false;
    ParamGroup_cls scratch(name, TrackCount(), componentNames, PARAM_GROUP_PASTE_REFRESH_FLAGS, true);
    const bool recording = RecordEditHistory;
    RecordEditHistory = false;
    scratch.CopyFromP(*this);
    RecordEditHistory = recording;

    std::istringstream in(text);
    std::string firstLine;
    std::getline(in, firstLine);
    scratch.FromText(in, kHeader + "ANY");
    if (scratch.dimension.value != dimension.value) return false;
    CopyFromP(scratch);
    return true;
}

void ParamGroup_cls::PasteFromClipboard() {
    std::string text;
    if (textclipboard::Read(text)) PasteGroupText(text);
}

std::string ParamGroup_cls::SelectedKeysText() const {
    bool any = false;
    double earliest = 0.0;
    for (const Parameter_cls& track : tracks) {
        // Keys are sorted: a track's first selected key is its earliest.
        const auto it = std::find_if(track.keys.begin(), track.keys.end(),
                                     [](const ParamKey& key) { return key.selected == 1; });
        if (it == track.keys.end()) continue;
        if (!any || it->position < earliest) earliest = it->position;
        any = true;
    }
    if (!any) return std::string();
    std::string text;
    for (const Parameter_cls& track : tracks) text += track.SelectedKeysText(-earliest);
    return text;
}

void ParamGroup_cls::CopySelectedKeys() {
    const std::string text = SelectedKeysText();
    if (!text.empty()) textclipboard::Write(text);
}

void ParamGroup_cls::PasteKeysText(const std::string& text) {
    const ScopedComBlock block("");
    LineSplitter splitter(text);
    for (Parameter_cls& track : tracks) track.PasteKeysText(splitter);
}

void ParamGroup_cls::PasteKeys() {
    std::string text;
    if (textclipboard::Read(text)) PasteKeysText(text);
}
