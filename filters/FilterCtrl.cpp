#include "filters/FilterCtrl.h"
#include "core/TextUtil.h"

#include <istream>

std::string FilterCtrl::BeginLine() const { return "---FilterCtrl" + std::to_string(index) + "Begin"; }
std::string FilterCtrl::EndLine() const { return "---FilterCtrl" + std::to_string(index) + "End"; }

void FilterCtrl::WriteText(std::string& text) const {
    text += BeginLine() + "\n";
    text += keptSectionBody;
    text += EndLine() + "\n";
}

bool FilterCtrl::ReadText(std::istream& in, const std::string& line, bool pasting) {
    auto stripCr = [](std::string s) {
        StripTrailingCR(s);
        return s;
    };
    if (stripCr(line) != BeginLine()) return false;
    std::string body;
    std::string next;
    while (std::getline(in, next)) {
        next = stripCr(next);
        if (next == EndLine()) break;
        body += next + "\n";
    }
    if (pasting) {
        keptSectionBody += body;
    } else {
        keptSectionBody = body;
    }
    return true;
}

void FilterCtrl::DeleteAll() {
    filterCount = 0;
    keptSectionBody.clear();
}
