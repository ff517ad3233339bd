#pragma once
// Forms in filter mode record their edits as CommandFilterValue_cls pairs addressed
// "FilterName::Key". Installed once by the filter pages.
void InstallFilterValueRecorder();
