#pragma once
// The toolkit's clipboard as the text clipboard of the parameter groups (params/TextClipboard.h).
// The application installs it once at start-up, on the GUI thread.
#include <string>

void InstallParamClipboard();

// Plain text in and out of the toolkit's clipboard, opened and closed within each call.
bool ReadClipboardText(std::string& text);
bool WriteClipboardText(const std::string& text);
