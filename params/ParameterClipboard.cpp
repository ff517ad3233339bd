// The key text of one track, as copied and pasted through the clipboard by its group.
#include "core/CommandItem.h"
#include "core/NumberFormat.h"
#include "core/TextUtil.h"
#include "params/KeyTiming.h"
#include "params/Parameter.h"

std::string Parameter_cls::SelectedKeysText(double offset) const {
    const int count = CountSelectedKeys();
    if (count == 0) return std::string();
    std::string text = "Parameter_" + componentName + "\n";
    text += "itemnum " + numfmt::Int(count) + "\n";
    for (const ParamKey& key : keys) {
        if (key.selected == 1) text += key.ToText(offset);
    }
    return text;
}

void Parameter_cls::PasteKeysText(LineSplitter& splitter) {
    if (!LineStartsWithMarker(splitter.PopLine(), "Parameter_" + componentName)) return;
    const std::string countLine = splitter.PopLine();
    // The count only bounds the loop; the keys come from the lines actually there.
    const long long count = countLine.size() > 8 ? numfmt::ToInt64(countLine.substr(8)) : 0;
    {
        const ScopedComBlock block("");
        for (long long i = 0; i < count && !splitter.Empty(); ++i) {
            ParamKey key;
            key.FromText(splitter.PopLine());
            key.position += CurrentNormalizedTime;
            if (key.position > 1) continue;
            PutKey(key, -1);
        }
    }
    UpdateAutoSlopes();
}
