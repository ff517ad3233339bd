#pragma once
// The text clipboard as the display-free code sees it. The clipboard itself belongs to the
// toolkit: the GUI installs the two accessors at start-up (params/gui/ParamClipboard.h),
// tests install their own. Without accessors reading gives nothing and writing fails.
#include <functional>
#include <string>

namespace textclipboard {

// Reads the clipboard's text into `text`; false when it holds no text or cannot be opened.
using Reader = std::function<bool(std::string& text)>;
// Replaces the clipboard's contents by the text; false when it cannot be opened.
using Writer = std::function<bool(const std::string& text)>;

// Installs both accessors (either may be empty); returns nothing, the previous ones are
// dropped.
void Install(Reader reader, Writer writer);

bool Read(std::string& text);
bool Write(const std::string& text);

}  // namespace textclipboard
