#pragma once
// Held while a filter is destroyed (the filter lists' DestroyFilter) and while a particle
// frame is built with the filters' help (BoxCulling marks, Object scripts), on the GUI
// thread or the next-frame thread: no frame build reads a filter that is being freed.
// Plain and non-recursive. It lives here, below the filter framework, because the frame
// builders that take it may not include the filters.
#include <mutex>

extern std::mutex FilterMutex;
